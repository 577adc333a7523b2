#include "engine/render/PixelJob.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace nv {
namespace {

using namespace std::chrono_literals;

std::vector<unsigned char> Solid(int width, int height, unsigned char value)
{
    return std::vector<unsigned char>(static_cast<size_t>(width) * height * 4, value);
}

unsigned char FirstByte(const Texture& texture) { return static_cast<const unsigned char*>(texture.Surface()->pixels)[0]; }

// Polls (the worker gives no signal of its own) until `done` or a generous limit.
template <class F>
bool Eventually(F done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

// Holds the worker in a job until released, so that later jobs wait in its queue.
class BusyWorker {
public:
    BusyWorker()
    {
        // The job keeps its own handle on the release: this may be gone once it has started.
        mTexture = Texture::Deferred(1, 1, [this, release = mRelease.get_future().share()] {
            mStarted.set_value();
            release.wait();
            return Solid(1, 1, 7);
        });
        EXPECT_EQ(mStarted.get_future().wait_for(5s), std::future_status::ready);
    }
    ~BusyWorker() { Release(); }
    void Release()
    {
        if (!mReleased.exchange(true))
            mRelease.set_value();
    }
    std::shared_ptr<Texture> mTexture;

private:
    std::promise<void> mStarted, mRelease;
    std::atomic<bool> mReleased = false;
};

TEST(PixelJobTest, PixelsAreMadeInTheBackgroundFromCreationOn)
{
    std::atomic<int> made = 0;
    std::thread::id maker;
    const auto texture = Texture::Deferred(2, 3, [&] {
        maker = std::this_thread::get_id();
        ++made;
        return Solid(2, 3, 9);
    });
    ASSERT_TRUE(Eventually([&] { return made == 1; })) << "never made without being asked";
    EXPECT_EQ(FirstByte(*texture), 9);
    EXPECT_NE(maker, std::this_thread::get_id());
    EXPECT_EQ(texture->Surface()->h, 3);
    EXPECT_EQ(made, 1);
}

TEST(PixelJobTest, FirstUseMakesThePixelsItselfWhenTheWorkerHasNotBegun)
{
    BusyWorker busy;
    std::thread::id maker;
    const auto texture = Texture::Deferred(1, 1, [&] {
        maker = std::this_thread::get_id();
        return Solid(1, 1, 3);
    });
    EXPECT_EQ(FirstByte(*texture), 3) << "waited behind the busy job instead";
    EXPECT_EQ(maker, std::this_thread::get_id());

    // The job the worker is on is waited for, not made twice.
    std::atomic<bool> taken = false;
    std::thread taker([&] {
        EXPECT_EQ(FirstByte(*busy.mTexture), 7);
        taken = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(taken);
    busy.Release();
    taker.join();
    EXPECT_TRUE(taken);
}

TEST(PixelJobTest, ATextureDroppedBeforeItsTurnIsNeverMade)
{
    std::atomic<int> made = 0;
    {
        BusyWorker busy;
        Texture::Deferred(1, 1, [&] {
            ++made;
            return Solid(1, 1, 0);
        });
    }
    // A job posted after it is done only once the dropped one had its turn.
    std::atomic<bool> later = false;
    const auto texture = Texture::Deferred(1, 1, [&] {
        later = true;
        return Solid(1, 1, 0);
    });
    ASSERT_TRUE(Eventually([&] { return later.load(); }));
    EXPECT_EQ(made, 0);
}

TEST(PixelJobTest, WhatMakingThrowsIsThrownByFirstUse)
{
    const auto onWorker = Texture::Deferred(1, 1, []() -> std::vector<unsigned char> { throw std::runtime_error("no shape"); });
    std::this_thread::sleep_for(20ms);
    EXPECT_THROW(onWorker->Surface(), std::runtime_error);
    BusyWorker busy;
    const auto here = Texture::Deferred(1, 1, []() -> std::vector<unsigned char> { throw std::runtime_error("no shape"); });
    EXPECT_THROW(here->Surface(), std::runtime_error);
}

TEST(PixelJobTest, OnFirstUseNothingIsMadeUntilAsked)
{
    PixelWorker::SetMode(PixelWorker::MODE::ON_FIRST_USE);
    std::atomic<int> made = 0;
    const auto texture = Texture::Deferred(1, 1, [&] {
        ++made;
        return Solid(1, 1, 5);
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(FirstByte(*texture), 5);
    EXPECT_EQ(made, 1);
    PixelWorker::SetMode(PixelWorker::MODE::BACKGROUND);
}

// Exit with one job running on the worker and more waiting: the worker is stopped and joined, the
// waiting ones dropped, nothing left running (the sanitizer suite's leak check runs this too).
TEST(PixelJobDeathTest, ExitWithJobsUnderWayEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::shared_ptr<Texture>> textures;
            for (int i = 0; i < 20; ++i)
                textures.push_back(Texture::Deferred(64, 64, [] {
                    std::this_thread::sleep_for(5ms);
                    return Solid(64, 64, 1);
                }));
            std::this_thread::sleep_for(12ms);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace nv
