/*
 * Exports the band's database, the scale's database and the profile as CSV files, with a text file
 * explaining them. Run has an Exporter write into a temporary folder beside the target and renames
 * that folder into place as the last step, so an unfinished export is not left under the target's
 * name. The Exporter's methods open a writer with its header, stream query rows into it and close
 * it. Failures travel as exceptions to Run, which turns them into the result's error and removes
 * the temporary folder. Headers, queries and the explaining text describe the same columns in the
 * same order and have to change together.
 */
#include "storage/transfer/DataExport.h"

#include "band/BandRecords.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "storage/NorvaneDB.h"
#include "storage/SqliteDatabase.h"
#include "storage/savedata/SaveData.h"
#include "storage/transfer/Csv.h"
#include "storage/transfer/TransferText.h"
#include "stress/analysis/BeatFigures.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace nv {
namespace {

namespace fs = std::filesystem;
using Kind = char; // 'i' integer, 'r' decimal, 's' text, 't' date-time, 'd' date

// Expected directly in the data folder; without it the weights file holds its header alone.
constexpr const char* WEIGHT_DB = "body_fat_scale.db";

// Thrown inside an export to end it; the message names the file and the cause.
struct ExportFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The names go in unquoted, so none may hold a comma, a quote or a line break. The header counts
// as a record of the writer, which Finish allows for.
void WriteHeader(CsvWriter& out, const std::vector<std::string>& header)
{
    for (size_t i = 0; i < header.size(); ++i) {
        if (i > 0)
            out.Separator();
        out.Raw(header[i]);
    }
    out.EndRecord();
}

// One value by its column's kind; a NULL is an empty field. A value stored with another storage
// class than its column's is written as stored, so that nothing is lost.
void WriteValue(CsvWriter& out, const SqliteDatabase::RowView& row, int column, Kind kind, TransferText::ZoneOffsets& zone)
{
    if (row.IsNull(column))
        return;
    std::string& buffer = out.Buffer();
    const bool integer = row.IsInteger(column);
    switch (kind) {
    case 't':
        // Only an integer can be a time. Anything else passes through Field, because a stored text
        // may need quoting.
        if (integer)
            TransferText::AppendDateTime(buffer, row.Int64(column), zone);
        else
            out.Field(row.Text(column));
        return;
    case 'd':
        if (integer)
            TransferText::AppendDate(buffer, row.Int64(column), zone);
        else
            out.Field(row.Text(column));
        return;
    case 'i':
    case 'r':
        // The stored class decides, not the letter: an integer 70 in a decimal column is written
        // as an integer, and 70.5 in an integer column keeps its fraction.
        if (integer)
            TransferText::AppendInt(buffer, row.Int64(column));
        else
            TransferText::AppendReal(buffer, row.Double(column));
        return;
    default:
        out.Field(row.Text(column));
        return;
    }
}

// Writes the files of one export into a folder that must already exist. A CSV file is added to
// `files` once it is closed without an error; the explaining text is not listed there.
class Exporter {
public:
    // A missing bound becomes the smallest or largest 64-bit number, so the queries always have
    // two bounds to bind and need no second form. The lower bound is included and the upper one is
    // not: 100 and 200 take in 100 and 199 but leave out 200.
    Exporter(fs::path folder, std::optional<int64_t> from, std::optional<int64_t> until)
        : mFolder(std::move(folder))
        , mFrom(from.value_or(std::numeric_limits<int64_t>::min()))
        , mUntil(until.value_or(std::numeric_limits<int64_t>::max()))
    {
    }

    void Band(const fs::path& file);
    void Weights(const fs::path& file);
    void Profile(const SaveData::Profile& profile);
    void Readme();

    std::vector<DataExport::FileCount> files;

private:
    // Creates the file and writes its header at once, so a file without data still names its
    // columns. errno is read right after the failed creation, before other calls can replace it.
    std::unique_ptr<CsvWriter> Open(const char* name, const std::vector<std::string>& header)
    {
        auto out = std::make_unique<CsvWriter>(mFolder / name);
        if (!out->IsOpen())
            throw ExportFailure(Format("{0}: cannot be created: {1}", name, std::generic_category().message(errno)));
        WriteHeader(*out, header);
        return out;
    }
    void Finish(const char* name, CsvWriter& out)
    {
        // Open has already written the header as a record, so four records mean three rows of
        // data. Without that header the subtraction would wrap around.
        const size_t rows = out.Records() - 1;
        if (!out.Close())
            throw ExportFailure(Format("{0}: cannot be written: {1}", name, std::generic_category().message(errno)));
        files.push_back({ name, rows });
    }
    // `kinds` holds one letter per selected column, in the order of the SELECT, and its length
    // sets how many columns are written. The query must have two placeholders, the lower bound
    // before the upper one. Rows go straight from the cursor into the writer, so a long history is
    // not collected in memory first.
    void Rows(SqliteDatabase& db, CsvWriter& out, const std::string& query, const std::string& kinds)
    {
        db.ForEachRow(query, { SqlParam(mFrom), SqlParam(mUntil) }, [&](const SqliteDatabase::RowView& row) {
            for (size_t i = 0; i < kinds.size(); ++i) {
                if (i > 0)
                    out.Separator();
                WriteValue(out, row, static_cast<int>(i), kinds[i], mZone);
            }
            out.EndRecord();
        });
    }
    void Stress(SqliteDatabase& db, bool hasBeats);
    static bool HasColumn(SqliteDatabase& db, const std::string& table, const std::string& column)
    {
        auto t = db.ExecuteQuery("SELECT 1 FROM pragma_table_info(?) WHERE name = ?", { SqlParam(table), SqlParam(column) });
        return t && !t->Rows.empty();
    }
    // Asks for type 'table', so a view or an index of that name does not count.
    static bool HasTable(SqliteDatabase& db, const std::string& table)
    {
        auto t = db.ExecuteQuery("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", { SqlParam(table) });
        return t && !t->Rows.empty();
    }

    fs::path mFolder;
    int64_t mFrom;
    int64_t mUntil;
    TransferText::ZoneOffsets mZone;
};

// Writes the band's four files: the records and the sleep here, the checks and the beats through
// Stress. The first two are opened before the database is looked for, so they exist with their
// headers even when there is none.
void Exporter::Band(const fs::path& file)
{
    auto records = Open(DataExport::FIVE_MINUTE_FILE, DataExport::FiveMinuteHeader());
    auto sleep = Open(DataExport::SLEEP_FILE, DataExport::SleepHeader());
    std::unique_ptr<SqliteDatabase> db;
    std::error_code ec;
    // With the error code a path that cannot be examined counts as no database instead of
    // throwing.
    const bool exists = fs::is_regular_file(file, ec);
    if (exists) {
        db = SqliteDatabase::OpenExisting(file);
        // One read transaction: every file shows the database at one moment, also while the
        // application goes on loading.
        db->ExecuteNonQuery("BEGIN");
        // A table without CAL_VALUE is taken to lack DIS_VALUE as well. Constants then fill both
        // places, so the header and the kinds fit either layout; being decimals, they go through
        // the same branch as stored values.
        const bool v0 = !HasColumn(*db, "ORIGIN_DATA", "CAL_VALUE");
        Rows(*db, *records,
            std::string("SELECT DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, ")
                + (v0 ? "0.0, 0.0" : "CAL_VALUE, DIS_VALUE")
                + " FROM ORIGIN_DATA WHERE DATE_TIME >= ? AND DATE_TIME < ? ORDER BY DATE_TIME",
            "tiiiiirr");
        // The range is applied to the day a record belongs to, while the rows are ordered by when
        // sleep began. A night that began before the lower bound is still exported when its DATE
        // lies inside the range.
        Rows(*db, *sleep,
            "SELECT DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, ALL_SLEEP_TIME, SLEEP_LINE, "
            "SLEEP_DOWN, SLEEP_UP FROM SLEEP_DATA WHERE DATE >= ? AND DATE < ? ORDER BY SLEEP_DOWN",
            "diiiiistt");
    }
    Finish(DataExport::FIVE_MINUTE_FILE, *records);
    Finish(DataExport::SLEEP_FILE, *sleep);
    if (db) {
        // Beats are asked for only when the checks' table exists too, since they are reached
        // through a check's ID.
        Stress(*db, HasTable(*db, "STRESS_CHECK_HISTORY") ? HasTable(*db, "STRESS_CHECK_BEAT") : false);
        // Stress has to run before this, or its queries would no longer see the same moment as the
        // two files above. Nothing was changed, so the commit merely ends the reading.
        db->ExecuteNonQuery("COMMIT");
    } else {
        // Without a database the remaining two files are still made, with headers only, so the set
        // of files is the same for every successful export.
        auto checks = Open(DataExport::STRESS_FILE, DataExport::StressHeader());
        auto beats = Open(DataExport::BEATS_FILE, DataExport::BeatsHeader());
        Finish(DataExport::STRESS_FILE, *checks);
        Finish(DataExport::BEATS_FILE, *beats);
    }
}

// Reads the checks into a list first and then the beats of one check at a time. A check's beats
// serve twice: as rows of the beats file and as the input of the figures in its summary row, which
// is why both files are built side by side.
void Exporter::Stress(SqliteDatabase& db, bool hasBeats)
{
    auto checks = Open(DataExport::STRESS_FILE, DataExport::StressHeader());
    auto beatsOut = Open(DataExport::BEATS_FILE, DataExport::BeatsHeader());
    // valueNull keeps a score that was never stored apart from a score of 0; the first becomes an
    // empty field, the second 0.0.
    struct Check {
        int64_t id, time, value;
        bool valueNull;
    };
    std::vector<Check> list;
    // Without the table the list stays empty and both files end up with their headers alone. The
    // ID in the ordering gives checks stored at the same time a fixed order.
    if (HasTable(db, "STRESS_CHECK_HISTORY"))
        db.ForEachRow("SELECT ID, DATE_TIME, STRESS_VALUE FROM STRESS_CHECK_HISTORY WHERE DATE_TIME >= ? AND "
                      "DATE_TIME < ? ORDER BY DATE_TIME, ID",
            { SqlParam(mFrom), SqlParam(mUntil) }, [&](const SqliteDatabase::RowView& row) {
                list.push_back({ row.Int64(0), row.Int64(1), row.Int64(2), row.IsNull(2) });
            });
    std::vector<double> bpm;
    for (const Check& check : list) {
        bpm.clear();
        std::string time;
        // Formatted once per check and used in both files, so check_time in the beats file matches
        // time in the checks file character for character.
        TransferText::AppendDateTime(time, check.time, mZone);
        if (hasBeats)
            db.ForEachRow("SELECT SEQ, TIME, BPM, STATUS FROM STRESS_CHECK_BEAT WHERE CHECK_ID = ? ORDER BY SEQ",
                { SqlParam(check.id) }, [&](const SqliteDatabase::RowView& row) {
                    const int64_t rate = row.Int64(2);
                    // Collected whatever the rate is, so the beats column counts stored rows,
                    // those with a rate of 0 included.
                    bpm.push_back(static_cast<double>(rate));
                    std::string& b = beatsOut->Buffer();
                    b += time;
                    beatsOut->Separator();
                    // The exported number is the stored one plus one, so a stored 0 becomes beat
                    // 1.
                    TransferText::AppendInt(b, row.Int64(0) + 1);
                    beatsOut->Separator();
                    TransferText::AppendReal(b, row.Double(1));
                    beatsOut->Separator();
                    TransferText::AppendInt(b, rate);
                    beatsOut->Separator();
                    // A rate of 0 has no interval and would divide by zero, so the field stays
                    // empty. At 75 beats per minute the interval is 60000 / 75 = 800 ms.
                    if (rate > 0)
                        TransferText::AppendReal(b, 60000.0 / static_cast<double>(rate));
                    beatsOut->Separator();
                    using Status = band::HeartData::HeartStatus;
                    const auto status = static_cast<Status>(row.Int64(3));
                    b += band::ToString(status); // a value without a name as its number
                    beatsOut->EndRecord();
                });
        std::string& c = checks->Buffer();
        c += time;
        checks->Separator();
        if (!check.valueNull) {
            // The score is kept in tenths of a point and shown with one decimal.
            const int64_t v = check.value;
            // The sign is written by itself because the integer division loses it for small
            // values: -5 has the whole part 0 and must read -0.5. A stored 253 gives 25 and 3,
            // thus 25.3.
            if (v < 0)
                c += '-';
            const int64_t a = v < 0 ? -v : v;
            TransferText::AppendInt(c, a / 10);
            c += '.';
            TransferText::AppendInt(c, a % 10);
        }
        checks->Separator();
        TransferText::AppendInt(c, static_cast<int64_t>(bpm.size()));
        // Without a result the zeros in the loop below are mere fillers: the separators are still
        // written, so the row keeps its six columns, but the three fields stay empty.
        const auto figures = Quintrel::StressCheck::BeatFigures::FromBpm(bpm);
        for (double value : { figures ? figures->RMSSD : 0.0, figures ? figures->SDNN : 0.0, figures ? figures->MeanHR : 0.0 }) {
            checks->Separator();
            if (figures)
                TransferText::AppendReal(c, value);
        }
        checks->EndRecord();
    }
    Finish(DataExport::STRESS_FILE, *checks);
    Finish(DataExport::BEATS_FILE, *beatsOut);
}

// The weights have a database of their own, read by one query, so no transaction is opened around
// it as Band does for its several queries.
void Exporter::Weights(const fs::path& file)
{
    auto out = Open(DataExport::WEIGHT_FILE, DataExport::WeightHeader());
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        auto db = SqliteDatabase::OpenExisting(file);
        // rowid settles the order of measurements with the same time, so repeated exports of the
        // same data list them alike. The columns after the time are marked decimal, yet whole
        // numbers stored there are written as integers by WriteValue.
        Rows(*db, *out,
            "SELECT DATE_TIME, WEIGHT_SUM, BMI, FAT_RATE, MUSCLE, MOISTURE, BONE_MASS, SUBCUTANEOUS_FAT, BMR, "
            "PROTEIN_RATE, VISCERAL_FAT, PHYSICAL_AGE, NEW_ADC FROM WEIGHT_DATA WHERE DATE_TIME >= ? AND DATE_TIME "
            "< ? ORDER BY DATE_TIME, rowid",
            "trrrrrrrrrrrr");
    }
    Finish(DataExport::WEIGHT_FILE, *out);
}

// Takes the profile as an argument, so Run can export one other than the cached one. Names go
// through Field because the user may have typed a comma or a quote; the other values cannot
// contain such characters and skip the test.
void Exporter::Profile(const SaveData::Profile& p)
{
    auto out = Open(DataExport::PROFILE_FILE, DataExport::ProfileHeader());
    // The account's mail address and credential stay out: they are the account's, not the
    // person's measurements, and the credential is a secret.
    const SaveData::Profile* profile = &p;
    out->Field(profile->name);
    out->Separator();
    out->Field(profile->company);
    out->Separator();
    out->Field(profile->department);
    out->Separator();
    out->Raw(profile->isMan ? "male" : "female");
    out->Separator();
    // Padded with zeros to the ISO form: 7 March 1990 reads 1990-03-07.
    out->Raw(Format("{0:0000}-{1:00}-{2:00}", profile->birthDayYear, profile->birthDayMonth, profile->birthDayDay));
    out->Separator();
    TransferText::AppendInt(out->Buffer(), profile->height);
    // Tenths of a kilogram as a decimal; a whole weight reads "70" as it always did.
    out->Separator();
    // Tenths of 724 are written as 72.4.
    TransferText::AppendReal(out->Buffer(), profile->WeightKgExact());
    out->Separator();
    TransferText::AppendInt(out->Buffer(), profile->stepAim);
    out->EndRecord();
    Finish(DataExport::PROFILE_FILE, *out);
}

void Exporter::Readme()
{
    const fs::path path = mFolder / DataExport::README_FILE;
    std::ofstream out(path, std::ios::binary);
    out << DataExport::ReadmeText();
    // Closed before the test, because a write error may show only when the buffered text is pushed
    // out.
    out.close();
    if (!out)
        throw ExportFailure(Format("{0}: cannot be written", DataExport::README_FILE));
}

// An error while looking counts as not empty, so Run refuses a folder it cannot inspect instead of
// going on.
bool IsEmptyFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec) && fs::is_empty(path, ec) && !ec;
}

} // namespace

// The order must follow the first SELECT in Band and its kinds; a column added to one of them
// shifts the later values under the wrong names.
const std::vector<std::string>& DataExport::FiveMinuteHeader()
{
    static const std::vector<std::string> h { "time", "heart_rate_bpm", "steps", "sport", "systolic_mmhg",
        "diastolic_mmhg", "calories_kcal", "distance" };
    return h;
}

// Follows the sleep query in Band, column by column.
const std::vector<std::string>& DataExport::SleepHeader()
{
    static const std::vector<std::string> h { "date", "quality", "wake_count", "deep_sleep_min", "light_sleep_min",
        "all_sleep_min", "sleep_line", "sleep_start", "sleep_end" };
    return h;
}

// Stress writes these fields by hand, without a kinds string, so its sequence of separators has to
// give the same six columns.
const std::vector<std::string>& DataExport::StressHeader()
{
    static const std::vector<std::string> h { "time", "score", "beats", "rmssd_ms", "sdnn_ms", "mean_hr_bpm" };
    return h;
}

// Matches the beat rows written in Stress. Two of the columns are not stored values: the interval
// is derived from the rate, and the beat number is shifted by one.
const std::vector<std::string>& DataExport::BeatsHeader()
{
    static const std::vector<std::string> h { "check_time", "beat", "seconds", "bpm", "interval_ms", "status" };
    return h;
}

// Thirteen names for the thirteen columns selected in Weights.
const std::vector<std::string>& DataExport::WeightHeader()
{
    static const std::vector<std::string> h { "time", "weight_kg", "bmi", "body_fat", "muscle", "body_water",
        "bone_mass", "subcutaneous_fat", "bmr", "protein", "visceral_fat", "body_age", "impedance" };
    return h;
}

// Follows the order in which Profile writes its fields.
const std::vector<std::string>& DataExport::ProfileHeader()
{
    static const std::vector<std::string> h { "name", "company", "department", "sex", "birthday", "height_cm",
        "weight_kg", "step_goal" };
    return h;
}

// Reports failures through the result: `ok` is set only after the folder is in place, and
// otherwise `error` holds the cause. Exceptions from the databases, the writers or the profile are
// caught here as well, as long as they derive from std::exception.
DataExport::Result DataExport::Run(const Options& options)
{
    Result result;
    const fs::path out = options.out;
    std::error_code ec;
    // An existing empty folder is accepted. The test comes before anything is created, so a
    // refused target leaves nothing behind.
    if (fs::exists(out, ec) && !IsEmptyFolder(out)) {
        result.error = Format("{0} already exists and is not an empty folder", out.string());
        return result;
    }
    // A bare name such as "export" has no parent path, so the current folder stands in for it.
    const fs::path parent = out.has_parent_path() ? out.parent_path() : fs::path(".");
    // The error is not looked at here: if the parent could not be made, mkdtemp fails next and
    // reports it.
    fs::create_directories(parent, ec);
    // Placed beside the target so that the final rename stays within one file system, where it is
    // a single step and not a copy. mkdtemp replaces the six X in the string itself, hence the
    // modifiable text, and creates the folder for its owner alone. The leading dot hides it from
    // ordinary listings while the export runs.
    std::string pattern = (parent / ("." + out.filename().string() + ".partial-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        result.error = Format("{0}: cannot be created: {1}", parent.string(), std::generic_category().message(errno));
        return result;
    }
    const fs::path partial = pattern;
    try {
        Exporter exporter(partial, options.from, options.until);
        const fs::path dataDir = AppPaths::DataDir();
        exporter.Band(dataDir / NorvaneDB::DB_NAME);
        exporter.Weights(dataDir / WEIGHT_DB);
        // The cached profile is used when none is given, so edits that were not saved yet are
        // exported too.
        exporter.Profile(options.profile ? *options.profile : *SaveData::GetProfile());
        exporter.Readme();
        // An empty folder in the way goes: rename puts a folder only in the place of an empty one.
        fs::rename(partial, out, ec);
        if (ec)
            throw ExportFailure(Format("{0}: cannot be put in place: {1}", out.string(), ec.message()));
        // Handed over only after the rename, so a failed export lists no files.
        result.files = std::move(exporter.files);
        result.ok = true;
    } catch (const std::exception& e) {
        result.error = e.what();
        // The form with an error code keeps a failing removal from throwing out of the handler;
        // the message of the first failure is already stored.
        fs::remove_all(partial, ec);
    }
    return result;
}

// Looks up the user's documents folder in the desktop's user-dirs.dirs and appends a name made
// from the time. It creates nothing. A missing or unreadable file ends the loop at once and leads
// to the Documents folder under the home folder.
fs::path DataExport::DefaultTarget()
{
    fs::path documents;
    const char* home = std::getenv("HOME");
    // An empty HOME is treated like a missing one, and the current folder takes its place.
    const fs::path homeDir = home && *home ? fs::path(home) : fs::path(".");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path dirs = (config && *config ? fs::path(config) : homeDir / ".config") / "user-dirs.dirs";
    std::ifstream in(dirs);
    // The loop does not stop at a match, so the last usable entry wins, as it would if a shell
    // read the file.
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The length test rejects a line that is the key alone: its last character is the opening
        // quote, which would otherwise pass for the closing one.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // For $HOME/Papers six characters are cut and Papers is joined to the home folder. The
        // slash has to go too, because joining a path that begins with one would replace the home
        // folder. A plain $HOME cuts five and leaves the home folder itself.
        if (value.rfind("$HOME", 0) == 0)
            documents = homeDir / value.substr(value.size() > 5 && value[5] == '/' ? 6 : 5);
        else if (!value.empty() && value.front() == '/')
            documents = value;
    }
    if (documents.empty())
        documents = homeDir / "Documents";
    // The time down to the second gives successive exports different names, so Run does not meet
    // the folder of an earlier one.
    return documents / Format("norvane-export-{0:yyyyMMdd-HHmmss}", Clock::Now());
}

// A raw string literal: line breaks and quotes stand as they appear in the file, and a source
// comment placed inside would become part of the text. The columns, units and formulas named here
// repeat what the headers and Stress do, for instance 60000 / bpm, and must be changed along with
// them.
std::string DataExport::ReadmeText()
{
    return R"(Norvane Companion data export
=============================

Every file is CSV (RFC 4180): UTF-8, one header row, fields separated by commas, records ended
by CRLF, a field in double quotes when it holds a comma, a quote or a line break. Numbers use a
"." decimal point whatever the language; each decimal is the shortest text that reads back to
exactly the stored value. Date-times are ISO 8601 local date-times with their UTC offset
(2027-01-04T21:23:38+09:00); dates are local calendar dates (2027-01-04). An empty field is a
value that was never stored. `norvane-cli import --data-dir DIR PATH` reads these files back.

five_minute_records.csv: one row per 5-minute record of the band
  time            start of the 5-minute slot
  heart_rate_bpm  heart rate, beats per minute; 0 = not measured
  steps           steps
  sport           the band's sport amount (no unit)
  systolic_mmhg   systolic blood pressure, mmHg; 0 = not measured
  diastolic_mmhg  diastolic blood pressure, mmHg; 0 = not measured
  calories_kcal   calories, kcal
  distance        distance, as the band reports it

sleep_records.csv: one row per sleep record of the band
  date            the day the record belongs to
  quality         the band's sleep quality grade
  wake_count      times woken
  deep_sleep_min  minutes of deep sleep
  light_sleep_min minutes of light sleep
  all_sleep_min   minutes of sleep in all
  sleep_line      the sleep curve, one character per 5 minutes, as the band gives it
  sleep_start     when sleep began
  sleep_end       when sleep ended

stress_checks.csv: one row per stress check
  time            when the check's result was stored
  score           the stress score, 25.0 (all relaxed) to 100.0 (all high)
  beats           the beats stored with the check
  rmssd_ms        RMSSD of the beat intervals, ms
  sdnn_ms         SDNN of the beat intervals, ms
  mean_hr_bpm     mean heart rate from the beat intervals, beats per minute
  The three figures are empty for a check with fewer than two beats. They are computed from the
  beats on every export and not read back by an import.

stress_check_beats.csv: one row per beat of a stress check
  check_time      the time of its check in stress_checks.csv
  beat            1 for the check's first beat, then 2, 3, ...
  seconds         seconds since the check's first beat
  bpm             the beat rate the band reported, beats per minute
  interval_ms     the beat's interval, ms (not read back by an import)
  status          the band's detection status (STATE_HEART_NORMAL, ...)

How an interval is taken: the band reports each beat as a rate, not as the time between two
beats, so the interval of a beat is 60000 / bpm milliseconds. RMSSD is the square root of the
mean of the squared differences between successive intervals; SDNN the standard deviation of
the intervals with divisor n - 1; the mean heart rate 60000 / the mean interval.

weights.csv: one row per measurement of the body-fat scale, as the scale gave it
  time            when the measurement was taken
  weight_kg       weight, kg
  bmi             body-mass index
  body_fat        body-fat rate, %
  muscle          muscle
  body_water      body water
  bone_mass       bone mass
  subcutaneous_fat subcutaneous fat
  bmr             basal metabolic rate
  protein         protein rate
  visceral_fat    visceral fat
  body_age        body age
  impedance       the scale's impedance reading

profile.csv: the profile, one row. Passwords, the account's mail address and credential and
every key stay out of the export.
  name, company, department   as entered
  sex             male or female
  birthday        date of birth
  height_cm       height, whole cm
  weight_kg       weight, kg, to 0.1 kg
  step_goal       daily step goal
)";
}

} // namespace nv
