/*
 * Runs chains of nested coroutines frame by frame. Awaiting a Routine links the two promises and
 * jumps into the child; when the child ends, control jumps back to the parent within the same
 * resume. The other awaiters only record a wait in their promise, and Resume tests the wait of the
 * innermost promise, since its ancestors are all waiting on a child.
 */
#include "engine/core/Routine.h"

namespace nv {

namespace {
    // Seconds waited are summed frame by frame in double; this keeps 60 frames of 1/60 s from
    // falling a rounding error short of one second.
    constexpr double SECONDS_EPSILON = 1e-6;

    Routine::promise_type* Leaf(Routine::promise_type* p)
    {
        while (p->child)
            p = p->child;
        return p;
    }
} // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept
{
    auto& promise = h.promise();
    if (promise.continuation) {
        auto parent = Handle::from_address(promise.continuation.address());
        // Unlinked before the parent runs, so Leaf does not walk into the finished child.
        parent.promise().child = nullptr;
        parent.promise().wait = {};
        return promise.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
{
    mHandle.promise().continuation = parent;
    parent.promise().child = &mHandle.promise();
    parent.promise().wait = {};
    parent.promise().wait.kind = Wait::KIND::ROUTINE;
    return mHandle;
}

void Routine::await_resume()
{
    // A child's failure surfaces at the parent's co_await, where the parent may catch it.
    if (mHandle && mHandle.promise().exception)
        std::rethrow_exception(mHandle.promise().exception);
}

bool Routine::AfterResume(std::uint64_t frame)
{
    if (mHandle.done()) {
        if (auto e = mHandle.promise().exception)
            std::rethrow_exception(e);
        return true;
    }
    promise_type* leaf = Leaf(&mHandle.promise());
    // The stamp keeps a wait begun in frame 5 from being tested before frame 6, so the dt of frame
    // 5 is not counted towards it.
    if (!leaf->wait.stamped) {
        leaf->wait.stamped = true;
        leaf->wait.sinceFrame = frame;
    }
    return false;
}

bool Routine::Begin(std::uint64_t frame)
{
    if (!mHandle)
        return true;
    mHandle.resume();
    return AfterResume(frame);
}

bool Routine::Resume(std::uint64_t frame, float dt)
{
    if (Done())
        return true;
    promise_type* leaf = Leaf(&mHandle.promise());
    Wait& wait = leaf->wait;
    if (wait.stamped && wait.sinceFrame >= frame)
        return false; // began waiting in this very frame
    bool ready = false;
    switch (wait.kind) {
    case Wait::KIND::NONE:
    case Wait::KIND::NEXT_FRAME:
        ready = true;
        break;
    case Wait::KIND::SECONDS:
        // A wait of 0.5 begun in frame 5 with dt 0.25 has 0.25 left after frame 6 and is ready in
        // frame 7.
        wait.remaining -= dt;
        ready = wait.remaining <= SECONDS_EPSILON;
        break;
    case Wait::KIND::UNTIL:
        ready = !wait.until || wait.until();
        break;
    case Wait::KIND::ROUTINE:
        // A routine waiting on a child is never the leaf; nothing to do.
        break;
    }
    if (!ready)
        return false;
    // Cleared first because the coroutine may record its next wait while it runs; clearing
    // afterwards would wipe that.
    leaf->wait = {};
    Handle::from_promise(*leaf).resume();
    return AfterResume(frame);
}

std::optional<double> Routine::DueIn() const
{
    if (Done())
        return std::nullopt;
    const Wait& wait = Leaf(&mHandle.promise())->wait;
    // Subtracts the margin Resume allows: with 0.5 left, the wait already counts as over after
    // 0.499999.
    if (wait.kind == Wait::KIND::SECONDS)
        return wait.remaining > SECONDS_EPSILON ? wait.remaining - SECONDS_EPSILON : 0.0;
    return 0.0;
}

void NextFrame::await_suspend(Routine::Handle h) noexcept
{
    h.promise().wait = {};
    h.promise().wait.kind = Routine::Wait::KIND::NEXT_FRAME;
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept
{
    h.promise().wait = {};
    h.promise().wait.kind = Routine::Wait::KIND::SECONDS;
    h.promise().wait.remaining = seconds;
}

void WaitUntil::await_suspend(Routine::Handle h)
{
    h.promise().wait = {};
    h.promise().wait.kind = Routine::Wait::KIND::UNTIL;
    h.promise().wait.until = std::move(predicate);
}

} // namespace nv
