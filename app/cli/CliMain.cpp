#include "app/cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace nv::cli {

static std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}

const std::vector<Command>& Commands() { return Registry(); }

Registrar::Registrar(Command command) { Registry().push_back(command); }

std::string TakeOption(Args& args, const std::string& name, const std::string& fallback)
{
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end())
        return fallback;
    if (std::next(it) == args.end())
        throw std::invalid_argument(name + " needs a value");
    std::string value = *std::next(it);
    args.erase(it, std::next(it, 2));
    return value;
}

bool TakeFlag(Args& args, const std::string& name)
{
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end())
        return false;
    args.erase(it);
    return true;
}

} // namespace nv::cli

static void PrintUsage()
{
    std::printf("usage: norvane-cli COMMAND [options]\n\ncommands:\n");
    auto commands = nv::cli::Commands();
    std::sort(commands.begin(), commands.end(),
        [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : commands)
        std::printf("  %-10s %s\n", c.name, c.summary);
    std::printf("\nnorvane-cli COMMAND --help describes one command.\n");
}

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage();
        return argc < 2 ? 2 : 0;
    }
    for (const auto& command : nv::cli::Commands()) {
        if (std::strcmp(command.name, argv[1]) != 0)
            continue;
        nv::cli::Args args(argv + 2, argv + argc);
        if (std::find(args.begin(), args.end(), "--help") != args.end()) {
            std::printf("%s\n", command.usage);
            return 0;
        }
        try {
            return command.run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "norvane-cli %s: %s\n", command.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "norvane-cli: unknown command '%s'\n", argv[1]);
    PrintUsage();
    return 2;
}
