#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nv::cli {

using Args = std::vector<std::string>;

// One subcommand of norvane-cli. Each command file registers itself with a static Registrar,
// so adding a command touches only its own file.
struct Command {
    const char* name;
    const char* summary;
    const char* usage; // printed for --help
    // Reads the arguments without acting on them: empty when they are valid, else the reason.
    std::string (*check)(const Args& args);
    int (*run)(const Args& args);
};

const std::vector<Command>& Commands();

// What a command line asks for, read without running anything.
struct Invocation {
    enum class KIND { USAGE, HELP, COMMAND_HELP, RUN, UNKNOWN_COMMAND };
    KIND kind = KIND::USAGE;
    const Command* command = nullptr; // COMMAND_HELP and RUN
    Args args; // the command's arguments
};

// `args` without the program name.
Invocation ParseCommandLine(const Args& args);

struct Registrar {
    explicit Registrar(Command command);
};

// Removes "--name VALUE" or "--name=VALUE" from args and returns VALUE, or `fallback` when absent.
// Throws std::invalid_argument when the flag has no value.
std::string TakeOption(Args& args, const std::string& name, const std::string& fallback = "");
// Throws std::invalid_argument for "--name=VALUE": a flag takes none.
bool TakeFlag(Args& args, const std::string& name);

// Why `folder` cannot be a data folder (a file stands there); empty when it can be or is missing.
std::string DataFolderProblem(const std::filesystem::path& folder);
// Prints the data folder's problem for `command` and returns true when there is one.
bool RefuseDataFolder(const char* command);
// The start every command shares: its `--data-dir` (empty keeps the default) and `--log`.
void UseDataDirAndLog(const std::string& dataDir, bool log);

// A command's argument check and the start of its run, from one reader that throws
// std::invalid_argument for bad arguments. Parse prints the reason and the usage when it fails.
template <auto Read>
std::string Check(const Args& args)
{
    try {
        Read(args);
        return {};
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

template <auto Read>
auto Parse(const Args& args, const char* name, const char* usage) -> std::optional<decltype(Read(args))>
{
    try {
        return Read(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "norvane-cli %s: %s\n%s\n", name, e.what(), usage);
        return std::nullopt;
    }
}

} // namespace nv::cli
