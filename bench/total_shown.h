#pragma once

// A status pick on a large view shows its Total after the pick, read beside
// the window: a benchmark that times the whole pick, or goes on from its
// Total, turns the event loop until it is there.
#include "core/status_bar.h"

#include <QCoreApplication>

namespace gavelry::bench {

inline void until_total_shown(const core::MemoryStatusBar& bar)
{
    while (bar.total().startsWith(QLatin1String("Total: counting")))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}
