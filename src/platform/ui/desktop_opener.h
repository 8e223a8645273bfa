#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace gavelry::ui {

// Opens a file in the desktop's program for it (xdg-open) and tells when that
// failed. xdg-open is started through a shell that waits for it a few seconds:
// one that fails (no browser, no handler) says so by its exit status within
// that time, one still running by then has started the program, and is left
// running on its own, so quitting Gavelry never takes the browser down.
class DesktopOpener : public QObject {
public:
    explicit DesktopOpener(QString opener = QStringLiteral("xdg-open"), QObject* parent = nullptr);

    // `failed` runs on this thread when the file could not be opened.
    void open(const QString& path, std::function<void()> failed);

private:
    QString opener_;
};

}
