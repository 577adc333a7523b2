#include "platform/services/UrlOpener.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override
    {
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
        EXPECT_FALSE(UrlOpener::IsOpenable(url)) << url;
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(UrlOpenerTest, FailedStartIsReported)
{
    UrlOpener::SetSpawner([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(UrlOpener::Open("https://example.org"));
}

} // namespace
} // namespace nv
