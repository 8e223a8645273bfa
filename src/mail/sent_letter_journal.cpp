/*
 * Keeps a file beside the book with one line "id digest" per queued letter recorded as sent, the
 * digest being a SHA-256 hex of its address, subject and text. record rewrites the whole file with
 * the new line appended, entries parses it back, and clear deletes it.
 */
#include "mail/sent_letter_journal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace gavelry::mail {

SentLetterJournal::SentLetterJournal(const QString& book_path) : path_(book_path + QStringLiteral(".sent-letters"))
{
}

QByteArray SentLetterJournal::digest(const letters::QueuedLetter& letter)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : {letter.to, letter.subject, letter.text}) {
        const QByteArray bytes = part.toUtf8();
        // Each part is preceded by its byte length and a colon, so the split between parts changes
        // the hash: to "ab" and subject "c" hash "2:ab1:c", to "a" and subject "bc" hash
        // "1:a2:bc".
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return hash.result().toHex();
}

std::vector<SentLetterJournal::Entry> SentLetterJournal::entries() const
{
    std::vector<Entry> out;
    QFile file(path_);
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The list of sent letters %1 cannot be read: %2").arg(path_, file.errorString()).toStdString());
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool ok = false;
        // Lines without exactly two fields or with a non-numeric id, the blank last line among
        // them, are skipped.
        const qint64 id = fields.size() == 2 ? fields[0].toLongLong(&ok) : 0;
        if (ok)
            out.push_back({id, fields[1]});
    }
    return out;
}

void SentLetterJournal::record(const letters::QueuedLetter& letter)
{
    QByteArray bytes;
    for (const Entry& e : entries())
        bytes += QByteArray::number(e.id) + ' ' + e.digest + '\n';
    bytes += QByteArray::number(letter.id) + ' ' + digest(letter) + '\n';
    // QSaveFile writes to a temporary file and replaces the list only on commit, so a failed write
    // leaves the old list whole.
    QSaveFile file(path_);
    const auto failed = [&] {
        return std::runtime_error(QStringLiteral("%1 cannot be written: %2").arg(path_, file.errorString()).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw failed();
}

void SentLetterJournal::clear()
{
    QFile file(path_);
    // A missing file counts as already cleared.
    if (file.exists() && !file.remove())
        throw std::runtime_error(QStringLiteral("%1 cannot be removed: %2").arg(path_, file.errorString()).toStdString());
}

}
