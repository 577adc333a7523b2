/*
 * Runs throwaway PostgreSQL servers for tests by spawning initdb, pg_ctl and pg_basebackup and
 * talking to the result through libpq. A new cluster gets its folders first, then a watchdog
 * process, then initdb, the configuration lines and the server start, and a later step relies on
 * the earlier ones. The watchdog holds the read end of a pipe, so closing the write end, by the
 * destructor or by the end of the process, triggers the clean-up. An adopted cluster is only a
 * handle on a server started elsewhere, and its destructor leaves that server alone. SQL helpers
 * open a connection of their own for each call.
 */
#include "tests/support/postgres/PgCluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace nv::test {
namespace {

// The database role that initdb creates and that the connection strings name. It is separate from
// OWNER, the operating system user the programs run as when the tests are root.
constexpr const char* SUPERUSER = "nv";
constexpr const char* OWNER = "postgres";

// The effective user counts, since that is the one the spawned programs would inherit.
bool IsRoot() { return geteuid() == 0; }

// Used to put program output into exception messages. A file that cannot be opened gives an empty
// string, so a missing log does not hide the failure being reported.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Hands a folder to the user the server programs run as.
void GiveToOwner(const std::filesystem::path& folder)
{
    // Without root the server runs as the current user, who already owns the folder.
    if (!IsRoot())
        return;
    const passwd* user = getpwnam(OWNER);
    if (!user)
        throw std::runtime_error("PostgreSQL runs as the user postgres, which does not exist (run scripts/setup)");
    // Changes the folder itself and not its contents, so it has to run while the folder is still
    // empty. What the server programs create inside it later belongs to them anyway.
    if (chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0)
        throw std::runtime_error("cannot give " + folder.string() + " to postgres: " + std::strerror(errno));
}

// The postgres user must be able to reach a folder under the build tree; a build tree in a
// folder only root may enter (a clone in /root) gets its clusters under the temp folder.
std::filesystem::path ClusterRoot()
{
    std::filesystem::path root = NV_PG_ROOT;
    std::filesystem::create_directories(root);
    if (!IsRoot())
        return root;
    // Walks from the cluster root up to, but not including, the file system root. One folder
    // without the execute bit for others blocks the path: with a build tree in /root/clone and
    // /root at mode 0700, the result is nv-pg under the temp folder. That folder is not made here;
    // the callers create it together with their own subfolder.
    for (std::filesystem::path p = root; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat info {};
        if (stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return std::filesystem::temp_directory_path() / "nv-pg";
    }
    return root;
}

// Makes a string value for postgresql.conf, where a quote inside the value is written twice: it's
// becomes 'it''s'.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

} // namespace

// The environment variable wins over the folder compiled in under the same name, so another
// PostgreSQL installation can be tried without a rebuild.
std::filesystem::path PgCluster::BinFolder()
{
    if (const char* folder = std::getenv("NV_PG_BINDIR"))
        return folder;
    return NV_PG_BINDIR;
}

// Needs the exact word postgresql; an unset variable or another spelling gives false.
bool PgCluster::BackendRequested()
{
    const char* backend = std::getenv("NV_TEST_DB_BACKEND");
    return backend && std::string_view(backend) == "postgresql";
}

// A Unix socket's path may be at most 107 bytes; a deep build tree puts it under /tmp instead.
std::string PgCluster::SocketFolderFor(const std::filesystem::path& folder)
{
    // The server adds a file name such as /.s.PGSQL.5432, 14 bytes, to the folder. The longest
    // folder kept here has 79 bytes, which makes 93 and stays under the limit. A longer one is
    // replaced by a short name made from its hash.
    if (folder.string().size() < 80)
        return folder.string();
    return (std::filesystem::temp_directory_path()
        / ("nv-pg-" + std::to_string(std::hash<std::string> {}(folder.string()))))
        .string();
}

PgCluster::PgCluster(Options options) { Init(options); }

// Makes a handle without creating or starting anything. The folder and data folder stay empty, so
// StandbyOf and FixtureMain fill them in before they run a program on the cluster.
PgCluster::PgCluster(Adopted, std::string socketFolder, int port)
    : mSocketFolder(std::move(socketFolder))
    , mPort(port)
    , mOwned(false)
    , mRunning(true)
{
}

PgCluster::~PgCluster()
{
    // Adopted clusters, and those started with endsWithProcess off, keep running after the object
    // is gone.
    if (!mOwned)
        return;
    // Stop throws when pg_ctl fails, and an exception leaving a destructor would end the process.
    // The error is printed and the clean-up goes on, since the watchdog makes its own attempt to
    // stop the server.
    try {
        if (mRunning)
            Stop();
    } catch (const std::exception& e) {
        std::cerr << "PgCluster: " << e.what() << '\n';
    }
    if (mWatchdogPipe >= 0) {
        // The watchdog removes the folder once its pipe closes.
        close(mWatchdogPipe);
        // Waiting means the folders have been dealt with when the destructor returns, and it
        // leaves no zombie process behind.
        int status = 0;
        waitpid(mWatchdogPid, &status, 0);
    }
}

std::string PgCluster::Program(const char* name) const { return (BinFolder() / name).string(); }

std::vector<std::string> PgCluster::AsOwner(std::vector<std::string> args) const
{
    // The two dashes end runuser's own options, so that -D and the like reach the PostgreSQL
    // program.
    if (IsRoot())
        args.insert(args.begin(), { "runuser", "-u", OWNER, "--" });
    return args;
}

// Runs a program to its end and gives its exit code, or 128 plus the signal number when a signal
// ended it: SIGKILL, 9, gives 137. It throws only when the program cannot be started; judging the
// code is left to the caller.
int PgCluster::RunProgram(const std::vector<std::string>& args, const std::filesystem::path& log) const
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending lets the successive programs share one log. Descriptor 1 must be opened before it
    // is copied to 2, or errors would not land in the file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until the spawn call
    // has returned.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The variant that searches PATH is needed because runuser is given without a folder. It
    // returns the error number itself, which is why rc and not errno goes into the message.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot run " + args.front() + ": " + std::strerror(rc));
    int status = 0;
    // A signal handler in the test process can interrupt the wait, which then has to be taken up
    // again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Leaves a started server behind or throws. After a throw the destructor does not run, but the
// pipe stays open until the process ends, and then the watchdog removes what was made.
void PgCluster::Init(const Options& options)
{
    if (!std::filesystem::exists(BinFolder() / "initdb"))
        throw std::runtime_error("no PostgreSQL server programs in " + BinFolder().string() + " (run scripts/setup)");
    // The process id keeps parallel test processes apart: the name suite in process 4211 gives
    // suite-4211. A folder given in the options is used as it stands, and its old content is
    // deleted below.
    mFolder = options.folder.empty() ? ClusterRoot() / (options.name + "-" + std::to_string(getpid())) : options.folder;
    mDataFolder = mFolder / "data";
    mSocketFolder = SocketFolderFor(mFolder);
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
    GiveToOwner(mFolder);
    if (mSocketFolder != mFolder.string()) {
        std::filesystem::remove_all(mSocketFolder);
        std::filesystem::create_directories(mSocketFolder);
        GiveToOwner(mSocketFolder);
    }
    // Started before initdb, so that a run killed halfway through the setup is cleaned up too.
    if (options.endsWithProcess)
        StartWatchdog();
    const std::filesystem::path log = mFolder / "setup.log";
    if (RunProgram(AsOwner({ Program("initdb"), "-D", mDataFolder.string(), "-U", SUPERUSER, "--auth=trust",
                       "--encoding=UTF8", "--no-locale", "--no-sync" }),
            log)
        != 0)
        throw std::runtime_error("initdb failed:\n" + ReadText(log));
    // Appended after initdb's own lines because the last setting of a name wins in
    // postgresql.conf. For the same reason the lines from options.settings come at the end and can
    // override the values here.
    std::ofstream conf(mDataFolder / "postgresql.conf", std::ios::app);
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = " << Quoted(mSocketFolder) << "\n"
         << "port = " << mPort << "\n"
         << "max_connections = 300\n"
         << "shared_buffers = 64MB\n";
    if (!options.durable)
        conf << "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n";
    for (const std::string& line : options.settings)
        conf << line << "\n";
    // Flushes the lines to disk before the server reads the file.
    conf.close();
    Start();
    // Set last: with endsWithProcess off the destructor of this object must not stop the server it
    // has just started.
    mOwned = options.endsWithProcess;
}

void PgCluster::StartWatchdog()
{
    int fds[2];
    // Close-on-exec keeps the write end out of the programs spawned from here. A server or
    // watchdog holding a copy would keep the pipe open, and the read below would not end.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // Reads until every writer is gone (this process ended), then stops the server as a crash
    // would and removes the folders. Its own session keeps it out of a kill of the test's group.
    const std::vector<std::string> stop
        = AsOwner({ Program("pg_ctl"), "-D", mDataFolder.string(), "-m", "immediate", "-w", "stop" });
    // The word after the script becomes $0, the two folders $1 and $2, and shift leaves the stop
    // command as the remaining arguments. Passing them this way spares quoting paths inside the
    // script. The semicolon before rm makes the removal run even when the stop fails, as it does
    // after the destructor has already stopped the server.
    std::vector<std::string> args = { "/bin/sh", "-c",
        "read _; a=$1; b=$2; shift 2; \"$@\" >/dev/null 2>&1; rm -rf \"$a\" \"$b\"", "sh", mFolder.string(),
        mSocketFolder };
    args.insert(args.end(), stop.begin(), stop.end());
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 0 does not carry the close-on-exec flag, so it survives into the
    // shell as its standard input.
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        throw std::runtime_error(std::string("cannot start the cluster's watchdog: ") + std::strerror(rc));
    }
    // From here on, this open descriptor is what keeps the cluster's folders in place.
    mWatchdogPipe = fds[1];
    mWatchdogPid = pid;
}

// Waits up to 60 seconds until the server accepts connections. The server's own log is added to
// the error because pg_ctl often reports just that the start failed.
void PgCluster::Start()
{
    const std::filesystem::path log = mFolder / "setup.log";
    if (RunProgram(AsOwner({ Program("pg_ctl"), "-D", mDataFolder.string(), "-l", (mFolder / "server.log").string(),
                       "-w", "-t", "60", "start" }),
            log)
        != 0)
        throw std::runtime_error("pg_ctl start failed:\n" + ReadText(log) + ReadText(mFolder / "server.log"));
    mRunning = true;
}

// The fast mode disconnects clients and shuts down in order. If pg_ctl fails, mRunning stays true
// and the destructor tries again.
void PgCluster::Stop(bool immediate)
{
    const std::filesystem::path log = mFolder / "setup.log";
    if (RunProgram(AsOwner({ Program("pg_ctl"), "-D", mDataFolder.string(), "-m", immediate ? "immediate" : "fast",
                       "-w", "-t", "60", "stop" }),
            log)
        != 0)
        throw std::runtime_error("pg_ctl stop failed:\n" + ReadText(log));
    mRunning = false;
}

// Turns a running standby into a primary and waits for the change to finish. The server keeps
// running, so mRunning does not change.
void PgCluster::Promote()
{
    const std::filesystem::path log = mFolder / "setup.log";
    if (RunProgram(AsOwner({ Program("pg_ctl"), "-D", mDataFolder.string(), "-w", "-t", "60", "promote" }), log) != 0)
        throw std::runtime_error("pg_ctl promote failed:\n" + ReadText(log));
}

std::unique_ptr<PgCluster> PgCluster::StandbyOf(const PgCluster& primary, const std::string& name)
{
    // The adopting constructor is used to skip initdb, since the data comes from the primary. Both
    // servers can have the same port because their sockets lie in different folders.
    std::unique_ptr<PgCluster> standby(new PgCluster(Adopted {}, "", primary.mPort));
    // Set before the first step that can throw, so that the destructor closes the pipe and the
    // watchdog clears a half-made standby.
    standby->mOwned = true;
    standby->mRunning = false;
    standby->mFolder = ClusterRoot() / (name + "-" + std::to_string(getpid()));
    standby->mDataFolder = standby->mFolder / "data";
    standby->mSocketFolder = SocketFolderFor(standby->mFolder);
    std::filesystem::remove_all(standby->mFolder);
    std::filesystem::create_directories(standby->mFolder);
    GiveToOwner(standby->mFolder);
    if (standby->mSocketFolder != standby->mFolder.string()) {
        std::filesystem::create_directories(standby->mSocketFolder);
        GiveToOwner(standby->mSocketFolder);
    }
    standby->StartWatchdog();
    const std::filesystem::path log = standby->mFolder / "setup.log";
    // -R writes the standby signal and the connection to the primary.
    if (standby->RunProgram(standby->AsOwner({ standby->Program("pg_basebackup"), "-h", primary.mSocketFolder, "-p",
                                std::to_string(primary.mPort), "-U", SUPERUSER, "-D", standby->mDataFolder.string(),
                                "-R", "-X", "stream", "--no-sync" }),
            log)
        != 0)
        throw std::runtime_error("pg_basebackup failed:\n" + ReadText(log));
    // PostgreSQL reads this file after postgresql.conf, so these lines override the primary's
    // socket folder that came with the copy. They also follow the connection written by -R, and
    // the added application_name is what the primary can list as a synchronous standby.
    std::ofstream conf(standby->mDataFolder / "postgresql.auto.conf", std::ios::app);
    // The primary's own synchronous standby list came with the copy; promoted, this cluster has
    // no standby of its own, and with the list it would wait for ever at every commit.
    conf << "unix_socket_directories = " << Quoted(standby->mSocketFolder) << "\n"
         << "primary_conninfo = " << Quoted(primary.ConnectionString() + " application_name=" + name) << "\n"
         << "synchronous_standby_names = ''\n";
    conf.close();
    standby->Start();
    return standby;
}

PgCluster& PgCluster::Shared()
{
    static std::once_flag once;
    static std::unique_ptr<PgCluster> shared;
    // If starting the cluster throws, the flag stays unset and the next call tries again. The
    // static pointer destroys a cluster of this process at normal exit.
    std::call_once(once, [] {
        if (const char* folder = std::getenv("NV_TEST_PG_FOLDER")) {
            // The port has to match the default of mPort, which the cluster started by FixtureMain
            // uses.
            shared.reset(new PgCluster(Adopted {}, SocketFolderFor(folder), 5432));
            return;
        }
        Options options;
        options.name = "suite";
        shared = std::make_unique<PgCluster>(options);
    });
    return *shared;
}

std::string PgCluster::ConnectionString(const std::string& database) const
{
    // libpq takes a host that begins with a slash as the folder of a Unix socket.
    return "host=" + mSocketFolder + " port=" + std::to_string(mPort) + " user=" + SUPERUSER + " dbname=" + database;
}

namespace {

// Closes the connection when the calling method leaves, also by an exception.
struct Connection {
    explicit Connection(const std::string& conninfo) : conn(PQconnectdb(conninfo.c_str()))
    {
        if (PQstatus(conn) != CONNECTION_OK)
            throw std::runtime_error("cannot connect to " + conninfo + ": " + PQerrorMessage(conn));
    }
    ~Connection() { PQfinish(conn); }
    PGconn* conn;
};

} // namespace

// Session state such as SET or a temporary table does not last until the next call, as the
// connection is closed in between.
void PgCluster::Execute(const std::string& sql, const std::string& database) const
{
    Connection c(ConnectionString(database));
    PGresult* result = PQexec(c.conn, sql.c_str());
    const auto status = PQresultStatus(result);
    // Copied into a string because PQclear frees the text. QueryValue does the same with its
    // value.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + message);
}

// A NULL and a missing row both give an empty string. A statement that returns no row set, such as
// a plain INSERT, throws even though it was carried out.
std::string PgCluster::QueryValue(const std::string& sql, const std::string& database) const
{
    Connection c(ConnectionString(database));
    PGresult* result = PQexec(c.conn, sql.c_str());
    const auto status = PQresultStatus(result);
    std::string value;
    if (status == PGRES_TUPLES_OK && PQntuples(result) > 0 && PQnfields(result) > 0)
        value = PQgetvalue(result, 0, 0);
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + message);
    return value;
}

// The process id keeps names apart when several test processes use one shared cluster: the first
// database in process 4211 is nv_4211_1. The lock covers the counter and the creation, so threads
// take turns.
std::string PgCluster::NewDatabase()
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string name = "nv_" + std::to_string(getpid()) + "_" + std::to_string(++mDatabases);
    Execute("CREATE DATABASE " + name);
    return ConnectionString(name);
}

// Returns 0 on success, 1 when a step throws and 2 for wrong arguments.
int PgCluster::FixtureMain(int argc, char** argv)
{
    if (argc != 3 || (std::string_view(argv[1]) != "start" && std::string_view(argv[1]) != "stop")) {
        std::cerr << "usage: " << argv[0] << " start|stop FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    try {
        PgCluster cluster(Adopted {}, SocketFolderFor(folder), 5432);
        cluster.mFolder = folder;
        // Both commands go through this stop. Its exit code is ignored, because the file can also
        // remain from a server that is no longer running.
        cluster.mDataFolder = folder / "data";
        // A cluster left by an interrupted run goes first.
        if (std::filesystem::exists(cluster.mDataFolder / "postmaster.pid"))
            cluster.RunProgram(cluster.AsOwner({ cluster.Program("pg_ctl"), "-D", cluster.mDataFolder.string(), "-m",
                                   "immediate", "-w", "stop" }),
                "/dev/null");
        if (std::string_view(argv[1]) == "stop") {
            std::filesystem::remove_all(folder);
            if (cluster.mSocketFolder != folder.string())
                std::filesystem::remove_all(cluster.mSocketFolder);
            return 0;
        }
        Options options;
        options.name = "shared";
        options.folder = folder;
        // No watchdog is started and the destructor does nothing, so the server outlives this
        // short program until the stop command.
        options.endsWithProcess = false;
        PgCluster started(options);
        std::cout << "PostgreSQL cluster for the suites in " << folder.string() << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace nv::test
