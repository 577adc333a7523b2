// norvane-account-server: the reference account server of Norvane Companion.
#include "tools/account-server/AccountServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace nv::account;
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
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        AccountServer server(*commandLine.options);
        server.OnLog = [](std::string_view line) { std::cerr << line << '\n'; };
        const int port = server.Start();
        std::cerr << "norvane-account-server: listening on https://" << commandLine.options->host << ':' << port
                  << " (database " << AccountStore::Describe(commandLine.options->dbFile) << ")" << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::cerr << "norvane-account-server: stopping" << std::endl;
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "norvane-account-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
