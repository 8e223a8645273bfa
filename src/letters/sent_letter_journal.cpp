/*
 * Keeps the sent-letter file at the book's path plus ".sent-letters", one line per letter holding
 * a row id, a space and the letter's hex words. Reading parses that file line by line. Recording
 * rewrites it whole, with the existing entries and then the new one.
 */
#include "letters/sent_letter_journal.h"

#include "letters/letter_identity.h"
#include "platform/db/private_files.h"

namespace gavelry::letters {

SentLetterJournal::SentLetterJournal(const QString& book_path) : path_(book_path + QStringLiteral(".sent-letters"))
{
}

bool SentLetterJournal::Entry::names(const QueuedLetter& letter) const
{
    return id == letter.id && record_names(words, letter);
}

std::vector<SentLetterJournal::Entry> SentLetterJournal::entries() const
{
    std::vector<Entry> out;
    const QByteArray bytes = db::read_file_if_there(path_, QStringLiteral("The list of sent letters"));
    for (const QByteArray& line : bytes.split('\n')) {
        // Lines that do not split into exactly two fields with a numeric id, blank ones included,
        // are skipped. For example, "42 ab12…" gives id 42.
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool ok = false;
        const qint64 id = fields.size() == 2 ? fields[0].toLongLong(&ok) : 0;
        if (ok)
            out.push_back({id, QString::fromLatin1(fields[1])});
    }
    return out;
}

void SentLetterJournal::record(const QueuedLetter& letter)
{
    QByteArray bytes;
    // Existing entries are read first so the rewrite keeps them. Nothing is checked for an
    // existing entry: a letter recorded twice gives two lines.
    for (const Entry& e : entries())
        bytes += QByteArray::number(e.id) + ' ' + e.words.toLatin1() + '\n';
    bytes += QByteArray::number(letter.id) + ' ' + letter_words(letter.to, letter.subject, letter.text).toLatin1() + '\n';
    db::write_private_file(path_, bytes);
}

void SentLetterJournal::clear()
{
    db::remove_file_if_there(path_);
}

}
