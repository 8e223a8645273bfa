#include "ebayapi/diagnostics.h"

#include "ebayapi/xml_text.h"
#include "platform/db/scratch_files.h"

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gavelry::ebayapi {

void SecretMask::add(const QString& secret)
{
    if (secret.isEmpty())
        return;
    for (const QString& form : {secret, xml_escape(secret), QString::fromLatin1(QUrl::toPercentEncoding(secret))})
        if (!forms_.contains(form))
            forms_ << form;
    // Longer forms first, so a secret inside another is not left half masked.
    std::sort(forms_.begin(), forms_.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

namespace {

// Where a credential element's content stands in the text.
struct CredentialSpan {
    qsizetype content_start = 0;
    qsizetype content_end = 0;
    qsizetype end = 0;
};

bool is_word_character(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool is_space(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// The credential element whose "<" is at `at`, when it holds any text: the
// opening tag (attributes and all), text without "<", and the closing tag
// of the same name (blanks allowed before its ">"). A hand-made scan, as a
// regular expression costs more than the rest of a bulk row's file.
std::optional<CredentialSpan> credential_at(QStringView text, qsizetype at)
{
    static constexpr std::u16string_view names[] = {u"RequestToken", u"RequestPassword", u"eBayAuthToken", u"Password"};
    const QStringView rest = text.sliced(at + 1);
    for (const std::u16string_view name : names) {
        // The names differ in their first letters: one at most starts here.
        if (!rest.startsWith(QStringView(name)))
            continue;
        const qsizetype after_name = at + 1 + qsizetype(name.size());
        if (after_name < text.size() && is_word_character(text[after_name].unicode()))
            return std::nullopt;
        const qsizetype opening_end = text.indexOf(u'>', after_name);
        if (opening_end < 0)
            return std::nullopt;
        const qsizetype content_start = opening_end + 1;
        const qsizetype content_end = text.indexOf(u'<', content_start);
        if (content_end <= content_start)
            return std::nullopt;
        const QStringView closing = text.sliced(content_end);
        if (!closing.startsWith(u"</") || !closing.sliced(2).startsWith(QStringView(name)))
            return std::nullopt;
        qsizetype end = content_end + 2 + qsizetype(name.size());
        while (end < text.size() && is_space(text[end].unicode()))
            ++end;
        if (end == text.size() || text[end] != u'>')
            return std::nullopt;
        return CredentialSpan{content_start, content_end, end + 1};
    }
    return std::nullopt;
}

// The content of every credential element (the legacy and the Trading
// ones) replaced by "****", whatever it holds.
QString mask_credential_elements(const QString& text)
{
    QString out;
    qsizetype kept = 0;  // text before this is in `out`
    for (qsizetype at = text.indexOf(u'<'); at >= 0;) {
        qsizetype next = at + 1;
        if (const auto found = credential_at(text, at)) {
            out += QStringView(text).sliced(kept, found->content_start - kept);
            out += QLatin1String("****");
            kept = found->content_end;
            next = found->end;
        }
        at = text.indexOf(u'<', next);
    }
    if (kept == 0)
        return text;
    out += QStringView(text).sliced(kept);
    return out;
}

}

QString SecretMask::apply(QString text) const
{
    text = mask_credential_elements(text);
    for (const QString& form : forms_)
        text.replace(form, QStringLiteral("****"));
    return text;
}

namespace {

DiagnosticFileError file_error(const QString& path, int error)
{
    return DiagnosticFileError(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

QByteArray file_bytes(const QString& text, const SecretMask& mask)
{
    return mask.apply(text).toUtf8() + "\r\n";
}

// The copy's name is the thread's own.
QByteArray copy_name(const QByteArray& target)
{
    return target + ".~" + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(qint64(::gettid()));
}

// Removes the copies of `target` (".~PID.TID") whose writer's process has
// ended: a crash part way through a write leaves one, and its name is never
// taken again.
void remove_dead_copies(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray prefix = target.mid(slash + 1) + ".~";
    db::remove_orphaned_scratch(QFile::decodeName(folder), [&prefix](const QByteArray& name) -> std::optional<qint64> {
        if (!name.startsWith(prefix))
            return std::nullopt;
        const QByteArray ids = name.mid(prefix.size());
        const qsizetype dot = ids.indexOf('.');
        if (dot < 0 || !db::read_pid(ids.mid(dot + 1)))
            return std::nullopt;
        return db::read_pid(ids.left(dot));
    });
}

// A new copy for the user alone; -1 with errno set when it cannot be made.
// Whatever holds the name (a copy a crash left, a link put in its place) is
// removed first, and the copy is made anew: never written through a link,
// never one of another's making.
int create_copy(const QByteArray& copy)
{
    ::unlink(copy.constData());
    return ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// The bytes from the file's start, and nothing after them; 0 or the error.
int write_whole(int fd, const QByteArray& bytes, bool cut_after)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n > 0)
            done += n;
        else if (n == 0)
            return ENOSPC;
        else if (errno != EINTR)
            return errno;
    }
    return cut_after && ::ftruncate(fd, off_t(bytes.size())) != 0 ? errno : 0;
}

// The copy put in the target's place in one step, so that the name never
// stands empty (a kill at any moment leaves the old file or the new one); 0
// or the error. Traded with the old file, which then goes: ext4 writes a file
// renamed over another out to disk at once (some 0.7 ms a call, twenty times
// the write), but not one traded. No old file, or a file system that cannot
// trade: renamed over it.
int replace_by_copy(const QByteArray& copy, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, copy.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        // The old file, now under the copy's name; left by a kill, the next writer removes it.
        ::unlink(copy.constData());
        return 0;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    return ::rename(copy.constData(), target.constData()) == 0 ? 0 : errno;
}

}

void write_diagnostic_file(const QString& path, const QString& text, const SecretMask& mask)
{
    // A copy beside the file, renamed into its place: a reader never sees half
    // a file. No sync: these files only show the last call, and a sync each
    // (two a bulk row) would cost more than the call itself. Plain system
    // calls: a temporary file's name hunt and buffers cost more than the writing.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray copy = copy_name(target);
    const QByteArray bytes = file_bytes(text, mask);
    remove_dead_copies(target);
    const int fd = create_copy(copy);
    if (fd < 0)
        throw file_error(path, errno);
    int error = write_whole(fd, bytes, false);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error)
        error = replace_by_copy(copy, target);
    if (error) {
        ::unlink(copy.constData());
        throw file_error(path, error);
    }
}

DiagnosticFile::DiagnosticFile(QString path)
    : path_(std::move(path)), target_(QFile::encodeName(path_)), copy_(copy_name(target_))
{
    remove_dead_copies(target_);
}

DiagnosticFile::~DiagnosticFile()
{
    // The name is this writer's own: whatever holds it now goes.
    if (spare_.fd >= 0)
        ::unlink(copy_.constData());
    close_file(spare_);
    close_file(current_);
}

void DiagnosticFile::close_file(Open& file)
{
    if (file.fd >= 0)
        ::close(file.fd);
    file = Open{};
}

DiagnosticFile::Open DiagnosticFile::take_spare()
{
    Open spare = std::exchange(spare_, Open{});
    if (spare.fd < 0)
        return spare;
    // Anything else under the copy's name (removed, replaced) is not ours to write.
    struct stat named {};
    if (::fstatat(AT_FDCWD, copy_.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_dev != spare.device || named.st_ino != spare.inode)
        close_file(spare);
    return spare;
}

void DiagnosticFile::write(const QString& text, const SecretMask& mask)
{
    const QByteArray bytes = file_bytes(text, mask);
    Open file = take_spare();
    const bool reused = file.fd >= 0;
    if (!reused) {
        file.fd = create_copy(copy_);
        struct stat made {};
        if (file.fd < 0 || ::fstat(file.fd, &made) != 0) {
            const int error = errno;
            close_file(file);
            throw file_error(path_, error);
        }
        file.device = made.st_dev;
        file.inode = made.st_ino;
    }
    int error = write_whole(file.fd, bytes, reused);
    if (!error && current_.fd >= 0 && exchange_) {
        // The file before becomes the copy, kept open for the next write.
        if (::renameat2(AT_FDCWD, copy_.constData(), AT_FDCWD, target_.constData(), RENAME_EXCHANGE) == 0) {
            spare_ = std::exchange(current_, file);
            return;
        }
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            exchange_ = false;
        else if (errno != ENOENT)  // the file was removed meanwhile: the copy takes its place
            error = errno;
    }
    if (!error)
        error = replace_by_copy(copy_, target_);
    if (error) {
        ::unlink(copy_.constData());
        close_file(file);
        throw file_error(path_, error);
    }
    close_file(current_);
    current_ = file;
    // Without the trade, each write makes its copy anew.
    if (!exchange_)
        close_file(current_);
}

}
