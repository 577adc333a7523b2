#pragma once

#include "engine/math/Geometry.h"
#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

class RectTransform;

// A message with OK and Cancel, OK only, or no button (a progress message the caller closes with
// Hide()). The caller polls GetResult() until it is no longer NONE.
//
// Layout: root "MessageDialogCtrl" with a DialogAnim, "MessageText", and the optional
// "OKButton" and "CancelButton" in the box "Dialog".
class MessageDialogCtrl : public DialogCtrlBase<MessageDialogCtrl> {
public:
    Text* MessageText = nullptr;
    Button* OKButton = nullptr;
    Button* CancelButton = nullptr;

    void Show(const std::string& message);
    void ShowOKOnly(const std::string& message);
    void ShowMessageOnly(const std::string& message);
    // Replaces the text of the open dialog; nothing else changes.
    void ChangeMessage(const std::string& message);

    void Awake() override;
    void Update(float dt) override;

private:
    void Open(const std::string& message, bool ok, bool cancel);
    // The text area is as tall as the layout makes it, or taller when the message needs more
    // lines; the box grows with it.
    void FitToText();

    RectTransform* mBox = nullptr;
    // The box's height with its button row, and the part of it the button row takes.
    float mFullHeight = 0;
    float mButtonBand = 0;
    bool mButtonsShown = true;
    float mTextHeight = 0;
    // The OK button's place beside Cancel, and across the whole row when it stands alone.
    Vector2 mOKPos;
    Vector2 mOKSize;
    Vector2 mOKAlonePos;
    Vector2 mOKAloneSize;
};

} // namespace nv
