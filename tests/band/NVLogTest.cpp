#include "band/NVLog.h"
#include "platform/DebugLog.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nv {
namespace {

class NVLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DebugLog::SetSink([this](LogLevel level, std::string_view line) { mLines.emplace_back(level, std::string(line)); });
    }
    // The sink writes into mLines, which goes before the saved state is given back.
    void TearDown() override { mState.RestoreLogSink(); }

    test::ProcessState mState;
    std::vector<std::pair<LogLevel, std::string>> mLines;
};

TEST_F(NVLogTest, OffAtStart) { EXPECT_FALSE(NVLog::IsEnabled); }

TEST_F(NVLogTest, OffWritesOnlyErrorsWithAnyArguments)
{
    NVLog::IsEnabled = false;
    NVLog::D("plain");
    NVLog::W("plain {0}");
    NVLog::E("");
    NVLog::D("{0} {1}", 1, "two");
    NVLog::W("{0:00}", 3.5);
    NVLog::E("{0}", true);
    // A bad format string is not even looked at while off.
    NVLog::D("{3}", 1);
    // Something failed: the application's log hears of it whether or not debugging is on.
    EXPECT_EQ(mLines, (std::vector<std::pair<LogLevel, std::string>> { { LogLevel::ERROR, "" }, { LogLevel::ERROR, "True" } }));
}

TEST_F(NVLogTest, OnWritesAtEachSeverity)
{
    NVLog::IsEnabled = true;
    NVLog::D("debug");
    NVLog::W("warn {0}", 2);
    NVLog::E("{0}/{1:00}", "err", 7);
    // A message without arguments is written as it stands, braces included.
    NVLog::D("{literal}");
    ASSERT_EQ(mLines.size(), 4u);
    EXPECT_EQ(mLines[0], std::make_pair(LogLevel::DEBUG, std::string("debug")));
    EXPECT_EQ(mLines[1], std::make_pair(LogLevel::WARNING, std::string("warn 2")));
    EXPECT_EQ(mLines[2], std::make_pair(LogLevel::ERROR, std::string("err/07")));
    EXPECT_EQ(mLines[3].second, "{literal}");
}

TEST_F(NVLogTest, BadFormatIsLoggedNotThrown)
{
    NVLog::IsEnabled = true;
    EXPECT_NO_THROW(NVLog::W("missing {1}", 1));
    ASSERT_EQ(mLines.size(), 1u);
    EXPECT_EQ(mLines[0].first, LogLevel::WARNING);
    EXPECT_EQ(mLines[0].second.rfind("missing {1}", 0), 0u);
}

} // namespace
} // namespace nv
