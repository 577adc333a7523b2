/*
 * Reads a folder of exported CSV files back into the band database, the weight database and the
 * profile preferences. Run looks for the known file names, opens both stores and hands each file
 * found to one Importer, which wraps it in a transaction of its own. Read checks the header,
 * converts every field by its column's kind and passes whole rows to Importer::Store, so a bad
 * field stops the file at a known line and column. Stress checks must be imported before beats,
 * because a beat finds its check by time in the database. Stress checks and weights already held
 * are recognised by counting equal rows, the other database rows by INSERT OR IGNORE.
 */
#include "storage/transfer/DataImport.h"

#include "band/BandRecords.h"
#include "platform/AppPaths.h"
#include "platform/Format.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "storage/transfer/Csv.h"
#include "storage/transfer/DataExport.h"
#include "storage/transfer/TransferText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <tuple>

namespace nv {
namespace {

namespace fs = std::filesystem;

// Column kinds, as the export writes them; upper case for a field that may not be empty.
// t/T date-time, d date, i integer, r decimal, s text, c score in tenths, h heart status,
// x sex, b birthday, n beat number (1 and up).
struct Layout {
    // Borrowed from DataExport, not copied, so the referenced vector has to outlive the Layout.
    const std::vector<std::string>& header;
    std::string kinds;
};

// Each string needs exactly one letter per header column, since Read indexes the header and the
// kinds with the same number. The order matters beyond parsing: five-minute, sleep and weight rows
// are bound to their INSERT by position, so moving a column here or in the export means changing
// the SQL as well.
Layout LayoutOf(DataImport::KIND kind)
{
    switch (kind) {
    case DataImport::KIND::FIVE_MINUTE:
        return { DataExport::FiveMinuteHeader(), "TiiiiiRR" };
    case DataImport::KIND::SLEEP:
        return { DataExport::SleepHeader(), "diiiiisTt" };
    case DataImport::KIND::STRESS:
        return { DataExport::StressHeader(), "TcIrrr" };
    case DataImport::KIND::BEATS:
        return { DataExport::BeatsHeader(), "TNRIrH" };
    case DataImport::KIND::WEIGHT:
        return { DataExport::WeightHeader(), "Trrrrrrrrrrrr" };
    case DataImport::KIND::PROFILE:
        return { DataExport::ProfileHeader(), "sssXBIRI" };
    }
    return { DataExport::ProfileHeader(), "" };
}

// Works on the digits and the sign apart, so that "-0.5" becomes -5; the whole part alone would be
// 0 and lose the sign. "58.7" has its dot at 2 and a size of 4, and gives 58 * 10 + 7 = 587. "58",
// ".7" and "58.70" are refused.
std::optional<int64_t> ParseScore(std::string_view text)
{
    // "58.7": tenths of a point, written with exactly one decimal.
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    const size_t dot = digits.find('.');
    // The size test comes before digits[dot + 1] is read, which keeps that index inside the text.
    if (dot == std::string_view::npos || dot == 0 || dot + 2 != digits.size() || digits[dot + 1] < '0'
        || digits[dot + 1] > '9' || digits.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto whole = TransferText::ParseInt(digits.substr(0, dot));
    // Checked before the multiplication, so that the product by ten cannot overflow.
    if (!whole || *whole > std::numeric_limits<int32_t>::max() / 10)
        return std::nullopt;
    const int64_t tenths = *whole * 10 + (digits[dot + 1] - '0');
    return negative ? -tenths : tenths;
}

// The field converted for its column, or the reason it cannot be.
std::optional<std::string> Convert(char kind, const std::string& field, SqlParam& out)
{
    // The case of the letter carries only the "may not be empty" rule; the switch below works on
    // the lower-case letter, so 'T' and 't' are parsed alike.
    const bool required = kind >= 'A' && kind <= 'Z';
    const char k = static_cast<char>(required ? kind - 'A' + 'a' : kind);
    if (field.empty()) {
        if (required)
            return std::string("the field may not be empty");
        // An empty optional field becomes a parameter without a value instead of 0 or an empty
        // text, which keeps "not measured" apart from a measured zero.
        out = std::monostate {};
        return std::nullopt;
    }
    switch (k) {
    case 't':
        if (auto v = TransferText::ParseDateTime(field)) {
            out = *v;
            return std::nullopt;
        }
        return Format("'{0}' is not a date-time like 2027-01-04T21:23:38+09:00", field);
    case 'd':
    case 'b':
        if (auto v = TransferText::ParseDate(field)) {
            // A birthday is parsed only to validate it and is kept as text, because StoreProfile
            // cuts year, month and day out of the string. A plain date keeps the parsed value.
            out = k == 'b' ? SqlParam(field) : SqlParam(*v);
            return std::nullopt;
        }
        return Format("'{0}' is not a date like 2027-01-04", field);
    case 'i':
    case 'n':
        // Whole numbers are limited to 32 bits, which is what lets StoreProfile cast height and
        // step aim to int without loss.
        if (auto v = TransferText::ParseInt(field);
            v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max() && (k != 'n' || *v >= 1)) {
            // Beat numbers count from 1 in the file and from 0 in the SEQ column: beat 3 is stored
            // as 2.
            out = k == 'n' ? *v - 1 : *v;
            return std::nullopt;
        }
        return Format(k == 'n' ? "'{0}' is not a beat number (1 or more)" : "'{0}' is not a whole number", field);
    case 'r':
        if (auto v = TransferText::ParseReal(field)) {
            out = *v;
            return std::nullopt;
        }
        return Format("'{0}' is not a number with a '.' decimal point", field);
    case 'c':
        if (auto v = ParseScore(field)) {
            out = *v;
            return std::nullopt;
        }
        return Format("'{0}' is not a score like 58.7", field);
    case 'h': {
        band::HeartData::HeartStatus status {};
        // A status is accepted by name first and then as a plain number, so a value without a name
        // can still be read.
        if (band::TryParse(field, status)) {
            out = static_cast<int64_t>(status);
            return std::nullopt;
        }
        if (auto v = TransferText::ParseInt(field);
            v && *v >= std::numeric_limits<int32_t>::min() && *v <= std::numeric_limits<int32_t>::max()) {
            out = *v;
            return std::nullopt;
        }
        return Format("'{0}' is not a heart detection status", field);
    }
    case 'x':
        if (field == "male" || field == "female") {
            out = field;
            return std::nullopt;
        }
        return Format("'{0}' is not male or female", field);
    default:
        out = field;
        return std::nullopt;
    }
}

// Counts the rows of a file met so far by their values, so that a row the store holds n times
// is skipped for its first n occurrences in the file and added for the others.
class Occurrences {
public:
    // Returns 1 for the first row with these values, 2 for the second, and so on. The caller adds
    // the row only when the store holds fewer than that: with one copy stored and three in the
    // file, the first is skipped and the next two are added, and a second import then finds three
    // and adds none. A text value would get the same '-' as an empty one, so callers pass only
    // numbers and empty fields.
    int64_t Next(const DataImport::Row& row)
    {
        std::string key;
        for (const SqlParam& p : row) {
            if (auto* i = std::get_if<int64_t>(&p))
                key += std::to_string(*i);
            else if (auto* d = std::get_if<double>(&p))
                TransferText::AppendReal(key, *d);
            else
                key += '-';
            // The separator keeps neighbouring values apart; without it 1 and 23 would give the
            // same key as 12 and 3.
            key += ',';
        }
        return ++mSeen[key];
    }

private:
    std::map<std::string, int64_t> mSeen;
};

// Holds the statements and the lookup state shared by all files of one import. Each kind is meant
// to pass through File once per Importer, because the occurrence counts are not reset between
// files.
class Importer {
public:
    Importer(NorvaneDB& band, BodyFatScaleDB& weights)
        : mBand(*band.GetDatabase())
        , mWeights(*weights.GetDatabase())
        , mHasBeats(band.HasStressCheckBeats())
        , mOriginInsert(mBand.PrepareStatement("INSERT OR IGNORE INTO ORIGIN_DATA (DATE_TIME, RATE_VALUE, STEP_VALUE, "
                                      "SPORT_VALUE, HIGH_VALUE, LOW_VALUE, CAL_VALUE, DIS_VALUE) VALUES (?, ?, ?, ?, ?, "
                                      "?, ?, ?)"))
        , mSleepInsert(mBand.PrepareStatement("INSERT OR IGNORE INTO SLEEP_DATA (DATE, SLEEP_QUALITY, WAKE_COUNT, "
                                     "DEEP_SLEEP_TIME, LOW_SLEEP_TIME, ALL_SLEEP_TIME, SLEEP_LINE, SLEEP_DOWN, SLEEP_UP) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))
        , mBeatInsert(mBand.PrepareStatement("INSERT OR IGNORE INTO STRESS_CHECK_BEAT (CHECK_ID, SEQ, TIME, BPM, STATUS) VALUES "
                                    "(?, ?, ?, ?, ?)"))
    {
    }

    DataImport::FileReport File(DataImport::KIND kind, const fs::path& path);

private:
    void Store(DataImport::KIND kind, const DataImport::Row& row, DataImport::FileReport& report);
    void StoreProfile(const DataImport::Row& row, DataImport::FileReport& report);
    // An INSERT OR IGNORE that changes nothing counts as skipped, not as a failure.
    void Count(int changed, DataImport::FileReport& report) { ++(changed > 0 ? report.added : report.skipped); }
    std::optional<int64_t> CheckId(int64_t time);

    // Declared ahead of the prepared statements, since members are initialised in declaration
    // order and those are prepared on this database. The stores passed to the constructor must
    // outlive the Importer.
    SqliteDatabase& mBand;
    SqliteDatabase& mWeights;
    bool mHasBeats;
    // Prepared once for the whole import: a file of ten years runs each a million times.
    SqliteDatabase::Prepared mOriginInsert;
    SqliteDatabase::Prepared mSleepInsert;
    SqliteDatabase::Prepared mBeatInsert;
    // Shared by stress checks and weights. Their keys cannot collide, as one has 2 values and the
    // other 13.
    Occurrences mOccurrences;
    // The last time looked up and its check ID. The outer optional tells whether there was a
    // lookup at all, the inner one whether it found a check, so a miss is remembered too.
    std::optional<std::pair<int64_t, std::optional<int64_t>>> mLastCheck;
};

// Finds the check a beat belongs to by its time. Consecutive beats with the same time cost one
// query between them. When several checks share a time, the lowest ID is taken, which makes the
// answer the same on every call.
std::optional<int64_t> Importer::CheckId(int64_t time)
{
    if (mLastCheck && mLastCheck->first == time)
        return mLastCheck->second;
    std::optional<int64_t> id;
    mBand.ForEachRow("SELECT ID FROM STRESS_CHECK_HISTORY WHERE DATE_TIME = ? ORDER BY ID LIMIT 1", { SqlParam(time) },
        [&](const SqliteDatabase::RowView& r) { id = r.Int64(0); });
    mLastCheck = { time, id };
    return id;
}

void Importer::Store(DataImport::KIND kind, const DataImport::Row& row, DataImport::FileReport& report)
{
    using K = DataImport::KIND;
    switch (kind) {
    case K::FIVE_MINUTE:
        Count(mOriginInsert.Execute(row), report);
        return;
    case K::SLEEP:
        Count(mSleepInsert.Execute(row), report);
        return;
    case K::STRESS: {
        // Only the time and the score identify and fill a check; the other columns of the row have
        // been validated by Read but are not stored.
        const DataImport::Row key { row[0], row[1] };
        const int64_t occurrence = mOccurrences.Next(key);
        int64_t stored = 0;
        // IS rather than = for the score, because = is never true for NULL and a check without a
        // score would be added again on each import.
        mBand.ForEachRow("SELECT COUNT(*) FROM STRESS_CHECK_HISTORY WHERE DATE_TIME = ? AND STRESS_VALUE IS ?", key,
            [&](const SqliteDatabase::RowView& r) { stored = r.Int64(0); });
        if (stored >= occurrence) {
            ++report.skipped;
            return;
        }
        mBand.ExecuteNonQuery("INSERT INTO STRESS_CHECK_HISTORY (DATE_TIME, STRESS_VALUE) VALUES (?, ?)", key);
        // A remembered miss for this time would be wrong now that the check exists.
        mLastCheck.reset();
        ++report.added;
        return;
    }
    case K::BEATS: {
        const auto id = CheckId(std::get<int64_t>(row[0]));
        // A beat whose check is not in the store is counted as refused, and the rest of the file
        // goes on.
        if (!id || !mHasBeats) {
            ++report.refused;
            return;
        }
        // The check's ID takes the place of its time in row[0]; row[4] is read and validated but
        // has no column in this table.
        Count(mBeatInsert.Execute({ SqlParam(*id), row[1], row[2], row[3], row[5] }), report);
        return;
    }
    case K::WEIGHT: {
        const int64_t occurrence = mOccurrences.Next(row);
        int64_t stored = 0;
        // All 13 columns are compared, so two weighings at the same time with different figures
        // both stay. The numbered parameters follow the order of the row.
        mWeights.ForEachRow("SELECT COUNT(*) FROM WEIGHT_DATA WHERE DATE_TIME = ?1 AND WEIGHT_SUM IS ?2 AND BMI IS ?3 "
                            "AND FAT_RATE IS ?4 AND MUSCLE IS ?5 AND MOISTURE IS ?6 AND BONE_MASS IS ?7 AND "
                            "SUBCUTANEOUS_FAT IS ?8 AND BMR IS ?9 AND PROTEIN_RATE IS ?10 AND VISCERAL_FAT IS ?11 AND "
                            "PHYSICAL_AGE IS ?12 AND NEW_ADC IS ?13",
            row, [&](const SqliteDatabase::RowView& r) { stored = r.Int64(0); });
        if (stored >= occurrence) {
            ++report.skipped;
            return;
        }
        mWeights.ExecuteNonQuery("INSERT INTO WEIGHT_DATA (DATE_TIME, WEIGHT_SUM, BMI, FAT_RATE, MUSCLE, MOISTURE, "
                                 "BONE_MASS, SUBCUTANEOUS_FAT, BMR, PROTEIN_RATE, VISCERAL_FAT, PHYSICAL_AGE, NEW_ADC) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            row);
        ++report.added;
        return;
    }
    case K::PROFILE:
        StoreProfile(row, report);
        return;
    }
}

// Starts from a copy of the current profile, so fields the file does not carry keep their values.
// The std::get calls rely on Read having refused empty values for sex, birthday, height, weight
// and step aim; name, company and department may be empty and become empty strings.
void Importer::StoreProfile(const DataImport::Row& row, DataImport::FileReport& report)
{
    auto text = [&](size_t i) { return std::get_if<std::string>(&row[i]) ? std::get<std::string>(row[i]) : std::string(); };
    SaveData::Profile imported = *SaveData::GetProfile();
    imported.name = text(0);
    imported.company = text(1);
    imported.department = text(2);
    imported.isMan = text(3) == "male";
    const std::string birthday = text(4);
    // Splits YYYY-MM-DD by position: "1990-04-07" gives 1990 from 0, 4 from 5 and 7 from 8.
    imported.birthDayYear = std::stoi(birthday.substr(0, 4));
    imported.birthDayMonth = std::stoi(birthday.substr(5, 2));
    imported.birthDayDay = std::stoi(birthday.substr(8, 2));
    imported.height = static_cast<int>(std::get<int64_t>(row[5]));
    // Stored in tenths, so 72.4 becomes 724. The clamp keeps the product within 1e9, which fits an
    // int, before the narrowing cast.
    imported.weightTenths = static_cast<int>(std::lround(std::clamp(std::get<double>(row[6]), -1e8, 1e8) * 10));
    imported.stepAim = static_cast<int>(std::get<int64_t>(row[7]));
    auto profile = SaveData::GetProfile();
    // Compares just the fields the file can set.
    const auto fields = [](const SaveData::Profile& p) {
        return std::tie(p.name, p.company, p.department, p.isMan, p.birthDayYear, p.birthDayMonth, p.birthDayDay,
            p.height, p.weightTenths, p.stepAim);
    };
    // A profile the person has already set up is theirs to keep; a new folder takes the
    // exported one (and the initial-setting page still shows it for confirmation).
    if (fields(*profile) == fields(imported) || SaveData::IsInitialSetupEnd()) {
        ++report.skipped;
        return;
    }
    *profile = imported;
    SaveData::SaveProfile();
    ++report.added;
}

// The store marks every new 5-minute or sleep row for upload with a trigger that runs an UPDATE
// per row, half the cost of a large import. Within the file's transaction the trigger is set
// aside and the mark set once for the oldest row added; a rollback brings the trigger back.
class PendingMark {
public:
    // Must be constructed inside the band database's transaction, since dropping the trigger is
    // undone only by that transaction's rollback. For the other kinds it touches nothing and stays
    // inactive.
    PendingMark(SqliteDatabase& db, DataImport::KIND kind)
        : mDb(db)
    {
        if (kind == DataImport::KIND::FIVE_MINUTE) {
            mTrigger = "ORIGIN_DATA_PENDING";
            mColumn = "ORIGIN_FROM";
            mKey = 0; // DATE_TIME
        } else if (kind == DataImport::KIND::SLEEP) {
            mTrigger = "SLEEP_DATA_PENDING";
            mColumn = "SLEEP_FROM";
            mKey = 0; // DATE
        } else {
            return;
        }
        // Keeps the trigger's own CREATE statement, so Finish can restore it exactly without a
        // second copy of its text here. If there is no such trigger, mSql stays empty and no mark
        // is set.
        db.ForEachRow("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?", { SqlParam(mTrigger) },
            [&](const SqliteDatabase::RowView& row) { mSql = std::string(row.Text(0)); });
        if (!mSql.empty())
            db.ExecuteNonQuery("DROP TRIGGER " + mTrigger);
    }
    bool Active() const { return !mSql.empty(); }
    size_t KeyColumn() const { return mKey; }
    // Has to be called explicitly before the commit, even when no row was added, or the trigger
    // would stay dropped; there is no destructor doing it. The mark only ever moves back in time:
    // with 300 as the oldest row, a column holding 500 or NULL becomes 300, and one holding 200
    // stays. SEQ rises once for the whole file.
    void Finish(std::optional<int64_t> oldest) const
    {
        if (!Active())
            return;
        mDb.ExecuteNonQuery(mSql);
        if (oldest)
            mDb.ExecuteNonQuery("UPDATE UPLOAD_PENDING SET " + mColumn + " = MIN(COALESCE(" + mColumn + ", ?1), ?1), SEQ = "
                                "SEQ + 1 WHERE ID = 1",
                { SqlParam(*oldest) });
    }

private:
    SqliteDatabase& mDb;
    std::string mTrigger;
    std::string mColumn;
    size_t mKey = 0;
    std::string mSql;
};

// Thrown to end a file's transaction, which rolls it back.
struct Malformed {
    // Carries the position and reason out of the transaction, so that File can put them in its
    // report.
    DataImport::ReadError error;
};

// Runs one file as a unit: either all its database rows are committed or none. Malformed and
// SqliteException end up in the report instead of reaching Run, which can then go on to the next
// file.
DataImport::FileReport Importer::File(DataImport::KIND kind, const fs::path& path)
{
    DataImport::FileReport report;
    report.file = path.filename().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.rejected = true;
        report.error = "cannot be opened";
        return report;
    }
    // Weights live in a database of their own, so the transaction has to be opened on the one that
    // Store will write to for this kind.
    SqliteDatabase& db = kind == DataImport::KIND::WEIGHT ? mWeights : mBand;
    try {
        db.InTransaction([&] {
            // Rejects the file once with a reason, rather than counting each of its beats as
            // refused.
            if (kind == DataImport::KIND::BEATS && !mHasBeats)
                throw Malformed { { 1, 1, "the band database has no table for beats (its upgrade was put back)" } };
            const PendingMark mark(mBand, kind);
            std::optional<int64_t> oldest;
            const auto error = DataImport::Read(kind, in, [&](const DataImport::Row& row, size_t) {
                // Comparing the count before and after tells whether Store really added the row; a
                // skipped one must not pull the upload mark back.
                const size_t added = report.added;
                Store(kind, row, report);
                if (report.added > added && mark.Active())
                    oldest = std::min(oldest.value_or(INT64_MAX), std::get<int64_t>(row[mark.KeyColumn()]));
            });
            // Read reports a problem by returning it, which alone would let the transaction
            // commit; throwing is what discards the rows stored so far.
            if (error)
                throw Malformed { *error };
            mark.Finish(oldest);
        });
    } catch (const Malformed& m) {
        // The counts go back to zero, because the rows they stood for were rolled back.
        report = DataImport::FileReport { report.file, 0, 0, 0, true, m.error.Describe() };
    } catch (const SqliteException& e) {
        report = DataImport::FileReport { report.file, 0, 0, 0, true, e.Describe() };
    }
    return report;
}

} // namespace

std::string DataImport::ReadError::Describe() const { return Format("line {0}, column {1}: {2}", line, column, message); }

const char* DataImport::FileName(KIND kind)
{
    switch (kind) {
    case KIND::FIVE_MINUTE:
        return DataExport::FIVE_MINUTE_FILE;
    case KIND::SLEEP:
        return DataExport::SLEEP_FILE;
    case KIND::STRESS:
        return DataExport::STRESS_FILE;
    case KIND::BEATS:
        return DataExport::BEATS_FILE;
    case KIND::WEIGHT:
        return DataExport::WEIGHT_FILE;
    case KIND::PROFILE:
        return DataExport::PROFILE_FILE;
    }
    return "";
}

// Streams the file, so memory use does not grow with the number of rows. The callback may already
// have received rows when an error comes back, so a caller that stores them needs a way to undo
// that. The Row passed on is reused and holds its values only during the call.
std::optional<DataImport::ReadError> DataImport::Read(
    KIND kind, std::istream& in, const std::function<void(const Row&, size_t line)>& row)
{
    const Layout layout = LayoutOf(kind);
    // A spreadsheet may save the file with a byte-order mark.
    if (in.peek() == 0xEF) {
        // Zero-filled, so a file shorter than three bytes fails the comparison. The mark is
        // consumed here because it would otherwise stick to the first column's name and the header
        // would not match.
        char bom[3] = {};
        in.read(bom, 3);
        if (std::string_view(bom, 3) != "\xEF\xBB\xBF")
            return ReadError { 1, 1, "the file is not UTF-8 text" };
    }
    CsvReader reader(in);
    std::vector<std::string> fields;
    auto readError = [&]() -> std::optional<ReadError> {
        if (const auto& e = reader.GetError())
            return ReadError { e->line, e->column, e->message };
        return std::nullopt;
    };
    // Next returns false both at the end and on a CSV error, so the error has to be asked for
    // first.
    if (!reader.Next(fields)) {
        if (auto e = readError())
            return e;
        return ReadError { 1, 1, "the file is empty: it has no header row" };
    }
    // Names and order must match the export exactly, as the kinds are applied by position.
    for (size_t i = 0; i < layout.header.size(); ++i) {
        if (i >= fields.size())
            return ReadError { reader.RecordLine(), reader.FieldColumn(fields.size() - 1),
                Format("the header ends before column '{0}'", layout.header[i]) };
        if (fields[i] != layout.header[i])
            return ReadError { reader.FieldLine(i), reader.FieldColumn(i),
                Format("the header has '{0}' where '{1}' belongs", fields[i], layout.header[i]) };
    }
    if (fields.size() > layout.header.size())
        return ReadError { reader.FieldLine(layout.header.size()), reader.FieldColumn(layout.header.size()),
            "the header has more columns than the file's kind" };
    Row values(layout.kinds.size());
    size_t rows = 0;
    while (reader.Next(fields)) {
        if (fields.size() != layout.kinds.size()) {
            // Points at the last field present when the row is short, and at the first surplus one
            // when it is long: 6 fields against 8 give index 5, 9 against 8 give index 8.
            const size_t at = std::min(fields.size(), layout.kinds.size()) - (fields.size() < layout.kinds.size() ? 1 : 0);
            return ReadError { reader.FieldLine(at), reader.FieldColumn(at),
                Format("the row has {0} fields where the header has {1}", fields.size(), layout.kinds.size()) };
        }
        // Every slot of values is overwritten or the function returns, so nothing from the
        // previous row is left over.
        for (size_t i = 0; i < fields.size(); ++i)
            if (auto problem = Convert(layout.kinds[i], fields[i], values[i]))
                return ReadError { reader.FieldLine(i), reader.FieldColumn(i),
                    Format("{0}: {1}", layout.header[i], *problem) };
        if (kind == KIND::PROFILE && ++rows > 1)
            return ReadError { reader.RecordLine(), 1, "the profile has more than one row" };
        row(values, reader.RecordLine());
    }
    // The loop also ends on a CSV error, and without this check a file broken halfway would pass
    // as complete.
    return readError();
}

// Files that are absent are simply left out; only a folder with none of them is an error. This is
// settled before the stores are initialised, so a wrong folder ends the import without opening
// them.
DataImport::Result DataImport::Run(const fs::path& folder)
{
    Result result;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        result.error = Format("{0} is not a folder", folder.string());
        return result;
    }
    std::vector<KIND> present;
    // This order is also the import order: stress checks come before beats, whose rows would
    // otherwise be refused for want of their check.
    for (KIND kind : { KIND::FIVE_MINUTE, KIND::SLEEP, KIND::STRESS, KIND::BEATS, KIND::WEIGHT, KIND::PROFILE })
        if (fs::is_regular_file(folder / FileName(kind), ec))
            present.push_back(kind);
    if (present.empty()) {
        result.error = Format("{0} holds none of the files of an export", folder.string());
        return result;
    }
    NorvaneDB band;
    band.Init(nullptr);
    BodyFatScaleDB weights;
    weights.Init();
    if (!band.GetDatabase()->CanExQuery() || !weights.GetDatabase()->CanExQuery()) {
        result.error = "the stores of the data folder cannot be made";
        return result;
    }
    Importer importer(band, weights);
    result.ok = true;
    for (KIND kind : present) {
        result.files.push_back(importer.File(kind, folder / FileName(kind)));
        // One rejected file makes the whole result not ok, but the loop goes on, and files
        // committed before or after it keep their rows.
        result.ok = result.ok && !result.files.back().rejected;
    }
    return result;
}

} // namespace nv
