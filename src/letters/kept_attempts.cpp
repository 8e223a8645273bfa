#include "letters/kept_attempts.h"

#include "letters/letter_identity.h"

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

// A letter as the marks name it. A mark kept before letters were told apart
// by what they say names its kind (or, older still, its subject): it is taken
// for any letter of that kind, a question too many rather than one too few.
struct Identity {
    LetterIdentity letter;
    QString subject; // empty: no subject names it

    const QString& kind() const { return letter.kind; }
    QString mark() const { return letter.mark(); }
    bool named_by(const QString& m) const
    {
        return letter.named_by(m) || m == letter.kind || (!subject.isEmpty() && m == subject);
    }
};

Identity who_of(const ComposedLetter& letter)
{
    return {letters::identity_of(letter), letter.subject};
}

// An auction of one counterpart, where a letter's marks live.
struct Auction {
    QString table;
    QString item;
    QString email;
};

std::vector<Auction> auctions_of(const ComposedLetter& letter)
{
    std::vector<Auction> out;
    for (const QString& item : letter.covered_items())
        out.push_back({table_of(letter), item, letter.counterpart_email});
    return out;
}

// A queued letter's identity and auctions, from its notes (the first note
// is the whole letter's).
struct QueuedIdentity {
    Identity who;
    std::vector<Auction> auctions;
};

QueuedIdentity queued_identity(db::Database& db, const QueuedLetter& letter)
{
    QueuedIdentity out;
    const auto notes = db.rows(QStringLiteral("SELECT auction_number, auction_type, status_log_note FROM bulkstatuslog WHERE bulk_id = ? "
                                              "ORDER BY rowid"),
                               {letter.id});
    out.who = {letters::identity_of(notes.empty() ? QString() : notes.front().value_at(2).toString(), letter.to, letter.subject, letter.text),
               {}};
    for (const auto& n : notes)
        out.auctions.push_back({n.value_at(1).toString() == QLatin1String("Seller") ? QStringLiteral("seller") : QStringLiteral("Bidder"),
                                n.value_at(0).toString(), letter.to});
    return out;
}

// An auction's marks: one a line.
QStringList marks_in(const QVariant& column)
{
    return column.isNull() ? QStringList() : column.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Where an auction keeps the marks of letters that may have gone (their
// answer lost), and of letters that went (or are recorded as sent).
const QLatin1String unanswered_column("letter_unanswered");
const QLatin1String sent_column("letter_sent");

auto auction_rows(db::Database& db, const Auction& a, QLatin1String column)
{
    return db.rows(QStringLiteral("SELECT rowid, %3 FROM %1 WHERE Item = ? AND lower(%2) = lower(?)").arg(a.table, email_field_of(a.table), column),
                   {a.item, a.email});
}

template <class Change>
void change_marks(db::Database& db, const Auction& a, Change change, QLatin1String column = unanswered_column)
{
    for (const auto& r : auction_rows(db, a, column)) {
        const QStringList before = marks_in(r.value_at(1));
        QStringList after = before;
        change(after);
        if (after != before)
            db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(a.table, column),
                       {after.isEmpty() ? QVariant() : QVariant(after.join(QLatin1Char('\n'))), r.value_at(0)});
    }
}

void add_mark(db::Database& db, const Auction& a, const QString& mark, QLatin1String column = unanswered_column)
{
    change_marks(
        db, a,
        [&](QStringList& marks) {
            if (!marks.contains(mark))
                marks << mark;
        },
        column);
}

void drop_marks(db::Database& db, const Auction& a, const Identity& who)
{
    change_marks(db, a, [&](QStringList& marks) { marks.removeIf([&](const QString& m) { return who.named_by(m); }); });
}

template <class Names>
bool has_mark(db::Database& db, const Auction& a, Names names, QLatin1String column)
{
    for (const auto& r : auction_rows(db, a, column)) {
        const QStringList marks = marks_in(r.value_at(1));
        if (std::any_of(marks.begin(), marks.end(), names))
            return true;
    }
    return false;
}

bool has_mark(db::Database& db, const Auction& a, const Identity& who)
{
    return has_mark(db, a, [&](const QString& m) { return who.named_by(m); }, unanswered_column);
}

// One entry of the file: a letter's mark on one of its auctions, or a queue
// row. Entries written before marks were kept name the letter's kind or
// subject.
QJsonObject auction_entry(const Auction& a, const QString& mark)
{
    return {{QStringLiteral("table"), a.table}, {QStringLiteral("item"), a.item}, {QStringLiteral("email"), a.email},
            {QStringLiteral("mark"), mark}};
}

QJsonObject queued_entry(const QueuedLetter& letter)
{
    return {{QStringLiteral("queued"), QString::number(letter.id)},
            {QStringLiteral("digest"), letter_words(letter.to, letter.subject, letter.text)}};
}

bool is_queued(const QJsonObject& e)
{
    return e.contains(QStringLiteral("queued"));
}

// The mark an auction entry puts on its row.
QString stored_mark(const QJsonObject& e)
{
    for (const char* field : {"mark", "kind", "subject"})
        if (e.contains(QLatin1String(field)))
            return e.value(QLatin1String(field)).toString();
    return {};
}

Auction auction_in(const QJsonObject& e)
{
    return {e.value(QStringLiteral("table")).toString() == QLatin1String("seller") ? QStringLiteral("seller") : QStringLiteral("Bidder"),
            e.value(QStringLiteral("item")).toString(), e.value(QStringLiteral("email")).toString()};
}

// `e` is the attempt of the letter `who` on one of `auctions`.
bool of_letter(const QJsonObject& e, const std::vector<Auction>& auctions, const Identity& who)
{
    if (is_queued(e) || !who.named_by(stored_mark(e)))
        return false;
    const Auction at = auction_in(e);
    return std::any_of(auctions.begin(), auctions.end(), [&](const Auction& a) {
        return a.table == at.table && a.item == at.item && a.email.compare(at.email, Qt::CaseInsensitive) == 0;
    });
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
    // The entries, or none when the file cannot be read.
    std::vector<QJsonObject> entries_or_none() const noexcept
    {
        try {
            return entries();
        } catch (const std::exception&) {
            return {};
        }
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
    // Adds the entries it lacks. Throws as write() does.
    void add(const std::vector<QJsonObject>& mine) const
    {
        std::vector<QJsonObject> all = entries();
        for (const QJsonObject& e : mine)
            if (std::find(all.begin(), all.end(), e) == all.end())
                all.push_back(e);
        write(all);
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

QString letter_mark(const ComposedLetter& letter)
{
    return who_of(letter).mark();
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
    const QString mark = letter_mark(letter);
    try {
        db::Transaction t(ctx_.db_main);
        for (const Auction& a : auctions_of(letter))
            add_mark(ctx_.db_main, a, mark);
        t.commit();
        return true;
    } catch (const std::exception&) {
        // A busy or full book: beside it, below.
    }
    try {
        std::vector<QJsonObject> mine;
        for (const Auction& a : auctions_of(letter))
            mine.push_back(auction_entry(a, mark));
        KeptFile(path()).add(mine);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KeptAttempts::kept(const ComposedLetter& letter) const
{
    const Identity who = who_of(letter);
    const std::vector<Auction> auctions = auctions_of(letter);
    try {
        for (const Auction& a : auctions)
            if (has_mark(ctx_.db_main, a, who))
                return true;
    } catch (const std::exception&) {
        // A book that cannot be read now: the file may still say it.
    }
    const std::vector<QJsonObject> beside = KeptFile(path()).entries_or_none();
    if (std::any_of(beside.begin(), beside.end(), [&](const QJsonObject& e) { return of_letter(e, auctions, who); }))
        return true;
    const std::vector<QueuedCopy> queued = queued_copies(letter);
    return std::any_of(queued.begin(), queued.end(), [](const QueuedCopy& q) { return q.marked; });
}

std::vector<QueuedLetter> KeptAttempts::copies_in_queue(const ComposedLetter& letter) const
{
    const Identity who = who_of(letter);
    std::vector<QueuedLetter> out;
    for (const QString& item : letter.covered_items()) {
        const auto rows = ctx_.db_main.rows(
            QStringLiteral("SELECT DISTINCT b.id, b.emailtext, b.emailtext_to, b.emailtext_subject, b.sendcc, b.copyt_comments "
                           "FROM Bulk b JOIN bulkstatuslog s ON s.bulk_id = b.id "
                           "WHERE b.bulkmail <> 0 AND s.auction_number = ? AND (s.auction_type = 'Seller') = ? "
                           "AND ifnull(nullif(s.status_log_note, ''), ?) = ? ORDER BY b.id"),
            {item, letter.view == LetterView::seller ? 1 : 0, QString(core::stored_text::log_undefined_status), who.kind()});
        for (const auto& r : rows) {
            const QueuedLetter q{r.value_at(0).toLongLong(), r.value_at(1).toString(), r.value_at(2).toString(), r.value_at(3).toString(),
                                 r.value_at(4).toLongLong() != 0, r.value_at(5).toLongLong() != 0};
            if (letter_words(q.to, q.subject, q.text) != who.letter.words
                || std::any_of(out.begin(), out.end(), [&](const QueuedLetter& o) { return o.id == q.id; }))
                continue;
            out.push_back(q);
        }
    }
    return out;
}

std::vector<KeptAttempts::QueuedCopy> KeptAttempts::queued_copies(const ComposedLetter& letter) const
{
    std::vector<QueuedCopy> out;
    const std::vector<QJsonObject> beside = KeptFile(path()).entries_or_none();
    try {
        for (const QueuedLetter& q : copies_in_queue(letter)) {
            const bool in_file = std::find(beside.begin(), beside.end(), queued_entry(q)) != beside.end();
            const bool in_book = ctx_.db_main.scalar(QStringLiteral("SELECT send_unanswered FROM Bulk WHERE id = ?"), {q.id}).toLongLong() != 0;
            out.push_back({q, in_book || in_file});
        }
    } catch (const std::exception&) {
        // A book that cannot be read: no queued letter is known.
    }
    return out;
}

void KeptAttempts::clear_in_book(const ComposedLetter& letter)
{
    const Identity who = who_of(letter);
    for (const Auction& a : auctions_of(letter))
        drop_marks(ctx_.db_main, a, who);
}

void KeptAttempts::forget(const ComposedLetter& letter)
{
    const Identity who = who_of(letter);
    const std::vector<Auction> auctions = auctions_of(letter);
    KeptFile(path()).drop([&](const QJsonObject& e) { return of_letter(e, auctions, who); });
}

void KeptAttempts::clear(const ComposedLetter& letter)
{
    try {
        db::Transaction t(ctx_.db_main);
        clear_in_book(letter);
        t.commit();
    } catch (const std::exception&) {
        // The marks stay: the next Send Now asks once more.
    }
    forget(letter);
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
        KeptFile(path()).add({queued_entry(letter)});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KeptAttempts::kept(const QueuedLetter& letter) const
{
    std::optional<QueuedIdentity> queued;
    try {
        if (ctx_.db_main.scalar(QStringLiteral("SELECT send_unanswered FROM Bulk WHERE id = ?"), {letter.id}).toLongLong() != 0)
            return true;
        // A Send Now of the same letter left its marks on the auctions.
        queued = queued_identity(ctx_.db_main, letter);
        for (const Auction& a : queued->auctions)
            if (has_mark(ctx_.db_main, a, queued->who))
                return true;
    } catch (const std::exception&) {
    }
    const std::vector<QJsonObject> beside = KeptFile(path()).entries_or_none();
    if (std::find(beside.begin(), beside.end(), queued_entry(letter)) != beside.end())
        return true;
    return queued && std::any_of(beside.begin(), beside.end(), [&](const QJsonObject& e) { return of_letter(e, queued->auctions, queued->who); });
}

void KeptAttempts::clear_in_book(const QueuedLetter& letter)
{
    const QueuedIdentity queued = queued_identity(ctx_.db_main, letter);
    for (const Auction& a : queued.auctions)
        drop_marks(ctx_.db_main, a, queued.who);
}

void KeptAttempts::record_sent(const ComposedLetter& letter)
{
    const QString mark = who_of(letter).mark();
    for (const Auction& a : auctions_of(letter))
        add_mark(ctx_.db_main, a, mark, sent_column);
}

void KeptAttempts::record_sent(const QueuedLetter& letter)
{
    const QueuedIdentity queued = queued_identity(ctx_.db_main, letter);
    for (const Auction& a : queued.auctions)
        add_mark(ctx_.db_main, a, queued.who.mark(), sent_column);
}

bool KeptAttempts::sent(const ComposedLetter& letter) const
{
    const QString mark = who_of(letter).mark();
    try {
        for (const Auction& a : auctions_of(letter))
            if (has_mark(ctx_.db_main, a, [&](const QString& m) { return m == mark; }, sent_column))
                return true;
    } catch (const std::exception&) {
        // A book that cannot be read now: nothing is known of it.
    }
    return false;
}

void KeptAttempts::forget(const QueuedLetter& letter)
{
    const QJsonObject mine = queued_entry(letter);
    // Its notes may be gone already: its marks are known by its words.
    const QString words = QLatin1Char('\t') + letter_words(letter.to, letter.subject, letter.text);
    KeptFile(path()).drop([&](const QJsonObject& e) {
        return e == mine
            || (!is_queued(e) && stored_mark(e).endsWith(words) && auction_in(e).email.compare(letter.to, Qt::CaseInsensitive) == 0);
    });
}

void KeptAttempts::return_to_auctions(const QString& which, const QVariantList& values)
{
    auto& db = ctx_.db_main;
    const auto rows = db.rows(QStringLiteral("SELECT b.id, b.emailtext, b.emailtext_to, b.emailtext_subject FROM Bulk b "
                                             "WHERE b.send_unanswered <> 0 AND b.bulkmail <> 0 AND ")
                                  + which,
                              values);
    for (const auto& r : rows) {
        const QueuedLetter q{r.value_at(0).toLongLong(), r.value_at(1).toString(), r.value_at(2).toString(), r.value_at(3).toString()};
        const QueuedIdentity queued = queued_identity(db, q);
        for (const Auction& a : queued.auctions)
            add_mark(db, a, queued.who.mark());
    }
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
                if (stored && record_names(e.value(QStringLiteral("digest")).toString(), *stored))
                    db.execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id = ?"), {id});
                continue;
            }
            add_mark(db, auction_in(e), stored_mark(e));
        }
        t.commit();
        file.write({});
    } catch (const std::exception&) {
        // Still refused: the file keeps them, and is read meanwhile.
    }
}

}
