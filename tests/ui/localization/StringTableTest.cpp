/*
 * Checks the string lookup on hand-made rows, without any scene or CSV file, and the mapping from
 * locale codes to languages. StringTable keeps its rows and language in static state, so a test
 * sets the rows, then the language, then looks keys up. The fixture captures the log, because a
 * failed lookup is seen both in the marker text it returns and in the line it logs.
 */
#include "ui/localization/StringTable.h"

#include "platform/DebugLog.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            mLog.push_back(std::string(ToString(level)) + " " + std::string(line));
        });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, which is destroyed after each test, so it has
        // to be taken out here. Resetting the table keeps one test's rows from reaching the next,
        // which may rely on nothing being loaded.
        DebugLog::SetSink({});
        StringTable::Reset();
    }
    static loc_string Row(std::string key, std::string japanese, std::string english)
    {
        loc_string row;
        row.key = std::move(key);
        row.cells[0] = std::move(japanese);
        row.cells[1] = std::move(english);
        // Column 12 is malay in the table's order, counted from japanese at 0. The columns not set
        // here stay empty.
        row.cells[12] = "malay";
        return row;
    }
    std::vector<std::string> mLog;
};

TEST_F(StringTableTest, LookupBeforeLoadingIsTooFast)
{
    EXPECT_EQ(StringTable::GetString("close"), "TOO FAST KEY:close");
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0], "DEBUG StringManager isn't initalized! key:close");
}

TEST_F(StringTableTest, FirstRowWinsAndEmptyCellsStayEmpty)
{
    // The second "close" row has different cells, so a lookup that took the last match would
    // return "x" rather than the first row's text. The later lookup of "Close" shows that keys are
    // case sensitive.
    StringTable::SetRows(std::make_shared<std::vector<loc_string>>(std::vector<loc_string> {
        Row("close", "閉じる", "Close"), Row("close", "x", "y"), Row("blank", "", "Blank") }));
    StringTable::SetLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(StringTable::GetString("close"), "閉じる");
    EXPECT_EQ(StringTable::GetString("blank"), "");
    EXPECT_EQ(StringTable::GetString("Close"), "NO KEY:Close");
    EXPECT_EQ(mLog.back(), "DEBUG Can't find key:Close");

    // The failed lookup above has already logged a line; clearing it lets the count below cover
    // the duplicate check alone.
    mLog.clear();
    StringTable::CheckDuplicatedKey();
    ASSERT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mLog[0], "WARNING String KEY: close is duplicated!");
}

TEST_F(StringTableTest, LanguageChoosesTheColumn)
{
    StringTable::SetRows(std::make_shared<std::vector<loc_string>>(std::vector<loc_string> { Row("k", "ja", "en") }));
    struct Case {
        SystemLanguage language;
        const char* expected;
    };
    // Other falls back to English, but Unknown reads the malay column. Korean has a column whose
    // cell is empty, and that gives an empty string, not the English text.
    const Case cases[] = {
        { SystemLanguage::Japanese, "ja" },
        { SystemLanguage::English, "en" },
        { SystemLanguage::Other, "en" },
        { SystemLanguage::Unknown, "malay" },
        { SystemLanguage::Malay, "malay" },
        { SystemLanguage::Korean, "" },
    };
    for (const auto& c : cases) {
        StringTable::SetLanguage(c.language);
        EXPECT_EQ(StringTable::GetString("k"), c.expected);
    }
}

TEST(SystemLanguageTest, LocaleCodesMapToLanguages)
{
    struct Case {
        const char* code;
        SystemLanguage expected;
    };
    // Both "_" and "-" separate the parts of a code, and an encoding suffix such as ".UTF-8" is
    // ignored. A bare "zh" maps to Chinese, apart from the simplified and traditional values, and
    // an empty code gives Unknown where an unsupported language gives Other.
    const Case cases[] = {
        { "ja_JP.UTF-8", SystemLanguage::Japanese },
        { "en_US", SystemLanguage::English },
        { "zh_TW.UTF-8", SystemLanguage::ChineseTraditional },
        { "zh-Hant", SystemLanguage::ChineseTraditional },
        { "zh_CN", SystemLanguage::ChineseSimplified },
        { "zh", SystemLanguage::Chinese },
        { "ms_MY", SystemLanguage::Malay },
        { "pt_BR", SystemLanguage::Other },
        { "C", SystemLanguage::English },
        { "POSIX", SystemLanguage::English },
        { "", SystemLanguage::Unknown },
        { "thai", SystemLanguage::Thai },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemLanguageFromCode(c.code), c.expected) << c.code;
}

} // namespace
} // namespace nv
