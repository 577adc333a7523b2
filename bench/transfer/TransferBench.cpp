// Export and import of ten years of the band store (the development generator's 10 × 365 days
// of 288 five-minute records and a sleep record), beside raw baselines of the same rows: one
// prepared SELECT writing the text with std::to_chars, and one prepared INSERT in one
// transaction fed by a plain line split. Rows per second are reported; compare the pairs.

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "storage/transfer/DataExport.h"
#include "storage/transfer/DataImport.h"
#include "storage/transfer/TransferText.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

fs::path Root()
{
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("nv-transfer-bench-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return root;
}

void UseDataDir(const fs::path& dir)
{
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(dir);
}

// Ten years of generated data, made once, and its export.
const fs::path& Source()
{
    static const fs::path source = [] {
        nv::Clock::SetLocal(nv::DateTime(2024, 7, 1, 10, 7, 0));
        const fs::path dir = Root() / "source";
        fs::create_directories(dir);
        UseDataDir(dir);
        nv::NorvaneDB db;
        db.Init(nullptr);
        db.CreateDummyData(nv::NorvaneDB::DUMMY_DATA_YEARS);
        if (!db.WaitDummyData())
            throw std::runtime_error("the generator failed");
        return dir;
    }();
    return source;
}

const fs::path& Exported()
{
    static const fs::path out = [] {
        UseDataDir(Source());
        const fs::path dir = Root() / "exported";
        const auto result = nv::DataExport::Run({ dir, std::nullopt, std::nullopt, std::nullopt });
        if (!result.ok)
            throw std::runtime_error(result.error);
        return dir;
    }();
    return out;
}

void Check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

sqlite3* OpenRaw(const fs::path& file)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr), db, "pragma");
    return db;
}

int64_t ExportedRows()
{
    int64_t rows = 0;
    for (const char* name : { nv::DataExport::FIVE_MINUTE_FILE, nv::DataExport::SLEEP_FILE }) {
        std::ifstream in(Exported() / name);
        for (std::string line; std::getline(in, line);)
            ++rows;
        --rows; // the header
    }
    return rows;
}

void BM_ExportTenYears(benchmark::State& state)
{
    UseDataDir(Source());
    const fs::path out = Root() / "export-run";
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        const auto result = nv::DataExport::Run({ out, std::nullopt, std::nullopt, std::nullopt });
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        rows = 0;
        for (const auto& f : result.files)
            rows += static_cast<int64_t>(f.rows);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ExportTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows by the shortest path: each table one prepared SELECT, each value written with
// std::to_chars into a buffer flushed to the file.
void BM_ExportTenYears_RawBaseline(benchmark::State& state)
{
    const fs::path file = Source() / nv::NorvaneDB::DB_NAME;
    const fs::path out = Root() / "raw-export.csv";
    int64_t rows = 0;
    for (auto _ : state) {
        sqlite3* db = OpenRaw(file);
        std::FILE* f = std::fopen(out.c_str(), "wb");
        std::string buffer;
        rows = 0;
        char num[32];
        for (const char* sql : { "SELECT DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, CAL_VALUE, "
                                 "DIS_VALUE FROM ORIGIN_DATA ORDER BY DATE_TIME",
                 "SELECT DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, ALL_SLEEP_TIME, SLEEP_LINE, "
                 "SLEEP_DOWN, SLEEP_UP FROM SLEEP_DATA ORDER BY SLEEP_DOWN" }) {
            sqlite3_stmt* st = nullptr;
            Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, "prepare");
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    if (c > 0)
                        buffer += ',';
                    const int type = sqlite3_column_type(st, c);
                    if (type == SQLITE_INTEGER)
                        buffer.append(num, std::to_chars(num, num + sizeof num, sqlite3_column_int64(st, c)).ptr);
                    else if (type == SQLITE_FLOAT)
                        buffer.append(num, std::to_chars(num, num + sizeof num, sqlite3_column_double(st, c)).ptr);
                    else
                        buffer.append(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                            static_cast<size_t>(sqlite3_column_bytes(st, c)));
                }
                buffer += "\r\n";
                ++rows;
                if (buffer.size() > (1 << 16)) {
                    std::fwrite(buffer.data(), 1, buffer.size(), f);
                    buffer.clear();
                }
            }
            sqlite3_finalize(st);
        }
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
        sqlite3_close_v2(db);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ExportTenYears_RawBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportTenYears(benchmark::State& state)
{
    const fs::path in = Exported();
    const fs::path target = Root() / "import-run";
    const int64_t rows = ExportedRows();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        UseDataDir(target);
        state.ResumeTiming();
        const auto result = nv::DataImport::Run(in);
        if (!result.ok)
            state.SkipWithError("the import failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same files by the shortest path: lines split at commas (these files quote nothing), the
// same date-time reader, and per table one prepared INSERT in one transaction into a fresh copy
// of the template (without the store's upload-mark triggers, which the import sets aside too).
void BM_ImportTenYears_RawBaseline(benchmark::State& state)
{
    const fs::path target = Root() / "raw-import";
    const fs::path file = target / nv::NorvaneDB::DB_NAME;
    const fs::path templ = nv::AppPaths::AssetDir() / nv::SqliteDatabase::TEMPLATE_FOLDER / nv::NorvaneDB::DB_NAME;
    const int64_t rows = ExportedRows();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        fs::copy_file(templ, file);
        state.ResumeTiming();
        sqlite3* db = OpenRaw(file);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        struct Table {
            const char* file;
            const char* sql;
            const char* kinds;
        };
        for (const Table& t : { Table { nv::DataExport::FIVE_MINUTE_FILE,
                                    "INSERT OR IGNORE INTO ORIGIN_DATA VALUES (?, ?, ?, ?, ?, ?, ?, ?)", "tiiiiirr" },
                 Table { nv::DataExport::SLEEP_FILE,
                     "INSERT OR IGNORE INTO SLEEP_DATA (DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, "
                     "ALL_SLEEP_TIME, SLEEP_LINE, SLEEP_DOWN, SLEEP_UP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     "diiiiistt" } }) {
            sqlite3_stmt* st = nullptr;
            Check(sqlite3_prepare_v2(db, t.sql, -1, &st, nullptr), db, "prepare");
            std::ifstream in(Exported() / t.file, std::ios::binary);
            std::string line;
            std::getline(in, line); // the header
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                size_t start = 0;
                for (int c = 0; t.kinds[c]; ++c) {
                    const size_t comma = std::min(line.find(',', start), line.size());
                    const std::string_view field(line.data() + start, comma - start);
                    start = comma + 1;
                    switch (t.kinds[c]) {
                    case 't':
                        sqlite3_bind_int64(st, c + 1, nv::TransferText::ParseDateTime(field).value_or(0));
                        break;
                    case 'd':
                        sqlite3_bind_int64(st, c + 1, nv::TransferText::ParseDate(field).value_or(0));
                        break;
                    case 'i': {
                        int64_t v = 0;
                        std::from_chars(field.data(), field.data() + field.size(), v);
                        sqlite3_bind_int64(st, c + 1, v);
                        break;
                    }
                    case 'r': {
                        double v = 0;
                        std::from_chars(field.data(), field.data() + field.size(), v);
                        sqlite3_bind_double(st, c + 1, v);
                        break;
                    }
                    default:
                        sqlite3_bind_text(st, c + 1, field.data(), static_cast<int>(field.size()), SQLITE_TRANSIENT);
                    }
                }
                Check(sqlite3_step(st), db, "step");
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        sqlite3_close_v2(db);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportTenYears_RawBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Exported(); // made before any timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Root(), ec);
    return 0;
}
