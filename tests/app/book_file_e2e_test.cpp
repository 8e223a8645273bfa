#include "core/settings_store.h"
#include "platform/db/database.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// A home of its own for one run of a built program.
QProcessEnvironment home_environment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

QStringList lines_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}

TEST(BookFileEndToEnd, BookWithoutBidderEndsWithStartupError)
{
    QTemporaryDir home;
    const QString folder = home.path() + "/books";
    QDir().mkpath(folder);
    test::create_book(folder + "/lv.mdb");
    db::Database::open_existing(folder + "/lv.mdb").execute("DROP TABLE Bidder");
    QDir().mkpath(home.path() + "/.config");
    core::SettingsStore(home.path() + "/.config/Gavelry.ini").set("Database", "Path", folder);
    const QString log = home.path() + "/prompts.log";
    const QString answers = home.path() + "/answers.txt";
    QFile a(answers);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("OK\n");
    a.close();

    QProcess program;
    QProcessEnvironment env = home_environment(home.path());
    env.insert("GAVELRY_PROMPT_LOG", log);
    env.insert("GAVELRY_PROMPT_ANSWERS", answers);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(GAVELRY_BUILD_DIR "/bin/gavelry"), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_NE(program.exitCode(), 0);
    const QStringList lines = lines_of(log);
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith("critical|Startup Error|Error message is: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Bidder")) << lines[0].toStdString();
}

TEST(BookFileEndToEnd, ConverterBackupHoldsRowsTheProgramStillKeepsInItsLog)
{
    QTemporaryDir home;
    const QString book = home.path() + "/lv.mdb";
    test::create_book(book);
    // The program's connection stays open, so its commits stay in the log file.
    db::Database open = db::Database::open_existing(book);
    {
        db::Transaction tx(open);
        for (int i = 0; i < 40; ++i)
            open.execute("INSERT INTO seller (item, username, site) VALUES (?, 'alice', 'eBay')", {QString::number(i)});
        tx.commit();
    }
    ASSERT_GT(QFileInfo(book + "-wal").size(), 0);

    QProcess convert;
    convert.setProcessEnvironment(home_environment(home.path()));
    convert.start(QStringLiteral(GAVELRY_BUILD_DIR "/bin/gavelry-convert"), {"backup", book});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();

    const QStringList copies = QDir(home.path() + "/backup").entryList(QDir::Files | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.filter(QRegularExpression("(wal|shm)$")).size(), 0);
    ASSERT_EQ(copies.size(), 1) << copies.join(" ").toStdString();
    db::Database copy = db::Database::open_existing(home.path() + "/backup/" + copies[0]);
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM seller WHERE username = 'alice'").toInt(), 40);
}
