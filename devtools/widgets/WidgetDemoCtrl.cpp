/*
 * Runs the widget demo by polling the date wheels each frame and answering button and row clicks
 * through handlers. Awake binds the widgets by name, and Start then sets up the wheels, shows the
 * counter and adds the first rows. The counter and the number of rows live in members, so later
 * presses carry on from them.
 */
#include "devtools/widgets/WidgetDemoCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/DateTime.h"
#include "platform/Format.h"
#include "ui/localization/StringTable.h"
#include "ui/widgets/ScrollAndClick.h"
#include "ui/widgets/ValueFlickInput.h"

#include <algorithm>

namespace nv {

namespace {
    constexpr const char* LAYOUT = "layouts/widget_demo.json";
    constexpr float ROW_HEIGHT = 96;
    constexpr float ROW_GAP = 12;
} // namespace

void WidgetDemoCtrl::Awake()
{
    YearInput = Bind<ValueFlickInput>("YearInput");
    MonthInput = Bind<ValueFlickInput>("MonthInput");
    DayInput = Bind<ValueFlickInput>("DayInput");
    DateValueText = Bind<Text>("DateValueText");
    CountText = Bind<Text>("CountText");
    PlusButton = Bind<Button>("PlusButton");
    MinusButton = Bind<Button>("MinusButton");
    AddRowsButton = Bind<Button>("AddRowsButton");
    ListStatusText = Bind<Text>("ListStatusText");
    Content = Bind<RectTransform>("ListView/Content");

    PlusButton->OnClick = [this] { PushPlus(); };
    MinusButton->OnClick = [this] { PushMinus(); };
    AddRowsButton->OnClick = [this] { PushAddRows(); };
}

void WidgetDemoCtrl::Start()
{
    YearInput->Setup(1990, 2050, 1900, 1, "");
    MonthInput->Setup(7, 12, 1, 1, "");
    MonthInput->SetLoop(true);
    DayInput->Setup(15, 31, 1, 1, "");
    DayInput->SetLoop(true);
    ShowCount();
    PushAddRows();
}

void WidgetDemoCtrl::Update(float dt)
{
    (void)dt;
    const int year = YearInput->GetValue();
    const int month = MonthInput->GetValue();
    // The limit is set before the day is read, so the text is made under the month's own length:
    // 29 for February 2024, 28 for February 2023.
    DayInput->ChangeMaxValue(DateTime::DaysInMonth(year, month));
    DateValueText->SetText(Format("{0}-{1:00}-{2:00}", year, month, DayInput->GetValue()));
}

void WidgetDemoCtrl::PushPlus()
{
    mCount = std::min(COUNT_MAX, mCount + 1);
    ShowCount();
}

void WidgetDemoCtrl::PushMinus()
{
    mCount = std::max(0, mCount - 1);
    ShowCount();
}

void WidgetDemoCtrl::ShowCount()
{
    CountText->SetText(Format("{0}", mCount));
    // Greys out a button at its end of the range. The clamping in PushPlus and PushMinus still
    // matters, since both can be called directly.
    PlusButton->SetInteractable(mCount < COUNT_MAX);
    MinusButton->SetInteractable(mCount > 0);
}

void WidgetDemoCtrl::PushAddRows()
{
    // mRows runs on across calls, so names stay unique: ListRow_0 to ListRow_4 first, then
    // ListRow_5 onwards.
    for (int i = 0; i < ROWS_PER_ADD; ++i, ++mRows) {
        GameObject& row = LayoutLoader::Instantiate(LAYOUT, "ListRow", Content->Owner(), Format("ListRow_{0}", mRows));
        RectTransform& rect = row.GetRectTransform();
        // Rows are 108 apart, downwards from the top: row 5 sits at -540.
        rect.SetAnchoredPosition({ 0, -static_cast<float>(mRows) * (ROW_HEIGHT + ROW_GAP) });
        const std::string label = Format(StringTable::GetString("dev_item"), mRows + 1);
        row.FindChild("RowText")->GetComponent<Text>()->SetText(label);
        // The label is captured by value because the local ends with this turn of the loop.
        row.GetComponent<ScrollAndClick>()->OnClickFunc = [this, label] { ListStatusText->SetText(Format(StringTable::GetString("dev_item_chosen"), label)); };
    }
    // There is one gap fewer than there are rows: 5 rows need 5 * 108 - 12 = 528.
    Content->SetSizeDelta({ Content->SizeDelta().x, static_cast<float>(mRows) * (ROW_HEIGHT + ROW_GAP) - ROW_GAP });
}

} // namespace nv
