// Runs the norvane executable as a user would: headless with a screenshot, with scripts, and in
// a window under Xvfb when it is installed.

#include "platform/AppPaths.h"
#include "platform/display/DisplayFormat.h"
#include "platform/Clock.h"
#include "storage/savedata/SaveData.h"
#include "tests/app/norvane/ProcessRun.h"
#include "tests/support/TempDataDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

using nv::test::Outcome;
using nv::test::Quote;

// Each test has a temporary folder of its own, which holds the data folder, the script, the
// captured output and the pictures. The tests see the program only from outside, through its exit
// status, its output and the files it leaves.
class NorvaneProcessTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    // The prefix stands directly before the executable, so it can set environment variables or
    // name a wrapper such as xvfb-run, and must end in a space. The arguments reach the command
    // line as they are, so callers quote paths themselves.
    Outcome Norvane(const std::string& args, const std::string& prefix = "")
    {
        const fs::path log = dir / "output.txt";
        return nv::test::RunCaptured(prefix + Quote(NV_NORVANE_EXE) + " --data-dir " + Quote((dir / "data").string()) + " " + args, log);
    }

    // Every call writes the same script.txt, so a script has to be run before the next one is
    // made. The temporary stream closes at the end of its statement, so the text is on disk before
    // the program reads it.
    fs::path Script(const std::string& text)
    {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << text;
        return file;
    }

    const nv::test::TempDataDir mFolder;
    // Initialised from mFolder, so it must stay declared after it.
    const fs::path dir = mFolder.Path();
};

// Distinct colours in a sample of the picture: a blank or single-colour frame has one or two.
int DistinctColours(SDL_Surface* s)
{
    // Takes every third pixel in both directions, 180 * 320 = 57600 samples for a 540 x 960
    // picture. The list stops growing at 1000 colours, which bounds the linear search for each
    // sample.
    std::vector<uint32_t> seen;
    // The loaded picture may have another pixel layout; after the conversion a pixel is four
    // bytes, which the offset x * 4 relies on. The copy is freed here, while the caller keeps its
    // own surface.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    for (int y = 0; y < rgba->h; y += 3)
        for (int x = 0; x < rgba->w; x += 3) {
            uint32_t p;
            // Rows are found through the pitch because they may be padded, and memcpy reads the
            // pixel without an alignment or aliasing problem.
            std::memcpy(&p, static_cast<unsigned char*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
            if (std::find(seen.begin(), seen.end(), p) == seen.end() && seen.size() < 1000)
                seen.push_back(p);
        }
    SDL_FreeSurface(rgba);
    return static_cast<int>(seen.size());
}

TEST_F(NorvaneProcessTest, HeadlessRunWritesAPhoneSizedScreenshot)
{
    const fs::path shot = dir / "out.png";
    const Outcome o = Norvane("--headless --scene Gallery --frames 60 --screenshot " + Quote(shot.string()));
    // Stops here with the program's output when the run failed, since a missing picture would say
    // less about the cause.
    ASSERT_EQ(o.status, 0) << o.output;
    SDL_Surface* picture = IMG_Load(shot.string().c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    // Text, rings and cards give many shades; an empty frame would not.
    EXPECT_GT(DistinctColours(picture), 50);
    SDL_FreeSurface(picture);
}

TEST_F(NorvaneProcessTest, FrameStatsPrintOneLineAtExit)
{
    const Outcome o = Norvane("--headless --scene Gallery --frames 12 --frame-stats");
    ASSERT_EQ(o.status, 0) << o.output;
    const size_t at = o.output.find("frame-stats: 12 frames, ");
    ASSERT_NE(at, std::string::npos) << o.output;
    // Cuts the line out so that the checks below cannot match text elsewhere in the output.
    // Without a newline the length is still larger than the rest, and substr stops at the end.
    const std::string line = o.output.substr(at, o.output.find('\n', at) - at);
    EXPECT_NE(line.find(" over 16.7 ms, "), std::string::npos) << line;
    EXPECT_NE(line.find(" over 8.3 ms, median "), std::string::npos) << line;
    EXPECT_NE(line.find(" ms, p99 "), std::string::npos) << line;
    EXPECT_NE(line.find(" ms, max "), std::string::npos) << line;
    // Without the flag nothing is printed.
    EXPECT_EQ(Norvane("--headless --scene Gallery --frames 2").output.find("frame-stats:"), std::string::npos);
}

// Gives no --scene, so the normal start path has to work headless on an empty data folder. Only
// the size is checked, not what the picture shows.
TEST_F(NorvaneProcessTest, StartsTheApplicationByDefault)
{
    const fs::path shot = dir / "start.png";
    const Outcome o = Norvane("--headless --frames 30 --screenshot " + Quote(shot.string()));
    ASSERT_EQ(o.status, 0) << o.output;
    SDL_Surface* picture = IMG_Load(shot.string().c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    SDL_FreeSurface(picture);
}

TEST_F(NorvaneProcessTest, ScriptDrivesTheGallery)
{
    const fs::path shot = dir / "dialog.png";
    // A failed expectation ends the program with a non-zero status, so the status check below
    // covers every line of the script. The save count must stay at 2 after the click under the
    // open dialog, and the back key must close the dialog as a cancel. The expected texts are
    // Japanese, which is why the run passes --lang ja.
    const fs::path script = Script("# open and cancel the dialog, save twice\n"
                                   "frames 2\n"
                                   "click SaveButton\n"
                                   "click SaveButton\n"
                                   "expect-text StatusText 保存しました（2回目）\n"
                                   "expect-inactive ConfirmDialog\n"
                                   "click OpenDialogButton\n"
                                   "expect-active ConfirmDialog\n"
                                   "click SaveButton\n" // covered by the dialog
                                   "expect-text StatusText 保存しました（2回目）\n"
                                   "screenshot "
        + shot.string()
        + "\n"
          "back\n"
          "expect-inactive ConfirmDialog\n"
          "expect-text DialogResultText ログアウトを取り消しました\n"
          "quit\n");
    const Outcome o = Norvane("--headless --lang ja --scene Gallery --script " + Quote(script.string()));
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(fs::exists(shot));
}

// The development scenes take the language like the application.
TEST_F(NorvaneProcessTest, DevelopmentScenesTakeTheLanguage)
{
    const struct {
        const char* lang;
        const char* scene;
        const char* script;
    } cases[] = {
        { "en", "Gallery", "frames 2\nexpect-text HeaderTitle Gallery\nclick SaveButton\nexpect-text StatusText Saved (1)\nquit\n" },
        { "th", "Gallery", "frames 2\nexpect-text HeaderTitle แกลเลอรี\nquit\n" },
        { "fr", "ChartGallery", "frames 2\nexpect-text HeaderTitle Graphiques\nexpect-text StepCard/Title Pas\nquit\n" },
        { "ko", "Widgets", "frames 2\nexpect-text TitleText 입력 위젯\nclick ListRow_1\nexpect-text ListStatusText 항목 2 선택함\nquit\n" },
        { "ja", "Widgets", "frames 2\nexpect-text TitleText 入力ウィジェット\nquit\n" },
    };
    // The trace names the language and scene of a failing case. Each run has ended before the next
    // pass overwrites the script file.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.scene);
        const Outcome o = Norvane(std::string("--headless --lang ") + c.lang + " --scene " + c.scene + " --script " + Quote(Script(c.script).string()));
        EXPECT_EQ(o.status, 0) << o.output;
    }
}

TEST_F(NorvaneProcessTest, FailingScriptExitsWithOneAndNamesTheLine)
{
    // The failing command is on the second line, and the message must give the script's path, the
    // line counted from 1, the command itself and the reason.
    const fs::path script = Script("frames 1\nexpect-text StatusText 違う\n");
    const Outcome o = Norvane("--headless --scene Gallery --script " + Quote(script.string()));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find(script.string() + ":2: expect-text StatusText 違う: the text is"), std::string::npos) << o.output;

    const Outcome unknown = Norvane("--headless --scene Gallery --script " + Quote(Script("click NoSuchButton\n").string()));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find(":1: click NoSuchButton: no object matches"), std::string::npos) << unknown.output;

    // A misspelt command is reported as a parse error with its own line number, but ends with the
    // same status 1 as a failed expectation.
    const Outcome bad = Norvane("--headless --scene Gallery --script " + Quote(Script("frames 1\nclik SaveButton\n").string()));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.output.find(":2: cannot parse \"clik SaveButton\""), std::string::npos) << bad.output;
}

TEST_F(NorvaneProcessTest, CommandLineErrorsAndInformation)
{
    // Status 2 marks a command line that cannot be used, which keeps it apart from the 1 of a
    // failing script or a missing font.
    EXPECT_EQ(Norvane("--frames nine").status, 2);
    const Outcome scene = Norvane("--headless --scene Nowhere");
    EXPECT_EQ(scene.status, 2);
    EXPECT_NE(scene.output.find("unknown scene \"Nowhere\""), std::string::npos) << scene.output;
    // Besides the wrong name, the output must mention a scene that does exist.
    EXPECT_NE(scene.output.find("Gallery"), std::string::npos);
    const Outcome version = Norvane("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the start, so this asks whether the output begins
    // with the name.
    EXPECT_EQ(version.output.rfind("norvane ", 0), 0u) << version.output;
    EXPECT_NE(Norvane("--help").output.find("--screenshot FILE"), std::string::npos);
}

TEST_F(NorvaneProcessTest, MissingFontStopsWithThePackageToInstall)
{
    // A fontconfig that knows no fonts stands for a machine without the Noto packages.
    const fs::path conf = dir / "fonts.conf";
    // The file lists no font directory, so no font can be found. The cache directory lies in the
    // test's folder, which keeps the user's own font cache out of it.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><cachedir>"
                        << (dir / "fc-cache").string() << "</cachedir></fontconfig>\n";
    // The variable is set through the prefix and so applies to this one run, not to the test
    // process. The Japanese locale makes the missing Japanese font the one that is named.
    const Outcome o = Norvane("--headless --frames 1 --lang ja_JP.UTF-8", "FONTCONFIG_FILE=" + Quote(conf.string()) + " ");
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.output.find("the font \"Noto Sans CJK JP\" is not installed; install the Debian package fonts-noto-cjk"),
        std::string::npos)
        << o.output;
}

// Without a reachable display a window run stops at once, naming the display and --headless,
// instead of falling back to a driver that shows nothing and running on unseen.
TEST_F(NorvaneProcessTest, AWindowWithoutADisplayStopsAndPointsToHeadless)
{
    const struct {
        const char* environment;
        const char* named;
    } cases[] = {
        { "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", "neither DISPLAY nor WAYLAND_DISPLAY is set" },
        { "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:197 ", "DISPLAY=:197 cannot be reached" },
        { "env -u WAYLAND_DISPLAY DISPLAY=:197 SDL_VIDEODRIVER=offscreen ", "\"offscreen\" driver" },
    };
    for (const auto& c : cases) {
        const Outcome o = Norvane("--scene Gallery --frames 5", c.environment);
        EXPECT_EQ(o.status, 1) << c.environment << o.output;
        EXPECT_NE(o.output.find(c.named), std::string::npos) << c.environment << o.output;
        EXPECT_NE(o.output.find("use --headless"), std::string::npos) << c.environment << o.output;
    }
}

TEST_F(NorvaneProcessTest, OpensAWindowUnderXvfb)
{
    // The shell's command -v fails when the tool is absent; the test is then skipped, not failed.
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path shot = dir / "window.png";
#ifdef __SANITIZE_ADDRESS__
    // Mesa's software GL driver leaks and is unloaded with the display before the leak check,
    // so no suppression can name it; the headless runs keep the leak check of our own code.
    const std::string env = "env ASAN_OPTIONS=detect_leaks=0 ";
#else
    const std::string env;
#endif
    // Leaves out --headless so that a real window opens. The -a option picks a free display
    // number, so runs side by side do not collide, and the screen is tall enough for the 960 rows
    // of the window.
    const Outcome o = Norvane("--scene Gallery --frames 20 --screenshot " + Quote(shot.string()),
        env + "xvfb-run -a -s '-screen 0 1280x1024x24' ");
    ASSERT_EQ(o.status, 0) << o.output;
    SDL_Surface* picture = IMG_Load(shot.string().c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 540);
    EXPECT_EQ(picture->h, 960);
    EXPECT_GT(DistinctColours(picture), 50);
    SDL_FreeSurface(picture);
}

// A data folder past the first run, as a user who has set the application up leaves it: the
// policy accepted, the initial setting done, today's account reminder already shown, nothing sent
// to a server, and the stress check offered on the top screen.
void PrepareSetUpFolder(const fs::path& data)
{
    // The data folder and the loaded save data belong to the whole test process. The old folder is
    // remembered and put back at the end, and the save data is unloaded before each switch so that
    // values from one folder are not carried into the other.
    const fs::path before = nv::AppPaths::DataDir();
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(data);
    nv::SaveData::SetPrivacyPolicyEnd(true);
    nv::SaveData::SetInitialSetupEnd(true);
    nv::SaveData::SetAccountCheckTime(static_cast<int>(nv::Clock::UnixNow()));
    nv::SaveData::SetSendServer(false);
    nv::SaveData::SetStressCheck(true);
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(before);
}

// One stress check of 20 s on the simulated band, from the top screen's button through the length
// dialog, the measurement and the pie to the history; then the database is read with norvane-cli,
// and a second run shows that same check, date, time and score, on the history screen.
TEST_F(NorvaneProcessTest, StressCheckOnTheSimulatedBandIsStoredAndListed)
{
    // A folder the application did not make, open to others: what it writes there is still
    // for the owner alone.
    const fs::path data = dir / "data";
    fs::create_directories(data);
    fs::permissions(data, fs::perms(0755));
    PrepareSetUpFolder(data);
    const std::string band = "NORVANE_SIMULATED_BAND_SEED=1 ";
    const fs::path measure = Script("wait 1\n"
                                    "expect-active TopCtrl\n"
                                    "click DeviceConnectButton\n"
                                    "wait 3\n"
                                    "click BaseBandButtonPanel_0\n"
                                    "wait-until DeviceConnectButton inactive 60\n"
                                    "wait 1\n"
                                    "click StressCheckButton\n"
                                    "wait 1\n"
                                    "expect-active HeartBeatMeasurementCtrl\n"
                                    "click HeartBeatMeasurementCtrl/GraphCard_NVC_TOP_BG0/lengthButton\n"
                                    "wait 1\n"
                                    "expect-active ValueDialogCtrl\n"
                                    "# Down to the shortest length, then one step up.\n"
                                    "drag ValueDialogCtrl/Dialog/ValueFlickInput 0 910\n"
                                    "wait 1\n"
                                    "drag ValueDialogCtrl/Dialog/ValueFlickInput 0 -130\n"
                                    "wait 1\n"
                                    "click ValueDialogCtrl/Dialog/OKButton\n"
                                    "wait 1\n"
                                    "expect-text HeartBeatMeasurementCtrl/GraphCard_NVC_TOP_BG0/lengthText 20 sec\n"
                                    "click ShindanButton\n"
                                    "expect-text ShindanButton/measureButtonText Stop\n"
                                    "wait-until HeartBeatMeasurementCtrl/ResultArea/pieGraphController/stressCheckGo active 120\n"
                                    "expect-text ShindanButton/measureButtonText Close\n"
                                    "click HistoryButton\n"
                                    "wait 1\n"
                                    "expect-active StressCheckHistory\n"
                                    "expect-inactive StressCheckHistory/ListCard_NVC_TOP_BG0/NoDataText\n"
                                    "expect-active StressCheckHistory/ListCard_NVC_TOP_BG0/ScrollView/Content/HistoryDataPanel_0\n"
                                    "quit\n");
    const Outcome run = Norvane("--headless --lang en --script " + Quote(measure.string()), band);
    ASSERT_EQ(run.status, 0) << run.output;

    // The beats of the measurement, about one every two seconds over 20 s.
    std::ifstream beats(data / "LatestHeartBeatData.CSV", std::ios::binary);
    std::stringstream beatText;
    beatText << beats.rdbuf();
    const std::string text = beatText.str();
    EXPECT_GE(std::count(text.begin(), text.end(), '\r'), 8) << text;
    EXPECT_NE(text.find(" ,STATE_HEART_DETECT\n\r"), std::string::npos) << text;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600U) << entry.path();
    }
    EXPECT_GE(files, 4U) << "the preferences, both databases and the beat file";

    const std::string cli = Quote(NV_NORVANE_CLI_EXE) + " stress-history --data-dir " + Quote(data.string()) + " > "
        + Quote((dir / "history.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(cli.c_str()), 0);
    std::ifstream historyFile(dir / "history.txt");
    std::stringstream history;
    history << historyFile.rdbuf();
    const std::string listed = history.str();
    const std::regex line(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):\d\d (\d+\.\d)\n1 stress checks\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(listed, m, line)) << listed;
    const double score = std::stod(m[6]);
    EXPECT_GE(score, 25.0);
    EXPECT_LE(score, 100.0);

    const nv::DisplayFormat english("en");
    const nv::DateTime checked(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]));
    const fs::path look = Script("wait 1\n"
                                 "click StressCheckButton\n"
                                 "wait 1\n"
                                 "click HistoryButton\n"
                                 "wait 1\n"
                                 "expect-text StressCheckHistory/MonthBar_NVC_TOP_BG0/DateText "
        + english.YearMonth(checked.Year(), checked.Month())
        + "\n"
          "expect-text StressCheckHistory/ListCard_NVC_TOP_BG0/ScrollView/Content/HistoryDataPanel_0/TimeText "
        + english.MonthDayTime(checked)
        + "\n"
          "expect-text StressCheckHistory/ListCard_NVC_TOP_BG0/ScrollView/Content/HistoryDataPanel_0/StepText "
        + m[6].str()
        + "\nquit\n");
    const Outcome shown = Norvane("--headless --lang en --script " + Quote(look.string()), band);
    EXPECT_EQ(shown.status, 0) << shown.output;
}

// At rest the window's loop sleeps until input comes or something is due: over four quiet
// seconds on the top screen it steps far fewer frames than its 60 a second (240).
TEST_F(NorvaneProcessTest, AWindowAtRestSleepsInsteadOfSteppingFrames)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
#ifdef __SANITIZE_ADDRESS__
    const std::string env = "env ASAN_OPTIONS=detect_leaks=0 ";
#else
    const std::string env;
#endif
    PrepareSetUpFolder(dir / "data");
    // SDL ends the loop on SIGTERM as on a closed window, and the figures are printed.
    const Outcome o = Norvane("--frame-stats",
        env + "xvfb-run -a -s '-screen 0 1280x1024x24' timeout --preserve-status -s TERM 4 ");
    ASSERT_EQ(o.status, 0) << o.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(o.output, m, std::regex("frame-stats: ([0-9]+) frames"))) << o.output;
    EXPECT_LT(std::stoi(m[1].str()), 120) << o.output;
}

} // namespace

