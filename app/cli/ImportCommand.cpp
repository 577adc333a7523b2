// norvane-cli import: reads an export's CSV files into the stores of a data folder.

#include "app/cli/CliCommand.h"
#include "storage/transfer/DataImport.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* USAGE = R"(usage: norvane-cli import [--data-dir DIR] PATH [--log]

Reads the CSV files of an export (the folder PATH, as norvane-cli export or the settings menu
wrote it) into the data folder, making its databases when it has none. Rows already there are
skipped. Prints, for each file, the rows added, skipped and refused; a malformed file is refused
whole with its line and column, and nothing from it is stored.

  --data-dir DIR  data folder (default: the application's data folder)
  --log           echo the debug log to standard error

exit status: 0 every file read, 1 a file was refused or the folder holds no export,
2 bad arguments)";

struct ImportOptions {
    std::string dataDir;
    std::string path;
    bool log = false;
};

ImportOptions ParseImport(const nv::cli::Args& argsIn)
{
    nv::cli::Args args = argsIn;
    ImportOptions o;
    o.dataDir = nv::cli::TakeOption(args, "--data-dir");
    o.log = nv::cli::TakeFlag(args, "--log");
    if (args.empty())
        throw std::invalid_argument("the export folder PATH is missing");
    if (args.size() > 1)
        throw std::invalid_argument("unexpected argument '" + args[1] + "'");
    o.path = args.front();
    return o;
}

int RunImport(const nv::cli::Args& args)
{
    const auto parsed = nv::cli::Parse<ParseImport>(args, "import", USAGE);
    if (!parsed)
        return 2;
    nv::cli::UseDataDirAndLog(parsed->dataDir, parsed->log);
    const auto result = nv::DataImport::Run(parsed->path);
    if (!result.error.empty()) {
        std::fprintf(stderr, "norvane-cli import: %s\n", result.error.c_str());
        return 1;
    }
    for (const auto& f : result.files) {
        if (f.rejected)
            std::fprintf(stderr, "norvane-cli import: %s: %s; the file is refused and nothing of it is stored\n",
                f.file.c_str(), f.error.c_str());
        else
            std::printf("%s: %zu added, %zu skipped, %zu refused\n", f.file.c_str(), f.added, f.skipped, f.refused);
    }
    return result.ok ? 0 : 1;
}

const nv::cli::Registrar REGISTRAR({ "import", "read an export's CSV files into the data folder", USAGE,
    nv::cli::Check<ParseImport>, RunImport });

} // namespace
