/*
 * Keeps the letters Send Now handed over while the book could not take their status, as a JSON
 * array in a private file beside the book, and writes that status later. Each change reads all
 * entries, edits the list and writes it back whole; an empty list removes the file. write_waiting
 * replays each entry through update_status_log and removes it only after that returns, so an entry
 * the book refuses stays for the next attempt. waiting_letter_text reads the same list so that a
 * letter of a stage is not offered twice.
 */
#include "mail/sent_now_journal.h"

#include "core/app_context.h"
#include "mail/mail_account.h"
#include "mail/status_log_update.h"
#include "platform/db/private_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace gavelry::mail {

namespace {

QJsonObject to_json(const SentNowJournal::Entry& e)
{
    const letters::ComposedLetter& l = e.letter;
    // The letter is kept in the fields needed to write its status again: its view as a buyer flag,
    // its pending stage flags, its covered items and its counterpart's address.
    return {{QStringLiteral("key"), e.key},
            {QStringLiteral("buyer"), l.view == letters::LetterView::buyer},
            {QStringLiteral("recipient"), l.recipient},
            {QStringLiteral("subject"), l.subject},
            {QStringLiteral("body"), l.body},
            {QStringLiteral("winning"), l.pending.winning},
            {QStringLiteral("payment"), l.pending.payment},
            {QStringLiteral("goods"), l.pending.goods},
            {QStringLiteral("items"), QJsonArray::fromStringList(l.covered_items())},
            {QStringLiteral("counterpart"), l.counterpart_email},
            {QStringLiteral("kind"), l.status_log_note},
            {QStringLiteral("note"), e.note},
            {QStringLiteral("copy_to_comments"), e.copy_to_comments},
            {QStringLiteral("sent"), e.sent.toString(Qt::ISODate)}};
}

SentNowJournal::Entry from_json(const QJsonObject& o)
{
    SentNowJournal::Entry e;
    e.key = o.value(QStringLiteral("key")).toString();
    letters::ComposedLetter& l = e.letter;
    // Any value other than true, including a missing field, reads back as a seller letter.
    l.view = o.value(QStringLiteral("buyer")).toBool() ? letters::LetterView::buyer : letters::LetterView::seller;
    l.recipient = o.value(QStringLiteral("recipient")).toString();
    l.subject = o.value(QStringLiteral("subject")).toString();
    l.body = o.value(QStringLiteral("body")).toString();
    l.pending.winning = o.value(QStringLiteral("winning")).toBool();
    l.pending.payment = o.value(QStringLiteral("payment")).toBool();
    l.pending.goods = o.value(QStringLiteral("goods")).toBool();
    for (const QJsonValue& item : o.value(QStringLiteral("items")).toArray())
        l.letter_items << item.toString();
    // combined_count is the number of stored items, taken before the empty trailing entry is
    // appended.
    l.combined_count = l.letter_items.size();
    l.letter_items << QString();
    l.counterpart_email = o.value(QStringLiteral("counterpart")).toString();
    // Its kind tells the letter's queued copy; entries written before kinds
    // were kept give none, and settle no copy.
    l.status_log_note = o.value(QStringLiteral("kind")).toString();
    e.note = o.value(QStringLiteral("note")).toString();
    e.copy_to_comments = o.value(QStringLiteral("copy_to_comments")).toBool();
    e.sent = QDateTime::fromString(o.value(QStringLiteral("sent")).toString(), Qt::ISODate);
    return e;
}

bool covers(const SentNowJournal::Entry& e, const QString& item, const QString& email)
{
    return e.letter.covered_items().contains(item)
        && e.letter.counterpart_email.compare(email, Qt::CaseInsensitive) == 0;
}

}

SentNowJournal::SentNowJournal(const QString& book_path) : path_(book_path + QStringLiteral(".sent-now"))
{
}

std::vector<SentNowJournal::Entry> SentNowJournal::entries() const
{
    std::vector<Entry> out;
    // A missing file reads as no entries; text that is not a JSON array also yields none, and
    // elements that are not objects are skipped.
    const QByteArray bytes = db::read_file_if_there(path_, QStringLiteral("The list of sent letters"));
    for (const QJsonValue& v : QJsonDocument::fromJson(bytes).array())
        if (v.isObject())
            out.push_back(from_json(v.toObject()));
    return out;
}

void SentNowJournal::write(const std::vector<Entry>& entries)
{
    // With nothing left the file is removed rather than kept empty, so its absence means nothing
    // waits.
    if (entries.empty()) {
        db::remove_file_if_there(path_);
        return;
    }
    QJsonArray all;
    for (const Entry& e : entries)
        all.append(to_json(e));
    // It holds the buyers' addresses and letters: the owner's alone.
    db::write_private_file(path_, QJsonDocument(all).toJson(QJsonDocument::Compact));
}

QString SentNowJournal::record(const letters::ComposedLetter& letter, const QString& note, bool copy_to_comments, const QDateTime& sent)
{
    std::vector<Entry> all = entries();
    // Each entry gets a fresh UUID as its key, so the same letter recorded twice gives two
    // entries, each removed on its own.
    Entry e{QUuid::createUuid().toString(QUuid::WithoutBraces), letter, note, copy_to_comments, sent};
    all.push_back(e);
    write(all);
    return e.key;
}

void SentNowJournal::remove(const QString& key)
{
    std::vector<Entry> all = entries();
    std::erase_if(all, [&](const Entry& e) { return e.key == key; });
    write(all);
}

namespace {

void write_waiting(core::AppContext& ctx, bool& written)
{
    SentNowJournal journal(ctx.db_main.path());
    // Entries are taken in stored order, oldest first since record appends; a throw from
    // update_status_log leaves the current entry and all later ones in the file.
    for (SentNowJournal::Entry& e : journal.entries()) {
        update_status_log(ctx, e.letter, e.note, e.copy_to_comments, e.sent);
        written = true;
        // The entry is removed only after its status is written, so it is never dropped before the
        // book holds it.
        journal.remove(e.key);
    }
}

}

bool settle_sent_now_letters(core::AppContext& ctx)
{
    bool written = false;
    try {
        // written is passed by reference, so entries settled before a failure still report true.
        write_waiting(ctx, written);
    } catch (const std::exception&) {
        // The book still refuses (or the list cannot be changed): the rest
        // waits for the next chance, and is never offered again meanwhile.
    }
    return written;
}

void write_sent_now_letters(core::AppContext& ctx)
{
    bool written = false;
    write_waiting(ctx, written);
}

std::optional<QString> waiting_letter_text(core::AppContext& ctx, const QString& item, const QString& email,
                                           const letters::PendingFlags* stage)
{
    std::vector<SentNowJournal::Entry> waiting;
    try {
        waiting = SentNowJournal(ctx.db_main.path()).entries();
    } catch (const std::exception& e) {
        // A read failure is itself returned as the message, so nothing is offered while the list
        // is unreadable.
        return QStringLiteral("The list of letters sent whose auction status waits for the book cannot be read, so no letter "
                              "is offered for this auction until it can: ")
            + QString::fromUtf8(e.what());
    }
    for (const SentNowJournal::Entry& e : waiting) {
        // A letter of no stage may go again; one of a stage is due once.
        if (!e.letter.pending.any() || (stage && !(e.letter.pending == *stage)) || !covers(e, item, email))
            continue;
        return QStringLiteral("The letter \"%1\" to %2 about this auction was sent on %3. Its auction status is not yet "
                              "written, because the book could not be written then; it is written at the next chance, and "
                              "the letter is not offered again.")
            .arg(e.letter.subject, e.letter.recipient, note_date_time(ctx.locale, e.sent));
    }
    return std::nullopt;
}

}
