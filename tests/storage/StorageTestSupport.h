#pragma once

#include "band/NVLog.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "storage/savedata/SaveData.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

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
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        mDir = std::filesystem::temp_directory_path() / ("nv-storage-" + std::to_string(::getpid())) / name;
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir / "data");
        SaveData::Unload();
        AppPaths::SetDataDir(mDir / "data");
        if (const char* tz = std::getenv("TZ"))
            mOldZone = tz;
        SetZone("UTC");
        Clock::SetLocal(DateTime(2024, 7, 1, 10, 7, 0));
        mOldSink = DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            std::lock_guard lock(mLogMutex);
            mLog.push_back({ level, std::string(line) });
        });
        NVLog::IsEnabled = true;
    }

    void TearDown() override
    {
        NVLog::IsEnabled = false;
        DebugLog::SetSink(mOldSink);
        SaveData::Unload();
        Clock::UseSystem();
        if (mOldZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", mOldZone.c_str(), 1);
        TimeZone::Reload();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
        std::filesystem::remove(mDir.parent_path(), ec); // only once it is empty
    }

    static void SetZone(const char* zone)
    {
        setenv("TZ", zone, 1);
        TimeZone::Reload();
    }

    std::filesystem::path DataDir() const { return mDir / "data"; }
    std::filesystem::path TempDir() const { return mDir; }

    bool Logged(LogLevel level, std::string_view text)
    {
        std::lock_guard lock(mLogMutex);
        for (const auto& [l, line] : mLog)
            if (l == level && line.find(text) != std::string::npos)
                return true;
        return false;
    }
    int CountLogged(std::string_view text)
    {
        std::lock_guard lock(mLogMutex);
        int n = 0;
        for (const auto& entry : mLog)
            if (entry.second.find(text) != std::string::npos)
                ++n;
        return n;
    }
    void ClearLog()
    {
        std::lock_guard lock(mLogMutex);
        mLog.clear();
    }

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
    std::filesystem::path mDir;
    std::string mOldZone;
    DebugLog::Sink mOldSink;
    std::mutex mLogMutex;
    std::vector<std::pair<LogLevel, std::string>> mLog;
};

} // namespace nv::test
