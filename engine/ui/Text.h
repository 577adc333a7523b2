#pragma once

#include "engine/render/TextRasterizer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Style.h"

#include <string>
#include <vector>

namespace nv {

// A text label: UTF-8 with line breaks, wrapped inside its rectangle, aligned in one of nine
// positions, tinted by its colour. It is rasterised at the output's pixel size, so it stays crisp
// at any window size, and placed on whole pixels when it is not rotated.
class Text : public ComponentT<Text, Graphic> {
public:
    enum class HORIZONTAL_OVERFLOW { WRAP, OVERFLOW };
    enum class VERTICAL_OVERFLOW { TRUNCATE, OVERFLOW };
    // A label too big for its rectangle first shrinks, down to MIN_FIT_SCALE of its size, then
    // ends in an ellipsis. NONE draws it as it is (a text whose rectangle follows its size).
    enum class FIT { SHRINK, NONE };
    static constexpr float MIN_FIT_SCALE = 0.7f;

    // Labels do not catch the pointer unless a layout asks for it, so that a label laid over a
    // chart or a row does not take the press from what lies beneath.
    Text()
    {
        mColor = Style::Colors().TEXT;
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

    FIT GetFit() const { return mFit; }
    void SetFit(FIT fit) { mFit = fit; }
    // The smallest size a label shrinks to; 0 gives MIN_FIT_SCALE of its size.
    float GetMinFontSize() const { return mMinFontSize > 0 ? mMinFontSize : mFontSize * MIN_FIT_SCALE; }
    void SetMinFontSize(float size) { mMinFontSize = size; }
    // The most lines a label may take before it shrinks (an address that would stack up in a
    // row); 0 is as many as its box holds.
    int GetMaxLines() const { return mMaxLines; }
    void SetMaxLines(int lines) { mMaxLines = lines; }

    // Labels read as one set (a chart's time axis) shrink together: each takes the smallest size
    // any of them needs, so none stands out smaller. The list may hold this label too.
    void SetFitPeers(std::vector<const Text*> peers) { mFitPeers = std::move(peers); }
    const std::vector<const Text*>& GetFitPeers() const { return mFitPeers; }

    // Size of the text block in local units as last rasterised; (0, 0) before the first frame that
    // was drawn with a rasterizer, and for an empty text.
    Vector2 GetRenderedSize() const { return mRenderedSize; }

    void Draw(DrawContext& context, const DrawState& state) const override;

    // The request this text makes at the given output scale, before fitting.
    TextRequest MakeRequest(const DrawContext& context, float scale) const;
    // The request as drawn: shrunk or ended in an ellipsis to fit the rectangle.
    TextRequest MakeFittedRequest(TextRasterizer& rasterizer, const DrawContext& context, float scale) const;

private:
    // The fit of this label alone, without its peers.
    TextRequest FitAlone(TextRasterizer& rasterizer, const DrawContext& context, float scale) const;

    std::string mText;
    float mFontSize = Style::FONT_BODY;
    bool mBold = false;
    TextAlign mAlignment = TextAlign::UPPER_LEFT;
    HORIZONTAL_OVERFLOW mHorizontalOverflow = HORIZONTAL_OVERFLOW::WRAP;
    VERTICAL_OVERFLOW mVerticalOverflow = VERTICAL_OVERFLOW::OVERFLOW;
    FIT mFit = FIT::SHRINK;
    float mMinFontSize = 0;
    int mMaxLines = 0;
    std::vector<const Text*> mFitPeers;
    mutable Vector2 mRenderedSize;
    // The last fit, so that an unchanged label is not measured again every frame.
    mutable TextRequest mFitKey;
    mutable TextRequest mFitted;
    mutable int mFitKeyHeight = -1;
};

// Where a block of `size` sits in `rect` for an alignment (local, y up): its lower-left corner.
Vector2 AlignBlock(Rect rect, Vector2 size, TextAlign align);

} // namespace nv
