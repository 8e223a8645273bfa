/*
 * Writes what a sent letter leaves in the book: a dated note prepended to status_log, an optional
 * copy of the letter prepended to Comments, and the move to the next auction stage.
 * update_status_log does this for a composed letter inside its own transaction, then calls
 * record_queued_letter for each queued copy of that letter, passing the auctions already noted so
 * that none gets two notes. record_queued_letter writes under the caller's transaction and ends by
 * deleting the queued letter and its notes.
 */
#include "mail/status_log_update.h"

#include "core/app_context.h"
#include "letters/kept_attempts.h"
#include "mail/mail_account.h"
#include "platform/db/database.h"
#include "platform/db/record.h"

namespace gavelry::mail {

namespace {

using letters::LetterView;

const QString crlf = QStringLiteral("\r\n");

struct TableNames {
    QString table;
    QString email;
};

TableNames names_of(LetterView view)
{
    // A seller letter is written on seller rows keyed by email; a buyer letter on Bidder rows
    // keyed by Seller_email.
    return view == LetterView::seller ? TableNames{QStringLiteral("seller"), QStringLiteral("email")}
                                      : TableNames{QStringLiteral("Bidder"), QStringLiteral("Seller_email")};
}

// The stage statement's field and the conditions that make an auction ready for it.
struct Stage {
    const char* field;
    const char* ready;
};

std::optional<Stage> stage_of(const letters::PendingFlags& pending)
{
    // The first flag set decides, in the order winning, payment, goods; a letter with winning and
    // payment both set moves Contact only.
    if (pending.winning)
        return Stage{"Contact", "Trans_comp = 0 AND Completed <> 0 AND Contact = 0 AND Payment = 0"};
    if (pending.payment)
        return Stage{"Payment", "Trans_comp = 0 AND Completed <> 0 AND Payment = 0 AND Contact <> 0 AND Response <> 0"};
    if (pending.goods)
        return Stage{"Trans_comp", "Trans_comp = 0 AND Completed <> 0 AND Contact <> 0 AND Payment <> 0"};
    return std::nullopt;
}

}

QString comments_text(const QString& letter)
{
    QString t = letter;
    t.replace(crlf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Line ends are first brought to LF, then every one made CR LF: "a\r\nb\rc\nd" becomes a, b, c
    // and d joined by CR LF, with no CR doubled.
    return t.replace(QLatin1Char('\n'), crlf);
}

QString dated_note(const core::AppContext& ctx, const letters::ComposedLetter& letter, const QDateTime& sent)
{
    const QString base = letter.status_log_note.isEmpty() ? QStringLiteral("Undefined Status Letter sent ") : letter.status_log_note;
    return base + note_date_time(ctx.locale, sent);
}

void update_status_log(core::AppContext& ctx, letters::ComposedLetter& letter, const QString& note, bool copy_to_comments,
                       const QDateTime& sent)
{
    const TableNames n = names_of(letter.view);
    const QString comments_copy = QStringLiteral("------Copied to Comments ") + note_date_time(ctx.locale, sent)
                                  + QStringLiteral("------") + crlf + crlf + comments_text(letter.body) + crlf
                                  + QStringLiteral("------End copy to Comments------") + crlf + crlf;
    // The row is found by item and the letter's counterpart address; only its rowid and stored
    // address are read.
    const QString find_row = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE item = ? AND %1 = ? LIMIT 1").arg(n.email, n.table);
    const QString note_row = copy_to_comments
                                 ? QStringLiteral("UPDATE %1 SET status_log = ? || COALESCE(status_log, ''), "
                                                  "Comments = ? || COALESCE(Comments, '') WHERE rowid = ?")
                                       .arg(n.table)
                                 : QStringLiteral("UPDATE %1 SET status_log = ? || COALESCE(status_log, '') WHERE rowid = ?").arg(n.table);

    db::Transaction transaction(ctx.db_main);
    QStringList noted;
    QStringList noted_keys;
    QVariant stage_email;
    for (const QString& item : letter.covered_items()) {
        // An item listed twice is noted once; every item, found or not, goes into noted_keys as
        // "table|item" for the queued copies.
        if (noted.contains(item))
            continue;
        noted << item;
        noted_keys << n.table + QLatin1Char('|') + item;
        const auto rows = ctx.db_main.rows(find_row, {item, letter.counterpart_email});
        if (rows.empty())
            continue;
        const QVariant rowid = rows.front().value_at(0);
        // The stage update uses the address as stored in the first row found, and runs only when
        // some covered row exists.
        if (!stage_email.isValid())
            stage_email = rows.front().value_at(1);
        if (copy_to_comments)
            ctx.db_main.execute(note_row, {note + crlf, comments_copy, rowid});
        else
            ctx.db_main.execute(note_row, {note + crlf, rowid});
    }
    const auto stage = stage_of(letter.pending);
    if (stage && stage_email.isValid()) {
        // The stage flag is set on every row of that address that meets the stage's conditions,
        // not only on the covered items; Status_date takes the send date as yyyy-MM-dd.
        ctx.db_main.execute(QStringLiteral("UPDATE %1 SET %2 = 1, Status_date = ? WHERE %3 = ? AND %4")
                                .arg(n.table, QLatin1String(stage->field), n.email, QLatin1String(stage->ready)),
                            {sent.date().toString(Qt::ISODate), stage_email});
    }
    letters::KeptAttempts attempts(ctx);
    attempts.clear_in_book(letter);
    attempts.record_sent(letter);
    const std::vector<letters::QueuedLetter> copies = attempts.copies_in_queue(letter);
    for (const letters::QueuedLetter& copy : copies)
        record_queued_letter(ctx, copy, noted_keys);
    transaction.commit();
    // These calls come only after commit returns, so they are reached only when the transaction
    // went through.
    attempts.forget(letter);
    for (const letters::QueuedLetter& copy : copies)
        attempts.forget(copy);
    // The pending flags are cleared only when the letter had a stage, and only after the commit.
    if (stage)
        letter.pending.clear();
}

void record_queued_letter(core::AppContext& ctx, const letters::QueuedLetter& letter, const QStringList& noted)
{
    auto& db = ctx.db_main;
    // Queued notes are dated with today's short date, not with the letter's send time.
    const QString today = ctx.locale.toString(ctx.clock.now().date(), QLocale::ShortFormat);
    const auto notes = db.rows(QStringLiteral("select auction_number, status_log_note, auction_type from bulkstatuslog where bulk_id = ? order by rowid"),
                               {letter.id});
    if (!notes.empty()) {
        // Every auction of the letter gets the first note, dated today.
        const QString note = notes.front().value_at(1).toString() + QLatin1Char(' ') + today;
        const QString copy = QStringLiteral("------Copied to Comments ") + today + QStringLiteral("------") + crlf + crlf + comments_text(letter.text) + crlf
            + QStringLiteral("------End copy to Comments------") + crlf + crlf;
        for (const auto& n : notes) {
            // auction_type "Seller" means a seller row; any other value is looked up in Bidder.
            const TableNames names = names_of(n.value_at(2).toString() == QLatin1String("Seller") ? LetterView::seller : LetterView::buyer);
            // Auctions the same letter already noted in this transaction are skipped; "seller|123"
            // skips auction 123 of type Seller.
            if (noted.contains(names.table + QLatin1Char('|') + n.value_at(0).toString()))
                continue;
            const QVariant rowid = db.scalar(QStringLiteral("select rowid from %1 where Item = ? and %2 = ? order by rowid limit 1").arg(names.table, names.email),
                                             {n.value_at(0), letter.to});
            // With no matching row the status bar says so, and the other auctions are still
            // written.
            if (rowid.isNull()) {
                ctx.status_bar.show_status(QStringLiteral("Status Log not updated"));
                continue;
            }
            db.execute(QStringLiteral("update %1 set status_log = ? || ? || ifnull(status_log, '') where rowid = ?").arg(names.table), {note, crlf, rowid});
            if (letter.copy_comments)
                db.execute(QStringLiteral("update %1 set Comments = ? || ifnull(Comments, '') where rowid = ?").arg(names.table), {copy, rowid});
        }
    }
    letters::KeptAttempts attempts(ctx);
    attempts.clear_in_book(letter);
    attempts.record_sent(letter);
    // The queue entry and its notes are deleted even when it had no notes.
    db.execute(QStringLiteral("delete from bulkstatuslog where bulk_id = ?"), {letter.id});
    db.execute(QStringLiteral("delete from Bulk where id = ?"), {letter.id});
}

}
