/*
 * Chooses the store for a database text by its prefix and describes the same text for messages.
 * The PostgreSQL forms go on to libpq; anything else is taken as an SQLite file. Open and Describe
 * share the helpers, so a description names the target that would be opened.
 */
#include "tools/account-server/AccountStore.h"

#include "tools/account-server/PostgresAccountStore.h"
#include "tools/account-server/SqliteAccountStore.h"

#include <libpq-fe.h>

namespace nv::account {
namespace {

constexpr std::string_view SQLITE_PREFIX = "sqlite:";
constexpr std::string_view POSTGRES_PREFIX = "postgresql:";

bool IsPostgres(const std::string& database)
{
    return database.starts_with("postgresql://") || database.starts_with("postgres://")
        || database.starts_with(POSTGRES_PREFIX);
}

// libpq's own text for a URI; after "postgresql:" without "//", key-value pairs.
std::string PostgresConnection(const std::string& database)
{
    // Only the key-value form loses its prefix: "postgresql:host=db dbname=x" becomes "host=db
    // dbname=x", while a URI goes to libpq whole.
    if (database.starts_with(POSTGRES_PREFIX) && !database.starts_with("postgresql://"))
        return database.substr(POSTGRES_PREFIX.size());
    return database;
}

std::string SqliteFile(const std::string& database)
{
    return database.starts_with(SQLITE_PREFIX) ? database.substr(SQLITE_PREFIX.size()) : database;
}

} // namespace

std::unique_ptr<AccountStore> AccountStore::Open(const std::string& database, size_t connections)
{
    if (IsPostgres(database))
        return std::make_unique<PostgresAccountStore>(PostgresConnection(database), connections);
    return std::make_unique<SqliteAccountStore>(SqliteFile(database));
}

std::string AccountStore::Describe(const std::string& database)
{
    if (!IsPostgres(database))
        return SqliteFile(database);
    // The connection's options with the password left out, as libpq reads them.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(PostgresConnection(database).c_str(), &error);
    // Null means the text did not parse. The reply repeats none of it, since it may hold a
    // password.
    if (!options) {
        PQfreemem(error);
        return "PostgreSQL (unreadable connection string)";
    }
    std::string text = "PostgreSQL";
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        const std::string_view key = o->keyword;
        // Only these keys are copied, so the password stays out of the text; unset and empty
        // values are skipped.
        if (o->val && *o->val && (key == "host" || key == "hostaddr" || key == "port" || key == "dbname" || key == "user"))
            text += " " + std::string(key) + "=" + o->val;
    }
    PQconninfoFree(options);
    return text;
}

} // namespace nv::account
