/*
 * Starts a Python FTP server in a child process for one test and reads back what it did. The
 * constructor makes a temporary folder with root/ below it; for TLS it uses openssl to make a CA,
 * a second CA and a server certificate signed by the first. It then starts the script and polls
 * for the port file the script writes. The first step that goes wrong sets failure_ and leaves
 * port_ at 0. The other members read or write files in the same folder: commands.log for received
 * commands and root/ for the user's files.
 */
#include "support/ftp_peer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace gavelry::test {

namespace {

// True only when openssl finished within 30 seconds, was not ended by a crash and exited with 0. A
// program that fails to start also gives false, because waitForFinished then returns false.
bool run_openssl(const QString& folder, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// openssl arguments for a new P-256 EC key written unencrypted (-nodes) to `key`, shared by the CA
// and server requests.
QStringList new_key(const QString& key)
{
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"), QStringLiteral("-keyout"), key};
}

// Writes a self-signed certificate `name`.pem and its key `name`.key in `folder`, valid for two
// days.
bool make_ca(const QString& folder, const QString& name, const QString& subject)
{
    return run_openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + new_key(name + QStringLiteral(".key"))
                                   + QStringList{QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-days"),
                                                 QStringLiteral("2"), QStringLiteral("-subj"), subject});
}

}

FtpPeer::FtpPeer(Security security, const QString& user, const QString& password)
{
    // Without the temporary folder there is nowhere for certificates, port file or root, so
    // failure_ is set and port_ stays 0.
    if (!dir_.isValid()) {
        failure_ = QStringLiteral("no temporary folder");
        return;
    }
    // root() must exist before the server starts, since it is passed as --root.
    QDir(dir_.path()).mkpath(QStringLiteral("root"));
    // Plain servers skip openssl. For TLS, a failed step stops here before any process starts, so
    // the destructor finds the process NotRunning.
    if (security == Security::Tls && !make_certificates()) {
        failure_ = QStringLiteral("openssl could not make the test certificates");
        return;
    }
    // The script writes its chosen port here once it listens; the file appearing is the readiness
    // sign polled below.
    const QString port_file = dir_.path() + QStringLiteral("/port");
    QStringList args{QStringLiteral(GAVELRY_TEST_SUPPORT_DIR "/ftp_peer.py"),
                     QStringLiteral("--root"), root(),
                     QStringLiteral("--user"), user,
                     QStringLiteral("--password"), password,
                     QStringLiteral("--port-file"), port_file,
                     QStringLiteral("--log"), dir_.path() + QStringLiteral("/commands.log")};
    // Only TLS servers get --cert and --key, naming the certificate that make_certificates()
    // signed with ca.pem.
    if (security == Security::Tls)
        args << QStringLiteral("--cert") << dir_.path() + QStringLiteral("/server.pem") << QStringLiteral("--key")
             << dir_.path() + QStringLiteral("/server.key");
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Both channels go to server.out, which is read back only for the failure message when no port
    // appears.
    process_.setStandardOutputFile(dir_.path() + QStringLiteral("/server.out"));
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    // Polls every 20 ms for up to 20 seconds. It leaves early when the port file opens or the
    // server has already exited, so a script that dies at start costs no full wait.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QFile f(port_file);
        if (f.open(QIODevice::ReadOnly)) {
            // The file holds the port as decimal text; trimmed() drops a trailing newline before
            // the number is read.
            port_ = quint16(f.readAll().trimmed().toUInt());
            break;
        }
        if (process_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    if (port_ == 0) {
        QFile out(dir_.path() + QStringLiteral("/server.out"));
        out.open(QIODevice::ReadOnly);
        failure_ = QStringLiteral("the FTP server did not start: ") + QString::fromUtf8(out.readAll());
    }
}

// Kills rather than terminates; the wait lets the process end before dir_ removes the folder it
// works in.
FtpPeer::~FtpPeer()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Writes the extension file first because the signing step reads it through -extfile. The && chain
// stops at the first openssl step that fails. other_ca gets a key and certificate but signs
// nothing.
bool FtpPeer::make_certificates()
{
    const QString d = dir_.path();
    QFile ext(d + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0)
        return false;
    ext.close();
    return make_ca(d, QStringLiteral("ca"), QStringLiteral("/CN=Gavelry Test CA"))
           && make_ca(d, QStringLiteral("other_ca"), QStringLiteral("/CN=Some Other CA"))
           && run_openssl(d, QStringList{QStringLiteral("req")} + new_key(QStringLiteral("server.key"))
                                 + QStringList{QStringLiteral("-out"), QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                               QStringLiteral("/CN=127.0.0.1")})
           && run_openssl(d, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                              QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                              QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
}

QString FtpPeer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// With no wait_for the deadline is 0 and the log is read once. Otherwise the whole log is reread
// every 20 ms until a line equals wait_for exactly or 3 seconds pass. Either way the last lines
// read are returned, so the caller still checks for the line itself.
QStringList FtpPeer::commands(const QString& wait_for) const
{
    QDeadlineTimer deadline(wait_for.isEmpty() ? 0 : 3000);
    for (;;) {
        QFile f(dir_.path() + QStringLiteral("/commands.log"));
        QStringList lines;
        // A missing log, as before the first command, reads as no lines.
        if (f.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (wait_for.isEmpty() || lines.contains(wait_for) || deadline.hasExpired())
            return lines;
        QThread::msleep(20);
    }
}

QByteArray FtpPeer::file(const QString& relative_path) const
{
    // A missing or unreadable file gives a default-constructed QByteArray.
    QFile f(root() + QLatin1Char('/') + relative_path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void FtpPeer::make_folder(const QString& relative_path) const
{
    QDir(root()).mkpath(relative_path);
}

void FtpPeer::put_file(const QString& relative_path, const QByteArray& content) const
{
    const QString path = root() + QLatin1Char('/') + relative_path;
    // Parent folders are made first, so a nested path such as "a/b/c.txt" needs one call. When the
    // file cannot be opened, nothing is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

}
