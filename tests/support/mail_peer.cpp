/*
 * Test helpers that run Python scripts and openssl as child processes and throw std::runtime_error
 * when one fails. decode_mail() pipes a raw message through a decoding script and reads its JSON.
 * TestCertificates makes a CA and a server certificate signed by it. MailPeer starts the mail
 * script, reads its ports from a "ready" line, and then steers it through control files written
 * into its temporary folder, reading events and messages back from the same folder.
 * RecordingMailProgram points MAILER at a shell script that records its arguments.
 */
#include "support/mail_peer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace gavelry::test {

namespace {

// Throws, with openssl's merged output in the message, when openssl does not finish within 30
// seconds or exits non-zero.
void run_openssl(const QString& folder, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error("openssl failed: " + p.readAll().toStdString());
}

QString peer_script()
{
    return QStringLiteral(GAVELRY_TEST_SUPPORT_DIR "/mail_peer.py");
}

}

DecodedMail decode_mail(const QByteArray& raw)
{
    // The message goes to the script's standard input; closing the write channel gives it end of
    // file so it can parse.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(GAVELRY_TEST_SUPPORT_DIR "/decode_mail.py")});
    p.write(raw);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        throw std::runtime_error("decode_mail.py failed: " + p.readAllStandardError().toStdString());
    // Missing keys read as empty strings.
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    DecodedMail mail{o.value(QStringLiteral("subject")).toString(), o.value(QStringLiteral("body")).toString(),
                     o.value(QStringLiteral("transfer_encoding")).toString(), {}};
    // Each sender is a two-element JSON array: name first, address second.
    for (const QJsonValue sender : o.value(QStringLiteral("senders")).toArray())
        mail.senders.push_back({sender.toArray().at(0).toString(), sender.toArray().at(1).toString()});
    return mail;
}

// Three openssl steps in order, each needing files from the one before: a self-signed CA, a server
// key and request, then that request signed by the CA with ext.cnf.
TestCertificates::TestCertificates()
{
    const QString d = dir_.path();
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // basicConstraints CA:TRUE and keyCertSign mark this certificate as one allowed to sign
    // others, which chain checks look for.
    run_openssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                       + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                     QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                     QStringLiteral("-subj"), QStringLiteral("/CN=Gavelry Test CA"),
                                     QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                     QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    run_openssl(d, QStringList{QStringLiteral("req")} + ec
                       + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                     QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    QFile ext(dir_.filePath(QStringLiteral("ext.cnf")));
    if (!ext.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write ext.cnf");
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    run_openssl(d, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("ext.cnf")});
}

MailPeer::MailPeer(const Options& options)
{
    QStringList arguments{peer_script(), QStringLiteral("--dir"), dir_.path(), QStringLiteral("--user"), options.user,
                          QStringLiteral("--password"), options.password};
    if (options.tls)
        arguments << QStringLiteral("--cert") << options.tls->cert_file() << QStringLiteral("--key")
                  << options.tls->key_file();
    // Only standard error is forwarded to the test's output; standard output stays piped for the
    // ready line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    QByteArray line;
    // Reads until a full line has arrived, waiting up to 20 seconds for each chunk. A script that
    // dies or stays silent ends the loop with what was read so far.
    while (!line.contains('\n') && process_.waitForReadyRead(20000))
        line += process_.readAllStandardOutput();
    // Expected form is "ready SMTP POP3 SMTPS", e.g. "ready 40001 40002 0" from a peer without
    // certificates, giving smtps_port_ 0.
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 4 || words[0] != "ready")
        throw std::runtime_error("the mail peer did not start: " + line.toStdString());
    smtp_port_ = words[1].toInt();
    pop3_port_ = words[2].toInt();
    smtps_port_ = words[3].toInt();
}

MailPeer::~MailPeer()
{
    // The script gets no chance to clean up; dir_ is removed after this body, since it is
    // destroyed after process_.
    process_.kill();
    process_.waitForFinished(5000);
}

QStringList MailPeer::events() const
{
    // The script writes events to events.txt; no file yet means no events.
    QFile f(dir_.filePath(QStringLiteral("events.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void MailPeer::refuse_messages_containing(const QByteArray& bytes)
{
    QFile f(dir_.filePath(QStringLiteral("refuse.txt")));
    // Truncates, so only the latest bytes apply; empty bytes leave an empty file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the mail peer's refusal");
}

void MailPeer::refuse_recipient(const QString& address)
{
    QFile f(dir_.filePath(QStringLiteral("refuse-rcpt.txt")));
    // Appends, so refusals add up, one address a line.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(address.toUtf8() + "\n") < 0)
        throw std::runtime_error("cannot write the mail peer's refusal");
}

void MailPeer::drop_after_data_for(const QString& address)
{
    QFile f(dir_.filePath(QStringLiteral("drop-after-data.txt")));
    // Empty: every message is answered again.
    const QIODevice::OpenMode mode = address.isEmpty() ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
    // A non-empty address is added to the list. An empty one truncates the list and leaves only a
    // lone newline.
    if (!f.open(mode) || f.write(address.toUtf8() + "\n") < 0)
        throw std::runtime_error("cannot write the mail peer's drop list");
}

void MailPeer::refuse_pop3_command(const QString& command)
{
    QFile f(dir_.filePath(QStringLiteral("refuse-pop3.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(command.toUtf8() + "\n") < 0)
        throw std::runtime_error("cannot write the mail peer's refusal");
}

QList<QByteArray> MailPeer::messages() const
{
    QList<QByteArray> out;
    // Messages are numbered msg-1.eml, msg-2.eml and so on; the first number with no readable file
    // ends the list.
    for (int n = 1;; ++n) {
        QFile f(dir_.filePath(QStringLiteral("msg-%1.eml").arg(n)));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        out << f.readAll();
    }
}

}

namespace gavelry::test {

// Remembers MAILER as it was (a null array when unset) so the destructor can restore it. The
// script is written before MAILER points at it.
RecordingMailProgram::RecordingMailProgram(const QString& folder) : folder_(folder), old_mailer_(qgetenv("MAILER"))
{
    write_script(false);
    qputenv("MAILER", (folder_ + QStringLiteral("/mailer")).toUtf8());
}

RecordingMailProgram::~RecordingMailProgram()
{
    // Only a script told to stay open writes mailer.pid. Killing that pid ends the sleep, because
    // exec keeps the shell's pid.
    QFile pid(folder_ + QStringLiteral("/mailer.pid"));
    if (pid.open(QIODevice::ReadOnly)) {
        const qint64 id = pid.readAll().trimmed().toLongLong();
        if (id > 0)
            QProcess::execute(QStringLiteral("kill"), {QString::number(id)});
    }
    // Null means MAILER was unset, as opposed to set to an empty value.
    if (old_mailer_.isNull())
        qunsetenv("MAILER");
    else
        qputenv("MAILER", old_mailer_);
}

void RecordingMailProgram::write_script(bool stay_open)
{
    QFile script(folder_ + QStringLiteral("/mailer"));
    if (!script.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the recording mail program");
    // The script finds its own folder from $0, so it works from any current directory.
    QByteArray text = "#!/bin/sh\nd=$(dirname \"$0\")\n";
    if (stay_open)
        text += "echo $$ > \"$d/mailer.pid\"\n";
    // Arguments go to a temporary file that is then renamed to mailer.args, so a reader polling
    // for mailer.args sees only a complete list.
    text += "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/mailer.tmp\"\n"
            "mv \"$d/mailer.tmp\" \"$d/mailer.args\"\n";
    // exec replaces the shell with sleep for at most ten minutes, under the pid recorded above.
    if (stay_open)
        text += "exec sleep 600\n";
    script.write(text);
    script.close();
    // Owner-only read, write and execute; without the execute bit the script could not be run as a
    // program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void RecordingMailProgram::stay_open()
{
    // Takes effect for the mail program's next run.
    write_script(true);
}

QStringList RecordingMailProgram::arguments(int wait_ms) const
{
    QFile f(folder_ + QStringLiteral("/mailer.args"));
    QElapsedTimer waited;
    waited.start();
    // Waits in 50 ms steps for the file, whose appearance marks a complete list because of the
    // rename in the script.
    while (!f.exists() && waited.elapsed() < wait_ms)
        QThread::msleep(50);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}
