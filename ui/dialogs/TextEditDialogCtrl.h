#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nv {

class Button;
class DialogAnim;
class InputField;
class Text;

// One line of text entry. GetValue() gives the field's text as typed; callers test for empty.
//
// Layout: root "TextEditDialogCtrl" with a DialogAnim; "CaptionText", "EditText" (an input
// field), "OKButton" and "CancelButton" in the box "Dialog".
class TextEditDialogCtrl : public ComponentT<TextEditDialogCtrl> {
public:
    enum class RESULT { NONE = 0, OK = 1, CANCEL = 2 };

    Text* CaptionText = nullptr;
    InputField* EditText = nullptr;
    Button* OKButton = nullptr;
    Button* CancelButton = nullptr;

    void Show(const std::string& caption, const std::string& text);
    const std::string& GetValue() const;
    RESULT GetResult() const { return mResult; }
    bool IsAnimEnd() const;
    void Hide();

    void PushOKButton();
    void PushCancelButton();

    void Awake() override;
    void Update(float dt) override;

private:
    RESULT mResult = RESULT::NONE;
    DialogAnim* mAnim = nullptr;
};

} // namespace nv
