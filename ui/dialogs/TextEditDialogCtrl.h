#pragma once

#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

class InputField;

// One line of text entry. GetValue() gives the field's text as typed; callers test for empty.
//
// Layout: root "TextEditDialogCtrl" with a DialogAnim; "CaptionText", "EditText" (an input
// field), "OKButton" and "CancelButton" in the box "Dialog".
class TextEditDialogCtrl : public CaptionDialogCtrl<TextEditDialogCtrl> {
public:
    InputField* EditText = nullptr;

    void Show(const std::string& caption, const std::string& text);
    const std::string& GetValue() const;
    void Hide();

    void Awake() override;
};

} // namespace nv
