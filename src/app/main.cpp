#include "core/clock.h"
#include "core/program_start.h"
#include "core/recording_prompter.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "platform/ui/message_box_prompter.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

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
    core::MemoryStatusBar status_bar;

    auto context = core::program_start(settings, prompter, clock, status_bar, core::default_database_folder());
    if (!context)
        return 1;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("SELLER AUCTIONS current Database Name - ") + context->database_path());
    window.setCentralWidget(new QLabel(QStringLiteral("Gavelry"), &window));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
