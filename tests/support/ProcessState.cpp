/*
 * Saves process-wide settings when constructed and puts them back when destroyed, so that a test
 * can change them freely. Folders, time zone, clock, log, language and theme are covered, while
 * loaded preferences and the band instance are dropped rather than restored. On request the object
 * also owns a temporary data folder that lasts as long as it does.
 */
#include "tests/support/ProcessState.h"

#include "band/NVLog.h"
#include "band/Norvane.h"
#include "engine/layout/Theme.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/services/AppLanguage.h"
#include "storage/savedata/SaveData.h"
#include "ui/localization/StringTable.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace nv::test {

ProcessState::ProcessState(DATA data)
{
    mDataDir = AppPaths::DataDirSetting();
    mAssetDir = AppPaths::AssetDirSetting();
    // getenv returns null when TZ is not set. mZone then stays empty and the destructor unsets TZ
    // instead of setting it to an empty string.
    if (const char* tz = std::getenv("TZ"))
        mZone = tz;
    if (Clock::IsFixed())
        mFixedUnix = Clock::UnixNow();
    // SetSink hands back the sink it replaces; put it straight back.
    mSink = DebugLog::SetSink({});
    DebugLog::SetSink(mSink);
    mNVLogEnabled = NVLog::IsEnabled;
    try {
        mSettings = DeploymentSettings::Get();
    } catch (const std::exception&) {
        // A test without the asset folder; there are no settings to give back.
    }
    mStrings = StringTable::Rows();
    mLanguage = StringTable::Language();
    mTheme = CurrentTheme::Get();
    // Preferences loaded by an earlier test belong to its folder.
    SaveData::Unload();
    if (data == DATA::FRESH_FOLDER)
        mFolder = std::make_unique<TempDataDir>(TempDataDir::MODE::USE_AS_DATA_DIR);
}

ProcessState::~ProcessState()
{
    // The factory is cleared before the instance is released.
    Norvane::SetFactory({});
    Norvane::ReleaseInstance();
    SaveData::Unload();
    AppLanguage::SetOverride("");
    StringTable::SetRows(mStrings);
    StringTable::SetLanguage(mLanguage);
    CurrentTheme::Set(mTheme);
    if (mSettings)
        DeploymentSettings::Override(*mSettings);
    NVLog::IsEnabled = mNVLogEnabled;
    DebugLog::SetSink(mSink);
    // The fixed time was kept as Unix time, which does not depend on the zone, so it can go back
    // before TZ does.
    if (mFixedUnix)
        Clock::SetUnix(*mFixedUnix);
    else
        Clock::UseSystem();
    if (mZone)
        setenv("TZ", mZone->c_str(), 1);
    else
        unsetenv("TZ");
    TimeZone::Reload();
    AppPaths::RestoreAssetDir(mAssetDir);
    AppPaths::RestoreDataDir(mDataDir);
    // Deleted last, once the data folder setting points back to the old place.
    mFolder.reset();
}

const std::filesystem::path& ProcessState::DataFolder() const
{
    // Only DATA::FRESH_FOLDER makes a folder; otherwise this throws.
    if (!mFolder)
        throw std::logic_error("ProcessState made without a data folder");
    return mFolder->Path();
}

void ProcessState::SetZone(const char* zone)
{
    setenv("TZ", zone, 1);
    TimeZone::Reload();
}

void ProcessState::FixClock(const char* zone, DateTime local)
{
    SetZone(zone);
    Clock::SetLocal(local);
}

} // namespace nv::test
