#pragma once

#include "storage/NorvaneDB.h"
#include "tests/storage/FaithfulBand.h"
#include "tests/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nv::test {

// "ok" from SQLite's own check of the whole file, or what it found.
inline std::string IntegrityCheck(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    // The real VFS by name, whatever a test installed as the default.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, "unix") != SQLITE_OK) {
        std::string error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return error;
    }
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            text += (text.empty() ? "" : "; ") + std::string(values[0] ? values[0] : "NULL");
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

inline std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Permission checks hold for this thread even when the tests run as root: the capabilities that
// pass over file modes are dropped from the effective set while it lives.
class FileModesEnforced {
public:
    FileModesEnforced()
    {
        if (syscall(SYS_capget, &mHeader, mSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { mSaved[0], mSaved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        mDropped = syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    ~FileModesEnforced()
    {
        if (mDropped)
            syscall(SYS_capset, &mHeader, mSaved);
    }
    FileModesEnforced(const FileModesEnforced&) = delete;
    FileModesEnforced& operator=(const FileModesEnforced&) = delete;

private:
    __user_cap_header_struct mHeader { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct mSaved[2] {};
    bool mDropped = false;
};

// A store on a real file in a fresh data folder, loaded from a band that answers faithfully.
class BandLoadFixture : public StorageFixture {
protected:
    static constexpr float DT = 1.0f / 60;
    static constexpr int MAX_FRAMES = 2000;

    void SetUp() override
    {
        StorageFixture::SetUp();
        mBand = std::make_shared<FaithfulBand>();
        Connect();
    }

    std::filesystem::path File() const { return DataDir() / NorvaneDB::DB_NAME; }

    void Connect() { test::ConnectBand(*mBand, DT); }

    // Runs one load to its end, taking every fault the store reports on the way.
    void RunLoad(NorvaneDB& db)
    {
        db.LoadFromBand();
        TakeFaults(db);
        for (int frame = 0; frame < MAX_FRAMES && !db.IsLoadEnd(); ++frame) {
            mBand->Update(DT);
            db.Update();
            TakeFaults(db);
        }
        ASSERT_TRUE(db.IsLoadEnd());
    }

    void TakeFaults(NorvaneDB& db)
    {
        while (auto fault = db.TakeFault())
            mFaults.push_back(*fault);
    }

    // Every slot of the five days once, with its own values, and one sleep record a night.
    void ExpectFiveDaysWhole(NorvaneDB& db)
    {
        for (int i = 0; i < NorvaneDB::LOAD_DAY_NUM; ++i) {
            const DateTime day = Clock::Today().AddDays(-i);
            const auto rows = db.GetOriginData(day.Year(), day.Month(), day.Day());
            ASSERT_EQ(rows.size(), 288u) << day.ToString();
            for (size_t k = 0; k < rows.size(); ++k) {
                ASSERT_EQ(rows[k].mDateTime, day.AddMinutes(5.0 * static_cast<double>(k))) << day.ToString();
                ASSERT_EQ(rows[k].mStepValue, SlotStep(rows[k].mDateTime));
            }
            ASSERT_EQ(db.GetSleepData(day.Year(), day.Month(), day.Day()).size(), 1u) << day.ToString();
        }
        EXPECT_EQ(Count(db, "SELECT COUNT(*) AS N FROM ORIGIN_DATA"), 5 * 288);
        EXPECT_EQ(Count(db, "SELECT COUNT(*) AS N FROM SLEEP_DATA"), 5);
    }

    static int64_t Count(NorvaneDB& db, const std::string& sql)
    {
        auto table = db.GetDatabase()->ExecuteQuery(sql);
        return table && !table->Rows.empty() ? table->Rows.front().AsInt64("N").value_or(-1) : -1;
    }

    std::shared_ptr<FaithfulBand> mBand;
    std::vector<StoreFault> mFaults;
};

} // namespace nv::test
