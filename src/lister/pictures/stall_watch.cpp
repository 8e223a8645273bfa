/*
 * Runs device work on a worker thread while the caller waits and pushes the deadline back on each
 * beat. Once the deadline passes, it fires stop on a detached thread and allows a grace period
 * before abandoning the worker. The Watch lives in a shared_ptr, so an abandoned worker still has
 * it to write into.
 */
#include "lister/pictures/stall_watch.h"

#include "lister/pictures/scanner.h"
#include "platform/cause/cause_words.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace gavelry::lister {

namespace {

using Clock = std::chrono::steady_clock;

// Shared with the work's thread, which may outlive the wait.
struct Watch {
    std::mutex mutex;
    std::condition_variable changed;
    Clock::time_point last_beat = Clock::now();
    bool done = false;
    std::exception_ptr failure;
};

}

void run_watched(std::function<void(const Beat&)> work, std::function<void()> stop, const StallLimits& limits,
                 const QString& stalled)
{
    const auto watch = std::make_shared<Watch>();
    std::thread worker([watch, work = std::move(work)] {
        // Each beat moves last_beat and wakes the waiter.
        const Beat beat = [&watch] {
            {
                const std::lock_guard lock(watch->mutex);
                watch->last_beat = Clock::now();
            }
            watch->changed.notify_all();
        };
        std::exception_ptr failure;
        try {
            work(beat);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(watch->mutex);
            watch->done = true;
            watch->failure = failure;
        }
        watch->changed.notify_all();
    });

    std::unique_lock lock(watch->mutex);
    // The deadline is read again after every wake: with quiet at 2 minutes, a beat at 1:50 moves
    // it to 3:50.
    while (!watch->done && Clock::now() < watch->last_beat + limits.quiet)
        watch->changed.wait_until(lock, watch->last_beat + limits.quiet);
    if (watch->done) {
        lock.unlock();
        worker.join();
        if (watch->failure)
            std::rethrow_exception(watch->failure);
        return;
    }
    // Unlocked so the worker can still record done while stop is being started.
    lock.unlock();
    std::thread(std::move(stop)).detach();
    lock.lock();
    const bool back = watch->changed.wait_for(lock, limits.grace, [&] { return watch->done; });
    lock.unlock();
    if (back)
        worker.join();
    else
        worker.detach(); // stuck inside the driver: nothing can end it but the end of the program
    throw ScanError(cause::sentence(stalled).toStdString());
}

}
