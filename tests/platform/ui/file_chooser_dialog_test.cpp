#include "platform/ui/file_chooser_dialog.h"
#include "support/file_dialog_typing.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace gavelry;

namespace {

// Shows the save dialog; once it is up, notes the folder it opened in and
// types `pick` into its file name box, as a user does. Returns that folder.
// (selectFile leaves a name box that has the keyboard as it is.)
QString folder_shown_saving(ui::FileChooserDialog& chooser, const core::FileRequest& request, const QString& pick)
{
    std::optional<QString> chosen;
    const QString shown = test::pick_in_file_dialog([&] { chosen = chooser.save_file(request); }, pick);
    EXPECT_EQ(chosen.value_or(QString()), pick);
    return shown;
}

}

TEST(FileChooserDialog, AFolderLeftOpenStartsAtHomeThenWhereTheCommandLastWroteAFile)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    ui::FileChooserDialog chooser;
    const core::FileRequest report{QStringLiteral("Save Report"), QStringLiteral("PDF Files (*.pdf)"), {}, {}};

    EXPECT_EQ(folder_shown_saving(chooser, report, QStringLiteral("/sys/Sales November 2026.pdf")),
              QDir(home.path()).absolutePath())
        << "not the folder the program was started in";
    // A name picked to save is no file written: a folder that takes no file
    // (/sys, /proc) is never where the next dialog opens.
    EXPECT_EQ(folder_shown_saving(chooser, report, elsewhere.path() + QStringLiteral("/Sales December 2026.pdf")),
              QDir(home.path()).absolutePath());
    // The file the command wrote last comes first.
    const core::FileRequest written{report.title, report.filter, elsewhere.path() + QStringLiteral("/Sales December 2026.pdf"), {}};
    EXPECT_EQ(folder_shown_saving(chooser, written, elsewhere.path() + QStringLiteral("/Fees.pdf")),
              QDir(elsewhere.path()).absolutePath());
    const core::FileRequest named{report.title, report.filter, home.path(), {}};
    EXPECT_EQ(folder_shown_saving(chooser, named, home.path() + QStringLiteral("/Fees.pdf")), QDir(home.path()).absolutePath());

    qputenv("HOME", old_home);
}
