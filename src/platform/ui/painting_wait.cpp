#include "platform/ui/painting_wait.h"

#include "platform/ui/busy_cursor.h"

#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace gavelry::ui {

namespace {

void wait_turning(const std::function<bool()>& ended, BusyCursor::Typing typing)
{
    if (ended())
        return;
    std::optional<BusyCursor> busy;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        busy.emplace(typing);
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

void wait_painting(const std::function<bool()>& ended)
{
    wait_turning(ended, BusyCursor::Typing::dropped);
}

void wait_reading_view(const std::function<bool()>& ended)
{
    wait_turning(ended, BusyCursor::Typing::kept);
}

}
