#include "platform/ui/painting_wait.h"

#include "platform/ui/busy_cursor.h"

#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace gavelry::ui {

void wait_painting(const std::function<bool()>& ended)
{
    if (ended())
        return;
    std::optional<BusyCursor> busy;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        busy.emplace();
    QEventLoop loop;
    // Asked every millisecond: a short read (the same rows sorted again)
    // shows its screen as soon as it ends.
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended())
            loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}
