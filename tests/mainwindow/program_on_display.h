#pragma once

#include "core/settings_store.h"
#include "platform/db/database.h"
#include "support/program_run.h"
#include "support/temp_book.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPoint>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace gavelry::test {

// Where a box's middle is in its window, shown as the built program shows
// it at the same size: the point a click on the program aims at.
inline QPoint middle_in_window(QWidget& box)
{
    QApplication::processEvents();
    EXPECT_FALSE(box.visibleRegion().isEmpty()) << box.objectName().toStdString() << " is in view without scrolling";
    return box.mapTo(box.window(), box.rect().center());
}

// A display of its own for the built program, ended with the test.
class OwnDisplay {
public:
    OwnDisplay()
    {
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray out;
        const QDeadlineTimer deadline(20000);
        while (!out.contains('\n') && server_.state() == QProcess::Running && !deadline.hasExpired()) {
            server_.waitForReadyRead(200);
            out += server_.readAllStandardOutput();
        }
        if (out.contains('\n'))
            name_ = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    }
    ~OwnDisplay()
    {
        // Its clients first, then the display they run on.
        for (auto& client : clients_)
            end(*client);
        end(server_);
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    const QString& name() const { return name_; }

    // Another X program on the display (a window manager, a second client),
    // ended with the test; what it writes is kept for the test to read.
    QProcess& run(const QString& program, const QStringList& arguments)
    {
        auto& client = *clients_.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        client.setProcessEnvironment(env);
        client.start(program, arguments);
        client.waitForStarted(10000);
        return client;
    }

private:
    static void end(QProcess& process)
    {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess server_;
    QString name_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

// The built program over a book set up for one seller with one live
// auction, on that display, its boxes logged and shown (never answered from a file).
class ProgramOnDisplay {
public:
    ProgramOnDisplay(const QString& display, const QString& home, const QString& seller, const QString& locale = "en_US")
        : display_(display), log_(home + "/prompts.log"), book_(home + "/books/lv.mdb")
    {
        const QString folder = home + "/books";
        QDir().mkpath(folder);
        create_book(folder + "/lv.mdb");
        {
            db::Database book = db::Database::open_existing(folder + "/lv.mdb");
            book.execute(QStringLiteral("UPDATE setup SET Userid = ?, countrylocation = 0, Location = 'Hudson, New York'"), {seller});
            book.execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, pending, quantity, Minbid, "
                                        "Price, start, \"End\") VALUES ('110588213471', 'Roseville Pinecone vase, blue, shape "
                                        "121-7, 1930s, no chips or crazing', ?, 'eBay', 0, 0, 1, 450000, 0, "
                                        "'2026-12-12 18:00:00', '2036-12-19 18:00:00')"),
                         {seller});
        }
        QDir().mkpath(home + "/.config");
        core::SettingsStore(home + "/.config/Gavelry.ini").set("Database", "Path", folder);
        QProcessEnvironment env = fresh_home(home);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        env.insert("LC_ALL", locale + ".UTF-8");
        env.insert("LANG", locale + ".UTF-8");
        env.insert("GAVELRY_PROMPT_LOG", log_);
        program_.setProcessEnvironment(env);
        program_.start(built_program(), {});
        program_.waitForStarted(60000);
    }
    ~ProgramOnDisplay()
    {
        program_.kill();
        program_.waitForFinished(10000);
    }

    bool alive() const { return program_.state() == QProcess::Running; }
    // What the program said, and how it ended, for a failure's message.
    std::string errors()
    {
        return QStringLiteral("running: %1, exit: %2\n%3%4\nboxes: %5")
            .arg(alive())
            .arg(program_.exitCode())
            .arg(QString::fromLocal8Bit(program_.readAllStandardOutput()), QString::fromLocal8Bit(program_.readAllStandardError()),
                 boxes().join('\n'))
            .toStdString();
    }
    QStringList boxes() const { return lines_of(log_); }
    // The book the program keeps.
    const QString& book() const { return book_; }
    // The main window's X id, once it is up.
    const QString& window() const { return window_; }

    // xdotool on the display; its output.
    QString xdotool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(20000);
        return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
    }
    // The keys pressed on the window that has the keyboard; a moment for them to be handled.
    void keys(const QStringList& keys)
    {
        xdotool(QStringList{"key", "--delay", "80"} + keys);
        QTest::qWait(400);
    }

    // The main window, shown at 1366 by 768 at the screen's corner with the
    // keyboard; false when it did not show within two minutes.
    bool window_up()
    {
        const QDeadlineTimer deadline(120000);
        while (window_.isEmpty() && alive() && !deadline.hasExpired()) {
            const QStringList found = xdotool({"search", "--onlyvisible", "--pid", QString::number(program_.processId())})
                                          .split('\n', Qt::SkipEmptyParts);
            if (!found.isEmpty())
                window_ = found.last();
            else
                QTest::qWait(300);
        }
        if (window_.isEmpty())
            return false;
        xdotool({"windowsize", "--sync", window_, "1366", "768"});
        xdotool({"windowmove", "--sync", window_, "0", "0"});
        xdotool({"windowfocus", "--sync", window_});
        QTest::qWait(1000);
        return true;
    }
    void click_at(const QPoint& at)
    {
        xdotool({"mousemove", "--window", window_, QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "1"});
        // A loaded machine takes a while to hand the click to the box.
        QTest::qWait(700);
    }
    void type(const QString& text)
    {
        xdotool({"type", "--delay", "60", text});
        QTest::qWait(700);
    }
    // Waits up to ten seconds for the log to hold `count` boxes.
    bool boxes_reach(int count)
    {
        const QDeadlineTimer deadline(10000);
        while (boxes().size() < count && alive() && !deadline.hasExpired())
            QTest::qWait(100);
        return boxes().size() >= count;
    }

private:
    QString display_;
    QString log_;
    QString book_;
    QProcess program_;
    QString window_;
};

}
