/*
 * Checks how Script::Parse turns script text into a list of commands and how it rejects text it
 * cannot read. Valid scripts are compared field by field, since different command kinds fill
 * different parts of ScriptCommand. Bad ones must throw ScriptParseError with a message giving
 * file, line and reason. The name passed beside the text comes back in those messages and in
 * Where, so parsing needs no file on disk; Script::Load is exercised at the end with a temporary
 * one.
 */
#include "engine/script/Script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace nv {
namespace {

using KIND = ScriptCommand::KIND;

TEST(ScriptParseTest, ReadsEveryCommand)
{
    const Script s = Script::Parse("# a demo\n"
                                   "wait 1.5\n"
                                   "frames 3   # trailing note\n"
                                   "\n"
                                   "click Canvas/OKButton\n"
                                   "drag ScrollView -20 300.5\n"
                                   "type NameField  Taro Yamada # not a comment\n"
                                   "back\r\n"
                                   "screenshot out/shot 1.png\n"
                                   "expect-text StepText 12,345 歩\n"
                                   "expect-text EmptyLabel\n"
                                   "expect-active \"wedge 0\"\n"
                                   "  expect-inactive Dialog\n"
                                   "quit\n",
        "demo.txt");
    // Stops the test on a wrong count, because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(s.commands.size(), 12u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, KIND::WAIT);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, KIND::FRAMES);
    EXPECT_EQ(c[1].frames, 3);
    EXPECT_EQ(c[2].kind, KIND::CLICK);
    EXPECT_EQ(c[2].path, "Canvas/OKButton");
    EXPECT_EQ(c[2].line, 5);
    EXPECT_EQ(c[3].kind, KIND::DRAG);
    EXPECT_EQ(c[3].delta, (Vector2 { -20, 300.5f }));
    EXPECT_EQ(c[4].kind, KIND::TYPE);
    EXPECT_EQ(c[4].path, "NameField");
    EXPECT_EQ(c[4].text, " Taro Yamada # not a comment"); // after exactly one space
    EXPECT_EQ(c[5].kind, KIND::BACK);
    EXPECT_EQ(c[6].kind, KIND::SCREENSHOT);
    EXPECT_EQ(c[6].text, "out/shot 1.png");
    EXPECT_EQ(c[7].kind, KIND::EXPECT_TEXT);
    EXPECT_EQ(c[7].path, "StepText");
    EXPECT_EQ(c[7].text, "12,345 歩");
    EXPECT_EQ(c[8].text, "");
    EXPECT_EQ(c[9].kind, KIND::EXPECT_ACTIVE);
    // The quotes let a path hold a space and are not part of it; without them a path ends at the
    // space, as "click A B" shows further down.
    EXPECT_EQ(c[9].path, "wedge 0");
    EXPECT_EQ(c[10].kind, KIND::EXPECT_INACTIVE);
    EXPECT_EQ(c[11].kind, KIND::QUIT);
    EXPECT_EQ(s.Where(c[2]), "demo.txt:5: click Canvas/OKButton");
}

TEST(ScriptParseTest, ReadsWaitUntilWithEachCondition)
{
    using CONDITION = ScriptCommand::CONDITION;
    struct Case {
        const char* line;
        const char* path;
        CONDITION condition;
        const char* text;
        double seconds;
    };
    // SECONDS is the last word, and a text is whatever lies before it, so digits, spaces and # can
    // stand in the text: "text 12,345 歩 20" gives "12,345 歩" and 20. Leaving out the condition
    // means active. An empty text needs both of its separating spaces, as in "text  2"; with one
    // space the line is an error.
    const Case cases[] = {
        { "wait-until MessageDialogCtrl active 30", "MessageDialogCtrl", CONDITION::ACTIVE, "", 30 },
        { "wait-until Dialog/OKButton inactive 0.5 # closed", "Dialog/OKButton", CONDITION::INACTIVE, "", 0.5 },
        { "wait-until BaseBandButtonPanel_0 10", "BaseBandButtonPanel_0", CONDITION::ACTIVE, "", 10 },
        { "wait-until \"wedge 0\" text 12,345 歩 20", "wedge 0", CONDITION::TEXT, "12,345 歩", 20 },
        { "wait-until Label text # not a comment 3  ", "Label", CONDITION::TEXT, "# not a comment", 3 },
        { "wait-until Label text  2", "Label", CONDITION::TEXT, "", 2 }, // an empty text
        { "wait-until Label text Total\\n8 days 2", "Label", CONDITION::TEXT, "Total\n8 days", 2 },
    };
    for (const Case& c : cases) {
        const Script s = Script::Parse(c.line, "demo.txt");
        ASSERT_EQ(s.commands.size(), 1u) << c.line;
        const ScriptCommand& cmd = s.commands[0];
        EXPECT_EQ(cmd.kind, KIND::WAIT_UNTIL) << c.line;
        EXPECT_EQ(cmd.path, c.path) << c.line;
        EXPECT_EQ(cmd.condition, c.condition) << c.line;
        EXPECT_EQ(cmd.text, c.text) << c.line;
        EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds) << c.line;
    }
}

TEST(ScriptParseTest, ATextToCompareTakesLineBreaksAndBackslashesEscaped)
{
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        { "expect-text Summary Total: 3\\nAverage: 1", "Total: 3\nAverage: 1" },
        { "expect-text Path C:\\\\n", "C:\\n" }, // an escaped backslash before an n
        { "expect-text Path a\\tb\\", "a\\tb\\" }, // other backslashes stay
    };
    for (const auto& c : cases) {
        const Script s = Script::Parse(c.line, "demo.txt");
        ASSERT_EQ(s.commands.size(), 1u) << c.line;
        EXPECT_EQ(s.commands[0].text, c.text) << c.line;
    }
    // What is typed is typed as it stands.
    EXPECT_EQ(Script::Parse("type Input a\\nb", "demo.txt").commands[0].text, "a\\nb");
}

TEST(ScriptParseTest, BadLinesNameTheFileAndLine)
{
    struct Case {
        const char* text;
        const char* expected; // part of the message
    };
    // After "text" a single word cannot serve as both parts, so "text 3" and "text done" lack
    // something, while "text done soon" has both and fails on the number. Directly after the path,
    // -1 is read as the seconds and refused as negative, but "sometimes" is refused as a
    // condition.
    const Case cases[] = {
        { "jump Foo", "demo.txt:1: cannot parse \"jump Foo\": unknown command \"jump\"" },
        { "wait", "missing SECONDS" },
        { "wait soon", "SECONDS must be a number" },
        { "wait -1", "must not be negative" },
        { "frames 2.5", "whole number" },
        { "frames -3", "whole number" },
        { "click", "missing PATH" },
        { "click A B", "unexpected \"B\"" },
        { "drag A 10", "missing DY" },
        { "drag A 10 x", "DY must be a number" },
        { "back now", "unexpected" },
        { "screenshot", "missing FILE" },
        { "expect-active \"A B", "unterminated" },
        { "quit 0", "unexpected" },
        { "wait-until", "missing PATH" },
        { "wait-until Label", "missing SECONDS" },
        { "wait-until Label active", "missing SECONDS" },
        { "wait-until Label active soon", "SECONDS must be a number" },
        { "wait-until Label inactive -1", "must not be negative" },
        { "wait-until Label -1", "must not be negative" },
        { "wait-until Label sometimes 3", "expected active, inactive or text, not \"sometimes\"" },
        { "wait-until Label active 3 4", "unexpected \"4\"" },
        { "wait-until Label text 3", "missing TEXT or SECONDS" },
        { "wait-until Label text done", "missing TEXT or SECONDS" },
        { "wait-until Label text done soon", "SECONDS must be a number" },
    };
    for (const Case& c : cases) {
        try {
            // Three harmless lines come first, one blank and one a comment, so the bad line is the
            // fourth and the reported number must include skipped lines.
            Script::Parse(std::string("frames 1\n\n# fine\n") + c.text, "demo.txt");
            // Reached only when Parse did not throw; it records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const ScriptParseError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("demo.txt:4: "), std::string::npos) << message;
            const std::string expected = std::string(c.expected).starts_with("demo.txt:1: ")
                ? std::string(c.expected).substr(12)
                : c.expected;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
    }
}

TEST(ScriptParseTest, MissingFileIsAnError)
{
    // The process id keeps test processes running at the same time from sharing the file.
    const auto file = std::filesystem::path(testing::TempDir()) / ("nv-no-such-script-" + std::to_string(getpid()) + ".txt");
    // Clears a leftover of an earlier run; removing a file that does not exist is no error.
    std::filesystem::remove(file);
    EXPECT_THROW(Script::Load(file), ScriptParseError);

    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(file) << "frames 2\nclick X\n";
    const Script s = Script::Load(file);
    EXPECT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.file, file.string());
    std::filesystem::remove(file);
}

} // namespace
} // namespace nv
