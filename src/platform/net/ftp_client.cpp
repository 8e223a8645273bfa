/*
 * Drives one FTP, FTPS or SFTP connection through libcurl's multi interface, one blocking request
 * per action. run checks the action code, sets running_ and dispatches. A connect builds a Session
 * holding the easy and multi handles and the settings, then sends an empty request to log on.
 * Directory changes, uploads and downloads go through perform, which calls request to build the
 * URL from the session's directory and drive the transfer. FtpCallbacks feed server lines into
 * last_reply_ and the reply signal, and move file data through a Transfer; failures go to fail,
 * and run ends with done.
 */
#include "platform/net/ftp_client.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include "platform/loading/shared_library.h"
#include "platform/net/curl_calls.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gavelry::net {

namespace {

// Lets unique_ptr free the handles through the table of loaded libcurl calls.
struct EasyDeleter {
    void operator()(CURL* h) const { curl::easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl::multi_cleanup(h); }
};

// True for any code unit below 0x20 or equal to 0x7f, so a name or address holding "\r\n" is
// refused.
bool has_control_character(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Encodes every byte outside the unreserved set, "/" included, so one segment cannot become two;
// "a b" gives "a%20b".
QString encoded(const QString& segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

// libcurl's failures as the numbers the callers know.
int number_of(CURLcode code, long response)
{
    // Fixed numbers for a few connection failures, and transport plus the code for the TLS ones.
    // Then any 4xx or 5xx reply becomes negative_reply plus the reply: a 550 gives 20550.
    // Everything else is transport plus libcurl's code.
    switch (code) {
    case CURLE_OK:
        return ftp_error::none;
    case CURLE_URL_MALFORMAT:
        return ftp_error::bad_address;
    case CURLE_COULDNT_RESOLVE_HOST:
        return ftp_error::host_not_found;
    case CURLE_COULDNT_CONNECT:
        return ftp_error::refused;
    case CURLE_OPERATION_TIMEDOUT:
        return ftp_error::timed_out;
    // These carry the reply to AUTH TLS or USER, which would hide the cause.
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return ftp_error::transport + int(code);
    default:
        break;
    }
    if (response >= 400 && response < 600)
        return ftp_error::negative_reply + int(response);
    return ftp_error::transport + int(code);
}

}

// Exists from a successful logon until close_session; run and remote_file check session_ before
// using it.
struct FtpClient::Session {
    // Declared before easy, so on destruction the easy handle is freed first.
    std::unique_ptr<CURLM, MultiDeleter> multi;
    std::unique_ptr<CURL, EasyDeleter> easy;
    // "ftp://host:port", without a path.
    QByteArray base_url;
    // Changes how request roots paths: a relative sftp directory is taken from the home directory
    // via "~/".
    bool sftp = false;
    // The directory the last change went to, "" for the logon directory;
    // absolute when it starts with "/".
    QString directory;
    // UTF-8 copies taken at connect time; later edits to values do not change this session.
    QByteArray user, password, account, ca_file;
    // Handed to libcurl by address for its error messages; request clears it before each request
    // and perform reads it.
    char error_text[CURL_ERROR_SIZE] = {};
};

// The state one request shares between the read and write callbacks and perform; kind none is a
// request with no body.
struct FtpClient::Transfer {
    enum class Kind { none, upload, download } kind = Kind::none;
    QFile* file = nullptr;
    // The download cap taken from options, 0 for none; written counts every byte received, even
    // those past the cap.
    qint64 limit = 0;
    qint64 written = 0;
    // Set by the write callback when written passes limit, so perform can tell a cap stop from a
    // failed file write.
    bool over_limit = false;
};

namespace {

// Opens a regular file for reading without waiting on a pipe or device:
// a FIFO would block the open, /dev/zero would never end.
bool open_regular_file(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // The type is checked on the open descriptor, not the name, so the file read is the one that
    // was checked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // QFile takes the descriptor and closes it when the file closes.
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
}

// True when stat fails, so a missing file is left for the later open to report; stat follows
// links, so a link to a regular file passes.
bool is_regular_or_missing(const QString& path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    return ::stat(name.constData(), &st) != 0 || S_ISREG(st.st_mode);
}

}

// libcurl's callbacks, which reach into the client.
struct FtpCallbacks {
    // Returns 0 as libcurl expects; client is the FtpClient set as DEBUGDATA at logon.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* client)
    {
        // Only the server's lines: what the client sends carries the password.
        if (type == CURLINFO_HEADER_IN)
            static_cast<FtpClient*>(client)->server_line(data, size);
        return 0;
    }
    // Returning fewer bytes than size*count makes libcurl end the transfer with a write error.
    static size_t write(char* data, size_t size, size_t count, void* target)
    {
        auto* transfer = static_cast<FtpClient::Transfer*>(target);
        const size_t n = size * count;
        // No download target (WRITEDATA is null for other kinds): the bytes are accepted and
        // dropped.
        if (!transfer || !transfer->file)
            return n;
        transfer->written += qint64(n);
        // The cap is checked before writing. With limit 1000 and chunks of 600, the second chunk
        // brings written to 1200, sets over_limit and returns 0, so the file keeps 600 bytes.
        if (transfer->limit > 0 && transfer->written > transfer->limit) {
            transfer->over_limit = true;
            return 0;
        }
        return transfer->file->write(data, qint64(n)) == qint64(n) ? n : 0;
    }
    // Feeds upload bytes; 0 at end of file ends the upload, and a read error returns
    // CURL_READFUNC_ABORT, which ends the transfer.
    static size_t read(char* buffer, size_t size, size_t count, void* source)
    {
        auto* file = static_cast<FtpClient::Transfer*>(source)->file;
        const qint64 got = file->read(buffer, qint64(size * count));
        return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
    }
};

FtpClient::FtpClient(QObject* parent) : QObject(parent) {}

FtpClient::~FtpClient()
{
    close_session();
}

// "a/b", "a\b", ".." and "" are refused; "a.txt" passes.
bool FtpClient::safe_remote_name(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !has_control_character(name);
}

int FtpClient::upload_refusal(const QString& source, const QString& destination)
{
    // The type test comes first, so a folder or device reports not_regular_file; an empty source,
    // an unsafe destination or a failed open all give file_not_opened.
    if (!source.isEmpty() && !is_regular_or_missing(source))
        return ftp_error::not_regular_file;
    QFile file;
    if (source.isEmpty() || !safe_remote_name(destination) || !open_regular_file(file, source))
        return ftp_error::file_not_opened;
    return 0;
}

void FtpClient::fail(int number, const QString& description)
{
    // Stored before the signal, so a slot reading error_number() sees the new value.
    error_ = number;
    emit error(number, description);
}

void FtpClient::server_line(const char* data, size_t size)
{
    const QString text = QString::fromUtf8(data, qsizetype(size));
    QString line = text;
    // The signal carries the text as sent; last_reply_ keeps it without its line end, so "226
    // Done\r\n" becomes "226 Done".
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    last_reply_ = line;
    emit reply(text);
}

void FtpClient::run(int code)
{
    // A call while an action runs (from a slot, or from the pump during a transfer) is dropped
    // without done.
    if (running_)
        return;
    switch (code) {
    case connect_logon:
    case change_directory:
    case disconnect:
    case download:
    case upload:
        break;
    // Only records itself as the action: error_ stays as the connect left it, and no done is
    // emitted.
    case after_connect:
        action_ = code;
        return;
    default:
        return;
    }
    // Each real action starts with a cleared error and ends with done, whichever way it went.
    running_ = true;
    action_ = code;
    error_ = ftp_error::none;

    switch (code) {
    case connect_logon:
        if (session_)
            fail(ftp_error::already_connected, QStringLiteral("Already connected to server."));
        else
            open_session();
        break;
    case change_directory:
        if (!session_) {
            fail(ftp_error::not_connected, QStringLiteral("Not connected to a server."));
        } else if (!values.remote_directory.isEmpty()) {
            // The directory is set first because request builds its URL from it. A failed request
            // puts the old one back, so the directory moves only on success: with "pub", a change
            // to "in" tries "pub/in".
            Transfer none;
            const QString target = directory_after(values.remote_directory);
            const QString before = session_->directory;
            session_->directory = target;
            if (!perform({}, none))
                session_->directory = before;
        }
        break;
    case upload: {
        if (!session_) {
            fail(ftp_error::not_connected, QStringLiteral("Not connected to a server."));
            break;
        }
        QFile file;
        int refused = upload_refusal(values.source_file, values.destination_file);
        // Opened for the transfer itself: what was checked may have gone since.
        if (refused == 0 && !open_regular_file(file, values.source_file))
            refused = ftp_error::file_not_opened;
        // Only not_regular_file has its own message; any other refusal reads as an open failure.
        if (refused == ftp_error::not_regular_file) {
            fail(refused, QStringLiteral("Only a regular file can be uploaded."));
            break;
        }
        if (refused != 0) {
            fail(refused, QStringLiteral("Could not open file"));
            break;
        }
        // The file lives in this frame and stays open for the whole of perform.
        Transfer t{Transfer::Kind::upload, &file};
        perform(values.destination_file, t);
        break;
    }
    case download: {
        if (!session_) {
            fail(ftp_error::not_connected, QStringLiteral("Not connected to a server."));
            break;
        }
        QFile file(values.destination_file);
        // The remote name is checked before the local open, since opening with Truncate would
        // empty an existing local file.
        if (values.destination_file.isEmpty() || !safe_remote_name(values.source_file)
            || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(ftp_error::file_not_opened, QStringLiteral("Could not open file"));
            break;
        }
        Transfer t{Transfer::Kind::download, &file};
        t.limit = options.max_download_bytes;
        perform(values.source_file, t);
        break;
    }
    case disconnect:
        close_session();
        break;
    }
    running_ = false;
    emit done();
}

// Needs a session. An absolute change replaces the directory and a relative one is appended: "pub"
// then "in" gives "pub/in"; ".." stays a segment, unresolved.
QString FtpClient::directory_after(const QString& change) const
{
    if (change.startsWith(QLatin1Char('/')) || session_->directory.isEmpty())
        return change;
    return session_->directory + QLatin1Char('/') + change;
}

void FtpClient::open_session()
{
    QString address = values.server_address;
    QString scheme = QStringLiteral("ftp");
    const qsizetype sep = address.indexOf(QLatin1String("://"));
    if (sep >= 0) {
        scheme = address.left(sep).toLower();
        address = address.mid(sep + 3);
    }
    if (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    QUrl url;
    url.setScheme(scheme);
    url.setAuthority(address, QUrl::StrictMode);
    const bool known_scheme = scheme == QLatin1String("ftp") || scheme == QLatin1String("ftps") || scheme == QLatin1String("sftp");
    // Only a bare host with an optional port passes: user info, paths, backslashes, spaces and
    // control characters are refused, so nothing else reaches base_url.
    if (!known_scheme || address.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
        || address.contains(QLatin1Char('/')) || address.contains(QLatin1Char('\\')) || address.contains(QLatin1Char(' '))
        || has_control_character(address)) {
        fail(ftp_error::bad_address, QStringLiteral("The server address is not valid."));
        return;
    }

    // Loaded here so a missing library is reported through fail as transport plus
    // CURLE_FAILED_INIT, not thrown out of run.
    try {
        curl_calls();
    } catch (const loading::LibraryMissing& missing) {
        fail(ftp_error::transport + int(CURLE_FAILED_INIT), missing.message());
        return;
    }
    // Built in a local, so a failure before logon leaves session_ empty and connected() false.
    auto s = std::make_unique<Session>();
    s->multi.reset(curl::multi_init());
    s->easy.reset(curl::easy_init());
    if (!s->multi || !s->easy) {
        fail(ftp_error::transport + int(CURLE_FAILED_INIT), QStringLiteral("The network library could not start."));
        return;
    }
    s->sftp = scheme == QLatin1String("sftp");
    // Keeps scheme, host and port; request appends a fresh path for each request.
    s->base_url = url.toString(QUrl::FullyEncoded | QUrl::RemovePath).toUtf8();
    s->user = values.user_name.toUtf8();
    s->password = values.password.toUtf8();
    s->account = values.account.toUtf8();
    s->ca_file = options.ca_file.toUtf8();

    CURL* e = s->easy.get();
    // No other scheme can be used, whatever a URL names.
    curl::easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    curl::easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl::easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl::easy_setopt(e, CURLOPT_ERRORBUFFER, s->error_text);
    // The debug callback is only called with verbose output on, and it is what feeds server lines
    // to the client.
    curl::easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl::easy_setopt(e, CURLOPT_DEBUGFUNCTION, &FtpCallbacks::debug);
    curl::easy_setopt(e, CURLOPT_DEBUGDATA, this);
    curl::easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.connect_timeout.count()));
    // A reply must come within the stall time, and a transfer below one byte per second for that
    // many seconds fails.
    curl::easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options.stall_timeout.count()));
    curl::easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl::easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(options.stall_timeout.count()));
    if (!s->user.isEmpty())
        curl::easy_setopt(e, CURLOPT_USERNAME, s->user.constData());
    curl::easy_setopt(e, CURLOPT_PASSWORD, s->password.constData());
    if (!s->account.isEmpty())
        curl::easy_setopt(e, CURLOPT_FTP_ACCOUNT, s->account.constData());
    // CURLUSESSL_ALL fails unless TLS is set up; CURLUSESSL_TRY goes on in plain FTP when the
    // server refuses.
    curl::easy_setopt(e, CURLOPT_USE_SSL, long(options.allow_unencrypted ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl::easy_setopt(e, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    curl::easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host.
    curl::easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s->ca_file.isEmpty())
        curl::easy_setopt(e, CURLOPT_CAINFO, s->ca_file.constData());
    // sftp: only hosts the user's ssh already knows.
    const QByteArray known_hosts = (qEnvironmentVariable("HOME") + QStringLiteral("/.ssh/known_hosts")).toUtf8();
    curl::easy_setopt(e, CURLOPT_SSH_KNOWNHOSTS, known_hosts.constData());

    // Installed before the first request because request reads session_; the empty request
    // connects and logs on, and a failure drops the session again.
    session_ = std::move(s);
    Transfer none;
    if (!perform({}, none))
        close_session();
}

void FtpClient::close_session()
{
    // Freeing the multi handle closes its cached connection with a QUIT.
    session_.reset();
}

int FtpClient::request(const QString& name, Transfer& transfer)
{
    Session& s = *session_;
    // For ftp, directory "/pub" and name "a b" give "/%2Fpub/a%20b"; for sftp, directory "in"
    // gives "/~/in/a%20b". An empty name leaves the URL ending in "/".
    QString path = QStringLiteral("/");
    QString dir = s.directory;
    if (s.sftp && !dir.startsWith(QLatin1Char('/')))
        path += QStringLiteral("~/");
    else if (!s.sftp && dir.startsWith(QLatin1Char('/')))
        path += QStringLiteral("%2F");  // libcurl's way of saying "from the root"
    for (const QString& segment : dir.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        path += encoded(segment) + QLatin1Char('/');
    path += encoded(name);
    const QByteArray url = s.base_url + path.toUtf8();

    CURL* e = s.easy.get();
    // Cleared so perform never shows a message left by an earlier request.
    s.error_text[0] = 0;
    curl::easy_setopt(e, CURLOPT_URL, url.constData());
    // A request of kind none sends no data; the connect, logon and directory change still happen.
    curl::easy_setopt(e, CURLOPT_NOBODY, long(transfer.kind == Transfer::Kind::none));
    curl::easy_setopt(e, CURLOPT_UPLOAD, long(transfer.kind == Transfer::Kind::upload));
    curl::easy_setopt(e, CURLOPT_WRITEFUNCTION, &FtpCallbacks::write);
    // Null for anything but a download, so the write callback drops what arrives.
    curl::easy_setopt(e, CURLOPT_WRITEDATA, transfer.kind == Transfer::Kind::download ? &transfer : nullptr);
    curl::easy_setopt(e, CURLOPT_READFUNCTION, &FtpCallbacks::read);
    curl::easy_setopt(e, CURLOPT_READDATA, &transfer);
    // A size the server announces past the limit stops the transfer before it starts.
    curl::easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.kind == Transfer::Kind::download ? transfer.limit : 0));
    // The upload size comes from the open file; -1 tells libcurl the size is unknown.
    curl::easy_setopt(e, CURLOPT_INFILESIZE_LARGE,
                     curl_off_t(transfer.kind == Transfer::Kind::upload ? transfer.file->size() : -1));

    CURLcode result = CURLE_OK;
    curl::multi_add_handle(s.multi.get(), e);
    int running = 1;
    // Poll waits up to 50 ms, so the pump runs at least that often while the transfer is in
    // progress.
    while (running > 0) {
        if (curl::multi_perform(s.multi.get(), &running) != CURLM_OK) {
            // A failure of the multi handle has no transfer result of its own, so it is reported
            // as CURLE_FAILED_INIT.
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0)
            break;
        curl::multi_poll(s.multi.get(), nullptr, 0, 50, nullptr);
        if (options.pump)
            options.pump();
    }
    int queued = 0;
    // Drains the whole queue and keeps the result of this handle's DONE message; if there is none,
    // the result stays as set before the loop.
    while (CURLMsg* msg = curl::multi_info_read(s.multi.get(), &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == e)
            result = msg->data.result;
    }
    // Removed so the same easy handle can be added for the next request; the connection stays
    // cached in the multi handle.
    curl::multi_remove_handle(s.multi.get(), e);
    return int(result);
}

FtpClient::RemoteFile FtpClient::remote_file(const QString& name)
{
    // running_ is set around the probe so run refuses actions meanwhile. fail is never called
    // here, but the probe's server lines still reach last_reply_ and the reply signal.
    if (running_ || !session_ || session_->sftp || !safe_remote_name(name))
        return RemoteFile::unknown;
    running_ = true;
    // A request without a body on a file asks the server for its size:
    // 213 names one, 550 says there is none.
    Transfer probe;
    const auto result = CURLcode(request(name, probe));
    running_ = false;
    if (result == CURLE_REMOTE_FILE_NOT_FOUND)
        return RemoteFile::absent;
    curl_off_t size = -1;
    if (result != CURLE_OK || curl::easy_getinfo(session_->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return RemoteFile::unknown;
    // A length of -1 means the server named no size, so the answer is unknown.
    return size >= 0 ? RemoteFile::present : RemoteFile::unknown;
}

bool FtpClient::perform(const QString& name, Transfer& transfer)
{
    const auto result = CURLcode(request(name, transfer));
    Session& s = *session_;
    CURL* e = s.easy.get();
    if (result == CURLE_OK)
        return true;
    // Covers a download stopped by the write callback at the cap, and one refused up front by
    // libcurl because the announced size was too large.
    if (transfer.over_limit || result == CURLE_FILESIZE_EXCEEDED) {
        fail(ftp_error::too_large, QStringLiteral("The file on the server is larger than allowed."));
        return false;
    }
    long response = 0;
    curl::easy_getinfo(e, CURLINFO_RESPONSE_CODE, &response);
    // libcurl's own message when it wrote one, else its generic text for the code; the number
    // comes from the last reply code.
    const QString description = QString::fromUtf8(s.error_text[0] ? s.error_text : curl::easy_strerror(result));
    fail(number_of(result, response), description);
    return false;
}

}
