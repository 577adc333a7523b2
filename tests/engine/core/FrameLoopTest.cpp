/*
 * Checks how the frame loop steps components, keeps time, changes scenes and deals with
 * exceptions. Errors thrown by OnEnable, Start or Update are logged and the loop goes on, whereas
 * one from a scene builder or from Awake makes the load fail and reaches the caller. A load
 * requested during a frame waits for its end, and the new scene's Start and Update come in the
 * next frame. Journals and counters record which calls arrived and in what order.
 */
#include "Recorder.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nv::test {
namespace {

    struct Thrower : ComponentT<Thrower> {
        int updates = 0;
        void Update(float) override
        {
            // Counting before the throw shows that the component is called again after it has
            // failed.
            ++updates;
            throw std::runtime_error("boom");
        }
    };

    struct Counter : ComponentT<Counter> {
        int updates = 0;
        float lastDt = 0;
        void Update(float dt) override
        {
            ++updates;
            lastDt = dt;
        }
    };

    TEST(FrameLoopTest, ExceptionInAStepIsLoggedWithThePathAndTheLoopGoesOn)
    {
        LogCapture log;
        LoopFixture f;
        Thrower* thrower = nullptr;
        Counter* after = nullptr;
        f.Load([&](GameObject& root) {
            thrower = &root.AddChild("Canvas").AddChild("Broken").AddComponent<Thrower>();
            // This object comes after the failing one in the tree, so its count shows that the
            // same frame carried on past the exception.
            after = &root.AddChild("After").AddComponent<Counter>();
        });
        f.loop.Step(0.1f);
        f.loop.Step(0.1f);
        EXPECT_EQ(thrower->updates, 2);
        EXPECT_EQ(after->updates, 2);
        const std::vector<std::string> errors = log.Lines(LogLevel::ERROR);
        // One line for each of the two steps: a repeated failure is logged again, and the
        // component is not switched off.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("Update"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Thrower"), std::string::npos) << errors[0];
        // The path starts below the scene root, so the root's own name is not in it.
        EXPECT_NE(errors[0].find("\"Canvas/Broken\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
    }

    TEST(FrameLoopTest, ExceptionInStartOrOnEnableIsLoggedToo)
    {
        struct BadStart : ComponentT<BadStart> {
            int updates = 0;
            void Start() override { throw std::runtime_error("no start"); }
            void OnEnable() override { throw std::runtime_error("no enable"); }
            void Update(float) override { ++updates; }
        };
        // The capture has to exist before the load, since OnEnable already throws there; Start
        // follows in the first step, which gives the order of the two errors.
        LogCapture log;
        LoopFixture f;
        BadStart* c = nullptr;
        f.Load([&](GameObject& root) { c = &root.AddChild("X").AddComponent<BadStart>(); });
        f.loop.Step(0.1f);
        EXPECT_EQ(c->updates, 1) << "a failed Start still counts as started";
        const std::vector<std::string> errors = log.Lines(LogLevel::ERROR);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("OnEnable"), std::string::npos);
        EXPECT_NE(errors[1].find("Start"), std::string::npos);
    }

    TEST(FrameLoopTest, CountsFramesAndScaledTime)
    {
        LoopFixture f;
        Counter* c = nullptr;
        f.Load([&](GameObject& root) { c = &root.AddChild("X").AddComponent<Counter>(); });
        f.loop.Step(0.25f);
        f.loop.SetTimeScale(2);
        f.loop.Step(0.25f);
        EXPECT_EQ(f.loop.FrameCount(), 2u);
        // The first step adds 0.25 and the second 0.25 * 2 = 0.5, which makes 0.75. Components
        // receive the scaled 0.5, while the unscaled delta stays at 0.25.
        EXPECT_DOUBLE_EQ(f.loop.Time(), 0.75);
        EXPECT_FLOAT_EQ(c->lastDt, 0.5f);
        EXPECT_FLOAT_EQ(f.loop.UnscaledDeltaTime(), 0.25f);
    }

    TEST(FrameLoopTest, InactiveObjectsAreNotStepped)
    {
        LoopFixture f;
        Counter* c = nullptr;
        GameObject* parent = nullptr;
        f.Load([&](GameObject& root) {
            parent = &root.AddChild("P");
            c = &parent->AddChild("X").AddComponent<Counter>();
        });
        // Only the parent is switched off; the component's own object stays active in itself but
        // is still not stepped.
        parent->SetActive(false);
        f.loop.Step(0.1f);
        EXPECT_EQ(c->updates, 0);
        parent->SetActive(true);
        f.loop.Step(0.1f);
        EXPECT_EQ(c->updates, 1);
    }

    struct SceneSwitcher : ComponentT<SceneSwitcher> {
        std::string target;
        void Update(float) override
        {
            // The exchange empties the target as the request is made, so it is sent once and not
            // again in every later frame.
            if (!target.empty())
                Scenes().LoadScene(std::exchange(target, {}));
        }
    };

    TEST(FrameLoopTest, SceneLoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects)
    {
        Journal journal;
        FrameLoop loop;
        SceneSwitcher* switcher = nullptr;
        Counter* kept = nullptr;
        loop.Scenes().Register("Splash", [&](GameObject& root) {
            switcher = &root.AddChild("Splash").AddComponent<SceneSwitcher>();
            root.AddChild("Old").AddComponent<Probe>(&journal, "old");
            auto& keeper = root.AddChild("Keeper");
            kept = &keeper.AddComponent<Counter>();
        });
        loop.Scenes().Register("MainScene", [&](GameObject& root) {
            root.AddChild("Main").AddComponent<Probe>(&journal, "main");
        });
        loop.Scenes().LoadSceneNow("Splash");
        // Moves the object into the persistent scene, where it outlives the change from Splash.
        loop.Scenes().FindAny("Keeper")->DontDestroyOnLoad();
        // This step gets the first scene's Start calls out of the way, so they do not show up in
        // the journal below.
        loop.Step(0.1f);
        journal.Clear();

        switcher->target = "MainScene";
        loop.Step(0.1f);
        EXPECT_EQ(loop.Scenes().ActiveScene().Name(), "MainScene");
        // The old scene's Probe ran its Update in that frame, then went away at its end.
        EXPECT_EQ(journal.lines,
            (std::vector<std::string> { "old.Update", "old.LateUpdate", "old.OnDisable", "old.OnDestroy",
                "main.Awake", "main.OnEnable" }));
        EXPECT_EQ(loop.Scenes().FindAny("Old"), nullptr);
        ASSERT_NE(loop.Scenes().FindAny("Keeper"), nullptr) << "persistent objects are found from any scene";
        EXPECT_EQ(loop.Scenes().FindAny("Keeper")->GetScene(), &loop.Scenes().PersistentScene());

        journal.Clear();
        // The component keeps its count across the change, and one more update shows that the
        // persistent scene is stepped alongside the active one.
        int before = kept->updates;
        loop.Step(0.1f);
        EXPECT_EQ(kept->updates, before + 1);
        EXPECT_EQ(journal.lines, (std::vector<std::string> { "main.Start", "main.Update", "main.LateUpdate" }));
    }

    TEST(FrameLoopTest, SceneLoadingRulesAreEnforced)
    {
        LogCapture log;
        FrameLoop loop;
        // An unknown name is refused at the call itself, even by the variant that would otherwise
        // wait for the end of the frame.
        EXPECT_THROW(loop.Scenes().LoadScene("Nowhere"), std::invalid_argument);
        EXPECT_THROW(loop.Scenes().LoadSceneNow("Nowhere"), std::invalid_argument);

        struct LoadsNow : ComponentT<LoadsNow> {
            void Update(float) override { Scenes().LoadSceneNow("A"); }
        };
        loop.Scenes().Register("A", [](GameObject& root) { root.AddChild("X").AddComponent<LoadsNow>(); });
        // The same call is allowed here because no frame is running. From inside Update it throws,
        // and the loop logs that like any other exception in a step.
        loop.Scenes().LoadSceneNow("A");
        loop.Step(0.1f);
        const std::vector<std::string> errors = log.Lines(LogLevel::ERROR);
        ASSERT_EQ(errors.size(), 1u) << "loading at once from inside a frame is refused";
        EXPECT_NE(errors[0].find("LoadSceneNow"), std::string::npos);
    }

    TEST(FrameLoopTest, AFailingSceneBuilderLeavesAnEmptySceneAndReportsTheError)
    {
        FrameLoop loop;
        loop.Scenes().Register("Bad", [](GameObject& root) {
            root.AddChild("X");
            throw std::runtime_error("layouts/bad.json: broken");
        });
        EXPECT_THROW(loop.Scenes().LoadSceneNow("Bad"), std::runtime_error);
        // The child added before the throw is discarded too, so no half-built scene is left
        // active.
        EXPECT_EQ(loop.Scenes().ActiveScene().Root().ChildCount(), 0u);
        // The loop must still be usable after the failed load.
        loop.Step(0.1f);
    }

    // An object destroyed while the scene wakes, then an Awake that fails the load: the next load
    // must not free the destroyed object a second time.
    TEST(FrameLoopTest, AFailingAwakeAfterADestroyLeavesNothingQueued)
    {
        struct DestroysItsObject : ComponentT<DestroysItsObject> {
            // The object is only marked for removal here and is still queued when the next Awake
            // throws.
            void Awake() override { Owner().Destroy(); }
        };
        struct FailsToWake : ComponentT<FailsToWake> {
            void Awake() override { throw std::runtime_error("layouts/bad.json: Canvas/Page: no element"); }
        };
        FrameLoop loop;
        loop.Scenes().Register("Bad", [](GameObject& root) {
            // The order matters: the destroying object must wake before the one that fails, or
            // nothing would be queued at the time of the failure.
            root.AddChild("Gone").AddComponent<DestroysItsObject>();
            root.AddChild("Page").AddComponent<FailsToWake>();
        });
        loop.Scenes().Register("Empty", [](GameObject&) { });
        EXPECT_THROW(loop.Scenes().LoadSceneNow("Bad"), std::runtime_error);
        // This second load clears away what the failed one left, which is where a leftover queue
        // entry would be used again.
        loop.Scenes().LoadSceneNow("Empty");
        loop.Step(0.1f);
        EXPECT_EQ(loop.Scenes().ActiveScene().Root().ChildCount(), 0u);
    }

    TEST(FrameLoopTest, DefaultRegistrationsReachEveryNewManager)
    {
        // Registration is static and happens before the loop is built, so the loop's own manager
        // must pick it up without a Register call.
        SceneManager::RegisterDefault("GalleryForTest", [](GameObject& root) { root.AddChild("G"); });
        FrameLoop loop;
        EXPECT_TRUE(loop.Scenes().IsRegistered("GalleryForTest"));
        loop.Scenes().LoadSceneNow("GalleryForTest");
        EXPECT_NE(loop.Scenes().FindAny("G"), nullptr);
    }

    TEST(FrameLoopTest, ApplicationPauseReachesEnabledActiveComponentsOncePerChange)
    {
        struct Pausable : ComponentT<Pausable> {
            std::vector<bool> calls;
            void OnApplicationPause(bool paused) override { calls.push_back(paused); }
        };
        LoopFixture f;
        Pausable* shown = nullptr;
        Pausable* hidden = nullptr;
        f.Load([&](GameObject& root) {
            shown = &root.AddChild("Shown").AddComponent<Pausable>();
            auto& h = root.AddChild("Hidden");
            // Switched off before the component is added, so the component never becomes enabled.
            h.SetActive(false);
            hidden = &h.AddComponent<Pausable>();
        });
        f.loop.SendApplicationPause(true);
        // The state is already paused, so this repeat must not reach the component; the three
        // calls give just true and false.
        f.loop.SendApplicationPause(true);
        f.loop.SendApplicationPause(false);
        EXPECT_EQ(shown->calls, (std::vector<bool> { true, false }));
        EXPECT_TRUE(hidden->calls.empty());
        // The search begins at the object itself, not at its parent.
        EXPECT_EQ(shown->Owner().GetComponentInParent<Pausable>(), shown);
    }

} // namespace
} // namespace nv::test
