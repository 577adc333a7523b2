#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace nv {

// A resumable routine: a C++20 coroutine that a component starts with StartRoutine and that the
// frame loop resumes once per frame, after every component's Update and before LateUpdate.
//
//     Routine Fade(Image& image) {
//         for (float t = 0; t < 1; t += 0.1f) { image.SetAlpha(t); co_await NextFrame {}; }
//         co_await WaitSeconds { 0.5f };
//         co_await WaitUntil { [&] { return image.IsReady(); } };
//         co_await OtherRoutine();          // runs it to its end first
//     }
//
// StartRoutine runs the routine at once up to its first co_await, as the engine the screens were
// written for does. A routine dies (its frame is destroyed, with every local) with its component,
// when its object is destroyed or made inactive, or by StopRoutine / StopAllRoutines. An exception
// escaping a routine is logged with the object's path and ends only that routine.
//
// Beware of references: a routine outlives the call that made it, so take parameters by value or
// point only at things that live as long as the component. A lambda's captures live in the lambda
// object, not in the routine: write routines as member functions (`Routine Upload();`, started with
// `StartRoutine(Upload())`) or as captureless lambdas taking what they need as parameters.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What the innermost running routine waits for.
    struct Wait {
        enum class KIND { NONE, NEXT_FRAME, SECONDS, UNTIL, ROUTINE };
        KIND kind = KIND::NONE;
        double remaining = 0;           // SECONDS
        std::function<bool()> until;    // UNTIL
        std::uint64_t sinceFrame = 0;   // the frame in which the wait began; it is checked only later
        bool stamped = false;
    };

    struct promise_type {
        Wait wait;
        promise_type* child = nullptr;            // the routine this one awaits
        std::coroutine_handle<> continuation;     // the routine awaiting this one
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept { }
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) { }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Reset();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(mHandle); }
    bool Done() const { return !mHandle || mHandle.done(); }

    // Awaiting a routine from another one starts it and resumes the awaiting one when it ends
    // (in the same frame). An exception from the awaited routine comes out of the co_await.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    // Used by the component that owns the routine. Both return true once the routine has ended;
    // if it ended with an exception, that exception is thrown from here.
    bool Begin(std::uint64_t frame);
    bool Resume(std::uint64_t frame, float dt);
    // Seconds of frame time until the routine wants to be resumed: 0 when it waits for the
    // next frame or polls a condition, what is left of a WaitSeconds; none once it has ended.
    std::optional<double> DueIn() const;

private:
    explicit Routine(Handle h) : mHandle(h) { }
    void Reset()
    {
        if (mHandle)
            mHandle.destroy();
        mHandle = {};
    }
    bool AfterResume(std::uint64_t frame);

    Handle mHandle;
};

// co_await NextFrame {}: continue in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept { }
};

// co_await WaitSeconds { s }: continue in the first frame at which s seconds of (scaled) frame
// time have passed since the wait began; always at least the next frame.
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept { }
};

// co_await WaitUntil { predicate }: continue at once when the predicate already holds, else in
// the first later frame in which it does (checked once per frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept { }
};

// Identifies a started routine on its component (0 is never used).
using RoutineId = std::uint64_t;

} // namespace nv
