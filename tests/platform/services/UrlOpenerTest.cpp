/*
 * Checks which addresses UrlOpener hands to xdg-open and what it reports when the opener fails to
 * start, fails later or is switched off. The fixture swaps the spawner for one that records each
 * argument list in calls and claims success, so a refused address shows as an empty or unchanged
 * calls. Only the last test takes that recorder out and runs real scripts named xdg-open, found
 * through PATH. Spawner, browser switch, asset folder and PATH belong to the whole process, so
 * what a test changes has to be put back for the next one.
 */
#include "platform/services/UrlOpener.h"

#include "platform/AppPaths.h"
#include "tests/support/TempDataDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

namespace nv {
namespace {

class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The recorder captures this, so it must not outlive the fixture; TearDown puts the former
        // spawner back, which gtest also runs after a failed ASSERT.
        mPrevious = UrlOpener::SetSpawner([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
    }
    void TearDown() override { UrlOpener::SetSpawner(mPrevious); }

    std::vector<std::vector<std::string>> calls;

private:
    UrlOpener::Spawner mPrevious;
};

TEST_F(UrlOpenerTest, WebAddressesGoToXdgOpenAsOneArgument)
{
    // The characters ?, &, ; and $( ) mean something to a shell. The address has to arrive
    // unchanged as the single second argument.
    const char* url = "https://example.org/guide?v=1&lang=ja;$(reboot)";
    EXPECT_TRUE(UrlOpener::Open(url));
    EXPECT_TRUE(UrlOpener::Open("HTTP://example.org"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<std::string> { "xdg-open", url }));
    EXPECT_EQ(calls[1], (std::vector<std::string> { "xdg-open", "HTTP://example.org" }));
}

TEST_F(UrlOpenerTest, OtherAddressesAreRefused)
{
    for (const char* url : { "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "mailto:a@b.c", "",
             "https://", "http:///path", "https://exa mple.org", "https://example.org/\n--help", "-https://x",
             "httpx://example.org", " https://example.org" }) {
        // The recorder returns true, so a false from Open can only come from the check of the
        // address, not from a failed start.
        EXPECT_FALSE(UrlOpener::IsOpenable(url)) << url;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
    }
    EXPECT_TRUE(calls.empty());
}

// The shipped guides are pages among the assets: a file: address is opened only when it names a
// file inside the asset folder, after links and ".." are resolved.
TEST_F(UrlOpenerTest, FileAddressesOnlyForPagesInsideTheAssetFolder)
{
    test::TempDataDir root;
    const auto saved = AppPaths::AssetDirSetting();
    std::filesystem::create_directories(root / "assets/guides/english");
    std::ofstream(root / "assets/guides/english/pairing guide.html") << "<p>guide</p>";
    std::ofstream(root / "outside.html") << "<p>outside</p>";
    std::filesystem::create_symlink(root / "outside.html", root / "assets/link.html");
    AppPaths::SetAssetDir(root / "assets");

    // The space has to become %20 in the address, and the check has to decode it again to find the
    // file; xdg-open gets the encoded form.
    const std::string page = UrlOpener::FileUrl(root / "assets/guides/english/pairing guide.html");
    EXPECT_NE(page.find("pairing%20guide.html"), std::string::npos) << page;
    EXPECT_TRUE(UrlOpener::Open(page));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string> { "xdg-open", page }));

    const std::string base = UrlOpener::FileUrl(root / "assets");
    // In order: a page outside, the same page through ".." and through a link, a folder, an absent
    // file, an encoded NUL, a cut-off escape, a host in place of the path's start, and a system
    // file.
    for (const std::string& url : { UrlOpener::FileUrl(root / "outside.html"), base + "/../outside.html",
             base + "/link.html", base + "/guides/english", base + "/guides/english/absent.html",
             base + "/guides/english/pairing%00guide.html", base + "/guides/english/pairing%2", std::string("file://guides/x.html"),
             std::string("file:///etc/passwd") }) {
        EXPECT_FALSE(UrlOpener::IsOpenable(url)) << url;
    }
    EXPECT_EQ(calls.size(), 1u);
    AppPaths::RestoreAssetDir(saved);
}

TEST_F(UrlOpenerTest, FailedStartIsReported)
{
    UrlOpener::SetSpawner([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(UrlOpener::Open("https://example.org"));
}

TEST_F(UrlOpenerTest, WithTheBrowserOffTheAddressIsOnlyLogged)
{
    UrlOpener::SetBrowserEnabled(false);
    // A switched-off browser still counts as opened, but the refusal of other schemes stays in
    // force.
    EXPECT_TRUE(UrlOpener::Open("https://example.org/guide"));
    EXPECT_FALSE(UrlOpener::Open("javascript:alert(1)"));
    UrlOpener::SetBrowserEnabled(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(UrlOpener::Open("https://example.org/guide"));
    EXPECT_EQ(calls.size(), 1u);
}

// xdg-open starts at once and only later exits with a failure when it finds no browser.
TEST_F(UrlOpenerTest, AnOpenerThatExitsWithAFailureIsReportedOnce)
{
    test::TempDataDir bin;
    // Copied into a string, because setenv below may invalidate the pointer that getenv returned.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Each opener in a folder of its own, first in the search path: the shell that runs one
    // reads its file by name after it started.
    const auto useOpener = [&](const char* folder, const char* status) {
        std::filesystem::create_directories(bin / folder);
        const std::filesystem::path file = bin / folder / "xdg-open";
        std::ofstream(file) << "#!/bin/sh\nexit " << status << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        setenv("PATH", ((bin / folder).string() + ":" + savedPath).c_str(), 1);
    };
    const auto failures = [] {
        std::vector<std::string> failed;
        // Asks about once a millisecond, up to 10000 times, so a report that never comes ends in a
        // failed comparison and not in a hang.
        for (int i = 0; i < 10000 && failed.empty(); ++i) {
            failed = UrlOpener::TakeFailures();
            usleep(1000);
        }
        return failed;
    };
    UrlOpener::SetSpawner({});
    useOpener("missing-browser", "3");
    ASSERT_TRUE(UrlOpener::Open("https://example.org/a"));
    EXPECT_EQ(failures(), (std::vector<std::string> { "https://example.org/a" }));
    EXPECT_TRUE(UrlOpener::TakeFailures().empty());

    // One that succeeds is no failure.
    useOpener("browser", "0");
    ASSERT_TRUE(UrlOpener::Open("https://example.org/b"));
    useOpener("failed-browser", "4");
    ASSERT_TRUE(UrlOpener::Open("https://example.org/c"));
    // Waiting on /b alone would use up the whole limit to show that nothing comes, so /c, which
    // exits with 4, ends the wait.
    EXPECT_EQ(failures(), (std::vector<std::string> { "https://example.org/c" }));
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
} // namespace nv
