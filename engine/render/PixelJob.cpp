/*
 * Makes each job's pixels at most once, on the worker or on the thread that takes them. Run and
 * Take claim a PENDING job under its mutex and make the pixels with the mutex released; a Take
 * that comes too late to claim it waits until it is DONE. The worker's queue has a separate mutex,
 * which is not held while a job runs.
 */
#include "engine/render/PixelJob.h"

#include <atomic>
#include <deque>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace nv {

std::vector<unsigned char> PixelJob::Take()
{
    std::unique_lock lock(mMutex);
    if (mState == STATE::PENDING)
        MakeUnlocked(lock);
    mDone.wait(lock, [this] { return mState == STATE::DONE; });
    if (mError)
        std::rethrow_exception(mError);
    // The pixels are moved out, so a second Take returns an empty vector. An error, in contrast,
    // is thrown again at each call.
    return std::move(mPixels);
}

void PixelJob::Run()
{
    std::unique_lock lock(mMutex);
    if (mState == STATE::PENDING)
        MakeUnlocked(lock);
}

// The lock must be held on entry and is held again on return, since Take goes on to wait with it.
void PixelJob::MakeUnlocked(std::unique_lock<std::mutex>& lock)
{
    // Set before unlocking, so that no other thread can claim the job while make runs.
    mState = STATE::RUNNING;
    Make make = std::move(mMake);
    lock.unlock();
    std::vector<unsigned char> pixels;
    std::exception_ptr error;
    try {
        pixels = make();
    } catch (...) {
        // Kept for Take. If it escaped, the job would stay RUNNING and a waiting Take would never
        // wake; on the worker it would also end the program.
        error = std::current_exception();
    }
    lock.lock();
    mPixels = std::move(pixels);
    mError = error;
    mState = STATE::DONE;
    mDone.notify_all();
}

namespace PixelWorker {
namespace {

    std::atomic<MODE> gMode { MODE::BACKGROUND };

    class Worker {
    public:
        Worker() : mThread([this] { Loop(); }) { }
        ~Worker()
        {
            {
                std::lock_guard lock(mMutex);
                mStop = true;
                // Jobs still queued are dropped, but one already running is finished, and join
                // waits for it.
                mQueue.clear();
            }
            mWake.notify_one();
            mThread.join();
        }

        void Post(const std::shared_ptr<PixelJob>& job)
        {
            {
                std::lock_guard lock(mMutex);
                mQueue.push_back(job);
            }
            mWake.notify_one();
        }

    private:
        void Loop()
        {
#ifdef __linux__
            // Below the frame thread: on a two-core machine it must never wait for icons it has not asked for.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
            std::unique_lock lock(mMutex);
            for (;;) {
                mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
                if (mStop)
                    return;
                // Null when the job's owners have let go of it; otherwise this keeps it alive
                // while it runs.
                std::shared_ptr<PixelJob> job = mQueue.front().lock();
                mQueue.pop_front();
                if (!job)
                    continue;
                lock.unlock();
                job->Run();
                // This may be the last reference, so the job is released before the queue is
                // locked again.
                job.reset();
                lock.lock();
            }
        }

        std::mutex mMutex;
        std::condition_variable mWake;
        std::deque<std::weak_ptr<PixelJob>> mQueue;
        bool mStop = false;
        std::thread mThread; // last: starts once the rest is built
    };

} // namespace

void Post(const std::shared_ptr<PixelJob>& job)
{
    // Returning before the static below means that this mode does not start the thread.
    if (gMode.load() == MODE::ON_FIRST_USE)
        return;
    // Built on the first post, destroyed (joined) at exit before anything built earlier.
    static Worker worker;
    worker.Post(job);
}

void SetMode(MODE mode) { gMode.store(mode); }

} // namespace PixelWorker
} // namespace nv
