/*
 * Runs the three-way day choice: Awake finds the controller, markers, labels and buttons, Start
 * paints day 0, and each button press goes through Select. Select repaints through ShowSelection,
 * which also records the day, and then has TopCtrl update for its selected date. Start paints
 * without that update.
 */
#include "ui/top/TopDaySelect.h"

#include "engine/ui/Style.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/top/TopCtrl.h"

namespace nv {

void TopDaySelect::Awake()
{
    TopCtrl = GetComponentInParent<nv::TopCtrl>();
    // Without a TopCtrl above this object, one is looked up in the scene by name.
    if (!TopCtrl)
        TopCtrl = BindInScene<nv::TopCtrl>("TopCtrl");
    TodaySelect = Bind<GameObject>("TodaySelect");
    YesterdaySelect = Bind<GameObject>("YesterdaySelect");
    Day2Select = Bind<GameObject>("Day2Select");
    TodayText = Bind<Text>("TodayText");
    YesterdayText = Bind<Text>("YesterdayText");
    Day2Text = Bind<Text>("Day2Text");
    Bind<Button>("TodayButton")->OnClick = [this] { PushToday(); };
    Bind<Button>("YesterdayButton")->OnClick = [this] { PushYesterday(); };
    Bind<Button>("Day2Button")->OnClick = [this] { PushDay2(); };
}

void TopDaySelect::RemapReferences(const CloneMap& map)
{
    (void)map;
    TopCtrl = nullptr; // bound again by Awake
}

void TopDaySelect::Start() { ShowSelection(0); }

void TopDaySelect::PushToday() { Select(0); }
void TopDaySelect::PushYesterday() { Select(1); }
void TopDaySelect::PushDay2() { Select(2); }

void TopDaySelect::ShowSelection(int day)
{
    TodaySelect->SetActive(day == 0);
    YesterdaySelect->SetActive(day == 1);
    Day2Select->SetActive(day == 2);
    const Color unselected = Style::Themed(UNSELECTED_TEXT_COLOR, UNSELECTED_TEXT_COLOR_DARK);
    TodayText->SetColor(day == 0 ? SELECTED_TEXT_COLOR : unselected);
    YesterdayText->SetColor(day == 1 ? SELECTED_TEXT_COLOR : unselected);
    Day2Text->SetColor(day == 2 ? SELECTED_TEXT_COLOR : unselected);
    mSelectedDay = day;
}

void TopDaySelect::Select(int day)
{
    // The day is recorded before TopCtrl is asked for its date, so anything reading GetSelectedDay
    // during the update sees the new choice.
    ShowSelection(day);
    if (TopCtrl)
        TopCtrl->UpdateTop(TopCtrl->GetSelectedDate(), false);
}

} // namespace nv
