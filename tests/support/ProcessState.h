#pragma once

#include "engine/layout/Theme.h"
#include "platform/DateTime.h"
#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"
#include "tests/support/TempDataDir.h"
#include "ui/localization/LocalizationTable.h"
#include "ui/localization/SystemLanguage.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nv::test {

// The one place that knows the process-wide state tests change: the data and asset folders, the
// loaded preferences (SaveData), the clock, TZ and the zone rules, the log sink, the band's log
// flag and driver factory, the deployment settings, the string table and its language, and the
// language override and the colour set. Built first in a fixture, it saves them all and starts
// the test from unloaded preferences; destroyed last, it puts every one back and drops the
// band driver.
// The scene and server parts of the support library give back what they add themselves
// (SceneHarness: the layout cache; ScreenHarness: the dialog flag and dispatcher; ClientSettings:
// the shared HTTP client).
class ProcessState {
public:
    enum class DATA { KEEP, FRESH_FOLDER };

    // With FRESH_FOLDER the test also gets a data folder of its own, removed after everything
    // else is given back.
    explicit ProcessState(DATA data = DATA::KEEP);
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    // Sets TZ and re-reads the zone rules.
    static void SetZone(const char* zone);
    // A zone and a fixed local wall-clock time, read with that zone's rules.
    static void FixClock(const char* zone, DateTime local);

    // Puts the saved log sink back now: a fixture whose sink writes into its own members calls
    // this in TearDown, before those members go.
    void RestoreLogSink() const { DebugLog::SetSink(mSink); }

    // The fresh data folder (FRESH_FOLDER only).
    const std::filesystem::path& DataFolder() const;

private:
    std::unique_ptr<TempDataDir> mFolder;
    std::optional<std::filesystem::path> mDataDir;
    std::optional<std::filesystem::path> mAssetDir;
    std::optional<std::string> mZone;
    std::optional<double> mFixedUnix;
    DebugLog::Sink mSink;
    bool mNVLogEnabled = false;
    std::optional<DeploymentSettings> mSettings; // none when the settings file cannot be read
    std::shared_ptr<const std::vector<loc_string>> mStrings;
    SystemLanguage mLanguage {};
    Theme mTheme {};
};

} // namespace nv::test
