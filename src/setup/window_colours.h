#pragma once

#include "core/accounts.h"

class QWidget;

namespace gavelry::setup {

// seller_grid, buyer_grid and feedback_grid take `even` for their even rows
// (counted from 0) and `odd` for the others; ctListBar1 takes `listbar`.
// Controls are found below `window` by name; a missing one is passed over.
void apply_window_colours(QWidget& window, const core::WindowColours& colours);
// What they show now: the grids in that order, the last found standing.
core::WindowColours shown_window_colours(QWidget& window, const core::WindowColours& fallback);

}
