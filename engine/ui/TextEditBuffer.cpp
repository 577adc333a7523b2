/*
 * Edits a UTF-8 string through a caret held as a byte offset, while the limit and the caret index
 * count code points; the Utf8 helpers convert between the two. Each edit leaves the caret inside
 * the text and on a code point boundary, so the next one can insert or erase there directly. The
 * calls that may change the text return false when they leave it as it was.
 */
#include "engine/ui/TextEditBuffer.h"

#include "engine/ui/Utf8.h"

namespace nv {

namespace {

    std::string CutToLimit(std::string_view text, int limit)
    {
        if (limit <= 0)
            return std::string(text);
        return std::string(text.substr(0, Utf8::OffsetOfCodePoint(text, static_cast<size_t>(limit))));
    }

} // namespace

bool TextEditBuffer::SetText(std::string_view text)
{
    std::string cut = CutToLimit(text, mLimit);
    bool changed = cut != mText;
    mText = std::move(cut);
    // The caret goes to the end even when the text is the same and the call returns false.
    mCaret = mText.size();
    return changed;
}

size_t TextEditBuffer::CaretIndex() const { return Utf8::CountCodePoints(std::string_view(mText).substr(0, mCaret)); }

void TextEditBuffer::SetCaretIndex(size_t index) { mCaret = Utf8::OffsetOfCodePoint(mText, index); }

bool TextEditBuffer::SetCharacterLimit(int limit)
{
    mLimit = limit < 0 ? 0 : limit;
    std::string cut = CutToLimit(mText, mLimit);
    if (cut == mText)
        return false;
    mText = std::move(cut);
    if (mCaret > mText.size())
        mCaret = mText.size();
    return true;
}

bool TextEditBuffer::Insert(std::string_view text)
{
    std::string clean = Utf8::Sanitize(text);
    if (mLimit > 0) {
        size_t have = Utf8::CountCodePoints(mText);
        // The test comes before the subtraction so that a full text gives 0 and the unsigned value
        // does not wrap. With a limit of 5 and 4 code points present, inserting "abc" has room for
        // 1 and adds only "a".
        size_t room = have >= static_cast<size_t>(mLimit) ? 0 : static_cast<size_t>(mLimit) - have;
        clean.resize(Utf8::OffsetOfCodePoint(clean, room));
    }
    if (clean.empty())
        return false;
    mText.insert(mCaret, clean);
    mCaret += clean.size();
    return true;
}

bool TextEditBuffer::Backspace()
{
    if (mCaret == 0)
        return false;
    size_t start = Utf8::PrevBoundary(mText, mCaret);
    mText.erase(start, mCaret - start);
    mCaret = start;
    return true;
}

bool TextEditBuffer::Delete()
{
    if (mCaret >= mText.size())
        return false;
    size_t end = Utf8::NextBoundary(mText, mCaret);
    mText.erase(mCaret, end - mCaret);
    return true;
}

void TextEditBuffer::MoveLeft() { mCaret = Utf8::PrevBoundary(mText, mCaret); }

void TextEditBuffer::MoveRight() { mCaret = Utf8::NextBoundary(mText, mCaret); }

} // namespace nv
