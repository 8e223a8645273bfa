#include "core/settings_store.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the built program the way a person would, with its message boxes
// logged and answered from a file.
TEST(ProgramEndToEnd, StartupErrorIsLoggedAndTheProgramEndsWithoutAWindow)
{
    QTemporaryDir home;
    const QString config = home.path() + "/.config";
    QDir().mkpath(config);
    {
        gavelry::core::SettingsStore settings(config + "/Gavelry.ini");
        settings.set("Database", "Path", home.path() + "/no/such/folder");
    }
    const QString log = home.path() + "/prompts.log";
    const QString answers = home.path() + "/answers.txt";
    QFile a(answers);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("OK\n");
    a.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("GAVELRY_PROMPT_LOG", log);
    env.insert("GAVELRY_PROMPT_ANSWERS", answers);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(GAVELRY_BUILD_DIR "/bin/gavelry"), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_NE(program.exitCode(), 0);

    QFile l(log);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(l.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("critical|Startup Error|Error message is: ")) << lines[0].toStdString();
    // Nothing was created where the settings pointed.
    EXPECT_FALSE(QDir(home.path() + "/no").exists());
}

// The libraries only a command needs (a transfer, a scan, a listing page, a
// secret, the browser page, a spreadsheet export) are not mapped when the
// window first paints, nor the image plugins: the start's icons are PNGs.
TEST(ProgramEndToEnd, TheFirstPaintMapsNoLibraryThatOnlyACommandNeeds)
{
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("GAVELRY_FIRST_PAINT_REPORT", "1");
    // The first-run questions are answered with their first button.
    env.insert("GAVELRY_PROMPT_LOG", home.path() + "/prompts.log");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(GAVELRY_BUILD_DIR "/bin/gavelry"), {});
    ASSERT_TRUE(program.waitForStarted(60000));
    QByteArray out;
    while (!out.contains("first paint\n") && program.state() == QProcess::Running) {
        program.waitForReadyRead(1000);
        out += program.readAllStandardOutput();
    }
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(out.contains("first paint\n")) << program.readAllStandardError().toStdString();
    for (const char* library : {"libcurl", "libgnutls", "libldap", "libssh2", "libsane", "libusb", "libxslt", "libxml2",
                                "libqt6keychain", "libsecret", "libQt6WebEngineCore", "libQt6Network", "gavelry_keyring",
                                "gavelry_web_engine", "libxlsxwriter", "libminizip", "libcrypto", "libqgif", "libqico",
                                "libqjpeg", "libjpeg"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}
