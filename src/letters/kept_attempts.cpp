#include "letters/kept_attempts.h"

#include "core/app_context.h"
#include "core/status_model.h"
#include "platform/db/database.h"
#include "platform/db/private_files.h"
#include "platform/db/record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace gavelry::letters {

namespace {

QString table_of(const ComposedLetter& letter)
{
    return letter.view == LetterView::seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
}

QString email_field_of(const QString& table)
{
    return table == QLatin1String("seller") ? QStringLiteral("email") : QStringLiteral("Seller_email");
}

// What kind of letter it is: the note it leaves on its auctions, the same
// on Send Now and in the queue (whose subject loses its apostrophes).
QString kind_of(const ComposedLetter& letter)
{
    return letter.status_log_note.isEmpty() ? QString(core::stored_text::log_undefined_status) : letter.status_log_note;
}

// One entry of the file: an auction Send Now wrote to, or a queue row.
// Entries written before kinds were kept name the letter's subject.
QJsonObject auction_entry(const QString& table, const QString& item, const QString& email, const QString& kind)
{
    return {{QStringLiteral("table"), table}, {QStringLiteral("item"), item}, {QStringLiteral("email"), email},
            {QStringLiteral("kind"), kind}};
}

QJsonObject queued_entry(const QueuedLetter& letter)
{
    return {{QStringLiteral("queued"), QString::number(letter.id)},
            {QStringLiteral("digest"), QString::fromLatin1(queued_letter_digest(letter))}};
}

bool is_queued(const QJsonObject& e)
{
    return e.contains(QStringLiteral("queued"));
}

// The mark an auction entry puts on its row.
QString mark_of(const QJsonObject& e)
{
    return e.contains(QStringLiteral("kind")) ? e.value(QStringLiteral("kind")).toString() : e.value(QStringLiteral("subject")).toString();
}

// `e` is an entry of `letter`'s attempt on one of its auctions.
bool of_letter(const QJsonObject& e, const ComposedLetter& letter)
{
    if (is_queued(e) || e.value(QStringLiteral("table")).toString() != table_of(letter)
        || e.value(QStringLiteral("email")).toString().compare(letter.counterpart_email, Qt::CaseInsensitive) != 0
        || !letter.covered_items().contains(e.value(QStringLiteral("item")).toString()))
        return false;
    return e.contains(QStringLiteral("kind")) ? e.value(QStringLiteral("kind")).toString() == kind_of(letter)
                                              : e.value(QStringLiteral("subject")).toString() == letter.subject;
}

std::vector<QJsonObject> auction_entries(const ComposedLetter& letter)
{
    std::vector<QJsonObject> out;
    for (const QString& item : letter.covered_items())
        out.push_back(auction_entry(table_of(letter), item, letter.counterpart_email, kind_of(letter)));
    return out;
}

// The queued letter stored under `id`, if the queue still holds it.
std::optional<QueuedLetter> stored_letter(db::Database& db, qint64 id)
{
    const auto rows = db.rows(QStringLiteral("SELECT emailtext, emailtext_to, emailtext_subject FROM Bulk WHERE id = ?"), {id});
    if (rows.empty())
        return std::nullopt;
    return QueuedLetter{id, rows.front().value_at(0).toString(), rows.front().value_at(1).toString(), rows.front().value_at(2).toString()};
}

class KeptFile {
public:
    explicit KeptFile(QString path) : path_(std::move(path)) {}

    // Throws when the file is there but cannot be read.
    std::vector<QJsonObject> entries() const
    {
        std::vector<QJsonObject> out;
        const QByteArray bytes = db::read_file_if_there(path_, QStringLiteral("The list of letters that may have gone"));
        for (const QJsonValue& v : QJsonDocument::fromJson(bytes).array())
            if (v.isObject())
                out.push_back(v.toObject());
        return out;
    }
    // Throws when the file cannot be written (or removed, once empty).
    void write(const std::vector<QJsonObject>& entries) const
    {
        if (entries.empty()) {
            db::remove_file_if_there(path_);
            return;
        }
        QJsonArray all;
        for (const QJsonObject& e : entries)
            all.append(e);
        // It holds the buyers' addresses: the owner's alone.
        db::write_private_file(path_, QJsonDocument(all).toJson(QJsonDocument::Compact));
    }
    // Entries for which `gone` is true leave the file; nothing is written
    // when none does. Never throws: an entry left is a question too many.
    template <class Gone>
    void drop(Gone gone) const noexcept
    {
        try {
            std::vector<QJsonObject> all = entries();
            const auto before = all.size();
            std::erase_if(all, gone);
            if (all.size() != before)
                write(all);
        } catch (const std::exception&) {
        }
    }

private:
    QString path_;
};

}

KeptAttempts::KeptAttempts(core::AppContext& ctx)
    : ctx_(ctx)
{
}

QString KeptAttempts::path() const
{
    return ctx_.db_main.path() + QStringLiteral(".may-have-gone");
}

bool KeptAttempts::keep(const ComposedLetter& letter)
{
    const QString table = table_of(letter);
    try {
        db::Transaction t(ctx_.db_main);
        for (const QString& item : letter.covered_items())
            ctx_.db_main.execute(QStringLiteral("UPDATE %1 SET letter_unanswered = ? WHERE Item = ? AND %2 = ?").arg(table, email_field_of(table)),
                                 {kind_of(letter), item, letter.counterpart_email});
        t.commit();
        return true;
    } catch (const std::exception&) {
        // A busy or full book: beside it, below.
    }
    try {
        const KeptFile file(path());
        std::vector<QJsonObject> all = file.entries();
        for (const QJsonObject& e : auction_entries(letter))
            if (std::find(all.begin(), all.end(), e) == all.end())
                all.push_back(e);
        file.write(all);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KeptAttempts::kept(const ComposedLetter& letter) const
{
    const QString table = table_of(letter);
    try {
        // A mark kept before kinds were names the letter's subject.
        for (const QString& item : letter.covered_items())
            if (ctx_.db_main.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Item = ? AND %2 = ? AND letter_unanswered IN (?, ?)")
                                        .arg(table, email_field_of(table)),
                                    {item, letter.counterpart_email, kind_of(letter), letter.subject})
                    .toLongLong()
                > 0)
                return true;
    } catch (const std::exception&) {
        // A book that cannot be read now: the file may still say it.
    }
    try {
        const std::vector<QJsonObject> all = KeptFile(path()).entries();
        if (std::any_of(all.begin(), all.end(), [&](const QJsonObject& k) { return of_letter(k, letter); }))
            return true;
    } catch (const std::exception&) {
    }
    const std::vector<QueuedCopy> queued = queued_copies(letter);
    return std::any_of(queued.begin(), queued.end(), [](const QueuedCopy& q) { return q.marked; });
}

std::vector<KeptAttempts::QueuedCopy> KeptAttempts::queued_copies(const ComposedLetter& letter) const
{
    std::vector<QueuedCopy> out;
    std::vector<QJsonObject> beside;
    try {
        beside = KeptFile(path()).entries();
    } catch (const std::exception&) {
    }
    try {
        for (const QString& item : letter.covered_items()) {
            const auto rows = ctx_.db_main.rows(
                QStringLiteral("SELECT DISTINCT b.id, b.send_unanswered FROM Bulk b JOIN bulkstatuslog s ON s.bulk_id = b.id "
                               "WHERE b.bulkmail <> 0 AND s.auction_number = ? AND (s.auction_type = 'Seller') = ? "
                               "AND lower(s.emailto) IN (lower(?), lower(?)) AND ifnull(nullif(s.status_log_note, ''), ?) = ? ORDER BY b.id"),
                {item, letter.view == LetterView::seller ? 1 : 0, letter.counterpart_email, letter.recipient,
                 QString(core::stored_text::log_undefined_status), kind_of(letter)});
            for (const auto& r : rows) {
                const qint64 id = r.value_at(0).toLongLong();
                if (std::any_of(out.begin(), out.end(), [&](const QueuedCopy& q) { return q.letter.id == id; }))
                    continue;
                const auto stored = stored_letter(ctx_.db_main, id);
                if (!stored)
                    continue;
                const bool in_file = std::find(beside.begin(), beside.end(), queued_entry(*stored)) != beside.end();
                out.push_back({*stored, r.value_at(1).toLongLong() != 0 || in_file});
            }
        }
    } catch (const std::exception&) {
        // A book that cannot be read: no queued letter is known.
    }
    return out;
}

void KeptAttempts::clear_in_book(const ComposedLetter& letter)
{
    const QString table = table_of(letter);
    for (const QString& item : letter.covered_items())
        ctx_.db_main.execute(QStringLiteral("UPDATE %1 SET letter_unanswered = NULL WHERE Item = ? AND %2 = ? AND letter_unanswered IN (?, ?)")
                                 .arg(table, email_field_of(table)),
                             {item, letter.counterpart_email, kind_of(letter), letter.subject});
}

void KeptAttempts::forget(const ComposedLetter& letter)
{
    KeptFile(path()).drop([&](const QJsonObject& k) { return of_letter(k, letter); });
}

void KeptAttempts::clear(const ComposedLetter& letter)
{
    std::vector<QueuedLetter> decided;
    try {
        auto& db = ctx_.db_main;
        db::Transaction t(db);
        clear_in_book(letter);
        for (const QueuedCopy& q : queued_copies(letter)) {
            if (!q.marked)
                continue;
            db.execute(QStringLiteral("DELETE FROM bulkstatuslog WHERE bulk_id = ?"), {q.letter.id});
            db.execute(QStringLiteral("DELETE FROM Bulk WHERE id = ?"), {q.letter.id});
            decided.push_back(q.letter);
        }
        t.commit();
    } catch (const std::exception&) {
        // The marks stay: the next Send Now asks once more.
        decided.clear();
    }
    forget(letter);
    for (const QueuedLetter& q : decided)
        forget(q);
}

bool KeptAttempts::keep(const QueuedLetter& letter)
{
    try {
        ctx_.db_main.execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id = ?"), {letter.id});
        return true;
    } catch (const std::exception&) {
        // A busy or full book: beside it, below.
    }
    try {
        const KeptFile file(path());
        std::vector<QJsonObject> all = file.entries();
        const QJsonObject mine = queued_entry(letter);
        if (std::find(all.begin(), all.end(), mine) == all.end())
            all.push_back(mine);
        file.write(all);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KeptAttempts::kept(const QueuedLetter& letter) const
{
    try {
        if (ctx_.db_main.scalar(QStringLiteral("SELECT send_unanswered FROM Bulk WHERE id = ?"), {letter.id}).toLongLong() != 0)
            return true;
    } catch (const std::exception&) {
    }
    try {
        const std::vector<QJsonObject> all = KeptFile(path()).entries();
        return std::find(all.begin(), all.end(), queued_entry(letter)) != all.end();
    } catch (const std::exception&) {
        return false;
    }
}

void KeptAttempts::forget(const QueuedLetter& letter)
{
    const QJsonObject mine = queued_entry(letter);
    KeptFile(path()).drop([&](const QJsonObject& k) { return k == mine; });
}

void KeptAttempts::settle()
{
    const KeptFile file(path());
    try {
        const std::vector<QJsonObject> all = file.entries();
        if (all.empty())
            return;
        auto& db = ctx_.db_main;
        db::Transaction t(db);
        for (const QJsonObject& e : all) {
            if (is_queued(e)) {
                const qint64 id = e.value(QStringLiteral("queued")).toString().toLongLong();
                const auto stored = stored_letter(db, id);
                // A row id that came back for another letter is not marked.
                if (stored && queued_letter_digest(*stored) == e.value(QStringLiteral("digest")).toString().toLatin1())
                    db.execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id = ?"), {id});
                continue;
            }
            const QString table = e.value(QStringLiteral("table")).toString() == QLatin1String("seller") ? QStringLiteral("seller")
                                                                                                           : QStringLiteral("Bidder");
            db.execute(QStringLiteral("UPDATE %1 SET letter_unanswered = ? WHERE Item = ? AND %2 = ?").arg(table, email_field_of(table)),
                       {mark_of(e), e.value(QStringLiteral("item")).toString(),
                        e.value(QStringLiteral("email")).toString()});
        }
        t.commit();
        file.write({});
    } catch (const std::exception&) {
        // Still refused: the file keeps them, and is read meanwhile.
    }
}

}
