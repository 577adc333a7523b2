#include "app/cli/CliCommand.h"

#include "band/NVLog.h"
#include "platform/AppPaths.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>

namespace nv::cli {

static std::vector<Command>& Registry()
{
    // Being local to the function, the vector is built on first use, so a Registrar in another
    // source file can push into it whatever the order of static initialisation.
    static std::vector<Command> commands;
    return commands;
}

const std::vector<Command>& Commands() { return Registry(); }

Registrar::Registrar(Command command) { Registry().push_back(command); }

std::string TakeOption(Args& args, const std::string& name, const std::string& fallback)
{
    const std::string inline_ = name + "=";
    for (auto it = args.begin(); it != args.end(); ++it) {
        if (it->starts_with(inline_)) {
            std::string value = it->substr(inline_.size());
            args.erase(it);
            if (value.empty())
                throw std::invalid_argument(name + " needs a value");
            return value;
        }
        if (*it != name)
            continue;
        if (std::next(it) == args.end())
            throw std::invalid_argument(name + " needs a value");
        std::string value = *std::next(it);
        args.erase(it, std::next(it, 2));
        return value;
    }
    return fallback;
}

Invocation ParseCommandLine(const Args& args)
{
    Invocation invocation;
    if (args.empty())
        return invocation;
    if (args.front() == "--help" || args.front() == "-h") {
        invocation.kind = Invocation::KIND::HELP;
        return invocation;
    }
    const auto& commands = Commands();
    const auto command = std::find_if(commands.begin(), commands.end(),
        [&](const Command& c) { return args.front() == c.name; });
    if (command == commands.end()) {
        invocation.kind = Invocation::KIND::UNKNOWN_COMMAND;
        return invocation;
    }
    // Points into the registry's vector, so it holds as long as no Registrar is constructed
    // afterwards.
    invocation.command = &*command;
    invocation.args.assign(std::next(args.begin()), args.end());
    // --help wins anywhere after the command name, whatever the other arguments are.
    const bool help = std::find(invocation.args.begin(), invocation.args.end(), "--help") != invocation.args.end();
    invocation.kind = help ? Invocation::KIND::COMMAND_HELP : Invocation::KIND::RUN;
    return invocation;
}

bool TakeFlag(Args& args, const std::string& name)
{
    if (std::any_of(args.begin(), args.end(), [&](const std::string& a) { return a.starts_with(name + "="); }))
        throw std::invalid_argument(name + " takes no value");
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end())
        return false;
    args.erase(it);
    return true;
}

void UseDataDirAndLog(const std::string& dataDir, bool log)
{
    if (!dataDir.empty())
        AppPaths::SetDataDir(dataDir);
    if (log) {
        DebugLog::SetEcho(true);
        NVLog::IsEnabled = true;
    }
}

bool RefuseDataFolder(const char* command)
{
    const std::string problem = DataFolderProblem(AppPaths::DataDir());
    if (problem.empty())
        return false;
    std::fprintf(stderr, "norvane-cli %s: %s\n", command, problem.c_str());
    return true;
}

std::string DataFolderProblem(const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return {};
    return "the data folder " + folder.string() + " is a file, not a folder";
}

} // namespace nv::cli
