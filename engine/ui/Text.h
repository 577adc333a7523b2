#pragma once

#include "engine/render/TextRasterizer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Style.h"

#include <string>

namespace nv {

// A text label: UTF-8 with line breaks, wrapped inside its rectangle, aligned in one of nine
// positions, tinted by its colour. It is rasterised at the output's pixel size, so it stays crisp
// at any window size, and placed on whole pixels when it is not rotated.
class Text : public ComponentT<Text, Graphic> {
public:
    enum class HORIZONTAL_OVERFLOW { WRAP, OVERFLOW };
    enum class VERTICAL_OVERFLOW { TRUNCATE, OVERFLOW };

    // Labels do not catch the pointer unless a layout asks for it, so that a label laid over a
    // chart or a row does not take the press from what lies beneath.
    Text()
    {
        mColor = Style::TEXT;
        mRaycastTarget = false;
    }

    const std::string& GetText() const { return mText; }
    void SetText(std::string text) { mText = std::move(text); }
    float GetFontSize() const { return mFontSize; }
    void SetFontSize(float size) { mFontSize = size; }
    bool IsBold() const { return mBold; }
    void SetBold(bool bold) { mBold = bold; }
    TextAlign GetAlignment() const { return mAlignment; }
    void SetAlignment(TextAlign align) { mAlignment = align; }
    HORIZONTAL_OVERFLOW GetHorizontalOverflow() const { return mHorizontalOverflow; }
    void SetHorizontalOverflow(HORIZONTAL_OVERFLOW o) { mHorizontalOverflow = o; }
    VERTICAL_OVERFLOW GetVerticalOverflow() const { return mVerticalOverflow; }
    void SetVerticalOverflow(VERTICAL_OVERFLOW o) { mVerticalOverflow = o; }

    // Size of the text block in local units as last rasterised; (0, 0) before the first frame that
    // was drawn with a rasterizer, and for an empty text.
    Vector2 GetRenderedSize() const { return mRenderedSize; }

    void Draw(DrawContext& context, const DrawState& state) const override;

    // The request this text makes at the given output scale (for measuring).
    TextRequest MakeRequest(const DrawContext& context, float scale) const;

private:
    std::string mText;
    float mFontSize = Style::FONT_BODY;
    bool mBold = false;
    TextAlign mAlignment = TextAlign::UPPER_LEFT;
    HORIZONTAL_OVERFLOW mHorizontalOverflow = HORIZONTAL_OVERFLOW::WRAP;
    VERTICAL_OVERFLOW mVerticalOverflow = VERTICAL_OVERFLOW::OVERFLOW;
    mutable Vector2 mRenderedSize;
};

// Where a block of `size` sits in `rect` for an alignment (local, y up): its lower-left corner.
Vector2 AlignBlock(Rect rect, Vector2 size, TextAlign align);

} // namespace nv
