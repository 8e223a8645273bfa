#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace gavelry::lister {

// How long a device may keep silent before the command gives up on it.
struct StallLimits {
    // With no sign of life (a scanner's lamp may take a minute to warm up).
    std::chrono::milliseconds quiet = std::chrono::minutes(2);
    // After it was asked to stop.
    std::chrono::milliseconds grace = std::chrono::seconds(10);
};

// A call the work makes whenever the device shows a sign of life.
using Beat = std::function<void()>;

// Runs `work` on a thread of its own and waits for it; its exceptions reach
// the caller. After `limits.quiet` with no beat, `stop` runs once on a thread
// of its own (it may hang too) and the work has `limits.grace` more to come
// back; work that does not is left behind on its thread, so both must hold
// what they use themselves (shared pointers, copies). A wait that ran out
// ends in ScanError with `stalled` as its sentence.
void run_watched(std::function<void(const Beat&)> work, std::function<void()> stop, const StallLimits& limits,
                 const QString& stalled);

}
