#include "core/clock.h"
#include "core/program_start.h"
#include "core/recording_prompter.h"
#include "core/settings_store.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/status_panels.h"
#include "platform/ui/message_box_prompter.h"

#include <QApplication>

using namespace gavelry;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gavelry"));
    QApplication::setApplicationDisplayName(QStringLiteral("Gavelry"));

    ui::MessageBoxPrompter boxes;
    const auto recording = core::RecordingPrompter::from_environment(boxes);
    core::Prompter& prompter = recording ? static_cast<core::Prompter&>(*recording) : boxes;

    core::SettingsStore settings;
    core::SystemClock clock;
    mainwindow::StatusPanels status_bar;

    auto context = core::program_start(settings, prompter, clock, status_bar, core::default_database_folder());
    if (!context)
        return 1;

    mainwindow::frmmainfrm window(*context);
    boxes.set_parent(&window);
    if (!window.Form_Load())
        return 0;
    window.show();
    window.Form_Activate();
    return app.exec();
}
