// Feeds arbitrary bytes to the localization table reader. Its documented failure is a
// std::runtime_error naming the source and the line; a table it answers has a key and fourteen
// cells in every row.
#include "ui/localization/LocalizationTable.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const nv::LocalizationTable table = nv::LocalizationTable::ParseCsv(text, "fuzz.csv");
        size_t bytes = 0;
        for (const nv::loc_string& row : table.Rows()) {
            bytes += row.key.size();
            for (const std::string& cell : row.cells)
                bytes += cell.size();
        }
        // Cells are parts of the input: they can never hold more than it.
        if (bytes > size)
            std::abort();
    } catch (const std::runtime_error& e) {
        if (std::string_view(e.what()).find("fuzz.csv:") != 0)
            std::abort();
    }
    return 0;
}
