// Builds a template database from an SQL script at build time, so that no binary is committed.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: nv-mkdb OUTPUT.db SCRIPT.sql\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "nv-mkdb: cannot read %s\n", argv[2]);
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();
    // sqlite3_open would reuse an existing file and run the script on top of its old tables. The
    // script has been opened by now, so a wrong script path leaves the old output alone.
    std::remove(argv[1]);
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
        std::fprintf(stderr, "nv-mkdb: cannot create %s: %s\n", argv[1], sqlite3_errmsg(db));
        // A failed open usually still yields a handle, which holds the error text and has to be
        // closed.
        sqlite3_close(db);
        return 1;
    }
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "nv-mkdb: %s: %s\n", argv[2], error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        // A half-built database must not pass for a finished one in a later build step.
        std::remove(argv[1]);
        return 1;
    }
    sqlite3_close(db);
    return 0;
}
