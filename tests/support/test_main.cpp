// Every test program starts here: a fresh HOME and XDG folders, so no test
// touches a user's settings or data, then a QApplication for widget tests.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/.runtime").constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The web engine refuses to start its sandbox as root (CI runs as root).
    // CTest's list of variables does not survive test discovery, so set it here.
    if (!getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    if (!getenv("TZ"))
        setenv("TZ", "UTC", 1);
    unsetenv("GAVELRY_PROMPT_LOG");
    unsetenv("GAVELRY_PROMPT_ANSWERS");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gavelry"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
