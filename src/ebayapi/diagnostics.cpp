#include "ebayapi/diagnostics.h"

#include "ebayapi/xml_text.h"

#include <QRegularExpression>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

QString SecretMask::apply(QString text) const
{
    static const QRegularExpression credentials(
        QStringLiteral("(<(RequestToken|RequestPassword|eBayAuthToken|Password)\\b[^>]*>)[^<]+(</\\2\\s*>)"));
    // The expression is slow on a large reply; most replies hold no credentials element.
    static const QString names[] = {QStringLiteral("<RequestToken"), QStringLiteral("<RequestPassword"),
                                    QStringLiteral("<eBayAuthToken"), QStringLiteral("<Password")};
    if (std::any_of(std::begin(names), std::end(names), [&](const QString& n) { return text.contains(n); }))
        text.replace(credentials, QStringLiteral("\\1****\\3"));
    for (const QString& form : forms_)
        text.replace(form, QStringLiteral("****"));
    return text;
}

void write_diagnostic_file(const QString& path, const QString& text, const SecretMask& mask)
{
    // A copy beside the file, renamed into its place: a reader never sees half
    // a file. No sync: these files only show the last call, and a sync each
    // (two a bulk row) would cost more than the call itself. The old file goes
    // first: ext4 writes a file renamed over another out to disk at once,
    // a millisecond or more on every call. Plain system calls: the bulk run
    // writes two of these a row, and a temporary file's name hunt and
    // buffers cost more than the writing. The copy's name is the thread's own.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray copy = target + ".~" + QByteArray::number(qint64(::getpid())) + '.' + QByteArray::number(qint64(::gettid()));
    const auto failed = [&path](int error) {
        return DiagnosticFileError(QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
    };
    const QByteArray bytes = mask.apply(text).toUtf8() + "\r\n";
    const int fd = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw failed(errno);
    // A copy left by a crash keeps the mode it had: the user's alone all the same.
    int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    for (qsizetype done = 0; !error && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error) {
        ::unlink(copy.constData());
        throw failed(error);
    }
    if ((::unlink(target.constData()) != 0 && errno != ENOENT) || ::rename(copy.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(copy.constData());
        throw failed(error);
    }
}

}
