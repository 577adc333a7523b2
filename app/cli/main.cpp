// norvane-cli: runs one development command.

#include "app/cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

static void PrintUsage()
{
    std::printf("usage: norvane-cli COMMAND [options]\n\ncommands:\n");
    // Deliberately a copy: the registry is const here, and its order follows static initialisation
    // across source files, which the language leaves open. Sorting by name gives the same list in
    // every build.
    auto commands = nv::cli::Commands();
    std::sort(commands.begin(), commands.end(),
        [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : commands)
        std::printf("  %-10s %s\n", c.name, c.summary);
    std::printf("\nnorvane-cli COMMAND --help describes one command.\n");
}

int main(int argc, char** argv)
{
    using KIND = nv::cli::Invocation::KIND;
    const nv::cli::Args args(argv + 1, argv + argc);
    const nv::cli::Invocation invocation = nv::cli::ParseCommandLine(args);
    switch (invocation.kind) {
    case KIND::USAGE:
        PrintUsage();
        // A missing command is an error, so the same text that --help prints ends with status 2
        // here.
        return 2;
    case KIND::HELP:
        PrintUsage();
        return 0;
    case KIND::COMMAND_HELP:
        // ParseCommandLine sets command for COMMAND_HELP and RUN, so it is not null here or at the
        // call below.
        std::printf("%s\n", invocation.command->usage);
        return 0;
    case KIND::UNKNOWN_COMMAND:
        // The list cannot be empty here, because an empty one gives USAGE.
        std::fprintf(stderr, "norvane-cli: unknown command '%s'\n", args.front().c_str());
        PrintUsage();
        return 2;
    case KIND::RUN:
        break;
    }
    // The last stop for exceptions a command lets through, such as the load command's failure to
    // find a band.
    try {
        return invocation.command->run(invocation.args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "norvane-cli %s: %s\n", invocation.command->name, e.what());
        return 1;
    }
}
