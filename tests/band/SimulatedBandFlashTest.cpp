// The simulated band's flash: its text form, and what the band remembers through real restarts
// of a process that uses it as the application does.

#include "band/SimulatedBandFlash.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nv {
namespace {

namespace fs = std::filesystem;

// The assertions that dereference a result are ASSERT ones, so a failed parse or an absent record
// ends the test instead of reading an empty optional. Custom, social, person and erase time are
// compared whole, while the wrist record is checked by its level and start minute.
TEST(SimulatedBandFlashTest, TheTextFormKeepsEveryRecordAndRefusesAnyOther)
{
    SimulatedBandFlash::Contents c;
    band::CustomSetting custom;
    custom.is24Hour = true;
    custom.isOpenStopWatch = band::EFunctionStatus::SUPPORT_CLOSE;
    c.customSetting = custom;
    band::NightTurnWristSetting wrist;
    wrist.level = 7;
    wrist.startTime->hour = 7;
    wrist.startTime->minute = 33;
    c.turnWrist = wrist;
    band::FunctionSocailMsgData social;
    social.other = band::EFunctionStatus::SUPPORT_OPEN;
    c.socialMsg = social;
    c.personInfo = SimulatedBandFlash::PersonInfo { true, 180, 70, 33, 12000 };
    c.erasedAt = DateTime(2026, 12, 31, 23, 59, 58);

    const auto back = SimulatedBandFlash::Parse(SimulatedBandFlash::Format(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->customSetting, c.customSetting);
    ASSERT_TRUE(back->turnWrist);
    EXPECT_EQ(back->turnWrist->level, 7);
    EXPECT_EQ(back->turnWrist->startTime->minute, 33);
    EXPECT_EQ(back->socialMsg, c.socialMsg);
    EXPECT_EQ(back->personInfo, c.personInfo);
    EXPECT_EQ(back->erasedAt, c.erasedAt);

    // Each bad text breaks the form in its own way. For example, a person record takes five
    // values, as in 1 180 70 33 12000, so a line with three is refused, and so is one whose fifth
    // value is the letter x.
    const std::string header = "norvane-simulated-band-flash 1\n";
    for (const std::string& bad : { std::string(), std::string("norvane-simulated-band-flash 2\n"),
             header + "person 1 180 70\n", header + "person 1 180 70 33 x\n", header + "social 9 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
             header + "screen 3\n", header + "erased -1\n" })
        EXPECT_FALSE(SimulatedBandFlash::Parse(bad)) << bad;
    // The header with no records is valid. This also shows that the texts above which begin with
    // it are refused for the line that follows it.
    EXPECT_TRUE(SimulatedBandFlash::Parse(header));
}

// Runs the probe as a child process for each step, so nothing in memory carries over and only the
// data folder links one run to the next.
class SimulatedBandRestartTest : public ::testing::Test, public test::ProcessState {
protected:
    SimulatedBandRestartTest() : ProcessState(DATA::FRESH_FOLDER) { }

    struct Run {
        int status;
        std::string output;
    };
    // The shell splits this line. The quotes keep a program or folder path with spaces in one
    // piece, while args stays unquoted so that "write 7 7 33" arrives as four arguments.
    std::string Command(const std::string& args) const
    {
        return std::string("'") + NV_BAND_PROBE_EXE + "' '" + DataFolder().string() + "' " + args;
    }
    Run Probe(const std::string& args) const
    {
        // A status of -1 means that the probe could not be started or did not exit normally, so it
        // cannot be mistaken for an exit code.
        Run r { -1, {} };
        FILE* pipe = ::popen(Command(args).c_str(), "r");
        if (!pipe)
            return r;
        char buffer[512];
        // Reads to the end of the output before closing, so the probe is not cut off while
        // printing. A line longer than the buffer arrives in pieces and is joined again here.
        while (std::fgets(buffer, sizeof buffer, pipe))
            r.output += buffer;
        // pclose gives a wait status, not the exit code, so the code has to be unpacked from it.
        const int rc = ::pclose(pipe);
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return r;
    }
};

TEST_F(SimulatedBandRestartTest, WhatIsWrittenReadsBackAfterARestartUntilAnErase)
{
    // What the probe prints when nothing has been stored. The same text is expected again after
    // the erase.
    const std::string fresh = "turn-wrist open=1 level=5 start=06:00 end=23:00\n"
                              "custom heart=0 find-phone=0\n"
                              "social phone=0 line=0\n"
                              "person none\n";
    EXPECT_EQ(Probe("read").output, fresh);

    ASSERT_EQ(Probe("write 7 7 33").status, 0);
    EXPECT_TRUE(fs::exists(DataFolder() / SimulatedBandFlash::FILE_NAME));
    // Only level 7 and start 07:33 come from the arguments; the probe itself fixes the end hour,
    // the switches and the person.
    EXPECT_EQ(Probe("read").output,
        "turn-wrist open=1 level=7 start=07:33 end=23:00\n"
        "custom heart=2 find-phone=2\n"
        "social phone=2 line=3\n"
        "person man=1 height=172 weight=65 age=40 steps=9000\n");

    ASSERT_EQ(Probe("erase").status, 0);
    EXPECT_EQ(Probe("read").output, fresh);
}

TEST_F(SimulatedBandRestartTest, TwoProcessesWritingAtOnceLoseNeitherChange)
{
    constexpr int WRITES = 200;
    // popen returns without waiting, so both probes are running before the first pclose waits for
    // one of them.
    FILE* wrist = ::popen(Command("turn-wrist " + std::to_string(WRITES)).c_str(), "r");
    FILE* person = ::popen(Command("person " + std::to_string(WRITES)).c_str(), "r");
    ASSERT_TRUE(wrist && person);
    EXPECT_EQ(::pclose(wrist), 0);
    EXPECT_EQ(::pclose(person), 0);

    // Each process changed its record in what the other had written: both last values are there.
    const Run read = Probe("read");
    // The text after each number pins it down: "steps=200" without the line end would also match
    // 2000.
    EXPECT_NE(read.output.find("level=" + std::to_string(WRITES) + " start=07:00"), std::string::npos) << read.output;
    EXPECT_NE(read.output.find("steps=" + std::to_string(WRITES) + "\n"), std::string::npos) << read.output;
    // No temporary file is left behind; the lock file stays.
    const std::string flash = SimulatedBandFlash::FILE_NAME;
    for (const auto& entry : fs::directory_iterator(DataFolder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with(flash + ".") && name != flash + ".lock") << name;
    }
}

} // namespace
} // namespace nv
