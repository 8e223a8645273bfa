#include "seller_window.h"

#include "core/settings_store.h"
#include "mainwindow/pages.h"
#include "platform/db/database.h"
#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("catskill_curios");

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
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// The built program over a book set up for one seller with one live
// auction, on that display, its boxes logged and shown (never answered from a file).
class ProgramOnDisplay {
public:
    ProgramOnDisplay(const QString& display, const QString& home) : display_(display), log_(home + "/prompts.log")
    {
        const QString folder = home + "/books";
        QDir().mkpath(folder);
        test::create_book(folder + "/lv.mdb");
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
        QProcessEnvironment env = test::fresh_home(home);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        env.insert("LC_ALL", "en_US.UTF-8");
        env.insert("LANG", "en_US.UTF-8");
        env.insert("GAVELRY_PROMPT_LOG", log_);
        program_.setProcessEnvironment(env);
        program_.start(test::built_program(), {});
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
    QStringList boxes() const { return test::lines_of(log_); }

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
    QProcess program_;
    QString window_;
};

// The window laid out as the program lays it out, for where Min Bid is.
class MenuKeysOnTheProgram : public test::SellerWindow {
protected:
    MenuKeysOnTheProgram() : SellerWindow(seller, "AgAAAA**catskill&curios==") {}

    // Min Bid's middle in the window, Auction Details shown at 1366 by 768.
    QPoint min_bid_in_window()
    {
        show_page(mainwindow::auction_details_page);
        QApplication::processEvents();
        auto& box = w<QLineEdit>("Minbid_txt_0");
        EXPECT_FALSE(box.visibleRegion().isEmpty()) << "Min Bid is in view without scrolling";
        return box.mapTo(&window(), box.rect().center());
    }
};

}

// The menu bar's Alt keys typed on the built program while Min Bid holds
// an amount it refuses, the cursor still in it, its box the desktop's own:
// the menu opens over the box without a box of its own, its first entry is
// chosen with Return, and the program lives through it; Delete Auction
// (Alt+D) stops at the one box naming Min Bid, answered with Return.
TEST_F(MenuKeysOnTheProgram, AltKeysOverARefusedBoxLeaveTheProgramRunning)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    const QPoint min_bid = min_bid_in_window();
    OwnDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb started no display";
    QTemporaryDir home;
    ProgramOnDisplay program(display.name(), home.path());
    ASSERT_TRUE(program.window_up()) << program.errors();
    program.keys({"F3"});
    // Auction Details laid out before the first click on Min Bid, on a loaded machine too.
    QTest::qWait(1500);

    struct AltKey {
        const char* key;
        // The first entry stores, and stops at the box.
        bool stops;
    };
    for (const AltKey& alt : {AltKey{"alt+l", false}, AltKey{"alt+d", true}, AltKey{"alt+h", false}}) {
        SCOPED_TRACE(alt.key);
        const int before = int(program.boxes().size());
        program.click_at(min_bid);
        program.keys({"ctrl+a"});
        program.type(QStringLiteral("5.555"));
        program.keys({alt.key});
        ASSERT_TRUE(program.alive()) << program.errors();
        EXPECT_EQ(program.boxes().size(), before) << "a menu opened is no leaving";
        program.keys({"Return"});
        if (alt.stops) {
            ASSERT_TRUE(program.boxes_reach(before + 1)) << program.errors();
            EXPECT_EQ(program.boxes().last(), "critical|Invalid Entry|\"Min Bid\" must be an amount with at most two decimals.");
            program.keys({"Return"});
        }
        QTest::qWait(500);
        ASSERT_TRUE(program.alive()) << program.errors();
        // The refusal's box, once at most; an entry may say something of its own
        // (Help's guide where no browser starts), which is no refusal.
        const QStringList after = program.boxes().mid(before);
        EXPECT_EQ(after.filter(QStringLiteral("critical|Invalid Entry|")).size(), alt.stops ? 1 : 0) << program.boxes().join('\n').toStdString();
        // Whatever the entry opened is closed again.
        program.keys({"Escape"});
    }
    EXPECT_TRUE(program.alive());
}
