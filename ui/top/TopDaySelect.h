#pragma once

#include "engine/core/Component.h"
#include "engine/math/Geometry.h"

namespace nv {

class Text;
class TopCtrl;

// The top screen's choice of today, yesterday or the day before: one marker shown behind the
// chosen label, the chosen label light and the others dark.
class TopDaySelect : public ComponentT<TopDaySelect> {
public:
    static constexpr Color SELECTED_TEXT_COLOR = Color::FromRgb(0xEBEFF2);
    static constexpr Color UNSELECTED_TEXT_COLOR = Color::FromRgb(0x50636E);
    // The unselected days on the dark selector.
    static constexpr Color UNSELECTED_TEXT_COLOR_DARK = Color::FromRgb(0xB3C0C8);

    nv::TopCtrl* TopCtrl = nullptr;
    GameObject* TodaySelect = nullptr;
    GameObject* YesterdaySelect = nullptr;
    GameObject* Day2Select = nullptr;
    Text* TodayText = nullptr;
    Text* YesterdayText = nullptr;
    Text* Day2Text = nullptr;

    void PushToday();
    void PushYesterday();
    void PushDay2();
    // 0 today, 1 yesterday, 2 the day before yesterday.
    int GetSelectedDay() const { return mSelectedDay; }

    void Awake() override;
    void Start() override;
    void RemapReferences(const CloneMap& map) override;

private:
    // Markers and labels only; the summary is refreshed by the Push handlers.
    void ShowSelection(int day);
    void Select(int day);

    int mSelectedDay = 0;
};

} // namespace nv
