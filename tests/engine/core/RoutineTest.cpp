/*
 * Pins down when coroutines started on a component resume, how long they live and what the frame
 * loop reports while they wait. The tests advance the loop by hand with Step and a chosen frame
 * time, and the routines note the frame number or a step name when they resume, so the exact frame
 * can be compared. The base class supplies the loop and a scene, and SetUp puts one Host in it on
 * which most routines are started. Output goes through pointers to locals of the test, which must
 * outlive the routine.
 */
#include "Recorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nv::test {
namespace {

    // Increments a counter when destroyed: tells that a routine's frame (with its locals) is gone.
    struct Sentinel {
        int* destroyed;
        explicit Sentinel(int* d) : destroyed(d) { }
        // A copy would add a second destruction to the count, and one routine must count exactly
        // once.
        Sentinel(const Sentinel&) = delete;
        ~Sentinel() { ++*destroyed; }
    };

    struct Host : ComponentT<Host> { };

    class RoutineTest : public ::testing::Test, public LoopFixture {
    protected:
        void SetUp() override
        {
            // The builder runs during Load, so host is valid before the test body begins.
            Load([&](GameObject& root) { host = &root.AddChild("Host").AddComponent<Host>(); });
        }
        // Records the frame at which each resumption happens.
        Routine Frames(std::vector<std::uint64_t>* at, int count)
        {
            // The wait comes before the record, so the first entry is the frame after the start
            // and the list ends up with count entries.
            for (int i = 0; i < count; ++i) {
                co_await NextFrame {};
                at->push_back(loop.FrameCount());
            }
        }
        Host* host = nullptr;
    };

    TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame)
    {
        std::vector<std::uint64_t> at;
        bool began = false;
        // Kept in a named variable because it captures by reference: the coroutine reaches its
        // captures through the lambda object, which therefore has to live until the routine ends.
        auto body = [&]() -> Routine {
            began = true;
            co_await Frames(&at, 3);
        };
        RoutineId id = host->StartRoutine(body());
        EXPECT_TRUE(began);
        EXPECT_TRUE(host->IsRoutineRunning(id));
        for (int i = 0; i < 4; ++i)
            loop.Step(0.1f);
        // The inner routine ends in frame 3 and the outer one ends with it in the same frame. The
        // fourth step shows that nothing resumes after that.
        EXPECT_EQ(at, (std::vector<std::uint64_t> { 1, 2, 3 }));
        EXPECT_FALSE(host->IsRoutineRunning(id));
        EXPECT_EQ(host->RunningRoutineCount(), 0u);
    }

    // What a loop at rest may sleep for: nothing, the rest of the soonest WaitSeconds, or no
    // time at all while a routine waits for the next frame, polls, or a step asks to stay awake.
    TEST_F(RoutineTest, NextDueTellsHowLongTheLoopMaySleep)
    {
        struct Awake : ComponentT<Awake> {
            bool keep = false;
            void Update(float) override
            {
                if (keep)
                    KeepLoopAwake();
            }
        };
        Awake* awake = nullptr;
        // Loading again builds new objects, so host has to be set anew along with awake.
        Load([&](GameObject& root) {
            host = &root.AddChild("Host").AddComponent<Host>();
            awake = &root.AddChild("Awake").AddComponent<Awake>();
        });
        loop.Step(0.1f);
        EXPECT_EQ(loop.NextDue(), std::nullopt);

        bool ready = false;
        const RoutineId slow = host->StartRoutine([]() -> Routine { co_await WaitSeconds { 2.0f }; }());
        host->StartRoutine([]() -> Routine { co_await WaitSeconds { 5.0f }; }());
        loop.Step(0.5f);
        ASSERT_TRUE(loop.NextDue());
        // Of the two waits, 2.0 and 5.0 seconds, the sooner has 1.5 left after a step of 0.5.
        EXPECT_NEAR(*loop.NextDue(), 1.5, 1e-3);

        // The flag is passed as a parameter because this lambda is a temporary. Parameters are
        // copied into the coroutine's own frame, while captures would be gone with the lambda at
        // the end of the statement.
        const RoutineId polling = host->StartRoutine([](bool* flag) -> Routine { co_await WaitUntil { [flag] { return *flag; } }; }(&ready));
        loop.Step(0.1f);
        // Zero means no sleep at all: a condition has to be polled each frame, however long the
        // timed waits still have to run.
        EXPECT_EQ(loop.NextDue(), 0.0);
        ready = true;
        loop.Step(0.1f);
        EXPECT_FALSE(host->IsRoutineRunning(polling));
        // The steps now add up to 0.7 seconds, so 1.3 of the 2.0 are left. The fallback of -1
        // makes an empty result fail, and the tolerance absorbs float rounding.
        EXPECT_NEAR(loop.NextDue().value_or(-1), 1.3, 1e-3);

        const RoutineId everyFrame = host->StartRoutine([]() -> Routine {
            for (;;)
                co_await NextFrame {};
        }());
        loop.Step(0.1f);
        EXPECT_EQ(loop.NextDue(), 0.0);
        host->StopRoutine(everyFrame);
        loop.Step(0.1f);
        // After 0.9 seconds in all, the wait for 2.0 is again what limits the sleep, with 1.1
        // left.
        EXPECT_NEAR(loop.NextDue().value_or(-1), 1.1, 1e-3);

        awake->keep = true;
        loop.Step(0.1f);
        EXPECT_EQ(loop.NextDue(), 0.0);
        awake->keep = false;
        loop.Step(1.0f);
        EXPECT_FALSE(host->IsRoutineRunning(slow));
        // Exactly 2.0 seconds have passed, so the shorter wait is over and 3.0 of the 5.0 remain.
        EXPECT_NEAR(loop.NextDue().value_or(-1), 3.0, 1e-3);
        loop.Step(10.0f);
        EXPECT_EQ(loop.NextDue(), std::nullopt);
    }

    TEST_F(RoutineTest, StartedDuringAFrameResumesInTheNextOne)
    {
        struct Starter : ComponentT<Starter> {
            std::vector<std::uint64_t> at;
            void Start() override
            {
                StartRoutine([](Starter* self) -> Routine {
                    co_await NextFrame {};
                    self->at.push_back(self->Loop().FrameCount());
                }(this));
            }
        };
        auto& s = Root().AddChild("S").AddComponent<Starter>();
        loop.Step(0.1f); // frame 1: Start starts it
        loop.Step(0.1f);
        // A single 2 shows that the routine, started inside frame 1, was not resumed again within
        // that same frame.
        EXPECT_EQ(s.at, (std::vector<std::uint64_t> { 2 }));
    }

    TEST_F(RoutineTest, WaitSecondsCountsScaledFrameTimeFromTheNextFrame)
    {
        // For example, 0.5 seconds at 0.1 per frame ends in frame 5, while 0.25 seconds at 1.0 per
        // frame ends in frame 1.
        struct Case {
            float wait;
            float dt;
            std::uint64_t frame; // frame in which it resumes
        };
        const Case cases[] = {
            { 0.5f, 0.1f, 5 },
            { 1.0f, 1.0f / 60, 60 }, // sixty sixtieths are one second despite rounding
            { 0.0f, 0.1f, 1 },       // at least the next frame
            { 0.25f, 1.0f, 1 },      // one long frame is enough
        };
        for (const auto& c : cases) {
            // A new loop for each case starts its frame count afresh, so the recorded frame equals
            // the number of steps taken.
            FrameLoop fresh;
            fresh.Scenes().Register("T", [](GameObject& root) { root.AddChild("H").AddComponent<Host>(); });
            fresh.Scenes().LoadSceneNow("T");
            auto* h = fresh.Scenes().FindAny("H")->GetComponent<Host>();
            std::uint64_t resumed = 0;
            h->StartRoutine([](float s, FrameLoop* l, std::uint64_t* out) -> Routine {
                co_await WaitSeconds { s };
                *out = l->FrameCount();
            }(c.wait, &fresh, &resumed));
            // Zero stands for not resumed yet, which is unambiguous because the first step is
            // frame 1. The limit of 200 ends a case that never resumes.
            for (int i = 0; i < 200 && resumed == 0; ++i)
                fresh.Step(c.dt);
            EXPECT_EQ(resumed, c.frame) << c.wait << " s at dt " << c.dt;
        }
    }

    TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAfterUpdates)
    {
        struct Flagger : ComponentT<Flagger> {
            int frames = 0;
            bool flag = false;
            void Update(float) override { flag = ++frames >= 3; }
        };
        auto& flagger = Root().AddChild("F").AddComponent<Flagger>();
        std::uint64_t resumed = 0;
        host->StartRoutine([](Flagger* f, FrameLoop* l, std::uint64_t* out) -> Routine {
            co_await WaitUntil { [f] { return f->flag; } };
            *out = l->FrameCount();
        }(&flagger, &loop, &resumed));
        for (int i = 0; i < 5; ++i)
            loop.Step(0.1f);
        // A check made before the updates would have seen the flag one frame later, in frame 4.
        EXPECT_EQ(resumed, 3u) << "the flag set in frame 3's Update is seen in frame 3";

        bool immediate = false;
        host->StartRoutine([](bool* out) -> Routine {
            co_await WaitUntil { [] { return true; } };
            *out = true;
        }(&immediate));
        // No step lies between the start and this check, so the routine must have passed the wait
        // inside StartRoutine.
        EXPECT_TRUE(immediate) << "a condition that already holds does not wait";
    }

    TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndAndItsExceptionReachesTheAwaiter)
    {
        std::vector<std::string> steps;
        auto child = [](std::vector<std::string>* s, bool fail) -> Routine {
            s->push_back("child begins");
            co_await NextFrame {};
            s->push_back("child ends");
            if (fail)
                throw std::runtime_error("child failed");
        };
        auto parent = [&](std::vector<std::string>* s) -> Routine {
            co_await child(s, false);
            s->push_back("parent continues");
            try {
                co_await child(s, true);
            } catch (const std::exception& e) {
                s->push_back(std::string("caught ") + e.what());
            }
        };
        host->StartRoutine(parent(&steps));
        loop.Step(0.1f);
        loop.Step(0.1f);
        // The first child begins inside StartRoutine. Frame 1 ends it, continues the parent and
        // begins the second child at once; frame 2 ends that one, and its exception is caught in
        // the parent. Two steps are therefore enough for all six entries.
        EXPECT_EQ(steps,
            (std::vector<std::string> { "child begins", "child ends", "parent continues", "child begins", "child ends",
                "caught child failed" }));
        EXPECT_EQ(host->RunningRoutineCount(), 0u);
    }

    TEST_F(RoutineTest, UncaughtExceptionIsLoggedWithThePathAndEndsOnlyThatRoutine)
    {
        LogCapture log;
        std::vector<std::uint64_t> at;
        host->StartRoutine([]() -> Routine {
            co_await NextFrame {};
            throw std::runtime_error("request failed");
        }());
        // Started after the failing routine, so its two entries show that the exception in frame 1
        // disturbed neither that frame nor the next.
        host->StartRoutine(Frames(&at, 2));
        loop.Step(0.1f);
        loop.Step(0.1f);
        const std::vector<std::string> errors = log.Lines(LogLevel::ERROR);
        ASSERT_EQ(errors.size(), 1u);
        // The message has to name the object that ran the routine as well as the exception text.
        EXPECT_NE(errors[0].find("\"Host\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("request failed"), std::string::npos) << errors[0];
        EXPECT_EQ(at.size(), 2u);
    }

    TEST_F(RoutineTest, RoutinesDieWithTheirObjectOrWhenItGoesInactive)
    {
        int destroyed = 0;
        auto forever = [](int* d) -> Routine {
            Sentinel s(d);
            while (true)
                co_await NextFrame {};
        };
        // Destroyed object.
        auto& a = Root().AddChild("A").AddComponent<Host>();
        a.StartRoutine(forever(&destroyed));
        loop.Step(0.1f);
        a.Owner().Destroy();
        // Destroy takes effect later: the routine's locals still exist here and are gone after the
        // next step.
        EXPECT_EQ(destroyed, 0);
        loop.Step(0.1f);
        EXPECT_EQ(destroyed, 1);

        // Deactivated object: ended, not paused.
        auto& b = Root().AddChild("B").AddComponent<Host>();
        b.StartRoutine(forever(&destroyed));
        b.Owner().SetActive(false);
        // Deactivation, unlike Destroy, ends the routine at once, before any further step.
        EXPECT_EQ(destroyed, 2);
        b.Owner().SetActive(true);
        // Activating the object again does not bring the ended routine back.
        EXPECT_EQ(b.RunningRoutineCount(), 0u);

        // A disabled component keeps its routines.
        std::vector<std::uint64_t> at;
        host->StartRoutine(Frames(&at, 2));
        host->SetEnabled(false);
        loop.Step(0.1f);
        loop.Step(0.1f);
        EXPECT_EQ(at.size(), 2u);
    }

    TEST_F(RoutineTest, StoppingFromInsideTheRunningRoutineIsSafe)
    {
        int destroyed = 0;
        int after = 0;
        host->StartRoutine([](Host* h, int* d, int* a) -> Routine {
            Sentinel s(d);
            co_await NextFrame {};
            // The coroutine is executing at this point, so its frame cannot be released under it.
            // It runs on to its next wait, which is why the first increment still happens, and is
            // then destroyed instead of being resumed.
            h->StopAllRoutines(); // this very routine included
            ++*a;
            co_await NextFrame {};
            ++*a; // never reached
        }(host, &destroyed, &after));
        std::vector<std::uint64_t> other;
        host->StartRoutine(Frames(&other, 5));
        loop.Step(0.1f);
        EXPECT_EQ(after, 1);
        // The sentinel was released within the same step, without waiting for another frame.
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(other.empty()) << "the later routine was stopped before its turn";
        loop.Step(0.1f);
        EXPECT_EQ(after, 1);
        EXPECT_EQ(host->RunningRoutineCount(), 0u);
    }

    TEST_F(RoutineTest, StopRoutineEndsOneAndAnInactiveObjectStartsNone)
    {
        LogCapture log;
        std::vector<std::uint64_t> a, b;
        RoutineId ra = host->StartRoutine(Frames(&a, 3));
        host->StartRoutine(Frames(&b, 3));
        host->StopRoutine(ra);
        loop.Step(0.1f);
        // The routine was stopped while waiting for its first frame, so it never recorded one, and
        // its neighbour on the same host went on.
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(b.size(), 1u);

        auto& hidden = Root().AddChild("Hidden").AddComponent<Host>();
        hidden.Owner().SetActive(false);
        // An id of 0 means that no routine was started.
        EXPECT_EQ(hidden.StartRoutine(Frames(&a, 1)), 0u);
        const std::vector<std::string> errors = log.Lines(LogLevel::ERROR);
        // The one error belongs to the refused start; stopping a running routine logs none.
        EXPECT_EQ(errors.size(), 1u);
    }

} // namespace
} // namespace nv::test
