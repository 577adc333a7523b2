#pragma once

#include "band/NVLog.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "storage/savedata/SaveData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace nv::test {

// Test name of a zone parameter ("Asia/Tokyo" -> "Asia_Tokyo").
inline std::string ZoneName(const ::testing::TestParamInfo<const char*>& p)
{
    std::string name = p.param;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// A fresh data folder per test (the preferences file included), a fixed zone and wall clock,
// and the log lines written meanwhile. Everything is given back afterwards.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(DataDir());
        AppPaths::SetDataDir(DataDir());
        SetZone("UTC");
        Clock::SetLocal(DateTime(2024, 7, 1, 10, 7, 0));
        NVLog::IsEnabled = true;
    }

    static void SetZone(const char* zone) { ProcessState::SetZone(zone); }

    std::filesystem::path DataDir() const { return TempDir() / "data"; }
    // The test's own folder; the data folder is in it, and a test may put other files beside.
    std::filesystem::path TempDir() const { return mState.DataFolder(); }

    bool Logged(LogLevel level, std::string_view text) { return mLog.Contains(level, text); }
    int CountLogged(std::string_view text) { return mLog.Count(text); }
    void ClearLog() { mLog.Clear(); }

    // Runs SQL on a file directly, outside the access layer (to lay out old or odd files).
    static void RawExec(const std::filesystem::path& file, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

private:
    // The folder goes last, after the preferences are unloaded and the folders given back.
    ProcessState mState { ProcessState::DATA::FRESH_FOLDER };
    LogCapture mLog;
};

} // namespace nv::test
