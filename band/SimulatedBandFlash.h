#pragma once

#include "band/SettingRecords.h"
#include "platform/DateTime.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace nv {

// The simulated band's own memory: what was written to it (custom settings, turn-wrist setting,
// notification switches, person info) and when it was last erased, in a small text file of its
// own, so that a restart of the program finds the band as it was left. Every change rewrites the
// whole file through a fresh file renamed over it, under a lock beside it, so that two processes
// on one folder each apply their change to what the other wrote and never leave half a file.
class SimulatedBandFlash {
public:
    static constexpr const char* FILE_NAME = "simulated_band_flash.txt";

    struct PersonInfo {
        bool isMan = false;
        int height = 0;
        int weight = 0;
        int age = 0;
        int stepAim = 0;
        bool operator==(const PersonInfo&) const = default;
    };

    // What the band holds; none for what was never written (or was erased).
    struct Contents {
        std::optional<band::CustomSetting> customSetting;
        std::optional<band::NightTurnWristSetting> turnWrist;
        std::optional<band::FunctionSocailMsgData> socialMsg;
        std::optional<PersonInfo> personInfo;
        std::optional<DateTime> erasedAt;
    };

    explicit SimulatedBandFlash(std::filesystem::path file);

    // The file's contents; empty when it does not exist. A file that cannot be read or is not
    // one of ours is logged and read as an empty band (it is replaced by the next write).
    Contents Read() const;
    // Applies `change` to the contents as the file holds them now and writes the result. Returns
    // the contents written; false in `written` (logged) when the file could not be written.
    Contents Update(const std::function<void(Contents&)>& change, bool* written = nullptr);

    const std::filesystem::path& GetFile() const { return mFile; }

    // The text form of the contents and back; Parse gives none for a text that is not one.
    static std::string Format(const Contents& contents);
    static std::optional<Contents> Parse(const std::string& text);

private:
    Contents ReadUnlocked() const;

    std::filesystem::path mFile;
};

} // namespace nv
