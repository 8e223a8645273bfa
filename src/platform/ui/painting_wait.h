#pragma once

#include <functional>

namespace gavelry::ui {

// Waits for work on another thread with the hourglass: the event loop turns
// meanwhile, so the windows paint and timers run, while what the user types
// or clicks waits for the end (a command never starts inside another).
void wait_painting(const std::function<bool()>& ended);

}
