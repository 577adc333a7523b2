/*
 * Takes data out of one data folder as CSV files and into another, checking that nothing is lost
 * or doubled and that a bad file is refused. The fixture fills a folder through the databases and
 * SaveData, Export writes it out, UseFolder points the process at another folder, and
 * DataImport::Run reads the files there. The data folder, the profile in memory, the locale and
 * the language belong to the whole process, so each switch lasts until the next one. Databases
 * live in blocks of their own, which end before an export or a change of folder.
 */
#include "storage/transfer/DataExport.h"
#include "storage/transfer/DataImport.h"

#include "platform/Format.h"
#include "platform/services/AppLanguage.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/transfer/TransferText.h"
#include "tests/storage/StorageTestSupport.h"

#include <clocale>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>

namespace nv {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> FolderFiles(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

// Two data folders in the test's own folder: the one exported from and the one imported into.
class DataTransferTest : public test::StorageFixture {
protected:
    // Berlin has summer time, which the expected texts rely on: +02:00 in June and July, and an
    // hour missing each spring. The base is set up first, so this zone has the last word.
    void SetUp() override
    {
        StorageFixture::SetUp();
        SetZone("Europe/Berlin");
    }

    fs::path Source() const { return DataDir(); }
    fs::path Target() const { return TempDir() / "target"; }
    fs::path Out(const std::string& name) const { return TempDir() / name; }

    // Unload has to go with the switch: SaveData would otherwise keep serving the old folder's
    // profile from memory in the new one.
    static void UseFolder(const fs::path& folder)
    {
        SaveData::Unload();
        AppPaths::SetDataDir(folder);
    }

    // The first two empty options are the first day and the end, so nothing is left out by date. A
    // failed export is recorded but does not stop the caller.
    DataExport::Result Export(const fs::path& out)
    {
        auto result = DataExport::Run({ out, std::nullopt, std::nullopt, std::nullopt });
        EXPECT_TRUE(result.ok) << result.error;
        return result;
    }

    // A month of stress checks with beats, a year of weights (two a day, one repeated exactly,
    // one with a value never stored) and a profile with text that needs quoting.
    void FillSmall(NorvaneDB& band)
    {
        for (int day = 0; day < 30; ++day) {
            std::vector<NorvaneDB::StressCheckBeat> beats;
            for (int i = 0; i < 100; ++i)
                beats.push_back({ static_cast<float>(i) * 0.8f + 0.013f * static_cast<float>(day), 60 + (i * 7 + day) % 25,
                    i == 0 ? 2 : 4 });
            // The score is in tenths and rises by 2.5 a day, from 25.0 to 97.5.
            band.AddStressCheckHistoryData(DateTime(2024, 6, 1 + day, 21, 7, day), 250 + day * 25, beats);
        }
        band.AddStressCheckHistoryData(DateTime(2024, 6, 30, 22, 0, 0), 500); // without beats
        Norvane::SleepData sleep;
        sleep.Date = "2024-6-30";
        sleep.sleepLine = "12\"3,4'\r\n5";
        sleep.sleepDown = Norvane::TimeData(DateTime(2024, 6, 29, 23, 10, 0));
        sleep.sleepUp = Norvane::TimeData(DateTime(2024, 6, 30, 6, 40, 0));
        band.StoreToDB(std::vector<Norvane::SleepData> { sleep });

        BodyFatScaleDB weights;
        weights.Init();
        std::vector<BodyFatScaleDB::WeightDataSetResult> list;
        for (int day = 0; day < 365; ++day) {
            for (int hour : { 7, 21 }) {
                BodyFatScaleDB::WeightDataSetResult w;
                w.strDateTime = Format("{0:yyyy-MM-dd HH:mm:ss}", DateTime(2023, 7, 1, hour, 15, 0).AddDays(day));
                w.weightsum = 60.0f + static_cast<float>(day % 50) * 0.1f;
                w.BMI = 21.3f;
                w.fatRate = 18.0f + static_cast<float>(day % 7) * 0.35f;
                w.newAdc = 491;
                list.push_back(w);
            }
        }
        // This makes 365 * 2 + 1 = 731 rows. The import has to add both copies, so a repeat inside
        // the file must not be taken for a row that is already stored; a second import has to skip
        // both.
        list.push_back(list.back()); // the same measurement stored twice
        weights.StoreToDB(list);
        weights.GetDatabase()->ExecuteNonQuery("UPDATE WEIGHT_DATA SET MUSCLE = NULL WHERE rowid = 3");

        auto profile = SaveData::GetProfile();
        profile->name = "Taro \"T\", Yamada";
        profile->company = "株式会社\nノーヴェイン";
        profile->isMan = false;
        profile->birthDayYear = 1985;
        profile->birthDayMonth = 3;
        profile->birthDayDay = 9;
        profile->stepAim = 12000;
        profile->weightTenths = 683;
        SaveData::SaveProfile();
    }
};

TEST_F(DataTransferTest, TenYearsRoundTripToByteIdenticalFilesAndASecondImportAddsNothing)
{
    {
        NorvaneDB band;
        band.Init(nullptr);
        band.CreateDummyData(NorvaneDB::DUMMY_DATA_YEARS);
        ASSERT_TRUE(band.WaitDummyData());
        FillSmall(band);
    }
    const auto first = Export(Out("first"));
    const auto exported = FolderFiles(Out("first"));
    ASSERT_EQ(exported.size(), 7u);
    EXPECT_TRUE(exported.count("README.txt"));
    std::map<std::string, size_t> rows;
    // The row counts from this export become the expected counts of both imports below.
    for (const auto& f : first.files)
        rows[f.file] = f.rows;
    // A day has 24 * 12 = 288 records. Each of the ten springs lacks one hour of 12, so 1051200 -
    // 120 = 1051080 are left.
    EXPECT_EQ(rows["five_minute_records.csv"], 10u * 365 * 288 - 10 * 12); // less the hour skipped each spring
    EXPECT_EQ(rows["stress_checks.csv"], 31u);
    EXPECT_EQ(rows["stress_check_beats.csv"], 3000u);
    EXPECT_EQ(rows["weights.csv"], 731u);
    EXPECT_EQ(rows["profile.csv"], 1u);
    // Nothing secret leaves: the profile row holds no mail address or credential.
    EXPECT_EQ(exported.at("profile.csv"),
        "name,company,department,sex,birthday,height_cm,weight_kg,step_goal\r\n"
        "\"Taro \"\"T\"\", Yamada\",\"株式会社\nノーヴェイン\",,female,1985-03-09,170,68.3,12000\r\n");

    UseFolder(Target());
    const auto imported = DataImport::Run(Out("first"));
    ASSERT_TRUE(imported.ok) << imported.error;
    for (const auto& f : imported.files) {
        EXPECT_FALSE(f.rejected) << f.file << ": " << f.error;
        EXPECT_EQ(f.added, rows[f.file]) << f.file;
        EXPECT_EQ(f.skipped + f.refused, 0u) << f.file;
    }
    {
        // The imported rows are marked for upload from the oldest one, as rows from the band are.
        NorvaneDB band;
        band.Init(nullptr);
        const auto pending = band.GetUploadPending();
        ASSERT_TRUE(pending.originFrom && pending.sleepFrom);
        auto oldest = band.GetDatabase()->ExecuteQuery("SELECT MIN(DATE_TIME) AS O FROM ORIGIN_DATA");
        EXPECT_EQ(pending.originFrom, oldest->Rows[0].AsInt64("O"));
        auto sleepOldest = band.GetDatabase()->ExecuteQuery("SELECT MIN(DATE) AS O FROM SLEEP_DATA");
        EXPECT_EQ(pending.sleepFrom, sleepOldest->Rows[0].AsInt64("O"));
        auto triggers = band.GetDatabase()->ExecuteQuery("SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%_PENDING'");
        EXPECT_EQ(triggers->Rows[0].AsInt("N"), 2) << "the upload triggers are back";
    }
    // The process still uses the target folder, so this exports what was imported.
    Export(Out("second"));
    const auto again = FolderFiles(Out("second"));
    ASSERT_EQ(again.size(), exported.size());
    // EXPECT_TRUE on the comparison names just the file; EXPECT_EQ would put both texts into the
    // failure message, and the five-minute records have over a million lines.
    for (const auto& [name, text] : exported)
        EXPECT_TRUE(again.at(name) == text) << name << " differs after the round trip";

    // The same files go into the same folder again: each row has to be recognised as stored, the
    // doubled weight included.
    const auto twice = DataImport::Run(Out("first"));
    ASSERT_TRUE(twice.ok);
    for (const auto& f : twice.files) {
        EXPECT_EQ(f.added, 0u) << f.file;
        EXPECT_EQ(f.skipped, rows[f.file]) << f.file;
    }
}

TEST_F(DataTransferTest, TheExportIsTheSameWhateverTheLanguageAndLocale)
{
    {
        NorvaneDB band;
        band.Init(nullptr);
        FillSmall(band);
        std::vector<Norvane::OriginData> day;
        // 288 steps of five minutes fill one day. The first has calValue 1.5 and disValue 0, which
        // gives the ending searched for in the last check.
        for (int i = 0; i < 288; ++i) {
            Norvane::OriginData r;
            r.mTime = Norvane::TimeData(DateTime(2024, 6, 30).AddMinutes(5 * i));
            r.rateValue = 60 + i % 40;
            r.calValue = 1.5f + static_cast<float>(i) / 7.0f;
            r.disValue = 0.125f * static_cast<float>(i);
            day.push_back(r);
        }
        band.StoreToDB(day);
    }
    Export(Out("c"));
    const auto reference = FolderFiles(Out("c"));
    // Copied into a string, because a later setlocale call may overwrite the text its result
    // points to.
    const std::string savedC = std::setlocale(LC_ALL, nullptr);
    const std::locale savedGlobal;
    int n = 0;
    for (const auto& [locale, language] : { std::pair { "de_DE.UTF-8", "de" }, std::pair { "ja_JP.UTF-8", "ja" } }) {
        ASSERT_TRUE(std::setlocale(LC_ALL, locale)) << locale << " is installed by scripts/setup";
        // The C functions and the C++ streams take their locale from different places, so both are
        // switched; a stream uses the global locale of the moment it is built.
        std::locale::global(std::locale(locale));
        AppLanguage::SetOverride(language);
        const fs::path out = Out(Format("locale{0}", n++));
        Export(out);
        // Restored before the comparison, so that neither it nor the next round runs under a
        // foreign locale. Export records a failure and returns, so this point is still reached
        // then.
        std::setlocale(LC_ALL, savedC.c_str());
        std::locale::global(savedGlobal);
        AppLanguage::SetOverride("");
        const auto files = FolderFiles(out);
        for (const auto& [name, text] : reference)
            EXPECT_TRUE(files.at(name) == text) << name << " differs under " << locale;
    }
    // A decimal comma would have split the record: the numbers kept their point.
    EXPECT_NE(reference.at("five_minute_records.csv").find(",1.5,0\r\n"), std::string::npos);
}

// One valid row, then the same row with one field spoilt, in a file of its own: the import
// refuses the file naming the spoilt field's line and column and stores neither row.
struct SpoilCase {
    DataImport::KIND kind;
    const char* row;
    std::vector<std::pair<size_t, const char*>> spoilt; // field index, bad text
    const char* table; // that the file writes into
    const char* db;
};

// Each valid row lists its fields in header order with no commas inside them, because Split cuts
// at every comma and the index also picks the column name expected in the error.
std::vector<SpoilCase> SpoilCases()
{
    using K = DataImport::KIND;
    // Numbers have to match their column's form: 7.5 is refused where a whole number belongs,
    // 99999999999 does not fit into 32 bits, and a score takes exactly one decimal, so both 58.75
    // and 58 fail. Quotes keep 1,5 one field, so the decimal comma itself is refused. A time needs
    // its offset, and beats count from 1. Field 6 of a sleep row is free text and has no spoilt
    // value.
    return {
        { K::FIVE_MINUTE, "2024-07-01T10:00:00+02:00,72,100,5,120,80,1.5,0.25",
            { { 0, "2024-07-01 10:00:00" }, { 0, "" }, { 1, "7.5" }, { 2, "x" }, { 3, "1e3" }, { 4, "99999999999" },
                { 5, "-" }, { 6, "\"1,5\"" }, { 6, "" }, { 7, "0.25.1" } },
            "ORIGIN_DATA", NorvaneDB::DB_NAME },
        { K::SLEEP, "2024-07-01,1,2,100,200,300,0120,2024-07-01T01:00:00+02:00,2024-07-01T06:00:00+02:00",
            { { 0, "2024-7-1" }, { 1, "a" }, { 2, "1.0" }, { 3, "x" }, { 4, "x" }, { 5, "x" }, { 7, "" },
                { 7, "yesterday" }, { 8, "2024-07-01T06:00:00" } },
            "SLEEP_DATA", NorvaneDB::DB_NAME },
        { K::STRESS, "2024-07-01T09:00:00+02:00,58.7,3,1,2,60",
            { { 0, "" }, { 1, "58.75" }, { 1, "58" }, { 2, "" }, { 3, "x" }, { 4, "NaN" }, { 5, "\"6,0\"" } },
            "STRESS_CHECK_HISTORY", NorvaneDB::DB_NAME },
        { K::BEATS, "2024-07-01T09:00:00+02:00,1,0,72,833.3,STATE_HEART_NORMAL",
            { { 0, "x" }, { 1, "0" }, { 2, "" }, { 3, "72.5" }, { 4, "x" }, { 5, "STATE_UNKNOWN" } },
            "STRESS_CHECK_BEAT", NorvaneDB::DB_NAME },
        { K::WEIGHT, "2024-07-01T07:00:00+02:00,65.4,22.1,18.5,50,55,2.5,10,1500,18,5,35,500",
            { { 0, "" }, { 1, "\"65,4\"" }, { 2, "x" }, { 3, "x" }, { 4, "x" }, { 5, "x" }, { 6, "x" }, { 7, "x" },
                { 8, "x" }, { 9, "x" }, { 10, "x" }, { 11, "x" }, { 12, "inf" } },
            "WEIGHT_DATA", BodyFatScaleDB::DB_NAME },
    };
}

std::vector<std::string> Split(const std::string& row)
{
    std::vector<std::string> fields;
    std::stringstream in(row);
    for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
    // getline yields nothing after a final comma, so the last empty field is added by hand: a row
    // "a,b," gives three fields.
    if (!row.empty() && row.back() == ',')
        fields.emplace_back();
    return fields;
}

TEST_F(DataTransferTest, AMalformedFieldRefusesItsFileAtItsLineAndColumnAndStoresNothingOfIt)
{
    // Taken from the export, so the header written here and the column names expected in the
    // errors cannot drift apart from it.
    const std::map<DataImport::KIND, std::vector<std::string>> headers {
        { DataImport::KIND::FIVE_MINUTE, DataExport::FiveMinuteHeader() }, { DataImport::KIND::SLEEP, DataExport::SleepHeader() },
        { DataImport::KIND::STRESS, DataExport::StressHeader() }, { DataImport::KIND::BEATS, DataExport::BeatsHeader() },
        { DataImport::KIND::WEIGHT, DataExport::WeightHeader() } };
    int n = 0;
    for (const SpoilCase& c : SpoilCases()) {
        std::string header;
        for (const auto& h : headers.at(c.kind))
            header += (header.empty() ? "" : ",") + h;
        for (const auto& [index, bad] : c.spoilt) {
            auto fields = Split(c.row);
            fields[index] = bad;
            std::string spoilt;
            // Columns count from 1, and each field before the spoilt one adds its length and a
            // comma: behind a time of 25 characters the next field begins at 1 + 25 + 1 = 27.
            size_t column = 1;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i < index)
                    column += fields[i].size() + 1;
                spoilt += (i ? "," : "") + fields[i];
            }
            const fs::path folder = Out(Format("spoilt{0}", n));
            fs::create_directories(folder);
            // The stream is a temporary that ends with this statement, so the file is closed
            // before the import opens it. The spoilt row is the third line, after the header and
            // the valid row.
            std::ofstream(folder / DataImport::FileName(c.kind), std::ios::binary)
                << header << "\r\n" << c.row << "\r\n" << spoilt << "\r\n";
            // A data folder of its own for each case keeps the row count below from seeing another
            // case. n rises here, after the source folder has used it.
            UseFolder(TempDir() / Format("into{0}", n++));
            const auto result = DataImport::Run(folder);
            const std::string what = std::string(DataImport::FileName(c.kind)) + " field " + std::to_string(index) + " '" + bad + "'";
            ASSERT_EQ(result.files.size(), 1u) << what;
            const auto& report = result.files[0];
            EXPECT_FALSE(result.ok) << what;
            EXPECT_TRUE(report.rejected) << what;
            // rfind at position 0 asks whether the error starts with this text; what follows the
            // column name is left open.
            EXPECT_EQ(report.error.rfind(Format("line 3, column {0}: {1}", column, headers.at(c.kind)[index]), 0), 0u)
                << what << ": " << report.error;
            EXPECT_EQ(report.added, 0u) << what;
            auto db = SqliteDatabase::OpenFile(AppPaths::DataDir() / c.db);
            auto count = db->ExecuteQuery(Format("SELECT COUNT(*) AS N FROM {0}", c.table));
            ASSERT_TRUE(count) << what;
            EXPECT_EQ(count->Rows[0].AsInt("N"), 0) << what << ": the valid first row was stored";
        }
    }
}

TEST_F(DataTransferTest, AWrongHeaderOrFieldCountIsRefusedWithItsPlace)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Something missing is reported at the last field that is there: a header ending after
    // weight_kg at column 6, a row ending after its weight at column 27. A quote left open is
    // reported where it opened.
    const Case cases[] = {
        { "", "line 1, column 1: the file is empty" },
        { "time,weight,bmi\r\n", "line 1, column 6: the header has 'weight' where 'weight_kg' belongs" },
        { "time,weight_kg\r\n", "line 1, column 6: the header ends before column 'bmi'" },
        { "time,weight_kg,bmi,body_fat,muscle,body_water,bone_mass,subcutaneous_fat,bmr,protein,visceral_fat,"
          "body_age,impedance\r\n2024-07-01T07:00:00+02:00,65.4\r\n",
            "line 2, column 27: the row has 2 fields where the header has 13" },
        { "time,weight_kg,bmi,body_fat,muscle,body_water,bone_mass,subcutaneous_fat,bmr,protein,visceral_fat,"
          "body_age,impedance\r\n2024-07-01T07:00:00+02:00,\"65.4\r\n",
            "line 2, column 27: a quoted field is not closed" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path folder = Out(Format("header{0}", n++));
        fs::create_directories(folder);
        std::ofstream(folder / DataExport::WEIGHT_FILE, std::ios::binary) << c.text;
        const auto result = DataImport::Run(folder);
        ASSERT_EQ(result.files.size(), 1u);
        EXPECT_TRUE(result.files[0].rejected);
        EXPECT_EQ(result.files[0].error.rfind(c.error, 0), 0u) << result.files[0].error;
    }
    EXPECT_FALSE(DataImport::Run(Out("nowhere")).error.empty());
}

TEST_F(DataTransferTest, ABeatOfNoStoredCheckIsRefusedAndTheRestIsStored)
{
    const fs::path folder = Out("beats");
    fs::create_directories(folder);
    // The three empty figures after the beat count are accepted; the score 58.7 is stored as 587.
    std::ofstream(folder / DataExport::STRESS_FILE, std::ios::binary)
        << "time,score,beats,rmssd_ms,sdnn_ms,mean_hr_bpm\r\n2024-07-01T09:00:00+02:00,58.7,2,,,\r\n";
    // A status may be a name or its number: STATE_HEART_NORMAL and 4 both read back as 4. The
    // interval may be empty. The last row names 2 July, when no check is stored.
    std::ofstream(folder / DataExport::BEATS_FILE, std::ios::binary)
        << "check_time,beat,seconds,bpm,interval_ms,status\r\n"
           "2024-07-01T09:00:00+02:00,1,0,60,1000,STATE_HEART_NORMAL\r\n"
           "2024-07-01T09:00:00+02:00,2,0.9,66,,4\r\n"
           "2024-07-02T09:00:00+02:00,1,0,60,1000,STATE_HEART_NORMAL\r\n";
    const auto result = DataImport::Run(folder);
    // A refused row does not fail the import, unlike a malformed one, which rejects its whole
    // file.
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files[1].added, 2u);
    EXPECT_EQ(result.files[1].refused, 1u);
    NorvaneDB band;
    band.Init(nullptr);
    const auto checks = band.GetStressCheckHistoryData(2024, 7);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].mStressValue, 587);
    const std::vector<NorvaneDB::StressCheckBeat> beats { { 0, 60, 4 }, { 0.9f, 66, 4 } };
    EXPECT_EQ(band.GetStressCheckBeats(checks[0].mId), beats);
}

TEST_F(DataTransferTest, AnExportNeverOverwritesAndLeavesNothingWhenItCannotFinish)
{
    fs::create_directories(Out("taken"));
    std::ofstream(Out("taken") / "mine.txt") << "keep";
    const auto refused = DataExport::Run({ Out("taken"), std::nullopt, std::nullopt, std::nullopt });
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("not an empty folder"), std::string::npos);
    EXPECT_EQ(ReadFile(Out("taken") / "mine.txt"), "keep");
    // An empty folder is taken; its parent is left with nothing but the export.
    fs::create_directories(Out("empty"));
    EXPECT_TRUE(Export(Out("empty")).ok);
    size_t besides = 0;
    // The comparison gives 0 or 1, so this counts entries beside the export whose name contains
    // .partial-.
    for (const auto& e : fs::directory_iterator(TempDir()))
        besides += e.path().filename().string().find(".partial-") != std::string::npos;
    EXPECT_EQ(besides, 0u);
}

TEST_F(DataTransferTest, AnExportOfSomeDaysKeepsTheRowsOfThoseDays)
{
    {
        NorvaneDB band;
        band.Init(nullptr);
        FillSmall(band);
    }
    const auto from = TransferText::ParseDate("2024-06-10");
    const auto until = TransferText::ParseDate("2024-06-13"); // up to and with the 12th
    const auto result = DataExport::Run({ Out("days"), from, until, std::nullopt });
    ASSERT_TRUE(result.ok) << result.error;
    std::map<std::string, size_t> rows;
    for (const auto& f : result.files)
        rows[f.file] = f.rows;
    // Three days give 3 checks, 3 * 100 beats and 3 * 2 weights. The one sleep record belongs to
    // 30 June, and the profile has no date, so it is exported whatever the days.
    EXPECT_EQ(rows["stress_checks.csv"], 3u);
    EXPECT_EQ(rows["stress_check_beats.csv"], 300u);
    EXPECT_EQ(rows["weights.csv"], 6u);
    EXPECT_EQ(rows["sleep_records.csv"], 0u);
    EXPECT_EQ(rows["profile.csv"], 1u);
    const std::string checks = ReadFile(Out("days") / "stress_checks.csv");
    // The tenth day has 9 as its seconds, a score of 250 + 9 * 25 = 475 tenths, and 100 beats.
    EXPECT_NE(checks.find("2024-06-10T21:07:09+02:00,47.5,100,"), std::string::npos) << checks;
}

} // namespace
} // namespace nv
