// A process that uses the simulated band as the application makes it, in one data folder:
//   simulated-band-probe DIR read                  prints what the band answers
//   simulated-band-probe DIR write LEVEL HH MM     writes settings, switches and person info
//   simulated-band-probe DIR erase
//   simulated-band-probe DIR turn-wrist|person N   N writes of one record, 1 to N
// The band's flash tests run it more than once, and twice at a time.

#include "band/Norvane.h"
#include "band/NorvaneEditor.h"
#include "platform/AppPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace nv;
using namespace nv::band;

bool Connect(Norvane& band)
{
    band.Init();
    for (int scan = 0; scan < 100 && band.GetDevices().empty(); ++scan) {
        band.ScanDevices();
        while (band.GetState() == Norvane::STATE::SCANNING)
            band.Update(1.0f / 60);
    }
    if (band.GetDevices().empty())
        return false;
    band.Connect(band.GetDevices().front().address);
    for (int frame = 0; frame < 10 && band.GetState() != Norvane::STATE::WAITING_COMMAND; ++frame)
        band.Update(1.0f / 60);
    return band.GetState() == Norvane::STATE::WAITING_COMMAND;
}

void WriteTurnWrist(Norvane& band, int level, int hour, int minute)
{
    NightTurnWristSetting setting;
    setting.isOpen = true;
    setting.level = level;
    setting.startTime->hour = hour;
    setting.startTime->minute = minute;
    setting.endTime->hour = 23;
    band.WriteNightTurnWrist(setting);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string command = argv[2];
    AppPaths::SetDataDir(argv[1]);
    // A scan that finds a band at once.
    setenv("NORVANE_SIMULATED_BAND_SEED", "1", 1);
    const auto band = Norvane::Create();
    if (!Connect(*band))
        return 3;
    const int n = argc > 3 ? std::atoi(argv[3]) : 0;
    if (command == "read") {
        band->ReadNightTurnWristData();
        band->ReadCustomSettingData();
        band->ReadSettingSocialMsg();
        const auto wrist = band->GetNightTurnWristData();
        const auto custom = band->GetCustomSettingData();
        const auto social = band->GetSettingSocialMsg();
        std::printf("turn-wrist open=%d level=%d start=%02d:%02d end=%02d:%02d\n", wrist->nightTureWirsteStatusOpen,
            wrist->level, wrist->startTime->hour, wrist->startTime->minute, wrist->endTime->hour, wrist->endTime->minute);
        std::printf("custom heart=%d find-phone=%d\n", static_cast<int>(custom->autoHeartDetect),
            static_cast<int>(custom->findPhoneUi));
        std::printf("social phone=%d line=%d\n", static_cast<int>(social->phone), static_cast<int>(social->line));
        const auto* editor = dynamic_cast<NorvaneEditor*>(band.get());
        if (editor && editor->GetStoredPersonInfo()) {
            const auto& p = *editor->GetStoredPersonInfo();
            std::printf("person man=%d height=%d weight=%d age=%d steps=%d\n", p.isMan, p.height, p.weight, p.age,
                p.stepAim);
        } else {
            std::printf("person none\n");
        }
        return 0;
    }
    if (command == "write" && argc == 6) {
        WriteTurnWrist(*band, n, std::atoi(argv[4]), std::atoi(argv[5]));
        CustomSetting custom;
        custom.isOpenAutoHeartDetect = true;
        custom.isOpenFindPhoneUI = EFunctionStatus::SUPPORT_OPEN;
        band->WriteCustomSetting(custom);
        FunctionSocailMsgData social;
        social.phone = EFunctionStatus::SUPPORT_OPEN;
        social.line = EFunctionStatus::SUPPORT_CLOSE;
        band->WriteSettingSocialMsg(social);
        band->WritePersonInfo(true, 172, 65, 40, 9000);
        return 0;
    }
    if (command == "erase")
        return band->ClearDeviceData() ? 0 : 1;
    if (command == "turn-wrist") {
        for (int i = 1; i <= n; ++i)
            WriteTurnWrist(*band, i, 7, 0);
        return 0;
    }
    if (command == "person") {
        for (int i = 1; i <= n; ++i)
            band->WritePersonInfo(false, 160, 50, 30, i);
        return 0;
    }
    return 2;
}
