// norvane-account-server: the reference account server of Norvane Companion.
#include "tools/account-server/AccountServer.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using namespace nv::account;

sigset_t Signals(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals)
        sigaddset(&set, s);
    return set;
}

// Answers until SIGINT or SIGTERM; the port is bound already.
int Serve(AccountServer& server)
{
    const sigset_t stop = Signals({ SIGINT, SIGTERM });
    server.Serve();
    int signal = 0;
    sigwait(&stop, &signal);
    std::cerr << "norvane-account-server: stopping" << std::endl;
    server.Stop();
    return 0;
}

// A worker process: it dies with the parent, and never outlives it holding the port.
int Worker(AccountServer& server, pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 0;
    try {
        return Serve(server);
    } catch (const std::exception& e) {
        std::cerr << "norvane-account-server: worker " << getpid() << ": " << e.what() << '\n';
        return 1;
    }
}

// Starts `count` workers on the bound port and keeps that many running until SIGINT or SIGTERM,
// which it passes on. Every worker answers from its own threads and its own database
// connections; nothing they share lives in one process.
int Supervise(AccountServer& server, int count)
{
    std::vector<pid_t> workers(static_cast<size_t>(count), -1);
    const pid_t parent = getpid();
    const auto start = [&](size_t i) {
        const pid_t pid = fork();
        if (pid == 0) {
            server.BecomeWorker(i);
            std::_Exit(Worker(server, parent));
        }
        workers[i] = pid;
        if (pid < 0)
            std::cerr << "norvane-account-server: cannot start a worker\n";
    };
    for (size_t i = 0; i < workers.size(); ++i)
        start(i);
    const sigset_t wait = Signals({ SIGINT, SIGTERM, SIGCHLD });
    for (;;) {
        int signal = 0;
        sigwait(&wait, &signal);
        if (signal != SIGCHLD)
            break;
        int status = 0;
        for (pid_t pid; (pid = waitpid(-1, &status, WNOHANG)) > 0;) {
            for (size_t i = 0; i < workers.size(); ++i) {
                if (workers[i] != pid)
                    continue;
                std::cerr << "norvane-account-server: worker " << pid << " ended ("
                          << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                : "signal " + std::to_string(WTERMSIG(status)))
                          << "), starting another" << std::endl;
                server.WorkerEnded(i);
                // A worker that cannot start at all must not spin.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                start(i);
            }
        }
    }
    for (pid_t pid : workers)
        if (pid > 0)
            kill(pid, SIGTERM);
    for (pid_t pid : workers)
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine commandLine = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc),
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        });
    if (commandLine.help) {
        std::cout << CommandLine::Usage();
        return 0;
    }
    if (!commandLine.options) {
        std::cerr << "norvane-account-server: " << commandLine.error << "\n\n" << CommandLine::Usage();
        return 2;
    }

    // Signals are taken by one thread so that the server threads never run a handler.
    const sigset_t blocked = Signals({ SIGINT, SIGTERM, SIGCHLD });
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const ServerOptions& options = *commandLine.options;
        AccountServer server(options);
        server.OnLog = [](std::string_view line) { std::cerr << line << '\n'; };
        const int port = server.Listen();
        // Opened once here, after the port is bound and before any worker: a database that
        // cannot be opened stops the server at once, and its schema is made by one process.
        server.OpenStore();
        std::cerr << "norvane-account-server: listening on https://" << options.host << ':' << port << " (database "
                  << AccountStore::Describe(options.dbFile) << (options.workers > 1 ? ", " : "")
                  << (options.workers > 1 ? std::to_string(options.workers) + " workers" : "") << ")" << std::endl;
        if (options.workers <= 1)
            return Serve(server);
        server.CloseStore();
        return Supervise(server, options.workers);
    } catch (const std::exception& e) {
        std::cerr << "norvane-account-server: " << e.what() << '\n';
        return 1;
    }
}
