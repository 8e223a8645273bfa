#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>
#include <stdexcept>

namespace gavelry::test {

// A sendmail stand-in: each run leaves its arguments and the message it read
// in run-<n>.txt; with a fail.txt beside it, it says that file on its error
// output and ends with code 75. The folder must exist.
class RecordingSendmail {
public:
    explicit RecordingSendmail(const QString& folder) : folder_(folder)
    {
        QFile script(program());
        if (!script.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the sendmail stand-in");
        script.write("#!/bin/sh\nd=$(dirname \"$0\")\n"
                     "if [ -f \"$d/fail.txt\" ]; then cat \"$d/fail.txt\" >&2; exit 75; fi\n"
                     "if [ -f \"$d/never-read\" ]; then exec sleep 60; fi\n"
                     "n=$(ls \"$d\" | grep -c '^run-')\n"
                     "in=-; if [ -f \"$d/dev-stdin\" ]; then in=/dev/stdin; fi\n"
                     "{ echo \"$*\"; cat \"$in\"; } > \"$d/run-$((n + 1)).txt\"\n"
                     "if [ -f \"$d/lock-on-$((n + 1))\" ]; then\n"
                     "  /usr/bin/python3 -c \"$(cat \"$d/locker.py\")\" \"$(cat \"$d/lock-on-$((n + 1))\")\" \"$d\" &\n"
                     "  while [ ! -f \"$d/locked\" ]; do sleep 0.05; done\n"
                     "fi\n"
                     "if [ -f \"$d/hang\" ]; then exec sleep 60; fi\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString program() const { return folder_ + QStringLiteral("/sendmail"); }
    // A program beside it that refuses every message to `own_address`,
    // saying `said` on its error output, and hands the others to it; its path.
    QString refusing_copies_to(const QByteArray& own_address, const QByteArray& said)
    {
        write(QStringLiteral("refusing-copies"), "#!/bin/sh\nd=$(dirname \"$0\")\nm=$(cat)\ncase \"$m\" in *\"To: " + own_address
                                                     + "\"*) echo '" + said + "' >&2; exit 75;; esac\nprintf '%s\\n' \"$m\" | \"$d/sendmail\" \"$@\"\n");
        const QString path = folder_ + QStringLiteral("/refusing-copies");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // At its n-th run another program takes the book's write lock and holds
    // it for seven seconds, past the book's busy time-out.
    void lock_book_at_run(int n, const QString& book)
    {
        write(QStringLiteral("lock-on-%1").arg(n), book.toUtf8());
        write(QStringLiteral("locker.py"),
              "import os, sqlite3, sys, time\n"
              "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
              "c.execute('BEGIN IMMEDIATE')\n"
              "open(os.path.join(sys.argv[2], 'locked'), 'w').close()\n"
              "time.sleep(7)\n"
              "c.execute('ROLLBACK')\n"
              "open(os.path.join(sys.argv[2], 'released'), 'w').close()\n");
    }
    bool wait_until_released() const
    {
        for (int i = 0; i < 200 && !QFile::exists(folder_ + QStringLiteral("/released")); ++i)
            QThread::msleep(50);
        return QFile::exists(folder_ + QStringLiteral("/released"));
    }
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(folder_ + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + name.toStdString());
        f.write(text);
    }
    // From now on it takes each letter whole, records it, and then never
    // finishes (as a program stuck on its queue): only a kill ends it.
    void hang_after_taking() { write(QStringLiteral("hang"), {}); }
    // From now on it reads the letter by opening /dev/stdin anew, as some
    // programs do, rather than from the input it was given.
    void read_through_dev_stdin() { write(QStringLiteral("dev-stdin"), {}); }
    void answer_again()
    {
        QFile::remove(folder_ + QStringLiteral("/hang"));
        QFile::remove(folder_ + QStringLiteral("/never-read"));
    }
    // From now on it never reads its input and never finishes.
    void never_read() { write(QStringLiteral("never-read"), {}); }
    void fail_with(const QByteArray& text)
    {
        QFile f(folder_ + QStringLiteral("/fail.txt"));
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write fail.txt");
        f.write(text);
    }
    QList<QByteArray> runs() const
    {
        QList<QByteArray> out;
        for (int n = 1;; ++n) {
            QFile f(folder_ + QStringLiteral("/run-%1.txt").arg(n));
            if (!f.open(QIODevice::ReadOnly))
                return out;
            out << f.readAll();
        }
    }

private:
    QString folder_;
};

}
