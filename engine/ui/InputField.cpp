/*
 * Turns typing, keys and taps into edits of a TextEditBuffer and draws the result as a single
 * scrolling line. An edit that alters the buffer goes through Changed, which restarts the caret
 * blink and tells the listener. Focus and Unfocus only ask the dispatcher; mFocused itself changes
 * in OnFocus and OnFocusLost. Draw, although const, stores the rasterizer, scale, language, scroll
 * and caret rectangle in mutable fields, and OnPointerClick measures with them, so a tap before
 * the first drawing only focuses.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Canvas.h"
#include "engine/core/DrawTraversal.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

    constexpr std::string_view MASK = "\xE2\x80\xA2"; // U+2022 bullet
    constexpr std::string_view MASK_LANGUAGE = "english";

} // namespace

InputField::InputField() = default;

// Members not listed start from their defaults: a copy is unfocused, has no composition or
// callbacks, and holds no rasterizer pointer from the source's last drawing. A new setting has to
// be added here by hand.
InputField::InputField(const InputField& other)
    : ComponentT<InputField, Selectable>(other)
    , textColor(other.textColor)
    , placeholderColor(other.placeholderColor)
    , backgroundColor(other.backgroundColor)
    , borderColor(other.borderColor)
    , focusColor(other.focusColor)
    , cornerRadius(other.cornerRadius)
    , padding(other.padding)
    , mBuffer(other.mBuffer)
    , mContentType(other.mContentType)
    , mPlaceholder(other.mPlaceholder)
    , mFontSize(other.mFontSize)
{
}

// Applies to typed text only; SetText sanitizes but does not filter, so code may store what typing
// could not enter.
std::string InputField::Filter(std::string_view text) const
{
    std::string clean = Utf8::Sanitize(text);
    switch (mContentType) {
    case CONTENT_TYPE::STANDARD:
    case CONTENT_TYPE::PASSWORD:
        return clean;
    case CONTENT_TYPE::EMAIL: {
        std::string out;
        // Walking bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
        // above, so removing spaces cannot split one.
        for (char c : clean)
            if (c != ' ')
                out.push_back(c);
        return out;
    }
    case CONTENT_TYPE::INTEGER: {
        std::string out;
        // A minus passes only as the first kept character, with the caret at the start and no
        // minus in the buffer yet. In an empty field "-12" stays whole, while "1-2" becomes "12".
        for (char c : clean)
            if ((c >= '0' && c <= '9') || (c == '-' && out.empty() && mBuffer.Caret() == 0 && mBuffer.Text().find('-') == std::string::npos))
                out.push_back(c);
        return out;
    }
    }
    return clean;
}

void InputField::Changed()
{
    // Zero is the start of the lit phase, so the caret shows right after an edit. The callback
    // runs last and reads the finished text.
    mBlink = 0;
    if (OnValueChanged)
        OnValueChanged(mBuffer.Text());
}

void InputField::SetText(std::string_view text)
{
    if (mBuffer.SetText(Utf8::Sanitize(text)))
        Changed();
}

void InputField::SetTextWithoutNotify(std::string_view text) { mBuffer.SetText(Utf8::Sanitize(text)); }

void InputField::SetCharacterLimit(int limit)
{
    // A lower limit can shorten the text, which listeners must hear about like any other edit.
    if (mBuffer.SetCharacterLimit(limit))
        Changed();
}

bool InputField::IsFocused() const { return mFocused; }

void InputField::Focus()
{
    if (auto* d = InputDispatcher::Current())
        d->SetFocus(this);
}

void InputField::Unfocus()
{
    // The check keeps a field that is being disabled from taking the focus away from another one.
    if (auto* d = InputDispatcher::Current(); d && d->GetFocus() == this)
        d->ClearFocus();
}

void InputField::OnFocus()
{
    mFocused = true;
    mBlink = 0;
    // OnPointerClick calls Focus before it places the caret, so that this jump to the end does not
    // undo the tap.
    mBuffer.MoveEnd();
}

void InputField::OnFocusLost()
{
    mFocused = false;
    // Text still being composed is discarded; OnEndEdit receives committed text only.
    mComposition.clear();
    if (OnEndEdit)
        OnEndEdit(mBuffer.Text());
}

void InputField::OnKey(InputDispatcher::KEY key)
{
    if (!IsInteractable())
        return;
    // Reset for caret moves too, so the caret stays visible while it travels.
    mBlink = 0;
    switch (key) {
    case InputDispatcher::KEY::BACKSPACE:
        if (mBuffer.Backspace())
            Changed();
        break;
    case InputDispatcher::KEY::DELETE:
        if (mBuffer.Delete())
            Changed();
        break;
    case InputDispatcher::KEY::LEFT:
        mBuffer.MoveLeft();
        break;
    case InputDispatcher::KEY::RIGHT:
        mBuffer.MoveRight();
        break;
    case InputDispatcher::KEY::HOME:
        mBuffer.MoveHome();
        break;
    case InputDispatcher::KEY::END:
        mBuffer.MoveEnd();
        break;
    case InputDispatcher::KEY::ENTER:
        // OnEndEdit is not fired here but from OnFocusLost, which keeps one path for every way of
        // ending the edit.
        Unfocus();
        break;
    case InputDispatcher::KEY::ESCAPE:
        break;
    }
}

void InputField::OnTextInput(std::string_view utf8)
{
    // Cleared before the early return, so a field that is no longer interactable does not keep
    // showing composed text.
    mComposition.clear();
    if (!IsInteractable())
        return;
    if (mBuffer.Insert(Filter(utf8)))
        Changed();
}

void InputField::OnComposition(std::string_view utf8) { mComposition = Utf8::Sanitize(utf8); }

void InputField::OnPointerClick(PointerEvent& event)
{
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    bool wasFocused = mFocused;
    Focus();
    // Put the caret at the tapped character, measured with the rasterizer of the last frame.
    if (!mLastRasterizer || mLastPixelsPerUnit <= 0)
        return;
    Rect r = GetRectTransform().GetRect();
    Vector2 local = GetRectTransform().WorldToLocal(event.position);
    // Reverses the placement in Draw: distance from the padded left edge, plus what is scrolled
    // out of sight.
    float x = local.x - (r.x + padding) + mScrollX;
    // The masked text has as many code points as the buffer, so an index found here is valid
    // there.
    std::string display = DisplayText();
    size_t count = Utf8::CountCodePoints(display);
    int px = std::max(1, static_cast<int>(std::lround(mFontSize * mLastPixelsPerUnit)));
    // The caret goes to the nearer side of the tapped character. With prefix widths 10, 22 and 30,
    // x = 15 lies left of the second character's middle (16) and gives index 1; x = 17 gives 2.
    // Beyond the last middle, count stands and the caret goes to the end.
    size_t best = count;
    float prev = 0;
    for (size_t i = 1; i <= count; ++i) {
        float w = MeasurePrefix(*mLastRasterizer, display, i, px, mLastLanguage);
        if (x < (prev + w) / 2) {
            best = i - 1;
            break;
        }
        prev = w;
    }
    if (x <= 0)
        best = 0;
    mBuffer.SetCaretIndex(best);
    (void)wasFocused;
}

void InputField::Update(float dt)
{
    Selectable::Update(dt);
    if (mFocused)
        mBlink += dt;
}

void InputField::OnDisable()
{
    Selectable::OnDisable();
    // Gives up the focus, so typing no longer goes to a disabled field.
    Unfocus();
}

std::string InputField::DisplayText() const
{
    if (mContentType != CONTENT_TYPE::PASSWORD)
        return mBuffer.Text();
    std::string out;
    // One bullet per code point keeps caret indices equal in both strings, but byte offsets
    // differ: index 2 in "abc" is byte 2, in its mask byte 6.
    size_t n = Utf8::CountCodePoints(mBuffer.Text());
    for (size_t i = 0; i < n; ++i)
        out.append(MASK);
    return out;
}

Rect InputField::CaretDrawRect() const { return mCaretDraw; }

Rect InputField::InnerDrawRect(Rect inner) const
{
    // World y points up and drawing y down, so the corners trade places; min and abs restore a
    // rectangle with positive size.
    const RectTransform& rt = GetRectTransform();
    Vector2 a = Canvas::WorldToDraw(rt.LocalToWorld({ inner.x, inner.y }));
    Vector2 b = Canvas::WorldToDraw(rt.LocalToWorld({ inner.xMax(), inner.yMax() }));
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

// Gives the width in canvas units. It divides by mLastPixelsPerUnit, so Draw stores that before
// measuring and OnPointerClick checks that it is positive.
float InputField::MeasurePrefix(TextRasterizer& text, const std::string& display, size_t codePoints, int pixelSize,
    const std::string& language) const
{
    if (codePoints == 0)
        return 0;
    TextRequest req;
    req.text = display.substr(0, Utf8::OffsetOfCodePoint(display, codePoints));
    req.language = language;
    req.pixelSize = pixelSize;
    RasterizedText r = text.Rasterize(req);
    return r.width / mLastPixelsPerUnit;
}

void InputField::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    Rect r = context.rect;
    if (r.width <= 0 || r.height <= 0)
        return;
    // A border drawn as a slightly larger shape beneath the background.
    float border = std::max(context.feather * 1.5f, 3.0f);
    // The visible border is the ring the inner shape leaves uncovered. A feather of 1 gives 3
    // units, a feather of 4 gives 6; the inner radius shrinks by the same amount so the ring stays
    // even around the corners.
    Color edge = mFocused ? focusColor : borderColor;
    UiShapes::FillRoundedRect(mesh, r, cornerRadius, edge, context.feather);
    Rect inner { r.x + border, r.y + border, r.width - border * 2, r.height - border * 2 };
    UiShapes::FillRoundedRect(mesh, inner, std::max(0.0f, cornerRadius - border), backgroundColor, context.feather);
}

void InputField::Draw(DrawContext& context, const DrawState& state) const
{
    // OnFocus and OnFocusLost do not mark the mesh dirty; this comparison does it for them, and
    // must come before DrawBaseMesh.
    if (mDrawnFocused != mFocused) {
        const_cast<InputField*>(this)->SetMeshDirty(); // the border follows the focus
        mDrawnFocused = mFocused;
    }
    DrawBaseMesh(context, state);
    Affine2D toDraw;
    float feather = 1;
    if (!Placement(context, toDraw, feather))
        return;
    mLastRasterizer = context.text;
    mLastPixelsPerUnit = context.pixelsPerUnit;
    // The mask is drawn in the Latin face whatever the language: CJK faces draw U+2022 full-width.
    const std::string language = mContentType == CONTENT_TYPE::PASSWORD && !mBuffer.Text().empty() && mComposition.empty()
        ? std::string(MASK_LANGUAGE)
        : context.language;
    // Kept so that a tap is measured in the same face the text was drawn with.
    mLastLanguage = language;

    Rect r = GetRectTransform().GetRect();
    Rect inner { r.x + padding, r.y, std::max(0.0f, r.width - padding * 2), r.height };
    int px = std::max(1, static_cast<int>(std::lround(mFontSize * context.pixelsPerUnit)));
    float unitsPerPixel = 1.0f / context.pixelsPerUnit;
    Color tint = state.Apply(mStateTint);

    std::string display = DisplayText();
    size_t caretIndex = mBuffer.CaretIndex();
    // Taken from the displayed string, since a byte offset into the buffer would land inside a
    // bullet.
    size_t caretOffset = Utf8::OffsetOfCodePoint(display, caretIndex);
    std::string shown = display;
    if (!mComposition.empty())
        shown.insert(caretOffset, mComposition);
    bool placeholder = shown.empty();
    if (placeholder)
        shown = mPlaceholder;

    float caretX = 0;
    float textHeight = mFontSize * 1.3f;
    if (context.text) {
        // While composing, the caret stands behind the composed text, not at the buffer's caret.
        size_t caretCodePoints = caretIndex + Utf8::CountCodePoints(mComposition);
        caretX = placeholder ? 0 : MeasurePrefix(*context.text, shown, caretCodePoints, px, language);
        // Keep the caret inside the field.
        if (caretX - mScrollX > inner.width)
            mScrollX = caretX - inner.width;
        // With an inner width of 100, a caret at 130 scrolls to 30; moving it back to 60 changes
        // nothing, and at 10 the scroll drops to 10.
        if (caretX - mScrollX < 0)
            mScrollX = caretX;
        if (mScrollX < 0)
            mScrollX = 0;

        if (!shown.empty()) {
            TextRequest req;
            req.text = shown;
            req.language = placeholder ? context.language : language;
            req.pixelSize = px;
            RasterizedText raster = context.text->Rasterize(req);
            if (raster.texture && raster.width > 0) {
                Vector2 size { raster.width * unitsPerPixel, raster.height * unitsPerPixel };
                textHeight = size.y;
                float x = inner.x - (placeholder ? 0 : mScrollX);
                float y = r.center().y - size.y / 2;
                // The clip covers the text and its underline. The caret is drawn after PopClip,
                // because at the far right it starts exactly on the inner edge and would be cut
                // away.
                context.list.PushClip(InnerDrawRect(inner));
                UiMesh quad;
                quad.AddQuad({ x, y, size.x, size.y }, Color::White());
                Color c = placeholder ? placeholderColor : textColor;
                quad.Emit(context.list, raster.texture, toDraw, c * tint);
                if (!mComposition.empty()) {
                    // The text being composed is underlined.
                    float start = MeasurePrefix(*context.text, shown, caretIndex, px, language);
                    UiMesh line;
                    line.AddQuad({ x + start, y + size.y * 0.1f, caretX - start, std::max(feather, 2.0f) }, Color::White());
                    line.Emit(context.list, nullptr, toDraw, textColor * tint);
                }
                context.list.PopClip();
            }
        }
    }

    // Limited by both field and text: a field 100 high with 52 high text gets a caret of 52, with
    // 90 high text one of 70.
    float caretH = std::min(r.height * 0.7f, textHeight);
    float cx = inner.x + caretX - mScrollX;
    Rect caret { cx, r.center().y - caretH / 2, Style::CARET_WIDTH, caretH };
    Vector2 a = toDraw.Apply({ caret.x, caret.yMax() }), b = toDraw.Apply({ caret.xMax(), caret.y });
    // Stored before the blink test, so the rectangle stays current while the caret is dark.
    mCaretDraw = { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
    bool blinkOn = std::fmod(mBlink, Style::CARET_BLINK_SEC * 2) < Style::CARET_BLINK_SEC;
    if (mFocused && blinkOn) {
        UiMesh m;
        UiShapes::FillRoundedRect(m, caret, Style::CARET_WIDTH / 2, Color::White(), feather);
        m.Emit(context.list, nullptr, toDraw, focusColor * tint);
    }
}

} // namespace nv
