/*
 * Checks how a scene component creates, steps and releases the one band driver. Loading a scene
 * builds a generator, whose driver comes from the factory set in SetUp and is a band that records
 * its calls. Stepping the frame loop then reaches the band's Update, and destroying the host or
 * quitting reaches its OnDestroy. The driver instance and the host are reached through static
 * calls, so each test ends with a quit.
 */
#include "band/NorvaneEditor.h"
#include "band/scene/BandSceneComponentTypes.h"
#include "band/scene/NorvaneGenerator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/layout/ComponentTypes.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nv {
namespace {

// A simulated band that counts how the host drives it.
class CountingBand : public NorvaneEditor {
public:
    // The counter belongs to the fixture, so it can be read without going through the driver, and
    // it must outlive each band that points to it.
    explicit CountingBand(int* destroys) : NorvaneEditor(7), mDestroys(destroys) { }
    void Update(float dt) override
    {
        steps.push_back(dt);
        NorvaneEditor::Update(dt);
    }
    void OnDestroy() override
    {
        ++*mDestroys;
        NorvaneEditor::OnDestroy();
    }
    std::vector<float> steps;

private:
    int* mDestroys;
};

class NorvaneGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before a scene is loaded, because the first generator asks for its driver during the
        // load.
        Norvane::SetFactory([this] {
            ++mCreates;
            return std::make_shared<CountingBand>(&mDestroys);
        });
        mLoop.Scenes().Register("A", [](GameObject& root) { root.AddChild("NorvaneGenerator").AddComponent<NorvaneGenerator>(); });
        mLoop.Scenes().Register("B", [](GameObject& root) { root.AddChild("SecondGenerator").AddComponent<NorvaneGenerator>(); });
        // A scene without a generator, used to unload the previous one with nothing taking its
        // place.
        mLoop.Scenes().Register("Empty", [](GameObject&) { });
    }
    // Runs before the fixture's members are destroyed, so the counter that OnDestroy raises still
    // exists.
    void TearDown() override { NorvaneGenerator::OnApplicationQuit(); }

    // The cast holds because the factory makes nothing but CountingBand. An instance must already
    // exist, so load a scene first.
    CountingBand& Band() { return static_cast<CountingBand&>(*Norvane::GetInstance()); }

    test::ProcessState mState;
    FrameLoop mLoop;
    int mCreates = 0;
    int mDestroys = 0;
};

TEST_F(NorvaneGeneratorTest, FirstCreatesTheDriverAndStepsItWithTheFrameTime)
{
    mLoop.Scenes().LoadSceneNow("A");
    ASSERT_EQ(mCreates, 1);
    NorvaneGenerator* host = NorvaneGenerator::GetHost();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsHost());
    EXPECT_EQ(host->GetDriver(), Norvane::GetInstance());
    // Create does not start the driver; the connection controller does.
    EXPECT_EQ(Band().GetState(), Norvane::STATE::PRE_INIT);

    mLoop.Step(0.25f);
    mLoop.Step(0.5f);
    // Exact comparison works here because 0.25 and 0.5 have exact float values.
    EXPECT_EQ(Band().steps, (std::vector<float> { 0.25f, 0.5f }));
}

TEST_F(NorvaneGeneratorTest, SurvivesSceneLoadsAndASecondGeneratorDoesNothing)
{
    mLoop.Scenes().LoadSceneNow("A");
    NorvaneGenerator* host = NorvaneGenerator::GetHost();
    // Loading B replaces scene A, but the first host lives on in the persistent scene, where it is
    // looked up below.
    mLoop.Scenes().LoadSceneNow("B");
    mLoop.Step(0.1f);

    EXPECT_EQ(mCreates, 1);
    EXPECT_EQ(NorvaneGenerator::GetHost(), host);
    EXPECT_NE(mLoop.Scenes().PersistentScene().FindAny("NorvaneGenerator"), nullptr);
    auto* second = mLoop.Scenes().FindAny("SecondGenerator")->GetComponent<NorvaneGenerator>();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsHost());
    EXPECT_EQ(second->GetDriver(), host->GetDriver()) << "the later scene's controller reaches the one driver";
    // Stepped once, by the host only.
    EXPECT_EQ(Band().steps.size(), 1u);
    // Unloading the second one's scene releases nothing.
    mLoop.Scenes().LoadSceneNow("Empty");
    EXPECT_EQ(mDestroys, 0);
}

TEST_F(NorvaneGeneratorTest, ReleasesTheDriverWhenDestroyedAndAgainAtQuit)
{
    mLoop.Scenes().LoadSceneNow("A");
    auto driver = Norvane::GetInstance();
    NorvaneGenerator::GetHost()->Owner().Destroy();
    // A frame passes before the checks, so the test does not depend on Destroy taking effect at
    // once.
    mLoop.Step(0.1f);
    EXPECT_EQ(mDestroys, 1);
    EXPECT_EQ(NorvaneGenerator::GetHost(), nullptr);

    // The host is already gone, yet the first quit still releases the driver once more, taking the
    // count from 1 to 2. The driver's OnDestroy therefore has to accept a second call.
    NorvaneGenerator::OnApplicationQuit();
    EXPECT_EQ(mDestroys, 2);
    // Quitting twice does not release a third time.
    NorvaneGenerator::OnApplicationQuit();
    EXPECT_EQ(mDestroys, 2);
}

TEST_F(NorvaneGeneratorTest, IsRegisteredForLayouts)
{
    RegisterBandSceneComponentTypes();
    const auto* entry = ComponentTypes::Find("NorvaneGenerator");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->create);
    GameObject object("NorvaneGenerator");
    // The object belongs to no scene, so this checks creation by type name alone. Casting a
    // pointer gives null for a wrong type, which the expectation can report.
    Component& made = entry->create(object);
    EXPECT_NE(dynamic_cast<NorvaneGenerator*>(&made), nullptr);
}

} // namespace
} // namespace nv
