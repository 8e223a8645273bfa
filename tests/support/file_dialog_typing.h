#pragma once

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace gavelry::test {

// Runs `command`; once a file dialog of the program is up, hands it to
// `answer` (which closes it, as a person does).
inline void answer_file_dialog(const std::function<void()>& command, const std::function<void(QFileDialog&)>& answer)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        answer(*dialog);
    });
    poll.start();
    command();
}

// Runs `command`; in its file dialog puts `pick` in the name box and
// accepts (a null `pick`: Cancel). Returns the folder the dialog opened in.
inline QString pick_in_file_dialog(const std::function<void()>& command, const QString& pick)
{
    QString shown;
    answer_file_dialog(command, [&](QFileDialog& dialog) {
        shown = dialog.directory().absolutePath();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (pick.isNull() || !name) {
            EXPECT_TRUE(pick.isNull()) << "the dialog has no name box";
            static_cast<QDialog&>(dialog).reject();
            return;
        }
        name->setText(pick);
        static_cast<QDialog&>(dialog).accept();
    });
    return shown;
}

// What a file dialog of the program did while a person typed a path into it.
struct TypedIntoDialog {
    bool shown = false;        // a file dialog came up
    bool listed = false;       // it listed the typed folder while the keys went in
    bool cancelled = false;    // Escape closed it
    QString probe_type;        // the type it gives the probe file
};

// Runs `command`; once the program's file dialog is up, types `folder` and
// then `name` into its name box at a person's pace, waits for the dialog to
// list the folder, reads the type it gives `probe`, and presses Escape.
// A dialog that reads what it lists (/proc/kmsg waits for good) never
// comes back from the typing.
inline TypedIntoDialog type_into_file_dialog(const std::function<void()>& command, const QString& folder,
                                             const QString& name, const QString& probe)
{
    TypedIntoDialog seen;
    answer_file_dialog(command, [&](QFileDialog& shown) {
        QFileDialog* dialog = &shown;
        seen.shown = true;
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* model = dialog->findChild<QFileSystemModel*>();
        if (!box || !model) {
            dialog->reject();
            return;
        }
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, folder, Qt::NoModifier, 40);
        seen.listed = QTest::qWaitFor([&] { return model->rowCount(model->index(QDir::cleanPath(folder))) > 0; }, 20000);
        QTest::keyClicks(box, name, Qt::NoModifier, 40);
        QTest::qWait(300);
        if (const QAbstractFileIconProvider* icons = dialog->iconProvider())
            seen.probe_type = icons->type(QFileInfo(probe));
        // The first Escape may only close the name box's list of matches.
        for (int i = 0; i < 3 && dialog->isVisible(); ++i) {
            QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : box;
            QTest::keyClick(target, Qt::Key_Escape);
            QTest::qWait(20);
        }
        seen.cancelled = !dialog->isVisible();
        if (dialog->isVisible())
            dialog->reject();
    });
    return seen;
}

}
