/*
 * Feeds CSV text built in memory to LocalizationTable::ParseCsv and checks either the rows it
 * returns or the position and reason in the error it throws. Both tests start from one shared
 * header line of a key and fourteen languages. A helper fills an ordinary row with the same text
 * in each cell, so a case spells out just what is unusual about it.
 */
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

const std::string HEADER = "key,japanese,english,chinesesimplified,chinesetraditional,korean,french,german,"
                           "italian,spanish,russian,indonesian,vietnamese,malay,thai\n";

std::string Row(const std::string& key, const std::string& cell)
{
    std::string row = key;
    for (int i = 0; i < 14; ++i)
        row += "," + cell;
    return row + "\n";
}

TEST(LocalizationTableTest, ReadsQuotedFieldsWithCommasQuotesAndLineBreaks)
{
    // The 13 commas after the quoted cell leave the other languages empty but present, which keeps
    // the record at 15 fields. It ends in \r\n and the next in \n, so both endings are covered.
    std::string text = HEADER + "greeting,\"a, \"\"b\"\"\nc\"" + std::string(13, ',') + "\r\n" + Row("ok", "x");
    auto table = LocalizationTable::ParseCsv(text, "t.csv");
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[0].key, "greeting");
    EXPECT_EQ(table.Rows()[0].cells[0], "a, \"b\"\nc");
    EXPECT_EQ(table.Rows()[0].cells[1], "");
    EXPECT_EQ(table.Rows()[1].cells[13], "x");
}

TEST(LocalizationTableTest, MalformedInputNamesTheLine)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        { "", "t.csv:1:" },
        { "key,english\n", "t.csv:1: the header" },
        { HEADER + Row("a", "x") + "b,1,2\n", "t.csv:3: expected 15 fields, found 3" },
        { HEADER + "c,\"open" + std::string(13, ',') + "\n", "t.csv:2: quoted field is not closed" },
        { HEADER + "d,x\"y" + std::string(13, ',') + "\n", "t.csv:2: quote inside" },
        { HEADER + Row("", "x"), "t.csv:2: the key is empty" },
    };
    for (const auto& c : cases) {
        try {
            LocalizationTable::ParseCsv(c.text, "t.csv");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace nv
