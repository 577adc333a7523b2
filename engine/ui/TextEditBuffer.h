#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nv {

// The editing model of a one-line input field: a UTF-8 text with a caret on a code point
// boundary and an optional limit counted in code points. Each operation reports whether the text
// changed, so that the field fires its change event only then.
class TextEditBuffer {
public:
    const std::string& Text() const { return mText; }
    // Replaces the text, cut to the limit; the caret moves to the end.
    bool SetText(std::string_view text);

    size_t Caret() const { return mCaret; } // byte offset
    size_t CaretIndex() const;               // code points before the caret
    void SetCaretIndex(size_t index);

    // 0: unlimited. Lowering the limit cuts the text.
    int CharacterLimit() const { return mLimit; }
    bool SetCharacterLimit(int limit);

    // Inserts at the caret as much of `text` as the limit allows (whole code points).
    bool Insert(std::string_view text);
    bool Backspace();
    bool Delete();
    void MoveLeft();
    void MoveRight();
    void MoveHome() { mCaret = 0; }
    void MoveEnd() { mCaret = mText.size(); }

private:
    std::string mText;
    size_t mCaret = 0;
    int mLimit = 0;
};

} // namespace nv
