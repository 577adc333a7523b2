// Feeds arbitrary bytes to the driver script reader. Its documented failure is ScriptParseError
// naming the file and the line; every command it answers names a line of the text.
#include "engine/script/Script.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nv::Script script = nv::Script::Parse(text, "fuzz.txt");
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        for (const nv::ScriptCommand& command : script.commands) {
            if (command.line < 1 || command.line > lines)
                std::abort();
            (void)script.Where(command);
            (void)nv::ToString(command.kind);
        }
    } catch (const nv::ScriptParseError& e) {
        if (std::string_view(e.what()).find("fuzz.txt:") != 0)
            std::abort();
    }
    return 0;
}
