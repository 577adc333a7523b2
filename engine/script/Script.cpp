/*
 * Turns a text script into a list of ScriptCommands, at most one per line. Parse cuts the text
 * into lines and gives each to a LineReader, whose cursor moves forward only, so arguments must be
 * read in the order they are written. Errors in a line go through Fail, which throws with the
 * file, the line number and the line itself, so a caller gets a whole script or none. Load reads a
 * file and passes it to Parse, and Where later gives the position of a parsed command.
 */
#include "engine/script/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace nv {
namespace {

using KIND = ScriptCommand::KIND;

struct Keyword {
    const char* name;
    KIND kind;
};

// Read in both directions: Parse looks up the name, ToString the kind. A new kind needs a row here
// and a case in Parse's switch.
constexpr Keyword KEYWORDS[] = {
    { "wait", KIND::WAIT },
    { "wait-until", KIND::WAIT_UNTIL },
    { "frames", KIND::FRAMES },
    { "click", KIND::CLICK },
    { "drag", KIND::DRAG },
    { "type", KIND::TYPE },
    { "back", KIND::BACK },
    { "screenshot", KIND::SCREENSHOT },
    { "expect-text", KIND::EXPECT_TEXT },
    { "expect-active", KIND::EXPECT_ACTIVE },
    { "expect-inactive", KIND::EXPECT_INACTIVE },
    { "quit", KIND::QUIT },
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A text to compare: "\n" stands for a line break (a script has one command a line) and "\\" for
// a backslash.
std::string Unescaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Other backslashes stay as they are, including one at the end of the text. Two
        // backslashes and an n give one backslash and an n, because the second is consumed
        // together with the first.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Reads the cursor's text up to the rest of the line, token by token.
class LineReader {
public:
    // Keeps a view of the line and a reference to the file name, so both must outlive the reader.
    LineReader(std::string_view line, const std::string& file, int number)
        : mLine(line)
        , mFile(file)
        , mNumber(number)
    {
    }

    [[noreturn]] void Fail(const std::string& reason) const
    {
        throw ScriptParseError(mFile + ":" + std::to_string(mNumber) + ": cannot parse \"" + std::string(mLine) + "\": " + reason);
    }

    void SkipBlanks()
    {
        while (mPos < mLine.size() && IsBlank(mLine[mPos]))
            ++mPos;
    }

    // Moves the cursor past blanks even when it returns false. A # starts a comment only where a
    // token would start, so a#b stays one word.
    bool AtEnd()
    {
        SkipBlanks();
        // A trailing comment after the last argument of a command without free text.
        return mPos >= mLine.size() || mLine[mPos] == '#';
    }

    // Never returns an empty string, which Until relies on when it looks at word[0].
    std::string Word(const char* what)
    {
        if (AtEnd())
            Fail(std::string("missing ") + what);
        const size_t start = mPos;
        while (mPos < mLine.size() && !IsBlank(mLine[mPos]))
            ++mPos;
        return std::string(mLine.substr(start, mPos - start));
    }

    // Quotes allow blanks in a path: "A/B C" 2 gives A/B C and leaves the cursor on the blank
    // before 2. Nothing is escaped inside them, so a quoted path cannot hold a quote.
    std::string Path()
    {
        if (AtEnd())
            Fail("missing PATH");
        if (mLine[mPos] != '"')
            return Word("PATH");
        const size_t close = mLine.find('"', mPos + 1);
        if (close == std::string_view::npos)
            Fail("unterminated quoted PATH");
        std::string path(mLine.substr(mPos + 1, close - mPos - 1));
        mPos = close + 1;
        if (mPos < mLine.size() && !IsBlank(mLine[mPos]))
            Fail("a quoted PATH must be followed by a space");
        if (path.empty())
            Fail("empty PATH");
        return path;
    }

    double Number(const char* what) { return NumberOf(Word(what), what); }

    double NumberOf(const std::string& word, const char* what) const
    {
        double value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars stops at the first character that does not fit, so 1.5s is caught by
        // comparing `end`. It accepts inf and nan, which isfinite turns away.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail(std::string(what) + " must be a number, not \"" + word + "\"");
        return value;
    }

    int Count(const char* what)
    {
        const std::string word = Word(what);
        int value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // 2.5 fails because reading stops at the point, and a number too large for an int fails
        // through `ec`.
        if (ec != std::errc() || end != word.data() + word.size() || value < 0)
            Fail(std::string(what) + " must be a whole number of 0 or more, not \"" + word + "\"");
        return value;
    }

    // Everything after the single separating space, literally.
    std::string Rest()
    {
        // Further blanks belong to the text: two blanks before hi give a text that starts with
        // one. A # is text here too.
        if (mPos < mLine.size() && IsBlank(mLine[mPos]))
            ++mPos;
        std::string rest(mLine.substr(std::min(mPos, mLine.size())));
        mPos = mLine.size();
        return rest;
    }

    // SECONDS not below zero.
    double Seconds(const std::string& word) const
    {
        const double seconds = NumberOf(word, "SECONDS");
        if (seconds < 0)
            Fail("SECONDS must not be negative");
        return seconds;
    }

    // wait-until's "[active|inactive|text TEXT] SECONDS" after the PATH.
    void Until(ScriptCommand& cmd)
    {
        // The first word decides the form. A bare number, as in "wait-until A 5", waits for
        // active.
        const std::string word = Word("SECONDS");
        if (word == "active" || word == "inactive") {
            cmd.condition = word == "active" ? ScriptCommand::CONDITION::ACTIVE : ScriptCommand::CONDITION::INACTIVE;
            cmd.seconds = Seconds(Word("SECONDS"));
            End();
        } else if (word == "text") {
            cmd.condition = ScriptCommand::CONDITION::TEXT;
            std::string rest = Rest();
            while (!rest.empty() && IsBlank(rest.back()))
                rest.pop_back();
            // The last blank parts text and time: "Hello world 3" gives Hello world and 3 seconds.
            // Trailing blanks had to go first, or the time would be empty.
            const size_t blank = rest.find_last_of(" \t");
            if (blank == std::string::npos)
                Fail("missing TEXT or SECONDS after \"text\"");
            cmd.text = Unescaped(rest.substr(0, blank));
            cmd.seconds = Seconds(rest.substr(blank + 1));
        } else if (std::string_view("0123456789.-").find(word[0]) != std::string_view::npos) {
            cmd.condition = ScriptCommand::CONDITION::ACTIVE;
            cmd.seconds = Seconds(word);
            End();
        } else {
            Fail("expected active, inactive or text, not \"" + word + "\"");
        }
    }

    // Each form without free text ends with this call, so that stray words are an error and not
    // silently dropped.
    void End()
    {
        if (!AtEnd())
            Fail("unexpected \"" + std::string(mLine.substr(mPos)) + "\"");
    }

private:
    std::string_view mLine;
    const std::string& mFile;
    int mNumber;
    size_t mPos = 0;
};

} // namespace

std::string_view ToString(ScriptCommand::KIND kind)
{
    for (const Keyword& k : KEYWORDS)
        if (k.kind == kind)
            return k.name;
    return "?";
}

Script Script::Parse(std::string_view text, std::string file)
{
    Script script;
    script.file = std::move(file);
    int number = 0;
    size_t start = 0;
    // The loop ends once `start` passes text.size(): for back and quit on two lines, 9 characters,
    // it goes 0, 5, 10. A final line break therefore yields one more, empty line, which is
    // skipped.
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        start = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++number;
        // IsBlank does not count a carriage return, which would otherwise become part of the last
        // word or text.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        LineReader reader(line, script.file, number);
        if (reader.AtEnd())
            continue; // blank or comment
        const std::string word = reader.Word("command");
        ScriptCommand cmd;
        cmd.line = number;
        // A copy, since `text` need not outlive the call: Load passes a temporary.
        cmd.source = std::string(line);
        bool known = false;
        for (const Keyword& k : KEYWORDS) {
            if (word == k.name) {
                cmd.kind = k.kind;
                known = true;
            }
        }
        if (!known)
            reader.Fail("unknown command \"" + word + "\"");

        switch (cmd.kind) {
        case KIND::WAIT:
            cmd.seconds = reader.Seconds(reader.Word("SECONDS"));
            reader.End();
            break;
        case KIND::WAIT_UNTIL:
            cmd.path = reader.Path();
            reader.Until(cmd);
            break;
        case KIND::FRAMES:
            cmd.frames = reader.Count("N");
            reader.End();
            break;
        case KIND::CLICK:
        case KIND::EXPECT_ACTIVE:
        case KIND::EXPECT_INACTIVE:
            cmd.path = reader.Path();
            cmd.condition = cmd.kind == KIND::EXPECT_INACTIVE ? ScriptCommand::CONDITION::INACTIVE : ScriptCommand::CONDITION::ACTIVE;
            reader.End();
            break;
        case KIND::DRAG:
            cmd.path = reader.Path();
            cmd.delta.x = static_cast<float>(reader.Number("DX"));
            cmd.delta.y = static_cast<float>(reader.Number("DY"));
            reader.End();
            break;
        case KIND::TYPE:
        case KIND::EXPECT_TEXT:
            cmd.path = reader.Path();
            cmd.condition = ScriptCommand::CONDITION::TEXT;
            // Kept with its trailing blanks, and it may be empty. For "type" a backslash and an n
            // stay two characters, while expect-text turns them into a line break.
            cmd.text = reader.Rest();
            if (cmd.kind == KIND::EXPECT_TEXT)
                cmd.text = Unescaped(cmd.text);
            break;
        case KIND::SCREENSHOT:
            // The file name loses the blanks at both ends but may hold some inside.
            reader.SkipBlanks();
            cmd.text = reader.Rest();
            while (!cmd.text.empty() && IsBlank(cmd.text.back()))
                cmd.text.pop_back();
            if (cmd.text.empty())
                reader.Fail("missing FILE");
            break;
        case KIND::BACK:
        case KIND::QUIT:
            reader.End();
            break;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

Script Script::Load(const std::filesystem::path& file)
{
    // Opened as binary so that the bytes arrive unchanged; Parse deals with carriage returns
    // itself. An empty file gives a script without commands.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ScriptParseError(file.string() + ": cannot open the script");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Starts with file and line just as Fail's messages do, so that both point to a place in the
// script in the same form.
std::string Script::Where(const ScriptCommand& command) const
{
    return file + ":" + std::to_string(command.line) + ": " + command.source;
}

} // namespace nv
