#pragma once

#include <functional>

namespace gavelry::ui {

// Waits for work on another thread with the hourglass: the event loop turns
// meanwhile, so the windows paint and timers run, while what the user types
// or clicks is dropped at the end with the hourglass (a command never starts
// inside another, nor after it on a screen the user did not choose).
void wait_painting(const std::function<bool()>& ended);
// The same for the view read again, which keeps what is typed into a box
// whose typing is no command (see KeptTyping).
void wait_reading_view(const std::function<bool()>& ended);

}
