#pragma once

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
    int (*run)(const Args& args);
};

const std::vector<Command>& Commands();

struct Registrar {
    explicit Registrar(Command command);
};

// Removes "--name VALUE" from args and returns VALUE, or `fallback` when absent.
// Throws std::invalid_argument when the flag has no value.
std::string TakeOption(Args& args, const std::string& name, const std::string& fallback = "");
bool TakeFlag(Args& args, const std::string& name);

} // namespace nv::cli
