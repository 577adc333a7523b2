// Feeds arbitrary bytes to every reader of the Android band plug-in's results: the JSON arrays
// (JsonArrayHelper), the transfer records with their enumerator names, and, split at newlines,
// the device strings. A read origin or sleep list must write and read back to the same records.
#include "band/NVLog.h"
#include "band/android/NorvaneAndroidRecords.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace nv::band;
    // The warnings are formatted too: that path must survive any text.
    nv::NVLog::IsEnabled = true;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto origin = ReadOriginDataList(text)) {
        std::string written = "[";
        for (size_t i = 0; i < origin->size(); ++i) {
            if (i > 0)
                written += ',';
            written += nv::Json::Write((*origin)[i]);
        }
        written += "]";
        if (ReadOriginDataList(written) != origin)
            std::abort();
    }
    if (auto sleep = ReadSleepDataList(text)) {
        for (const auto& record : *sleep)
            if (ReadSleepDataList("[" + nv::Json::Write(record) + "]") != std::vector<SleepData> { record })
                std::abort();
    }
    (void)ReadHeartDataList(text);
    (void)ReadBpDataList(text);
    if (auto custom = ReadCustomSettingData(text))
        (void)WriteCustomSettingJson(CustomSetting(*custom));
    if (auto social = ReadSettingSocialMsg(text))
        if (auto back = ReadSettingSocialMsg(WriteSettingSocialMsgJson(*social)); !back || !(*back == *social))
            std::abort();
    if (auto wrist = ReadNightTurnWristData(text))
        (void)WriteNightTurnWristJson(NightTurnWristSetting(*wrist));
    std::vector<std::string> devices;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            devices.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    (void)ReadDevices(devices);
    return 0;
}
