#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace gavelry::test {

// A real FTP server (pyftpdlib, tests/support/ftp_peer.py) on 127.0.0.1 with
// an ephemeral port, one user and a root folder of its own. The TLS one has
// a certificate from a CA made for it at start (openssl); ca_file() trusts
// it, other_ca_file() names a CA that did not sign it. Stopped when destroyed.
class FtpPeer {
public:
    enum class Security { Tls, Plain };

    FtpPeer(Security security, const QString& user, const QString& password);
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    // Empty when the server started; else why not.
    const QString& failure() const { return failure_; }
    quint16 port() const { return port_; }
    // "127.0.0.1:PORT", as a user types it.
    QString address() const;
    // The user's folder; make folders and files here before the test.
    QString root() const { return dir_.path() + QStringLiteral("/root"); }
    QString ca_file() const { return dir_.path() + QStringLiteral("/ca.pem"); }
    QString other_ca_file() const { return dir_.path() + QStringLiteral("/other_ca.pem"); }
    // The commands received so far, one a line ("STOR name"; PASS and ACCT
    // masked). Waits briefly for a command that is still arriving.
    QStringList commands(const QString& wait_for = {}) const;
    // The whole content of a file below root(), or a null array.
    QByteArray file(const QString& relative_path) const;
    void make_folder(const QString& relative_path) const;
    void put_file(const QString& relative_path, const QByteArray& content) const;

private:
    bool make_certificates();

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    QString failure_;
};

}
