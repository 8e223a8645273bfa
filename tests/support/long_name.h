#pragma once

#include <QString>

namespace gavelry::test {

// A file name of exactly `bytes` bytes in UTF-8 (a folder takes 255 at
// most): German words with two-byte letters, so that a cut may fall inside
// a character, then `suffix`.
inline QString long_file_name(qsizetype bytes, const QString& suffix)
{
    const QString words = QStringLiteral("Jahresübersicht Verkäufe März Größe ");
    QString name;
    while ((name + words + suffix).toUtf8().size() <= bytes)
        name += words;
    while ((name + suffix).toUtf8().size() < bytes)
        name += (name + suffix).toUtf8().size() + 1 < bytes ? QChar(u'ä') : QChar(u'x');
    return name + suffix;
}

}
