// Processes that open an empty data folder at the same moment end on one database.
#include "storage/SqliteDatabase.h"

#include "storage/NorvaneDB.h"
#include "tests/storage/StorageTestSupport.h"

#include <cstdio>
#include <exception>

#include <sys/wait.h>
#include <unistd.h>

namespace nv {
namespace {

constexpr int PROCESSES = 4;
constexpr int ROUNDS = 40;
constexpr int ROWS_EACH = 50;

class FirstRunProcessTest : public test::StorageFixture { };

// Each child waits at a common start line, then opens the band database (the first-run copy
// races) and writes rows of its own, as `norvane-cli dummy` and `load` started together do.
TEST_F(FirstRunProcessTest, ProcessesStartedTogetherOnAnEmptyFolderKeepEveryRow)
{
    for (int round = 0; round < ROUNDS; ++round) {
        std::filesystem::remove_all(DataDir());
        std::filesystem::create_directories(DataDir());
        int startLine[2];
        ASSERT_EQ(::pipe(startLine), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < PROCESSES; ++p) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(startLine[1]);
                char c;
                (void)!::read(startLine[0], &c, 1); // returns at EOF, when the parent lets go
                int status = 0;
                try {
                    SqliteDatabase db(NorvaneDB::DB_NAME);
                    for (int i = 0; i < ROWS_EACH; ++i)
                        db.ExecuteNonQuery("INSERT INTO ORIGIN_DATA (DATE_TIME, STEP_VALUE) VALUES (?, ?)",
                            { SqlParam(int64_t(1700000000 + 300 * (p * ROWS_EACH + i))), SqlParam(int64_t(p)) });
                    status = db.IsFirstCopyed() ? 10 : 0;
                } catch (const std::exception& e) {
                    const auto* sql = dynamic_cast<const SqliteException*>(&e);
                    std::fprintf(stderr, "child %d: %s (%s)\n", p, e.what(), sql ? sql->Detail().c_str() : "");
                    status = 1;
                }
                ::_exit(status);
            }
            children.push_back(pid);
        }
        ::close(startLine[0]);
        ::close(startLine[1]);
        int firstCopies = 0;
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 1) << "a child failed in round " << round;
            firstCopies += WEXITSTATUS(status) == 10 ? 1 : 0;
        }
        EXPECT_EQ(firstCopies, 1) << "exactly one process made the file, round " << round;
        SqliteDatabase db(NorvaneDB::DB_NAME);
        EXPECT_FALSE(db.IsFirstCopyed());
        auto count = db.ExecuteQuery("SELECT COUNT(*) AS N FROM ORIGIN_DATA");
        ASSERT_TRUE(count);
        ASSERT_EQ(count->Rows[0].AsInt("N"), PROCESSES * ROWS_EACH) << "round " << round;
        for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
            EXPECT_EQ(entry.path().filename().string().find(".db."), std::string::npos)
                << "no temporary copy is left: " << entry.path();
    }
}

} // namespace
} // namespace nv
