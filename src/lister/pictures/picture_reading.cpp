/*
 * Runs a picture read on a detached thread and waits for it in two stages. First comes a short
 * blocking wait. If the read is still going after that, the caller's wait function turns the event
 * loop or sleeps until the read ends or the overall deadline passes. The thread and the waiter
 * share one Reading through a shared pointer, and its mutex guards done and picture.
 */
#include "lister/pictures/picture_reading.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace gavelry::lister {

namespace {

using Clock = std::chrono::steady_clock;

// Shared with the reading thread, which may outlive the wait.
struct Reading {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    PictureFile picture;
};

}

void wait_sleeping(const std::function<bool()>& ended)
{
    // Polls every 5 ms, so a read that has ended is noticed at most about 5 ms late.
    while (!ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

PictureFile read_picture(const QString& path, const PictureWait& wait, const PictureReadLimits& limits,
                         const std::function<PictureFile(const QString&)>& reader)
{
    // Nothing to read: no thread for it.
    if (path.trimmed().isEmpty())
        return {};
    // Shared ownership keeps the Reading alive for a thread that is still running after a given-up
    // read has returned.
    const auto reading = std::make_shared<Reading>();
    std::thread([reading, path, reader] {
        PictureFile picture = reader(path);
        {
            const std::lock_guard lock(reading->mutex);
            reading->picture = std::move(picture);
            reading->done = true;
        }
        reading->ended.notify_all();
    }).detach();

    // The deadline counts from here, so the quiet wait is part of it. With 200 ms and 10 s, the
    // event loop turns for at most about 9.8 s.
    const Clock::time_point given_up_at = Clock::now() + limits.most;
    {
        std::unique_lock lock(reading->mutex);
        if (reading->ended.wait_for(lock, limits.quiet, [&] { return reading->done; }))
            return std::move(reading->picture);
    }
    if (wait)
        wait([&] {
            const std::lock_guard lock(reading->mutex);
            return reading->done || Clock::now() >= given_up_at;
        });
    std::unique_lock lock(reading->mutex);
    // This is the only wait when no wait function is given. Once the deadline has passed, it just
    // checks done one more time.
    reading->ended.wait_until(lock, given_up_at, [&] { return reading->done; });
    if (reading->done)
        return std::move(reading->picture);
    PictureFile given_up;
    given_up.given_up = true;
    given_up.refused = QStringLiteral("reading it did not end in time");
    return given_up;
}

}
