#include "letters/kept_attempts.h"

#include "core/app_context.h"
#include "platform/db/database.h"
#include "platform/db/private_files.h"
#include "platform/db/record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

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

// One entry of the file: an auction Send Now wrote to, or a queue row.
QJsonObject auction_entry(const QString& table, const QString& item, const QString& email, const QString& subject)
{
    return {{QStringLiteral("table"), table}, {QStringLiteral("item"), item}, {QStringLiteral("email"), email},
            {QStringLiteral("subject"), subject}};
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

bool same_auction(const QJsonObject& e, const QJsonObject& other)
{
    return !is_queued(e) && e.value(QStringLiteral("table")) == other.value(QStringLiteral("table"))
        && e.value(QStringLiteral("item")) == other.value(QStringLiteral("item"))
        && e.value(QStringLiteral("email")).toString().compare(other.value(QStringLiteral("email")).toString(), Qt::CaseInsensitive) == 0
        && e.value(QStringLiteral("subject")) == other.value(QStringLiteral("subject"));
}

std::vector<QJsonObject> auction_entries(const ComposedLetter& letter)
{
    std::vector<QJsonObject> out;
    for (const QString& item : letter.covered_items())
        out.push_back(auction_entry(table_of(letter), item, letter.counterpart_email, letter.subject));
    return out;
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
                                 {letter.subject, item, letter.counterpart_email});
        t.commit();
        return true;
    } catch (const std::exception&) {
        // A busy or full book: beside it, below.
    }
    try {
        const KeptFile file(path());
        std::vector<QJsonObject> all = file.entries();
        for (const QJsonObject& e : auction_entries(letter))
            if (std::none_of(all.begin(), all.end(), [&](const QJsonObject& k) { return same_auction(k, e); }))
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
        for (const QString& item : letter.covered_items())
            if (ctx_.db_main.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Item = ? AND %2 = ? AND letter_unanswered = ?")
                                        .arg(table, email_field_of(table)),
                                    {item, letter.counterpart_email, letter.subject})
                    .toLongLong()
                > 0)
                return true;
    } catch (const std::exception&) {
        // A book that cannot be read now: the file may still say it.
    }
    try {
        const std::vector<QJsonObject> all = KeptFile(path()).entries();
        for (const QJsonObject& e : auction_entries(letter))
            if (std::any_of(all.begin(), all.end(), [&](const QJsonObject& k) { return same_auction(k, e); }))
                return true;
    } catch (const std::exception&) {
    }
    return false;
}

void KeptAttempts::clear_in_book(const ComposedLetter& letter)
{
    const QString table = table_of(letter);
    for (const QString& item : letter.covered_items())
        ctx_.db_main.execute(QStringLiteral("UPDATE %1 SET letter_unanswered = NULL WHERE Item = ? AND %2 = ? AND letter_unanswered = ?")
                                 .arg(table, email_field_of(table)),
                             {item, letter.counterpart_email, letter.subject});
}

void KeptAttempts::forget(const ComposedLetter& letter)
{
    const std::vector<QJsonObject> mine = auction_entries(letter);
    KeptFile(path()).drop([&](const QJsonObject& k) {
        return std::any_of(mine.begin(), mine.end(), [&](const QJsonObject& e) { return same_auction(k, e); });
    });
}

void KeptAttempts::clear(const ComposedLetter& letter)
{
    try {
        clear_in_book(letter);
    } catch (const std::exception&) {
        // The mark stays: the next Send Now asks once more.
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
                const auto rows = db.rows(QStringLiteral("SELECT emailtext, emailtext_to, emailtext_subject FROM Bulk WHERE id = ?"), {id});
                if (rows.empty())
                    continue;
                const QueuedLetter stored{id, rows.front().value_at(0).toString(), rows.front().value_at(1).toString(),
                                          rows.front().value_at(2).toString()};
                // A row id that came back for another letter is not marked.
                if (queued_letter_digest(stored) == e.value(QStringLiteral("digest")).toString().toLatin1())
                    db.execute(QStringLiteral("UPDATE Bulk SET send_unanswered = 1 WHERE id = ?"), {id});
                continue;
            }
            const QString table = e.value(QStringLiteral("table")).toString() == QLatin1String("seller") ? QStringLiteral("seller")
                                                                                                           : QStringLiteral("Bidder");
            db.execute(QStringLiteral("UPDATE %1 SET letter_unanswered = ? WHERE Item = ? AND %2 = ?").arg(table, email_field_of(table)),
                       {e.value(QStringLiteral("subject")).toString(), e.value(QStringLiteral("item")).toString(),
                        e.value(QStringLiteral("email")).toString()});
        }
        t.commit();
        file.write({});
    } catch (const std::exception&) {
        // Still refused: the file keeps them, and is read meanwhile.
    }
}

}
