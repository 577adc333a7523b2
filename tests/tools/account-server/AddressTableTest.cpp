#include "tools/account-server/AddressTable.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace nv::account {
namespace {

// Worker processes count into memory they share: what a forked worker adds limits the others,
// and what a dead worker held is given back when the parent clears it.
TEST(AddressTableTest, ALimitPerAddressHoldsAcrossWorkersAndADeadWorkersConnectionsAreFreed)
{
    AddressTable table(3, 4);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(table.TryAdd(1, "192.0.2.1", 3) && table.TryAdd(1, "192.0.2.1", 3) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_TRUE(table.TryAdd(0, "192.0.2.1", 3));
    EXPECT_FALSE(table.TryAdd(2, "192.0.2.1", 3)) << "the child's two count against the limit";
    EXPECT_TRUE(table.TryAdd(2, "192.0.2.2", 3));
    EXPECT_EQ(table.Counts(), (std::map<std::string, size_t> { { "192.0.2.1", 3 }, { "192.0.2.2", 1 } }));

    table.Remove(1, "192.0.2.1");
    EXPECT_TRUE(table.TryAdd(2, "192.0.2.1", 3));
    table.ClearWorker(1);
    EXPECT_EQ(table.Counts().at("192.0.2.1"), 2U);

    // A worker's own slots bound it; other workers' stay free.
    for (const char* address : { "198.51.100.1", "198.51.100.2", "198.51.100.3" })
        EXPECT_TRUE(table.TryAdd(0, address, 8));
    EXPECT_FALSE(table.TryAdd(0, "198.51.100.4", 8));
    EXPECT_TRUE(table.TryAdd(1, "198.51.100.4", 8));
    // A worker the table has no room for counts nothing, and an empty address removes nothing.
    EXPECT_FALSE(table.TryAdd(3, "198.51.100.5", 8));
    table.Remove(0, "");
    EXPECT_EQ(table.Counts().size(), 6U);
}

} // namespace
} // namespace nv::account
