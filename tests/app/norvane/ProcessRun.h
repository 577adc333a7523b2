#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nv::test {

struct Outcome {
    int status = -1;
    std::string output; // standard output and error
};

// The text in single quotes for the shell.
inline std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command whose output goes to `log`; its exit status and that output.
inline Outcome RunCaptured(const std::string& command, const std::filesystem::path& log)
{
    Outcome o;
    const int rc = std::system((command + " > " + Quote(log.string()) + " 2>&1").c_str());
    o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(log);
    std::stringstream s;
    s << in.rdbuf();
    o.output = s.str();
    return o;
}

} // namespace nv::test
