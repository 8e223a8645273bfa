#include "support/program_on_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QStandardPaths>
#include <QSize>

namespace gavelry::test {

// What a window manager sends, and a window's pixels; in files of their
// own, away from Xlib's macros.
bool send_close_request(const std::string& display, unsigned long window);
std::vector<unsigned long> window_pixels(const std::string& display, unsigned long window, int x, int y, int width, int height);
std::string clipboard_text(const std::string& display);

OwnDisplay::OwnDisplay(Manager manager)
{
    // A loaded machine is waited for; only a display that never came within
    // the bound is a failure, which the test reports rather than skips.
    const QDeadlineTimer deadline(start_wait_ms);
    server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(int(deadline.remainingTime()))) {
        failure_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
        return;
    }
    QByteArray out;
    while (!out.contains('\n') && server_.state() == QProcess::Running && !deadline.hasExpired()) {
        server_.waitForReadyRead(200);
        out += server_.readAllStandardOutput();
    }
    if (!out.contains('\n')) {
        failure_ = server_.state() == QProcess::Running
                       ? QStringLiteral("Xvfb named no display within %1 s").arg(start_wait_ms / 1000)
                       : QStringLiteral("Xvfb ended before it named a display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
        return;
    }
    const QString name = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    if (manager == Manager::openbox) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name);
        manager_.setProcessEnvironment(env);
        // What it says of itself, for the wait on its key bindings below.
        if (manager_says_.open())
            manager_.setStandardOutputFile(manager_says_.fileName());
        manager_.start(QStringLiteral("openbox"), {"--sm-disable", "--debug"});
        const QDeadlineTimer up(start_wait_ms);
        if (!manager_.waitForStarted(int(up.remainingTime()))) {
            failure_ = QStringLiteral("openbox did not start: ") + manager_.errorString();
            return;
        }
        // Managing once it has named itself on the root window.
        bool named = false;
        while (manager_.state() == QProcess::Running && !up.hasExpired()) {
            QProcess look;
            look.setProcessEnvironment(env);
            look.start(QStringLiteral("xdotool"), {"search", "--class", "openbox"});
            look.waitForFinished(5000);
            if ((named = !look.readAllStandardOutput().trimmed().isEmpty()))
                break;
            QTest::qWait(100);
        }
        if (manager_.state() != QProcess::Running) {
            failure_ = QStringLiteral("openbox ended as it started");
            return;
        }
        if (!named) {
            failure_ = QStringLiteral("openbox managed no window of the display within %1 s").arg(start_wait_ms / 1000);
            return;
        }
        bindings_settle(name);
    }
    name_ = name;
}

void OwnDisplay::bindings_settle(const QString& display)
{
    // The first key xdotool presses on a display changes its keyboard map,
    // and the window manager then takes its key bindings off and puts them
    // back: a binding pressed meanwhile (Alt+F4) reaches the window instead,
    // as a key. Shift pressed here, and the bindings' return awaited, keep
    // that out of the tests.
    xdotool(display, {"key", "shift"});
    QFile said(manager_says_.fileName());
    const QDeadlineTimer deadline(30000);
    while (manager_.state() == QProcess::Running && !deadline.hasExpired()) {
        if (said.open(QIODevice::ReadOnly) && said.readAll().contains("Reloading keyboard bindings"))
            return;
        said.close();
        QTest::qWait(50);
    }
}

QProcess& OwnDisplay::run(const QString& program, const QStringList& arguments)
{
    auto& client = *clients_.emplace_back(std::make_unique<QProcess>());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", name_);
    client.setProcessEnvironment(env);
    client.start(program, arguments);
    client.waitForStarted(10000);
    return client;
}

OwnDisplay::~OwnDisplay()
{
    // Its clients first, then the display they run on.
    std::vector<QProcess*> ended;
    for (auto& client : clients_)
        ended.push_back(client.get());
    ended.push_back(&manager_);
    ended.push_back(&server_);
    for (QProcess* p : ended) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QString xdotool(const QString& display, const QStringList& arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(20000);
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}

bool ask_window_to_close(const QString& display, const QString& window)
{
    return send_close_request(display.toStdString(), window.toULong());
}

ProgramOnDisplay::ProgramOnDisplay(const QString& display, QProcessEnvironment env, const QString& log)
    : display_(display), log_(log)
{
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
    env.insert("GAVELRY_PROMPT_LOG", log_);
    env.insert("GAVELRY_FIRST_PAINT_REPORT", "1");
    // With no session bus named, Qt's accessibility bridge has libdbus fork
    // to start one (dbus-launch) before the first paint; a fork from a
    // program with threads can hang before it runs anything (seen under the
    // sanitizers), and the window then never shows. A bus that is not there
    // is refused at once, as on a desktop whose bus has gone.
    if (!env.contains("DBUS_SESSION_BUS_ADDRESS"))
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFileInfo(log_).absolutePath() + "/no-session-bus");
    program_.setProcessEnvironment(env);
    program_.start(built_program(), {});
    program_.waitForStarted(60000);
}

ProgramOnDisplay::~ProgramOnDisplay() = default;

bool ProgramOnDisplay::ends_within(int ms)
{
    return !alive() || program_.waitForFinished(ms);
}

std::string ProgramOnDisplay::errors()
{
    said_ += program_.readAllStandardOutput();
    return QStringLiteral("running: %1, exit: %2\n%3%4\nboxes: %5\n%6")
        .arg(alive())
        .arg(program_.exitCode())
        .arg(QString::fromLocal8Bit(said_), QString::fromLocal8Bit(program_.errors()),
             boxes().join('\n'), stuck_)
        .toStdString();
}

bool ProgramOnDisplay::boxes_reach(int count)
{
    const QDeadlineTimer deadline(10000);
    while (boxes().size() < count && alive() && !deadline.hasExpired())
        QTest::qWait(100);
    return boxes().size() >= count;
}

void ProgramOnDisplay::keys(const QStringList& keys)
{
    xdotool(QStringList{"key", "--delay", "80"} + keys);
    QTest::qWait(400);
}

bool ProgramOnDisplay::says(const QByteArray& line)
{
    said_ = output_until(program_, line, said_);
    return said_.contains(line);
}

bool ProgramOnDisplay::window_up(const QSize& size)
{
    // Shown and painted once: the program has placed its window by then.
    if (!says("first paint\n")) {
        stuck_ = where_it_stands(QStringLiteral("no first paint"));
        return false;
    }
    const QDeadlineTimer deadline(120000);
    while (window_.isEmpty() && alive() && !deadline.hasExpired()) {
        const QStringList found =
            xdotool({"search", "--onlyvisible", "--pid", QString::number(program_.processId())}).split('\n', Qt::SkipEmptyParts);
        if (!found.isEmpty())
            window_ = found.last();
        else
            QTest::qWait(300);
    }
    if (window_.isEmpty()) {
        stuck_ = where_it_stands(QStringLiteral("painted, but no window shown"));
        return false;
    }
    // At its size at the corner, as the window is laid out in the test;
    // again while the program or the window manager still moves it.
    for (int attempt = 0; attempt < 10; ++attempt) {
        xdotool({"windowsize", "--sync", window_, QString::number(size.width()), QString::number(size.height())});
        xdotool({"windowmove", "--sync", window_, "0", "0"});
        QTest::qWait(500);
        if (xdotool({"getwindowgeometry", window_}).contains(QStringLiteral("Geometry: %1x%2").arg(size.width()).arg(size.height())))
            break;
    }
    // The keyboard: from the window manager where there is one, else straight.
    xdotool({"windowactivate", "--sync", window_});
    xdotool({"windowfocus", "--sync", window_});
    QTest::qWait(1000);
    return true;
}

QString ProgramOnDisplay::where_it_stands(const QString& what) const
{
    if (!alive())
        return what;
    const QString pid = QString::number(program_.processId());
    auto output = [this](const QString& program, const QStringList& arguments) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        p.waitForFinished(60000);
        return QString::fromLocal8Bit(p.readAll());
    };
    QString threads;
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(QStringLiteral("/proc/%1/task/%2/wchan").arg(pid, task));
        QFile comm(QStringLiteral("/proc/%1/task/%2/comm").arg(pid, task));
        if (wchan.open(QIODevice::ReadOnly) && comm.open(QIODevice::ReadOnly))
            threads += QStringLiteral("  %1 %2 waits in %3\n").arg(task, QString::fromLatin1(comm.readAll().trimmed()), QString::fromLatin1(wchan.readAll()));
    }
    QString windows;
    for (const QString& line : output(QStringLiteral("xwininfo"), {"-root", "-tree"}).split('\n'))
        if (line.contains(QLatin1String("\"gavelry\"")) || line.contains(QLatin1String("Gavelry")) || line.contains(QLatin1String("openbox")))
            windows += line.trimmed() + '\n';
    // The main thread's stack, where a debugger is at hand.
    QString stack;
    if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        stack = output(QStringLiteral("gdb"), {"-p", pid, "-batch", "-nx", "-ex", "bt 40"});
    return QStringLiteral("%1\nthreads:\n%2windows:\n%3main thread:\n%4").arg(what, threads, windows, stack.right(6000));
}

bool ProgramOnDisplay::window_mapped() const
{
    QProcess look;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    look.setProcessEnvironment(env);
    look.start(QStringLiteral("xwininfo"), {"-id", window_});
    look.waitForFinished(10000);
    // A window destroyed with its program is no longer found at all.
    return look.exitCode() == 0 && look.readAllStandardOutput().contains("Map State: IsViewable");
}

bool ProgramOnDisplay::window_again()
{
    if (window_mapped())
        return true;
    // The largest of the program's windows shown: the boxes are smaller.
    qint64 largest = 0;
    const QStringList found =
        xdotool({"search", "--onlyvisible", "--pid", QString::number(program_.processId())}).split('\n', Qt::SkipEmptyParts);
    for (const QString& window : found) {
        const QStringList at = xdotool({"getwindowgeometry", "--shell", window}).split('\n');
        const qint64 area = at.filter(QStringLiteral("WIDTH=")).value(0).mid(6).toLongLong() *
                            at.filter(QStringLiteral("HEIGHT=")).value(0).mid(7).toLongLong();
        if (area > largest) {
            largest = area;
            window_ = window;
        }
    }
    return largest > 0 && window_mapped();
}

QStringList ProgramOnDisplay::other_windows() const
{
    QStringList found =
        xdotool({"search", "--onlyvisible", "--pid", QString::number(program_.processId())}).split('\n', Qt::SkipEmptyParts);
    found.removeAll(window_);
    return found;
}

void ProgramOnDisplay::click_at(const QPoint& at)
{
    xdotool({"mousemove", "--window", window_, QString::number(at.x()), QString::number(at.y())});
    xdotool({"click", "1"});
    // A loaded machine takes a while to hand the click to the box.
    QTest::qWait(700);
}

void ProgramOnDisplay::type(const QString& text)
{
    xdotool({"type", "--delay", "60", text});
    QTest::qWait(700);
}

std::vector<unsigned long> ProgramOnDisplay::pixels(const QRect& area) const
{
    return window_pixels(display_.toStdString(), window_.toULong(), area.x(), area.y(), area.width(), area.height());
}

QString ProgramOnDisplay::copied() const
{
    return QString::fromStdString(clipboard_text(display_.toStdString()));
}

}
