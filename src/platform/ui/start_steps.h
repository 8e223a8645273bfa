#pragma once

namespace gavelry::ui {

// When GAVELRY_START_STEPS is set, writes "step <ms> <name>" to stderr, the
// milliseconds on the monotonic clock, so the cost of each step of the start
// is read off as the difference of two lines; otherwise does nothing.
void note_start_step(const char* name);

}
