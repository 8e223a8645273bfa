#pragma once

#include "platform/net/http_client.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace gavelry::net {

// The error numbers an FtpClient leaves behind. A negative server reply is
// 20000 plus the reply's code (550 gives 20550); a failure with no reply code
// of its own (TLS, a lost connection) is 21000 plus libcurl's code.
namespace ftp_error {
inline constexpr int none = 0;
inline constexpr int bad_address = 10025;
inline constexpr int timed_out = 10060;
inline constexpr int refused = 10061;
inline constexpr int host_not_found = 11001;
inline constexpr int negative_reply = 20000;
inline constexpr int not_connected = 20601;
inline constexpr int already_connected = 20602;
inline constexpr int file_not_opened = 20608;
// An upload of a folder, device or pipe; a download past its size limit.
inline constexpr int not_regular_file = 20609;
inline constexpr int too_large = 20610;
inline constexpr int transport = 21000;
}

// What an action works with, set before the action runs.
struct FtpValues {
    // "host", "host:port", "ftp://host:port", "ftps://host" (TLS from the
    // start) or "sftp://host:port".
    QString server_address;
    QString user_name;
    QString password;
    QString account;
    QString remote_directory;
    // Upload: the local path and the name on the server; download: the name
    // on the server and the local path.
    QString source_file;
    QString destination_file;
};

// One FTP connection over libcurl, run the way the program's FTP control
// was: set the values, run an action by its code, then read the error
// number. The connection stays open between actions until a disconnect.
//
// The control connection is TLS (AUTH TLS) with the certificate and host
// verified; plain FTP only when allow_unencrypted is set, and then TLS is
// still used when the server offers it. Events come on the calling thread
// while an action runs: every line the server sends (never what the client
// sends, so no password), every failure, and the end of every action.
class FtpClient : public QObject {
    Q_OBJECT
public:
    enum Action : int {
        change_directory = 4,
        connect_logon = 5,
        disconnect = 9,
        after_connect = 10,
        download = 12,
        upload = 15,
    };

    struct Options {
        // The certificate authorities to trust; empty: the system's.
        QString ca_file;
        bool allow_unencrypted = false;
        std::chrono::milliseconds connect_timeout{30000};
        // A transfer or reply that makes no progress for this long fails.
        std::chrono::seconds stall_timeout{60};
        std::function<void()> pump = pump_window_events;
        // A download longer than this many bytes stops (0: no limit).
        qint64 max_download_bytes = 0;
    };

    explicit FtpClient(QObject* parent = nullptr);
    ~FtpClient() override;

    FtpValues values;
    Options options;

    // Runs the action to its end; unknown codes do nothing. Action 10 is
    // there for the callers that run it after a connect: it leaves the error
    // number as the connect left it.
    void run(int action);

    // The action running, or the last one run (0 before any).
    int action() const { return action_; }
    int error_number() const { return error_; }
    QString last_reply() const { return last_reply_; }
    bool connected() const { return session_ != nullptr; }

    // Whether the server's current directory holds a file of this name, as
    // the server's answer to SIZE says; unknown when it cannot say (no
    // session, sftp, a server without SIZE). Not an action: the error number
    // and the events stay as the last action left them, bar the server's lines.
    enum class RemoteFile { absent, present, unknown };
    RemoteFile remote_file(const QString& name);

    // A name on the server that names one file in the current directory:
    // not empty, not "." or "..", no "/" or "\" and no control character.
    static bool safe_remote_name(const QString& name);
    // Why an upload of `source` as `destination` cannot start, found here
    // before anything is asked or sent (ftp_error::not_regular_file,
    // file_not_opened); 0 when it can.
    static int upload_refusal(const QString& source, const QString& destination);

signals:
    void error(int number, const QString& description);
    void reply(const QString& text);
    void done();

private:
    struct Session;
    struct Transfer;
    friend struct FtpCallbacks;

    void fail(int number, const QString& description);
    void open_session();
    void close_session();
    // Runs one request on the session's connection; false after a failure
    // (already reported).
    bool perform(const QString& path, Transfer& transfer);
    // The same without a report: libcurl's result code.
    int request(const QString& path, Transfer& transfer);
    void server_line(const char* data, size_t size);
    QString directory_after(const QString& change) const;

    std::unique_ptr<Session> session_;
    int action_ = 0;
    int error_ = 0;
    QString last_reply_;
    bool running_ = false;
};

}
