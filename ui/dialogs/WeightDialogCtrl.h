#pragma once

#include "ui/dialogs/DialogCtrlBase.h"

#include <string>

namespace nv {

// The live reading of the scale while the user stands on it, with a Cancel button only. The
// weight screen feeds it with UpdateText and closes it with Hide when the measurement is done.
//
// Layout: root "WeightDialogCtrl" with a DialogAnim; "CaptionText", "WeightDialogKgText",
// "WeightDialogStatusText" and "CancelButton" in the box "Dialog".
class WeightDialogCtrl : public DialogCtrlBase<WeightDialogCtrl> {
public:
    Text* CaptionText = nullptr;
    Text* WeightDialogKgText = nullptr;
    Text* WeightDialogStatusText = nullptr;
    Button* CancelButton = nullptr;

    void Show(const std::string& strCaption);
    // Also puts the result back to NONE.
    void UpdateText(const std::string& strWeight, const std::string& strStatus);
    void Hide();
    bool GetIsStartDialog() const { return mIsStartDialog; }
    void SetIsStartDialog(bool isStartDialog) { mIsStartDialog = isStartDialog; }
    bool GetIsShowDialog() const { return mIsShowDialog; }

    void Awake() override;

private:
    bool mIsStartDialog = false;
    bool mIsShowDialog = false;
};

} // namespace nv
