/*
 * Tests the mapping between C++ structs and JSON text. A struct lists its keys and members in
 * JsonFields, and from that list Json::Write makes compact text, Json::ToValue a JSON value and
 * Json::Read an optional struct. Reading forgives missing and unknown keys, but a body that is not
 * a JSON object, or a value of the wrong type or range, yields no record at all.
 */
#include "platform/json/JsonRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace nv {
namespace {

struct Inner {
    int64_t date_time = 0;
    float cal = 0;
    // The order in this tuple is the order of the keys in the written text, independent of the
    // order of the members.
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("date_time", &Inner::date_time), JsonField("cal", &Inner::cal) };
    }
};

struct Outer {
    std::string name;
    // An absent value is written as "", so writing and reading back does not keep the difference
    // between absent and empty.
    std::optional<std::string> company;
    bool is_man = false;
    int32_t height = 0;
    int64_t stamp = 0;
    double ratio = 0;
    Inner inner;
    std::vector<Inner> items;
    std::vector<std::string> errors;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("name", &Outer::name), JsonField("company", &Outer::company),
            JsonField("is_man", &Outer::is_man), JsonField("height", &Outer::height),
            JsonField("stamp", &Outer::stamp), JsonField("ratio", &Outer::ratio), JsonField("inner", &Outer::inner),
            JsonField("items", &Outer::items), JsonField("errors", &Outer::errors) };
    }
};

TEST(JsonRecordTest, WritesCompactInDeclaredOrderWithAbsentTextAsEmpty)
{
    Outer o;
    o.name = "Taro \"T\"";
    o.is_man = true;
    o.height = 172;
    o.stamp = 1700000000123;
    o.ratio = 0.5;
    o.inner = { 5, 1.5F };
    o.items = { { 1, 0.25F }, { 2, 2 } };
    o.errors = { "A", "B" };
    // A whole number in a float field keeps its decimal part: 2 is written as 2.0.
    EXPECT_EQ(Json::Write(o),
        R"({"name":"Taro \"T\"","company":"","is_man":true,"height":172,"stamp":1700000000123,"ratio":0.5,)"
        R"("inner":{"date_time":5,"cal":1.5},"items":[{"date_time":1,"cal":0.25},{"date_time":2,"cal":2.0}],)"
        R"("errors":["A","B"]})");
}

TEST(JsonRecordTest, WrittenTextEqualsADumpOfTheValue)
{
    Outer o;
    // Mixes control characters, quotes, multi-byte text and stray bytes, so escaping and the
    // repair of bad UTF-8 are both compared.
    o.name = std::string("ctl \x01\x1f \b\f\n\r\t \\ / \"q\" é 日本 😀 bad \xff\xc3 end");
    // Three sequences that look like UTF-8 but are forbidden: an encoded surrogate, an overlong
    // form and a code point above U+10FFFF.
    o.company = std::string("\xed\xa0\x80 \xc0\xaf \xf4\x90\x80\x80");
    o.stamp = INT64_MIN;
    o.height = INT32_MAX;
    // Covers negative zero, values without an exact binary form, both exponent signs and the
    // smallest positive double.
    for (double d : { 0.0, -0.0, 0.1, 1.0 / 3, 1e30, 1e-7, 123456789.0, -2.5e-300, 5e-324 }) {
        o.ratio = d;
        o.items = { { 1, static_cast<float>(d) }, { -1, 0.1F } };
        // The replace handler is required, as the default one throws on the invalid bytes above.
        EXPECT_EQ(Json::Write(o), Json::ToValue(o).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
            << d;
    }
}

TEST(JsonRecordTest, RoundTripKeepsEveryField)
{
    Outer o;
    o.name = "名前";
    o.company = "ACME";
    o.height = -3;
    o.stamp = -1;
    o.items = { { 7, 3.25F } };
    const auto back = Json::Read<Outer>(Json::Write(o));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "名前");
    EXPECT_EQ(back->company, "ACME");
    EXPECT_EQ(back->height, -3);
    EXPECT_EQ(back->stamp, -1);
    ASSERT_EQ(back->items.size(), 1U);
    EXPECT_EQ(back->items[0].date_time, 7);
    EXPECT_FLOAT_EQ(back->items[0].cal, 3.25F);
}

TEST(JsonRecordTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored)
{
    // A null for "name" counts as a missing key and leaves the default, and the unknown key is
    // skipped together with its nested content.
    const auto o = Json::Read<Outer>(R"({"height":180,"surprise":{"x":[1,2]},"name":null})");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->height, 180);
    EXPECT_EQ(o->name, "");
    EXPECT_FALSE(o->company);
    EXPECT_FALSE(o->is_man);
    EXPECT_TRUE(o->items.empty());
    EXPECT_EQ(Json::Read<Outer>("{}")->stamp, 0);
}

TEST(JsonRecordTest, BodiesThatAreNoRecord)
{
    // Besides broken text, the list has valid JSON whose top level is not an object, and an object
    // followed by extra text.
    const std::string cases[] = {
        "",
        "   ",
        "not json",
        "{\"name\":",
        "[]",
        "42",
        "null",
        "\"text\"",
        "{} trailing",
        std::string(100, '[') + std::string(100, ']'),
        "{\"name\":\"\xff\"}", // not UTF-8
    };
    for (const std::string& body : cases)
        EXPECT_FALSE(Json::Read<Outer>(body)) << body;
}

TEST(JsonRecordTest, ValuesOfTheWrongTypeAreNoRecord)
{
    // Nothing is converted: 1 is no bool and "172" no number. The range cases lie just outside
    // int32, at the largest unsigned 64-bit value for a signed field, at 1e39 for a float and at
    // 1e400 for a double. One bad list element rejects the whole record.
    const char* cases[] = {
        R"({"name":5})",
        R"({"is_man":1})",
        R"({"height":"172"})",
        R"({"height":172.5})",
        R"({"height":true})",
        R"({"height":2147483648})",
        R"({"height":-2147483649})",
        R"({"stamp":18446744073709551615})",
        R"({"ratio":"0.5"})",
        R"({"inner":{"cal":1e39}})",
        R"({"ratio":1e400})",
        R"({"inner":[]})",
        R"({"inner":{"cal":"x"}})",
        R"({"items":{}})",
        R"({"items":[{"date_time":1},5]})",
        R"({"errors":["A",1]})",
    };
    for (const char* body : cases)
        EXPECT_FALSE(Json::Read<Outer>(body)) << body;
}

TEST(JsonRecordTest, NumbersAtTheEdgesOfTheirRange)
{
    // The limits themselves are accepted, and integers such as 3 are valid for floating-point
    // fields, though 172.5 is refused for an integer one.
    const auto o = Json::Read<Outer>(R"({"height":-2147483648,"stamp":9223372036854775807,"ratio":3,"inner":{"cal":2}})");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->height, INT32_MIN);
    EXPECT_EQ(o->stamp, INT64_MAX);
    EXPECT_DOUBLE_EQ(o->ratio, 3.0);
    EXPECT_FLOAT_EQ(o->inner.cal, 2.0F);
}

} // namespace
} // namespace nv
