/*
 * Picks where a test's account data lives, with one question, OnPostgres(), deciding for files and
 * in-memory stores alike.
 */
#include "tests/support/server/TestDatabase.h"

#include "tests/support/postgres/PgCluster.h"

namespace nv::test {

bool OnPostgres() { return PgCluster::BackendRequested(); }

std::string TestDatabase(const std::filesystem::path& sqliteFile)
{
    if (!OnPostgres())
        return sqliteFile.string();
    return "postgresql:" + PgCluster::Shared().NewDatabase();
}

std::unique_ptr<account::AccountStore> NewTestStore()
{
    // TestDatabase ignores its path on PostgreSQL, so an empty one will do.
    return account::AccountStore::Open(OnPostgres() ? TestDatabase({}) : std::string(":memory:"), 8);
}

} // namespace nv::test
