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
    QTimer poll;
    poll.setInterval(4);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ended())
            loop.quit();
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}
