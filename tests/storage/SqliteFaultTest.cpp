// The access layer's side of file faults: what a failure is, the real cause it carries, and a
// damaged file moved aside with its log.
#include "storage/SqliteDatabase.h"
#include "tests/storage/StorageTestSupport.h"

#include <fstream>

namespace nv {
namespace {

using KIND = SqliteException::KIND;
namespace fs = std::filesystem;

TEST(SqliteExceptionTest, ResultCodesTellTheFilesFaultsFromTheProgramsAndKeepTheirCause)
{
    // The low byte of an extended code is its primary code, and that alone does not settle the
    // kind: SQLITE_IOERR_SHORT_READ and SQLITE_IOERR_WRITE share SQLITE_IOERR, yet a short read
    // means the file ends too early and counts as CORRUPT, while a failed write is IO.
    const std::pair<int, KIND> cases[] = {
        { SQLITE_CORRUPT, KIND::CORRUPT },
        { SQLITE_CORRUPT_INDEX, KIND::CORRUPT },
        { SQLITE_NOTADB, KIND::CORRUPT },
        { SQLITE_IOERR_SHORT_READ, KIND::CORRUPT },
        { SQLITE_FULL, KIND::FULL },
        { SQLITE_IOERR_WRITE, KIND::IO },
        { SQLITE_IOERR_FSYNC, KIND::IO },
        { SQLITE_CANTOPEN, KIND::UNAVAILABLE },
        { SQLITE_READONLY, KIND::UNAVAILABLE },
        { SQLITE_PERM, KIND::UNAVAILABLE },
        { SQLITE_ERROR, KIND::OTHER },
        { SQLITE_CONSTRAINT_UNIQUE, KIND::OTHER },
        { SQLITE_BUSY, KIND::OTHER },
    };
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(SqliteException::KindOf(code), kind) << code;

    const SqliteException full("Could not execute SQL statement.", SQLITE_FULL, "database or disk is full");
    EXPECT_EQ(full.Describe(), "Could not execute SQL statement. (database or disk is full; SQLITE_FULL, extended code 13)");
    const SqliteException written("Could not execute SQL statement.", SQLITE_IOERR_WRITE, "disk I/O error");
    // The name shown is that of the primary code, the number is the whole extended one:
    // SQLITE_IOERR is 10 and its write variant 10 + 3 * 256 = 778.
    EXPECT_EQ(written.Describe(), "Could not execute SQL statement. (disk I/O error; SQLITE_IOERR, extended code 778)");
    EXPECT_EQ(SqliteException("There is already an open connection").Describe(), "There is already an open connection");
}

// Gives SqliteDatabase a template folder of its own, holding a faults.db with one table. A
// database opened under that name gets its file in the data folder from this template, which is
// how table T exists without the tests creating it.
class SqliteFaultTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        StorageFixture::SetUp();
        // The asset folder is a process-wide setting, so the old one is kept here and put back in
        // TearDown; otherwise later tests would look for templates in this test's folder.
        mOldAssets = AppPaths::AssetDir();
        AppPaths::SetAssetDir(TempDir() / "assets");
        fs::create_directories(TempDir() / "assets" / SqliteDatabase::TEMPLATE_FOLDER);
        RawExec(TempDir() / "assets" / SqliteDatabase::TEMPLATE_FOLDER / "faults.db",
            "CREATE TABLE T (X INTEGER PRIMARY KEY, Y TEXT);");
    }
    void TearDown() override
    {
        AppPaths::SetAssetDir(mOldAssets);
        StorageFixture::TearDown();
    }
    fs::path File() const { return DataDir() / "faults.db"; }

private:
    fs::path mOldAssets;
};

TEST_F(SqliteFaultTest, ADamagedPageIsReportedWithSqlitesOwnMessageAndExtendedCode)
{
    {
        // The inner block closes this connection before the file is overwritten, so the rows are
        // in the main file and not in the log. 400 texts of 200 characters fill about twenty pages
        // of 4096 bytes.
        SqliteDatabase db("faults.db");
        for (int i = 0; i < 400; ++i)
            db.ExecuteNonQuery("INSERT INTO T VALUES (?, ?)", { SqlParam(int64_t(i)), SqlParam(std::string(200, 'y')) });
    }
    // The table's pages after the first two are overwritten.
    {
        std::fstream out(File(), std::ios::in | std::ios::out | std::ios::binary);
        // Counting pages of 4096 bytes from 1, this is the start of page 4, and the junk covers
        // pages 4 to 7. Page 1, with the file header and the schema, stays whole, so the damage
        // shows when the table is read.
        out.seekp(4096 * 3);
        const std::string junk(4096 * 4, '\x55');
        out.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    SqliteDatabase db("faults.db");
    try {
        // Y has no index, so sorting by it reads every row and is bound to reach the damaged
        // pages.
        db.ExecuteQuery("SELECT * FROM T ORDER BY Y");
        FAIL() << "the damage is reported";
    } catch (const SqliteException& e) {
        EXPECT_EQ(e.Kind(), KIND::CORRUPT) << e.Describe();
        EXPECT_NE(e.Describe().find("malformed"), std::string::npos) << e.Describe();
        EXPECT_NE(e.Describe().find("SQLITE_CORRUPT"), std::string::npos) << e.Describe();
    }
}

TEST_F(SqliteFaultTest, WhatIsNoDatabaseIsRefusedWithoutBeingTouched)
{
    for (const bool folder : { false, true }) {
        fs::remove_all(File());
        if (folder)
            fs::create_directory(File());
        else
            std::ofstream(File()).close(); // empty
        // The constructor stands outside the try: the refusal is expected from the first query,
        // not from creating the object.
        SqliteDatabase db("faults.db");
        try {
            db.ExecuteQuery("SELECT * FROM T");
            ADD_FAILURE() << "refused";
        } catch (const SqliteException& e) {
            // SQLite itself takes an empty file for a valid empty database and would report a
            // missing table, a plain SQLITE_ERROR of kind OTHER. CORRUPT therefore shows that the
            // file is examined beforehand.
            EXPECT_EQ(e.Kind(), KIND::CORRUPT) << e.Describe();
            EXPECT_NE(e.Describe().find(File().string()), std::string::npos) << e.Describe();
        }
        EXPECT_EQ(folder, fs::is_directory(File()));
        if (!folder) {
            EXPECT_EQ(fs::file_size(File()), 0u) << "SQLite wrote no header into it";
        }
    }
}

TEST_F(SqliteFaultTest, SetAsideMovesTheFileWithItsLogAndMakesAFreshOne)
{
    SqliteDatabase db("faults.db");
    db.ExecuteNonQuery("INSERT INTO T VALUES (1, 'kept')");
    // Another connection holds the log open, so that it is still there.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // sqlite3_open does not read the file until it is needed; this query makes the connection join
    // the log. SQLite removes the log when the last connection closes.
    sqlite3_exec(other, "SELECT * FROM T", nullptr, nullptr, nullptr);
    ASSERT_TRUE(fs::exists(File().string() + "-wal"));
    const auto aside = db.SetAsideAndRecreate();
    sqlite3_close(other);
    ASSERT_TRUE(aside);
    EXPECT_TRUE(fs::exists(aside->string() + "-wal"));
    EXPECT_TRUE(db.IsFirstCopyed());
    auto rows = db.ExecuteQuery("SELECT COUNT(*) AS N FROM T");
    EXPECT_EQ(rows->Rows[0].AsInt64("N"), 0);
    // What was stored is in the file set aside, with its log beside it.
    sqlite3* kept = nullptr;
    // SQLite looks for the log under the database's name plus -wal, so the moved pair must share
    // the new name. A row still in the log would be missing from this query otherwise.
    ASSERT_EQ(sqlite3_open(aside->c_str(), &kept), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(kept, "SELECT Y FROM T WHERE X = 1", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "kept");
    // The text pointer is valid until the statement is finalized, and sqlite3_close refuses while
    // a statement is open, hence this order.
    sqlite3_finalize(statement);
    sqlite3_close(kept);
}

} // namespace
} // namespace nv
