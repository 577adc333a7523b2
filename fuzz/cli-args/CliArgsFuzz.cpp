// Feeds arbitrary command lines to norvane-cli's readers, split into arguments at each NUL byte:
// the choice of command and then that command's own argument check. Neither runs anything;
// a check answers an error text or none, and never throws.
#include "app/cli/CliCommand.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nv::cli::Args args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    using KIND = nv::cli::Invocation::KIND;
    const nv::cli::Invocation invocation = nv::cli::ParseCommandLine(args);
    if ((invocation.kind == KIND::RUN || invocation.kind == KIND::COMMAND_HELP) != (invocation.command != nullptr))
        std::abort();
    if (invocation.kind == KIND::RUN)
        (void)invocation.command->check(invocation.args);
    return 0;
}
