#pragma once

#include "storage/savedata/SaveData.h"
#include "engine/core/Component.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/UtilScreen.h"

#include <string>
#include <vector>

namespace nv::test {

// A page that writes every hook it receives to a shared log ("B.OpenScreen(true)").
class RecordingPage : public ComponentT<RecordingPage, ScreenCtrl> {
public:
    std::vector<std::string>* log = nullptr;

    void OpenScreen(bool isFirst) override
    {
        Add(std::string("OpenScreen(") + (isFirst ? "true" : "false") + ")");
        ScreenCtrl::OpenScreen(isFirst);
    }
    void OpenScreen() override { Add("OpenScreen()"); }
    void CloseScreen(bool isLast) override
    {
        Add(std::string("CloseScreen(") + (isLast ? "true" : "false") + ")");
        ScreenCtrl::CloseScreen(isLast);
    }
    void CloseScreen() override { Add("CloseScreen()"); }
    void OnOpenAnimEnd() override { Add("OnOpenAnimEnd"); }

private:
    void Add(const std::string& hook)
    {
        if (log)
            log->push_back(Name() + "." + hook);
    }
};

// Preferences of a phone whose first run is over (privacy policy accepted, initial setting done,
// an account stored), so that the main scene starts on the summary.
inline void MarkFirstRunDone()
{
    SaveData::SetPrivacyPolicyEnd(true);
    SaveData::SetInitialSetupEnd(true);
    SaveData::GetProfile()->mailAddr = "user@example.com";
    SaveData::SaveProfile();
}

} // namespace nv::test
