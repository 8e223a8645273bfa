/*
 * Gives a letter an identity that survives the changes a letter picks up on its way. The text
 * keeps its content while line ends and no-break spaces are made plain, the address loses its case
 * and surrounding blanks, and the subject loses its apostrophes. The normalized parts are hashed
 * together with SHA-256. An older mark, made of the recipient and the text alone, is still
 * recognised, so letters marked before subjects counted are not taken for new ones.
 */
#include "letters/letter_identity.h"

#include "core/status_model.h"

#include <QCryptographicHash>
#include <initializer_list>

namespace gavelry::letters {

namespace {

QByteArray digest_of(std::initializer_list<QString> parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : parts) {
        const QByteArray bytes = part.toUtf8();
        // Each part is prefixed with its byte length, so parts cannot run into each other:
        // "ab","c" hashes "2:ab1:c" and "a","bc" hashes "1:a2:bc".
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return hash.result().toHex();
}

QString plain_lines(const QString& text)
{
    QString lines = text;
    // CRLF must become LF before lone CRs do; in the other order each CRLF would turn into two
    // line feeds.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const char16_t no_break : {u'\u00a0', u'\u202f', u'\u2007'})
        lines.replace(QChar(no_break), QLatin1Char(' '));
    return lines;
}

QString plain_address(const QString& recipient)
{
    return recipient.trimmed().toLower();
}

}

QString letter_words(const QString& recipient, const QString& subject, const QString& text)
{
    QString plain_subject = plain_lines(subject);
    // Only the subject is trimmed; the text's leading and trailing blanks stay part of its words.
    plain_subject.remove(QLatin1Char('\''));
    return QString::fromLatin1(digest_of({plain_address(recipient), plain_subject.trimmed(), plain_lines(text)}));
}

LetterIdentity identity_of(const QString& note, const QString& recipient, const QString& subject, const QString& text)
{
    LetterIdentity out;
    out.kind = note.isEmpty() ? QString(core::stored_text::log_undefined_status) : note;
    out.words = letter_words(recipient, subject, text);
    // The older mark hashes the address and text only and keeps the first 32 hex characters of
    // that digest.
    out.older_mark_ = out.kind + QLatin1Char('\t') + QString::fromLatin1(digest_of({plain_address(recipient), plain_lines(text)}).left(32));
    return out;
}

LetterIdentity identity_of(const ComposedLetter& letter)
{
    return identity_of(letter.status_log_note, letter.recipient, letter.subject, letter.body);
}

bool LetterIdentity::named_by(const QString& m) const
{
    return m == mark() || m == older_mark_;
}

bool record_names(const QString& words, const QueuedLetter& letter)
{
    // The second test hashes the record's exact recipient, subject and text, with none of the
    // normalizing, and compares that with the stored words.
    return words == letter_words(letter.to, letter.subject, letter.text)
        || words.toLatin1() == digest_of({letter.to, letter.subject, letter.text});
}

QString sent_already_question()
{
    return QStringLiteral("This letter has already been sent. Send it again?");
}

}
