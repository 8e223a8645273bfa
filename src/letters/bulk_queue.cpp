/*
 * Keeps the bulk mail queue in the Bulk and bulkstatuslog tables of the main book. set_bulk_mail
 * adds a composed letter, advances the auction's status and files one log note per covered
 * auction. queued_letters reads the pending letters of the current user and site, and
 * delete_letter and delete_all remove them. Letters the bulk send delivered are first noted in a
 * SentLetterJournal beside the book. take_in_delivered moves those entries into the book, and
 * try_take_in_delivered runs it while swallowing any failure, so journal entries are filtered out
 * of queued_letters even before the book takes them in.
 */
#include "letters/bulk_queue.h"

#include "core/app_context.h"
#include "core/status_model.h"
#include "letters/combined_auctions.h"
#include "letters/kept_attempts.h"
#include "letters/letter_identity.h"
#include "letters/letter_checks.h"
#include "letters/sent_letter_journal.h"
#include "platform/db/database.h"
#include "platform/db/record.h"
#include "views/record_dates.h"

namespace gavelry::letters {

BulkQueue::BulkQueue(core::AppContext& ctx)
    : ctx_(ctx)
{
}

// Returns true only when the letter was queued; each earlier return gives false after a status-bar
// message.
bool BulkQueue::set_bulk_mail(ComposedLetter& letter, BulkChoices choices, const QString& current_address)
{
    // Send Now kept its lost attempt by the letter as it went.
    const ComposedLetter as_sent = letter;
    // The duplicate test compares subjects without apostrophes.
    letter.subject.remove(QLatin1Char('\''));
    if (letter.letter_items.isEmpty()) {
        ctx_.status_bar.show_status(QStringLiteral("No letter to add to the Bulk Mailing List"));
        return false;
    }
    // Refused here as Send Now refuses it, before any status moves on: the
    // bulk send could never deliver it.
    if (const auto refusal = recipient_problem(letter.recipient)) {
        ctx_.status_bar.show_status(QStringLiteral("Not adding to the Bulk Mailing List: ") + refusal->fault);
        ctx_.prompter.critical(refusal->text, QStringLiteral("Unable to Mail"));
        return false;
    }
    try_take_in_delivered();
    auto& db = ctx_.db_main;
    // Any Bulk row with the same apostrophe-free subject and the same recipient, whether still
    // queued or already sent, counts as a duplicate.
    const qint64 found = db.scalar(QStringLiteral("select count(*) from Bulk where emailtext_subject = ? and emailtext_to = ?"),
                                   {letter.subject, letter.recipient})
                             .toLongLong();
    if (found != 0) {
        ctx_.status_bar.show_status(QStringLiteral("Duplicate email found not adding to the Bulk Mailing List"));
        return false;
    }
    KeptAttempts attempts(ctx_);
    // A letter that went already goes into the queue again only on Yes.
    if (attempts.sent(as_sent) && !ctx_.prompter.ask_yes_no_default_no(sent_already_question(), QStringLiteral("Bulk Mail Send"))) {
        ctx_.status_bar.show_status(QStringLiteral("Not adding to the Bulk Mailing List: the letter to %1 has already been sent.").arg(letter.recipient));
        return false;
    }
    // The current row's pending edits go in before the status statement.
    if (ctx_.views)
        ctx_.views->save_data_changed();
    // The letter may have gone already: the attempt goes with it.
    const bool may_have_gone = attempts.kept(as_sent);
    {
        // The Bulk row, its log notes, the status change and clearing the kept attempt in the book
        // all commit together. The kept attempt beside the book is forgotten only after the
        // commit, so a failed commit leaves it in place.
        db::Transaction t(db);
        db.execute(QStringLiteral("insert into Bulk (emailtext, emailtext_to, emailtext_subject, username, site, bulkmail, sendcc, copyt_comments, "
                                  "send_unanswered) values (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                   {letter.body, letter.recipient, letter.subject, ctx_.selection.userid, ctx_.selection.site, choices.send_cc ? 1 : 0,
                    choices.copy_comments ? 1 : 0, may_have_gone ? 1 : 0});
        // last_insert_rowid is read inside the same transaction, right after the insert, so it
        // names the row just added.
        const qint64 id = db.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
        // Entry 0 is always written: a letter covers at least one auction.
        const qint64 notes = std::min<qint64>(std::max<qint64>(letter.combined_count, 1), letter.letter_items.size());
        for (qint64 i = 0; i < notes; ++i)
            db.execute(QStringLiteral("insert into bulkstatuslog (auction_number, status_log_note, auction_type, emailtext_subject, emailto, bulk_id) "
                                      "values (?, ?, ?, ?, ?, ?)"),
                       {letter.letter_items.at(int(i)), letter.status_log_note, ctx_.selection.auction_type, letter.subject, letter.recipient, id});
        advance_status(letter, current_address);
        if (may_have_gone)
            attempts.clear_in_book(as_sent);
        t.commit();
    }
    if (may_have_gone)
        attempts.forget(as_sent);
    if (ctx_.views) {
        ctx_.views->current_row_written(ctx_.selection.layout());
        ctx_.views->refresh_grids();
    }
    ctx_.status_bar.show_status(QStringLiteral("Auction Added to the Bulk Mailing List"));
    return true;
}

// Advances only the first pending stage, in the order winning, payment, goods, and clears that
// pending flag on the letter; with none pending nothing is written.
void BulkQueue::advance_status(ComposedLetter& letter, const QString& current_address)
{
    const bool seller = ctx_.selection.seller_layout();
    QString flag;
    LetterStage stage = LetterStage::winning;
    if (letter.pending.winning) {
        flag = QStringLiteral("Contact");
        letter.pending.winning = false;
    } else if (letter.pending.payment) {
        flag = QStringLiteral("Payment");
        stage = LetterStage::payment;
        letter.pending.payment = false;
    } else if (letter.pending.goods) {
        flag = QStringLiteral("Trans_comp");
        stage = LetterStage::goods;
        letter.pending.goods = false;
    } else {
        return;
    }
    // Table, flag column and address column follow the layout. For example, a seller layout with
    // payment pending gives an update of seller setting Payment = 1 where email matches, together
    // with the payment stage's condition.
    ctx_.db_main.execute(QStringLiteral("update %1 set %2 = 1, Status_date = ? where %3 = ? and %4")
                             .arg(seller ? QStringLiteral("seller") : QStringLiteral("Bidder"), flag,
                                  seller ? QStringLiteral("email") : QStringLiteral("Seller_email"), stage_condition(stage)),
                         {views::stored_text(ctx_.clock.now().date()), current_address});
}

namespace {

// Reads the values in letter_columns' order, with the last two 0/1 columns turned into bools.
QueuedLetter queued_letter(const db::Record& r)
{
    return {r.value_at(0).toLongLong(), r.value_at(1).toString(), r.value_at(2).toString(), r.value_at(3).toString(),
            r.value_at(4).toLongLong() != 0, r.value_at(5).toLongLong() != 0};
}

const QString letter_columns = QStringLiteral("select id, emailtext, emailtext_to, emailtext_subject, sendcc, copyt_comments from Bulk ");

}

std::vector<QueuedLetter> BulkQueue::queued_letters()
{
    try_take_in_delivered();
    // What the book could not take in yet went all the same.
    const std::vector<SentLetterJournal::Entry> delivered = SentLetterJournal(ctx_.db_main.path()).entries();
    std::vector<QueuedLetter> out;
    for (const auto& r : ctx_.db_main.rows(letter_columns + QStringLiteral("where bulkmail <> 0 and username = ? and site = ? order by id"),
                                           {ctx_.selection.userid, ctx_.selection.site})) {
        QueuedLetter letter = queued_letter(r);
        if (std::none_of(delivered.begin(), delivered.end(), [&](const SentLetterJournal::Entry& e) { return e.names(letter); }))
            out.push_back(std::move(letter));
    }
    return out;
}

void BulkQueue::take_in_delivered()
{
    SentLetterJournal journal(ctx_.db_main.path());
    const auto entries = journal.entries();
    if (entries.empty())
        return;
    KeptAttempts attempts(ctx_);
    std::vector<QueuedLetter> taken;
    // All entries go in under one transaction, and the journal is cleared only after the commit,
    // so a failure before that leaves the journal for the next try. Entries matching no queued row
    // are dropped with the rest when it is cleared.
    db::Transaction t(ctx_.db_main);
    for (const auto& entry : entries) {
        const auto rows = ctx_.db_main.rows(letter_columns + QStringLiteral("where id = ? and bulkmail <> 0"), {entry.id});
        // A row id that came back for another letter is not this one.
        if (rows.empty() || !entry.names(queued_letter(rows.front())))
            continue;
        const QueuedLetter letter = queued_letter(rows.front());
        ctx_.db_main.execute(QStringLiteral("update Bulk set bulkmail = 0 where id = ?"), {letter.id});
        attempts.clear_in_book(letter);
        attempts.record_sent(letter);
        taken.push_back(letter);
    }
    t.commit();
    // Kept attempts are forgotten only once the book holds the sent record.
    for (const QueuedLetter& letter : taken)
        attempts.forget(letter);
    journal.clear();
}

void BulkQueue::try_take_in_delivered()
{
    try {
        // An empty journal returns at once, without touching the database.
        if (SentLetterJournal(ctx_.db_main.path()).entries().empty())
            return;
        // Any std::exception from the take-in under this guard is swallowed below, so adding to
        // and reading the queue go on.
        db::NoLockWait at_once(ctx_.db_main);
        take_in_delivered();
    } catch (const std::exception&) {
        // Still refused: the letters stay out of the queue's reading all the same.
    }
}

void BulkQueue::delete_letter(qint64 id)
{
    // A mark kept beside the book goes back to the auctions as well.
    KeptAttempts(ctx_).settle();
    // Returning the marks, deleting the log notes and deleting the Bulk row commit together or not
    // at all.
    db::Transaction t(ctx_.db_main);
    KeptAttempts(ctx_).return_to_auctions(QStringLiteral("b.id = ?"), {id});
    ctx_.db_main.execute(QStringLiteral("delete from bulkstatuslog where bulk_id = ?"), {id});
    ctx_.db_main.execute(QStringLiteral("delete from Bulk where id = ?"), {id});
    t.commit();
}

bool BulkQueue::delete_all()
{
    // Declining returns false with nothing changed.
    if (!ctx_.prompter.ask_yes_no_default_no(QStringLiteral("Delete all bulk mail?"), QStringLiteral("Delete Mail")))
        return false;
    const QVariantList mine{ctx_.selection.userid, ctx_.selection.site};
    // A letter that went is recorded as sent, never deleted as unsent.
    take_in_delivered();
    KeptAttempts(ctx_).settle();
    db::Transaction t(ctx_.db_main);
    KeptAttempts(ctx_).return_to_auctions(QStringLiteral("b.username = ? and b.site = ?"), mine);
    // Log notes are deleted through the subquery before their Bulk rows, while those rows still
    // identify them.
    ctx_.db_main.execute(QStringLiteral("delete from bulkstatuslog where bulk_id in "
                                        "(select id from Bulk where bulkmail <> 0 and username = ? and site = ?)"),
                         mine);
    ctx_.db_main.execute(QStringLiteral("delete from Bulk where bulkmail <> 0 and username = ? and site = ?"), mine);
    t.commit();
    return true;
}

}
