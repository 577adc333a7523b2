#pragma once

#include "engine/render/TextRasterizer.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextEditBuffer.h"
#include "engine/ui/UiCallback.h"

#include <string>

namespace nv {

// A one-line text field: a tap focuses it (the dispatcher then sends it typing, the IME's
// composed text and the editing keys), Enter, the back key or a tap elsewhere ends editing.
// It draws its rounded background, the text (or the placeholder while empty), masked with dots in
// password mode, the IME's text being composed, and a blinking caret; a text longer than the field
// scrolls to keep the caret in view.
class InputField : public ComponentT<InputField, Selectable>, public IPointerClickHandler {
public:
    enum class CONTENT_TYPE { STANDARD, PASSWORD, EMAIL, INTEGER };

    UiCallback<void(const std::string&)> OnValueChanged;
    UiCallback<void(const std::string&)> OnEndEdit;

    InputField();
    InputField(const InputField& other);

    const std::string& GetText() const { return mBuffer.Text(); }
    // Cut to the character limit; fires OnValueChanged when the text changed.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    int GetCharacterLimit() const { return mBuffer.CharacterLimit(); }
    void SetCharacterLimit(int limit);
    CONTENT_TYPE GetContentType() const { return mContentType; }
    void SetContentType(CONTENT_TYPE type) { mContentType = type; }
    const std::string& GetPlaceholder() const { return mPlaceholder; }
    void SetPlaceholder(std::string text) { mPlaceholder = std::move(text); }
    float GetFontSize() const { return mFontSize; }
    void SetFontSize(float size) { mFontSize = size; }

    Color textColor = Style::Colors().TEXT;
    Color placeholderColor = Style::Colors().TEXT_SECONDARY.WithAlpha(0.6f);
    Color backgroundColor = Style::Colors().FIELD;
    Color borderColor = Style::Colors().TRACK;
    Color focusColor = Style::Colors().ACCENT;
    float cornerRadius = Style::RADIUS_SMALL;
    float padding = Style::SPACE_M;

    bool IsFocused() const;
    void Focus();
    void Unfocus();
    // The text as shown: dots in password mode.
    std::string DisplayText() const;
    size_t CaretIndex() const { return mBuffer.CaretIndex(); }
    const std::string& Composition() const { return mComposition; }

    // From the dispatcher.
    void OnFocus();
    void OnFocusLost();
    void OnKey(InputDispatcher::KEY key);
    void OnTextInput(std::string_view utf8);
    void OnComposition(std::string_view utf8);
    Rect CaretDrawRect() const;

    void OnPointerClick(PointerEvent& event) override;
    void Update(float dt) override;
    void OnDisable() override;
    void Draw(DrawContext& context, const DrawState& state) const override;

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    std::string Filter(std::string_view text) const;
    void Changed();
    Rect InnerDrawRect(Rect inner) const;
    float MeasurePrefix(TextRasterizer& text, const std::string& display, size_t codePoints, int pixelSize,
        const std::string& language) const;

    TextEditBuffer mBuffer;
    CONTENT_TYPE mContentType = CONTENT_TYPE::STANDARD;
    std::string mPlaceholder;
    std::string mComposition;
    float mFontSize = Style::FONT_LABEL;
    float mBlink = 0;
    bool mFocused = false;
    // Kept from the last drawing, to place the caret under a tap and the IME window.
    mutable float mScrollX = 0;
    mutable bool mDrawnFocused = false;
    mutable Rect mCaretDraw;
    mutable TextRasterizer* mLastRasterizer = nullptr;
    mutable float mLastPixelsPerUnit = 0;
    mutable std::string mLastLanguage;
};

} // namespace nv
