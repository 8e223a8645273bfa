#include "letters/letter_identity.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace gavelry;
using letters::identity_of;

namespace {

const QString note = QStringLiteral("Winning Bidder Letter mailed - ");
const QString to = QStringLiteral("Collection.Martin@example.fr");
const QString subject = QStringLiteral("Re: Auction Item 150000000731 - Lampe d'atelier en laiton, abat-jour émaillé vert");
const QString text = QStringLiteral("Bonjour,\r\nle total est de 185,00\u202f€.\r\nCordialement");

// The same letter as another road holds it: the queue takes the apostrophes
// out of the subject and keeps CR LF; the letter box gives line feeds and
// plain spaces; the address as typed.
TEST(LetterIdentity, OneLetterOnEveryRoadAndAnotherWhenAnythingItSaysDiffers)
{
    const auto sent = identity_of(note, to, subject, text);
    QString queued_subject = subject;
    queued_subject.remove(QLatin1Char('\''));
    QString boxed_text = text;
    boxed_text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(0x202f), QLatin1Char(' '));
    EXPECT_EQ(identity_of(note, to.toLower(), queued_subject, text).mark(), sent.mark());
    EXPECT_EQ(identity_of(note, QStringLiteral(" ") + to, subject, boxed_text).mark(), sent.mark());

    const struct {
        const char* name;
        letters::LetterIdentity other;
    } others[] = {
        {"subject", identity_of(note, to, QStringLiteral("Merci de confirmer votre adresse"), text)},
        {"text", identity_of(note, to, subject, text + QStringLiteral(" Merci."))},
        {"recipient", identity_of(note, QStringLiteral("autre@example.fr"), subject, text)},
        {"kind", identity_of(QStringLiteral("Payment Received Letter mailed - "), to, subject, text)},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        EXPECT_NE(o.other.mark(), sent.mark());
        EXPECT_FALSE(o.other.named_by(sent.mark()));
    }
    // No kind is the undefined status letter's.
    EXPECT_EQ(identity_of({}, to, subject, text).kind, QStringLiteral("Undefined Status Letter sent "));
}

QString hex_digest(std::initializer_list<QString> parts)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : parts) {
        const QByteArray bytes = part.toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Marks and records written before subjects counted keep naming their letter
// (a question too many rather than one too few); a record never names a
// letter with other words under the same row id.
TEST(LetterIdentity, RecordsWrittenBeforeSubjectsCountedStillNameTheirLetter)
{
    const auto letter = identity_of(note, to, subject, text);
    const QString older_mark = note + QLatin1Char('\t') + hex_digest({to.toLower(), QStringLiteral("Bonjour,\nle total est de 185,00 €.\nCordialement")}).left(32);
    EXPECT_TRUE(letter.named_by(older_mark));
    EXPECT_TRUE(letter.named_by(letter.mark()));

    letters::QueuedLetter queued;
    queued.id = 7;
    queued.to = to;
    queued.subject = QStringLiteral("Re: Auction Item 150000000731 - Lampe datelier");
    queued.text = text;
    EXPECT_TRUE(letters::record_names(letters::letter_words(queued.to, queued.subject, queued.text), queued));
    EXPECT_TRUE(letters::record_names(hex_digest({queued.to, queued.subject, queued.text}), queued));
    letters::QueuedLetter other = queued;
    other.subject = QStringLiteral("Merci de confirmer votre adresse");
    EXPECT_FALSE(letters::record_names(letters::letter_words(queued.to, queued.subject, queued.text), other));
    EXPECT_FALSE(letters::record_names(hex_digest({queued.to, queued.subject, queued.text}), other));
}

}
