/*
 * Checks the CSV writer by the exact text it puts in a file, and the reader by the fields,
 * positions and errors it reports. ReadAll feeds a text to a CsvReader and collects records until
 * Next returns false, which happens at the end of the text and at an error alike, so GetError has
 * to be asked afterwards to tell the two apart.
 */
#include "storage/transfer/Csv.h"

#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace nv {
namespace {

std::vector<std::vector<std::string>> ReadAll(const std::string& text, std::optional<CsvReader::Error>* error = nullptr)
{
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    while (reader.Next(fields))
        records.push_back(fields);
    if (error)
        *error = reader.GetError();
    return records;
}

TEST(CsvTest, WriterQuotesOnlyWhatNeedsItAndTheReaderGivesItBack)
{
    test::TempDataDir dir;
    const auto file = dir.Path() / "out.csv";
    const std::vector<std::string> fields { "plain", "a,b", "say \"hi\"", "two\r\nlines", "", "日本語" };
    CsvWriter out(file);
    ASSERT_TRUE(out.IsOpen());
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out.Separator();
        out.Field(fields[i]);
    }
    out.EndRecord();
    ASSERT_TRUE(out.Close());
    // Binary mode keeps each line end as written, so the comparison is exact on any platform.
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",,日本語\r\n");
    const auto records = ReadAll(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], fields);
}

TEST(CsvTest, FieldsKnowTheLineAndColumnTheyBeganAt)
{
    std::istringstream in("a,b\r\n\"x\ny\",日本,z\nlast");
    CsvReader reader(in);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.Next(fields));
    ASSERT_TRUE(reader.Next(fields));
    EXPECT_EQ(fields, (std::vector<std::string> { "x\ny", "日本", "z" }));
    EXPECT_EQ(reader.RecordLine(), 2u);
    EXPECT_EQ(reader.FieldLine(1), 3u);
    EXPECT_EQ(reader.FieldColumn(1), 4u); // after «y",», counted in characters, not bytes
    // The two characters before it take columns 4 and 5 and the comma 6; counted in bytes it would
    // be 11.
    EXPECT_EQ(reader.FieldColumn(2), 7u);
    ASSERT_TRUE(reader.Next(fields));
    EXPECT_EQ(reader.RecordLine(), 4u);
    EXPECT_FALSE(reader.Next(fields));
    EXPECT_FALSE(reader.GetError());
}

TEST(CsvTest, MalformedTextIsAnErrorAtItsLineAndColumn)
{
    struct Case {
        const char* name;
        std::string text;
        size_t line, column;
    };
    const Case cases[] = {
        { "quote never closed", "a,b\r\n1,\"open\r\n2,3\r\n", 2, 3 },
        { "quote inside a bare field", "a,b\r\n1,x\"y\r\n", 2, 4 },
        { "text after a closing quote", "a,b\r\n\"x\"y,2\r\n", 2, 4 },
        { "carriage return alone", "a,b\r\n1,2\r3\r\n", 2, 4 },
        { "not UTF-8", "a,b\r\n1,\xff\xfe\r\n", 2, 3 },
        { "overlong UTF-8", "a\r\n\xc0\xaf\r\n", 2, 1 },
    };
    for (const Case& c : cases) {
        std::optional<CsvReader::Error> error;
        ReadAll(c.text, &error);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->line, c.line) << c.name << ": " << error->message;
        EXPECT_EQ(error->column, c.column) << c.name << ": " << error->message;
    }
}

} // namespace
} // namespace nv
