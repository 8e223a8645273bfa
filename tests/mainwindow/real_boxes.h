#pragma once

#include "platform/ui/message_box_prompter.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace gavelry::test {

// The program's own modal message boxes in place of the scripted ones, each
// recorded, run with its own loop and answered with Return once it is up.
// A box that opens while another is up is noted.
class RealBoxes {
public:
    RealBoxes(ScriptedPrompter& prompter, QWidget& window) : prompter_(prompter), boxes_(&window)
    {
        prompter_.on_message = [this] {
            const auto box = prompter_.shown.back();
            if (QApplication::activeModalWidget())
                ++over_another;
            if (on_box)
                on_box();
            answer_with_return();
            boxes_.message(box.icon, box.title, box.text, box.buttons);
        };
    }
    ~RealBoxes() { prompter_.on_message = nullptr; }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    // Presses Return in the message box once it is up (the key a user answers with).
    static void answer_with_return()
    {
        auto* waiting = new QTimer;
        waiting->setInterval(10);
        QObject::connect(waiting, &QTimer::timeout, waiting, [waiting] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                waiting->deleteLater();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        waiting->start();
    }

    // Boxes opened over another box.
    int over_another = 0;
    // Runs as each box opens, to look at the window behind it.
    std::function<void()> on_box;

private:
    ScriptedPrompter& prompter_;
    ui::MessageBoxPrompter boxes_;
};

}
