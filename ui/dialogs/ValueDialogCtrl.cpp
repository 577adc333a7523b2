/*
 * Sets up one number wheel from the caller's range, step and unit, then opens the dialog. The
 * shorter Show passes a step of 1 to the longer one, so both take the same path.
 */
#include "ui/dialogs/ValueDialogCtrl.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"
#include "ui/widgets/ValueFlickInput.h"

namespace nv {

void ValueDialogCtrl::Awake()
{
    BindCaptionDialog();
    // The member has the same name as the widget class and hides it here, so the type needs its
    // nv:: prefix.
    ValueFlickInput = Bind<nv::ValueFlickInput>("ValueFlickInput");
}

void ValueDialogCtrl::Show(const std::string& caption, int value, int max, int min, const std::string& unit)
{
    Show(caption, value, max, min, 1, unit);
}

void ValueDialogCtrl::Show(const std::string& caption, int value, int max, int min, int step, const std::string& unit)
{
    CaptionText->SetText(caption);
    // Looping first, so that the wheel is drawn the right way round at once.
    ValueFlickInput->SetLoop(IsLoop);
    ValueFlickInput->Setup(value, max, min, step, unit);
    Open();
}

int ValueDialogCtrl::GetValue() const
{
    return ValueFlickInput->GetValue();
}

} // namespace nv
