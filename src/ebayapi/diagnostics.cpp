#include "ebayapi/diagnostics.h"

#include "ebayapi/xml_text.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // a millisecond or more on every call.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    const auto failed = [&] {
        return DiagnosticFileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    };
    if (!file.open())
        throw failed();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = mask.apply(text).toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw failed();
    const QByteArray target = QFile::encodeName(path);
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        throw DiagnosticFileError(
            QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    if (::rename(QFile::encodeName(file.fileName()).constData(), target.constData()) != 0)
        throw DiagnosticFileError(
            QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    file.setAutoRemove(false);
}

}
