#pragma once

#include "platform/DateTime.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

namespace nv {

class Button;
class HistoryScrollView;
class NorvaneDB;
class ScreenHost;
class Text;

// The stored stress checks, one month at a time, from the month of the oldest check up to the
// current month; opened on the current month.
class StressCheckHistory : public ComponentT<StressCheckHistory, ScreenCtrl>, public ConnectsToServices {
public:
    ScreenHost* Main = nullptr;
    Text* DateText = nullptr;
    GameObject* DateButtonL = nullptr;
    GameObject* DateButtonR = nullptr;
    HistoryScrollView* ScrollView = nullptr;
    GameObject* NoDataText = nullptr;

    using ScreenCtrl::OpenScreen;
    void OpenScreen() override;
    void PushDateLeft();
    void PushDateRight();
    void PushBack();

    int GetCurrentYear() const { return mCurrentYear; }
    int GetCurrentMonth() const { return mCurrentMonth; }
    DateTime GetOldest() const { return mOldest; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;

private:
    void UpdateDateInfo();

    NorvaneDB* mNorvaneDB = nullptr;
    int mCurrentYear = 2000;
    int mCurrentMonth = 1;
    DateTime mOldest;
};

} // namespace nv
