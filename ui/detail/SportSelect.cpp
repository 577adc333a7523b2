/*
 * Switches the activity list between three kinds of data. A button press moves the marker and the
 * label colour here, then hands the same index to the parent page, which refills its list. Awake
 * has to find that page and the labels before a press can work, and Start loads the two colours,
 * which are static and so shared by all instances.
 */
#include "ui/detail/SportSelect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/detail/SportDetailCtrl.h"
#include "ui/localization/ColorSet.h"

#include <stdexcept>

namespace nv {

void SportSelect::Awake()
{
    SportDetailCtrl = GetComponentInParent<nv::SportDetailCtrl>();
    // Stops here with the object's path in the message rather than on a null page at the first
    // press.
    if (!SportDetailCtrl)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": SportSelect lies outside a SportDetailCtrl");
    StepSelect = Bind<GameObject>("StepSelect");
    DistSelect = Bind<GameObject>("DistSelect");
    CalSelect = Bind<GameObject>("CalSelect");
    StepText = Bind<Text>("StepText");
    DistText = Bind<Text>("DistText");
    CalText = Bind<Text>("CalText");
    Bind<Button>("StepButton")->OnClick = [this] { PushStep(); };
    Bind<Button>("DistButton")->OnClick = [this] { PushDist(); };
    Bind<Button>("CalButton")->OnClick = [this] { PushCal(); };
}

void SportSelect::RemapReferences(const CloneMap& map)
{
    (void)map;
    SportDetailCtrl = nullptr; // bound again by Awake
}

void SportSelect::Start()
{
    FOCUS_COLOR = ColorSet::GetColor("STEP_FONT_FOCUS");
    UNFOCUS_COLOR = ColorSet::GetColor("STEP_FONT_UNFOCUS");
    // Only the marks are set and the page is not told; the two agree because the page's own data
    // type also starts at 0.
    ShowSelection(0);
}

void SportSelect::PushStep() { Select(0); }
void SportSelect::PushDist() { Select(1); }
void SportSelect::PushCal() { Select(2); }

void SportSelect::ShowSelection(int dataType)
{
    StepSelect->SetActive(dataType == 0);
    DistSelect->SetActive(dataType == 1);
    CalSelect->SetActive(dataType == 2);
    StepText->SetColor(dataType == 0 ? FOCUS_COLOR : UNFOCUS_COLOR);
    DistText->SetColor(dataType == 1 ? FOCUS_COLOR : UNFOCUS_COLOR);
    CalText->SetColor(dataType == 2 ? FOCUS_COLOR : UNFOCUS_COLOR);
}

void SportSelect::Select(int dataType)
{
    ShowSelection(dataType);
    SportDetailCtrl->PushDataType(dataType);
}

} // namespace nv
