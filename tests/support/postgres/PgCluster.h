#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nv::test {

// A throwaway PostgreSQL cluster: initdb and pg_ctl into a folder of its own under the build
// tree, answering only on a Unix socket in that folder. Tests run as root, which initdb and the
// server refuse, so as root every PostgreSQL program runs as the `postgres` user the Debian
// package creates. A watchdog process stops the cluster and removes its folder when the process
// that started it ends in any way (a failed assertion, an abort, a kill), not only when the
// object is destroyed.
class PgCluster {
public:
    struct Options {
        // Names the folder; the process id is appended.
        std::string name = "cluster";
        // fsync and full-page writes off: a cluster for one test run, not for keeping data.
        bool durable = false;
        // More "name = value" lines for postgresql.conf.
        std::vector<std::string> settings;
        // The folder instead of one named after `name` and the process (the test runner's fixture).
        std::filesystem::path folder;
        // Whether the cluster ends with this process (false for the test runner's fixture).
        bool endsWithProcess = true;
    };

    // Creates and starts a cluster; throws std::runtime_error with the programs' output.
    explicit PgCluster(Options options);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A streaming-replication standby of `primary`, made with pg_basebackup and started.
    static std::unique_ptr<PgCluster> StandbyOf(const PgCluster& primary, const std::string& name);

    // The cluster that the suites run against in this process: the one a test fixture of the
    // test runner started (its socket folder in $NV_TEST_PG_SOCKET), else one of this process.
    static PgCluster& Shared();
    // True when the test runner asks for the PostgreSQL back end ($NV_TEST_DB_BACKEND).
    static bool BackendRequested();

    // libpq key-value connection string of a database of this cluster.
    std::string ConnectionString(const std::string& database = "postgres") const;
    // The socket folder and port, as libpq's host and port take them.
    const std::string& SocketFolder() const { return mSocketFolder; }
    const std::filesystem::path& DataFolder() const { return mDataFolder; }
    int Port() const { return mPort; }
    // A fresh database; answers its connection string.
    std::string NewDatabase();
    // Runs SQL on a database of the cluster; throws with the server's message.
    void Execute(const std::string& sql, const std::string& database = "postgres") const;
    // The first column of the first row, or empty.
    std::string QueryValue(const std::string& sql, const std::string& database = "postgres") const;

    void Start();
    // `immediate` stops without a checkpoint, as a crash would.
    void Stop(bool immediate = false);
    void Promote();
    bool Running() const { return mRunning; }

    // Where the PostgreSQL server programs are (initdb, pg_ctl, postgres, pg_basebackup).
    static std::filesystem::path BinFolder();

    // Starts (start) or stops (stop) the shared cluster in `folder` for the test runner.
    static int FixtureMain(int argc, char** argv);

private:
    struct Adopted { };
    PgCluster(Adopted, std::string socketFolder, int port);

    void Init(const Options& options);
    static std::string SocketFolderFor(const std::filesystem::path& folder);
    void StartWatchdog();
    int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& log) const;
    std::vector<std::string> AsOwner(std::vector<std::string> args) const;
    std::string Program(const char* name) const;

    std::filesystem::path mFolder;
    std::filesystem::path mDataFolder;
    std::string mSocketFolder;
    int mPort = 5432;
    bool mOwned = true;
    bool mRunning = false;
    int mWatchdogPipe = -1;
    int mWatchdogPid = -1;
    int mDatabases = 0;
};

} // namespace nv::test
