#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace nv {

// The pixels of one deferred texture, made by whichever thread gets to them first: the background
// worker from the texture's creation on, or the frame thread that needs them before the worker
// began (it then makes them itself rather than wait in a queue).
class PixelJob {
public:
    // `make` runs on either thread: it must be pure (no shared state, no SDL calls).
    using Make = std::function<std::vector<unsigned char>()>;
    explicit PixelJob(Make make) : mMake(std::move(make)) { }
    PixelJob(const PixelJob&) = delete;
    PixelJob& operator=(const PixelJob&) = delete;

    // The pixels: made here if nobody began them, else waited for. Rethrows what making threw.
    std::vector<unsigned char> Take();
    // On the worker: makes the pixels unless they were begun already.
    void Run();

private:
    enum class STATE { PENDING, RUNNING, DONE };
    void MakeUnlocked(std::unique_lock<std::mutex>& lock);

    std::mutex mMutex;
    std::condition_variable mDone;
    STATE mState = STATE::PENDING;
    Make mMake;
    std::vector<unsigned char> mPixels;
    std::exception_ptr mError;
};

// One low-priority background thread that makes the pixels of posted jobs in order. Started on
// the first post, stopped and joined when the program exits; jobs it did not begin are made by
// whoever takes them.
namespace PixelWorker {

    // The job is held weakly: one dropped before its turn costs nothing.
    void Post(const std::shared_ptr<PixelJob>& job);

    enum class MODE { BACKGROUND, ON_FIRST_USE };
    // ON_FIRST_USE posts nothing (benchmarks of the making itself, tests that count on it).
    void SetMode(MODE mode);

} // namespace PixelWorker
} // namespace nv
