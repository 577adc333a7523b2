/*
 * Tests the SQLite access layer by itself, on small templates written for each test. Opening a
 * database copies its template from the asset folder into the data folder unless the file is
 * already there, so a test makes its template first and opens afterwards. From there the tests
 * follow statements, bound values, typed results and errors through the layer, and look at second
 * connections and closed or vanished files. Nearly all of them run twice, with a connection that
 * stays open and with one opened for each call, and expect the same from both.
 */
#include "storage/SqliteDatabase.h"

#include "tests/storage/StorageTestSupport.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace nv {
namespace {

using MODE = SqliteDatabase::MODE;

constexpr const char* DB = "access.db";
// Logged for each call refused because no database file could be provided; the tests count its
// occurrences.
constexpr const char* DISABLED_LOG = "ERROR: Can't execute the query, verify DB origin file";

// The access layer on its own template in a private asset folder, in both connection modes.
class SqliteDatabaseTest : public test::StorageFixture, public ::testing::WithParamInterface<MODE> {
protected:
    // The base set-up comes first because the temporary folder is used here. The asset folder
    // starts without a template, which is what the tests of a missing one rely on.
    void SetUp() override
    {
        StorageFixture::SetUp();
        AppPaths::SetAssetDir(TempDir() / "assets");
        std::filesystem::create_directories(TempDir() / "assets" / SqliteDatabase::TEMPLATE_FOLDER);
    }

    // Has to run before Open, which looks for the template while constructing the database.
    void MakeTemplate(const std::string& sql)
    {
        RawExec(TempDir() / "assets" / SqliteDatabase::TEMPLATE_FOLDER / DB, sql);
    }
    std::unique_ptr<SqliteDatabase> Open() { return std::make_unique<SqliteDatabase>(DB, GetParam()); }

    // Fails when nothing is thrown or the message differs. An exception of another type is not
    // caught here and fails the test by itself.
    static void ExpectThrows(const std::function<void()>& call, const std::string& message)
    {
        try {
            call();
            ADD_FAILURE() << "no SqliteException, expected: " << message;
        } catch (const SqliteException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, SqliteDatabaseTest, ::testing::Values(MODE::KEEP_OPEN, MODE::OPEN_PER_CALL),
    [](const auto& p) { return p.param == MODE::KEEP_OPEN ? "KeepOpen" : "OpenPerCall"; });

TEST_P(SqliteDatabaseTest, FirstRunCopiesTheTemplateAndLaterRunsUseTheFileUnchanged)
{
    MakeTemplate("CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (1);");
    {
        // The block ends the first store before the file is opened again.
        auto db = Open();
        EXPECT_TRUE(db->IsFirstCopyed());
        EXPECT_TRUE(db->CanExQuery());
        EXPECT_EQ(db->GetPath(), DataDir() / DB);
        EXPECT_TRUE(std::filesystem::exists(DataDir() / DB));
        // The second row exists only in the copied file. Had the later run copied the template
        // again, one row would be left instead of two.
        db->ExecuteNonQuery("INSERT INTO T VALUES (2)");
    }
    auto again = Open();
    EXPECT_FALSE(again->IsFirstCopyed());
    auto table = again->ExecuteQuery("SELECT X FROM T ORDER BY X");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Rows.size(), 2u);
    EXPECT_EQ(table->Rows[1].AsInt("X"), 2);
}

TEST_P(SqliteDatabaseTest, MissingTemplateDisablesQueriesWithTheLogLine)
{
    auto db = Open();
    EXPECT_FALSE(db->CanExQuery());
    EXPECT_FALSE(db->IsFirstCopyed());
    EXPECT_TRUE(Logged(LogLevel::ERROR, DB)) << "the error names the database";
    EXPECT_FALSE(db->ExecuteQuery("SELECT 1"));
    db->ExecuteNonQuery("CREATE TABLE T (X)");
    // One line for the refused query and one for the refused statement; neither call throws.
    EXPECT_EQ(CountLogged(DISABLED_LOG), 2);
    EXPECT_FALSE(std::filesystem::exists(DataDir() / DB));
}

// A file provided on a background thread before the store is made gives the store what providing
// it itself would have: the first copy (which sets the stored version), the same faults, and their
// log lines, logged by the store. A folder emptied meanwhile is provided anew.
TEST_P(SqliteDatabaseTest, AFileProvidedInTheBackgroundIsTakenByTheStoreMadeLater)
{
    // There is no template yet, so the background attempt fails, and the store made next has to
    // report that fault.
    SqliteDatabase::ProvideInBackground(DB);
    auto missing = Open();
    EXPECT_FALSE(missing->CanExQuery());
    ASSERT_TRUE(missing->ProvideError());
    EXPECT_EQ(CountLogged("is missing from the asset folder"), 1);
    // The failed store is let go before the template appears, so the next part starts without one.
    missing.reset();

    MakeTemplate("CREATE TABLE T (X INTEGER); INSERT INTO T VALUES (1);");
    SqliteDatabase::ProvideInBackground(DB);
    SqliteDatabase::ProvideInBackground(DB); // once is enough
    {
        auto db = Open();
        EXPECT_TRUE(db->IsFirstCopyed());
        EXPECT_TRUE(db->CanExQuery());
        // The copy must be readable and writable by its owner alone, so the mode is compared over
        // all permission bits.
        EXPECT_EQ(std::filesystem::status(DataDir() / DB).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        auto table = db->ExecuteQuery("SELECT X FROM T");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Rows.size(), 1u);
    }
    // The result of the background copy is used up by the first store, so this one reports no
    // first copy.
    EXPECT_FALSE(Open()->IsFirstCopyed()) << "taken once: the next store finds the file";

    SqliteDatabase::ProvideInBackground(DB);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the background look is done by then, as a rule
    // SQLite may keep a write-ahead log and a shared-memory file beside the database. They go too,
    // so that nothing of the old database meets the new copy.
    for (const char* suffix : { "", "-wal", "-shm" })
        std::filesystem::remove(DataDir() / (std::string(DB) + suffix));
    auto fresh = Open();
    EXPECT_TRUE(fresh->IsFirstCopyed());
    EXPECT_TRUE(std::filesystem::exists(DataDir() / DB));
}

TEST_P(SqliteDatabaseTest, ValuesAreTypedByTheirStorageClass)
{
    // The columns have no declared type, so SQLite stores each value in the class it was written
    // in. In an INTEGER column 5.0 would turn into the integer 5, and the last check would fail.
    MakeTemplate("CREATE TABLE V (A, B, C, D, E);"
                 "INSERT INTO V VALUES (42, 1.5, 'text', x'00ff10', NULL);"
                 "INSERT INTO V VALUES (4294967301, 2147483648, 8589934591, -1, 5.0);");
    auto db = Open();
    auto table = db->ExecuteQuery("SELECT * FROM V ORDER BY rowid");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Columns(), (std::vector<std::string> { "A", "B", "C", "D", "E" }));
    const DataRow& first = table->Rows[0];
    // std::get throws when the value holds another type, so these lines check the type along with
    // the value.
    EXPECT_EQ(std::get<int32_t>(first["A"]), 42);
    EXPECT_EQ(std::get<double>(first["B"]), 1.5);
    EXPECT_EQ(std::get<std::string>(first["C"]), "text");
    EXPECT_EQ(std::get<std::vector<uint8_t>>(first["D"]), (std::vector<uint8_t> { 0x00, 0xff, 0x10 }));
    EXPECT_TRUE(first.IsAbsent("E"));
    // Integers beyond 32 bits read back as their low 32 bits.
    const DataRow& second = table->Rows[1];
    // 4294967301 is 2^32 + 5, which leaves 5. 2147483648 is 2^31, the sign bit alone, and
    // 8589934591 is 2^33 - 1, whose low 32 bits are all set and read as -1.
    EXPECT_EQ(second.AsInt("A"), 5);
    EXPECT_EQ(second.AsInt("B"), INT32_MIN);
    EXPECT_EQ(second.AsInt("C"), -1);
    EXPECT_EQ(second.AsInt("D"), -1);
    EXPECT_TRUE(std::holds_alternative<double>(second["E"]));
}

TEST_P(SqliteDatabaseTest, AggregatesReadUnderTheirTextAndAbsentValuesStayAbsent)
{
    MakeTemplate("CREATE TABLE ORIGIN_DATA (DATE_TIME INTEGER PRIMARY KEY);");
    auto db = Open();
    auto table = db->ExecuteQuery("SELECT MAX(DATE_TIME) FROM ORIGIN_DATA");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Rows.size(), 1u);
    // An aggregate over an empty table still returns one row, with NULL in it. Callers must
    // therefore test the value, not the number of rows.
    EXPECT_TRUE(table->Rows[0].IsAbsent("MAX(DATE_TIME)"));
    db->ExecuteNonQuery("INSERT INTO ORIGIN_DATA VALUES (7)");
    table = db->ExecuteQuery("SELECT MAX(DATE_TIME) FROM ORIGIN_DATA");
    EXPECT_EQ(table->Rows[0].AsInt("MAX(DATE_TIME)"), 7);
    EXPECT_TRUE(table->Rows[0].IsAbsent("NO_SUCH_COLUMN"));
    EXPECT_FALSE(table->Rows[0].AsText("MAX(DATE_TIME)")) << "a typed read of another kind is absent";
}

TEST_P(SqliteDatabaseTest, FailuresRaiseTheLayersMessagesAndLeaveTheLayerUsable)
{
    MakeTemplate("CREATE TABLE T (X INTEGER UNIQUE); INSERT INTO T VALUES (1);");
    auto db = Open();
    // A statement that returns rows is refused here with the same message as a broken constraint,
    // while the two errors found in preparing the SQL below carry SQLite's own text.
    ExpectThrows([&] { db->ExecuteNonQuery("SELECT X FROM T"); }, "Could not execute SQL statement.");
    ExpectThrows([&] { db->ExecuteNonQuery("INSERT INTO T VALUES (1)"); }, "Could not execute SQL statement.");
    ExpectThrows([&] { db->ExecuteQuery("SELECT * FROM NOPE"); }, "no such table: NOPE");
    ExpectThrows([&] { db->ExecuteNonQuery("NOT SQL"); }, "near \"NOT\": syntax error");
    // No call is left holding the connection.
    EXPECT_NO_THROW(db->ExecuteNonQuery("INSERT INTO T VALUES (2)"));
    // The template's row and the one just added; the refused duplicate left nothing behind.
    EXPECT_EQ(db->ExecuteQuery("SELECT COUNT(*) AS N FROM T")->Rows[0].AsInt("N"), 2);
}

TEST_P(SqliteDatabaseTest, OnlyTheFirstStatementOfTheTextRuns)
{
    MakeTemplate("CREATE TABLE T (X INTEGER);");
    auto db = Open();
    db->ExecuteNonQuery("INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);");
    // The second INSERT is dropped without an error, so a caller with several statements has to
    // make several calls.
    EXPECT_EQ(db->ExecuteQuery("SELECT COUNT(*) AS N FROM T")->Rows[0].AsInt("N"), 1);
}

TEST_P(SqliteDatabaseTest, BoundTextIsStoredAsItIsWhateverItHolds)
{
    MakeTemplate("CREATE TABLE T (S TEXT, N INTEGER, R REAL);");
    auto db = Open();
    // Quotes, SQL text and placeholder marks would change the statement if they were pasted into
    // it; as bound values they are only data.
    const std::vector<std::string> texts = { "it's", "'); DROP TABLE T; --", "?1 ?2", "", "日本語" };
    for (const auto& text : texts)
        db->ExecuteNonQuery("INSERT INTO T VALUES (?, ?, ?)", { SqlParam(text), SqlParam(int64_t(3)), SqlParam(0.5) });
    // Ordering by rowid returns the rows as they were inserted, so they can be compared with the
    // list by index.
    auto table = db->ExecuteQuery("SELECT * FROM T WHERE N = ? ORDER BY rowid", { SqlParam(int64_t(3)) });
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Rows.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(table->Rows[i].AsText("S"), texts[i]);
        EXPECT_EQ(table->Rows[i].AsDouble("R"), 0.5);
    }
}

TEST_P(SqliteDatabaseTest, AStatementWithParametersRunsAgainWithNewValuesAlsoAfterAFailure)
{
    MakeTemplate("CREATE TABLE T (X INTEGER UNIQUE, S TEXT);");
    auto db = Open();
    // The same text is passed each time, so a layer that keeps prepared statements by their text
    // would use one again.
    const std::string insert = "INSERT INTO T VALUES (?, ?)";
    const std::string select = "SELECT S FROM T WHERE X = ?";
    db->ExecuteNonQuery(insert, { SqlParam(int64_t(1)), SqlParam(std::string("one")) });
    // The repeated key breaks the UNIQUE rule in the middle of a run. The next insert with the
    // same text must start clean, with neither the error nor the old values left over.
    ExpectThrows([&] { db->ExecuteNonQuery(insert, { SqlParam(int64_t(1)), SqlParam(std::string("again")) }); },
        "Could not execute SQL statement.");
    db->ExecuteNonQuery(insert, { SqlParam(int64_t(2)), SqlParam(std::string("two")) });
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(db->ExecuteQuery(select, { SqlParam(int64_t(1)) })->Rows.at(0).AsText("S"), "one");
        EXPECT_EQ(db->ExecuteQuery(select, { SqlParam(int64_t(2)) })->Rows.at(0).AsText("S"), "two");
        // No row has this key yet, so a value left bound from the query before would show up as a
        // row here.
        EXPECT_TRUE(db->ExecuteQuery(select, { SqlParam(int64_t(3)) })->Rows.empty());
    }
    // A kept statement neither blocks another connection's writes nor outlives a close.
    auto other = db->NewConnection();
    // With a read still pending on the first connection, this write could fail as locked; the next
    // line then checks that the first connection sees the new row.
    other->ExecuteNonQuery("INSERT INTO T VALUES (3, 'three')");
    EXPECT_EQ(db->ExecuteQuery(select, { SqlParam(int64_t(3)) })->Rows.at(0).AsText("S"), "three");
    // The database is usable after Close: the next call opens it again.
    db->Close();
    db->ExecuteNonQuery("ALTER TABLE T ADD COLUMN N INTEGER");
    EXPECT_EQ(db->ExecuteQuery(select, { SqlParam(int64_t(2)) })->Rows.at(0).AsText("S"), "two");
    // The error names three columns, so the insert was checked against the altered table and not
    // against the one it was first prepared for.
    ExpectThrows([&] { db->ExecuteNonQuery(insert, { SqlParam(int64_t(4)), SqlParam(std::string("x")) }); },
        "table T has 3 columns but 2 values were supplied");
}

TEST_P(SqliteDatabaseTest, AFileThatCannotBeOpenedRaisesWithItsPath)
{
    MakeTemplate("CREATE TABLE T (X INTEGER);");
    auto db = Open();
    db->ExecuteNonQuery("INSERT INTO T VALUES (1)");
    // Closed first, so that the next call has to open the file anew in the mode that keeps its
    // connection too.
    db->Close();
    const std::string expected = "Could not open database file: " + (DataDir() / DB).string();

    std::filesystem::remove(DataDir() / DB);
    // SQLite's plain open would create a missing file, and the caller would then see an empty
    // database instead of an error.
    ExpectThrows([&] { db->ExecuteQuery("SELECT * FROM T"); }, expected);
    EXPECT_FALSE(std::filesystem::exists(DataDir() / DB)) << "a vanished file is not created empty";

    // SQLite opens such a file without complaint and notices only on the first read that it is no
    // database. The layer has to give the same message for it as for a missing file.
    std::ofstream(DataDir() / DB) << "this is not a database, only some text that is long enough to be read";
    ExpectThrows([&] { db->ExecuteQuery("SELECT * FROM T"); }, expected);
}

TEST_P(SqliteDatabaseTest, ASecondConnectionSeesTheFirstOnesWrites)
{
    MakeTemplate("CREATE TABLE T (X INTEGER);");
    auto db = Open();
    auto other = db->NewConnection();
    // Another connection uses the file already provided, so it must not report a first copy;
    // otherwise its owner would treat the data as new.
    EXPECT_FALSE(other->IsFirstCopyed());
    EXPECT_EQ(other->GetPath(), db->GetPath());
    db->ExecuteNonQuery("INSERT INTO T VALUES (1)");
    other->ExecuteNonQuery("INSERT INTO T VALUES (2)");
    // Each side sees its own row and the other's, so both writes were committed when their calls
    // returned.
    EXPECT_EQ(db->ExecuteQuery("SELECT COUNT(*) AS N FROM T")->Rows[0].AsInt("N"), 2);
    EXPECT_EQ(other->ExecuteQuery("SELECT COUNT(*) AS N FROM T")->Rows[0].AsInt("N"), 2);
}

TEST_P(SqliteDatabaseTest, BlobParametersKeepEveryByte)
{
    MakeTemplate("CREATE TABLE B (K BLOB PRIMARY KEY);");
    auto db = Open();
    // The zero bytes at the start and in the middle would cut the value short if it were handled
    // as a C string.
    const std::vector<uint8_t> bytes = { 0x00, 0xff, 0x27, 0x00, 0x80 };
    db->ExecuteNonQuery("INSERT INTO B VALUES (?)", { SqlParam(bytes) });
    const auto table = db->ExecuteQuery("SELECT K, typeof(K) AS T FROM B WHERE K = ?", { SqlParam(bytes) });
    ASSERT_TRUE(table);
    ASSERT_EQ(table->Rows.size(), 1U);
    EXPECT_EQ(std::get<std::vector<uint8_t>>(table->Rows[0]["K"]), bytes);
    EXPECT_EQ(table->Rows[0].AsText("T"), "blob");
    // A text of the same bytes is another value.
    EXPECT_TRUE(db->ExecuteQuery("SELECT K FROM B WHERE K = ?", { SqlParam(std::string(bytes.begin(), bytes.end())) })
                    ->Rows.empty());
}

// Written with TEST_F, so it has no mode parameter and must not call Open, which asks for one.
TEST_F(SqliteDatabaseTest, OpenFileCreatesAFileOutsideTheDataFolderAndKeepsAMemoryDatabaseOpen)
{
    const auto file = TempDir() / "sub" / "own.db";
    // The folder has to be made first: OpenFile creates the file but not the folders above it, as
    // the last check shows.
    std::filesystem::create_directories(file.parent_path());
    {
        auto db = SqliteDatabase::OpenFile(file);
        EXPECT_TRUE(db->CanExQuery());
        EXPECT_EQ(db->GetMode(), SqliteDatabase::MODE::KEEP_OPEN);
        db->ExecuteNonQuery("CREATE TABLE T (A)");
        db->ExecuteNonQuery("INSERT INTO T VALUES (?)", { SqlParam(int64_t { 7 }) });
    }
    // A new instance reads the row back, so it was in the file and not just in the first
    // connection.
    EXPECT_EQ(SqliteDatabase::OpenFile(file)->ExecuteQuery("SELECT A FROM T")->Rows.at(0).AsInt("A"), 7);

    // In memory the tables live as long as the instance, across calls.
    auto memory = SqliteDatabase::OpenFile(":memory:");
    memory->ExecuteNonQuery("CREATE TABLE M (A)");
    memory->ExecuteNonQuery("INSERT INTO M VALUES (1)");
    EXPECT_EQ(memory->ExecuteQuery("SELECT COUNT(*) AS N FROM M")->Rows[0].AsInt("N"), 1);

    // A folder that does not exist cannot hold the file.
    EXPECT_THROW(SqliteDatabase::OpenFile(TempDir() / "missing" / "x.db")->ExecuteNonQuery("CREATE TABLE T (A)"),
        SqliteException);
}

} // namespace
} // namespace nv
