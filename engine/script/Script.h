#pragma once

#include "engine/math/Geometry.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// One line of a driver script.
struct ScriptCommand {
    enum class KIND { WAIT, WAIT_UNTIL, FRAMES, CLICK, DRAG, TYPE, BACK, SCREENSHOT, EXPECT_TEXT, EXPECT_ACTIVE, EXPECT_INACTIVE, QUIT };
    // What wait-until and the expect- commands check of the object at `path`.
    enum class CONDITION { ACTIVE, INACTIVE, TEXT };

    KIND kind = KIND::QUIT;
    CONDITION condition = CONDITION::ACTIVE;
    int line = 0;          // 1-based line in the file
    std::string source;    // the line as written, for messages
    std::string path;      // object path (click, drag, type, expect-...)
    std::string text;      // type / expect-text: the rest of the line; wait-until: TEXT; screenshot: the file
    double seconds = 0;    // wait, wait-until (real time)
    int frames = 0;        // frames
    Vector2 delta;         // drag, canvas units (x right, y down as on the screen)
};

// A script line that cannot be read; what() names the file and the line.
class ScriptParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A demo or acceptance script: one command a line, "#" starts a comment line.
//     wait SECONDS | wait-until PATH [active|inactive|text TEXT] SECONDS | frames N | click PATH
//     drag PATH DX DY | type PATH TEXT | back | screenshot FILE | expect-text PATH TEXT
//     expect-active PATH | expect-inactive PATH | quit
// A PATH holding spaces is written in double quotes. TEXT is the rest of the line after one space,
// taken literally ("#" included); in wait-until it runs up to the last space, before SECONDS.
// wait-until without a condition waits until the object is active.
struct Script {
    std::string file; // for messages
    std::vector<ScriptCommand> commands;

    // Throws ScriptParseError for the first line that cannot be read, or when the file cannot be
    // opened.
    static Script Parse(std::string_view text, std::string file = "script");
    static Script Load(const std::filesystem::path& file);

    // "<file>:<line>: <source>"
    std::string Where(const ScriptCommand& command) const;
};

std::string_view ToString(ScriptCommand::KIND kind);

} // namespace nv
