#pragma once

#include "tools/account-server/AccountStore.h"

#include <filesystem>
#include <memory>
#include <string>

namespace nv::test {

// The database an account server test runs against: `sqliteFile` on SQLite, or a fresh
// database of the shared PostgreSQL cluster when the test runner asks for that back end
// ($NV_TEST_DB_BACKEND=postgresql). The answer is what --db takes.
std::string TestDatabase(const std::filesystem::path& sqliteFile);
// A fresh, empty store on the back end the runner asks for (SQLite in memory by default).
std::unique_ptr<account::AccountStore> NewTestStore();
// True when the suites run on PostgreSQL.
bool OnPostgres();

} // namespace nv::test
