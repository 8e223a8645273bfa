#include "core/schema_upgrade.h"

#include "core/schema.h"
#include "platform/db/database.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace gavelry::core {

namespace {

struct ColumnDef {
    QString name;
    QString type;
    bool not_null;
    QVariant default_value;
};

std::vector<ColumnDef> columns_of(db::Database& db, const QString& table)
{
    std::vector<ColumnDef> out;
    for (const auto& r : db.rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"), {table}))
        out.push_back({r.value_at(0).toString(), r.value_at(1).toString(), r.value_at(2).toInt() != 0, r.value_at(3)});
    return out;
}

// The column's declaration as the schema writes it, so COLLATE NOCASE is kept.
QString declaration_of(const QString& create_sql, const ColumnDef& c)
{
    const QRegularExpression re(QStringLiteral("(^|[,(\\s])\"?%1\"?\\s+([^,\\n]*)").arg(QRegularExpression::escape(c.name)),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(create_sql);
    QString decl = m.hasMatch() ? m.captured(2).trimmed() : c.type;
    if (decl.endsWith(QLatin1Char(')')) && decl.count(QLatin1Char('(')) < decl.count(QLatin1Char(')')))
        decl.chop(1);
    return decl.trimmed();
}

// A key column cannot be added in place: the table is built anew with the
// model's layout and the old rows keep their rowid as the key.
void give_bulk_its_key(db::Database& book, db::Database& model, QStringList& added)
{
    if (!book.has_table(QStringLiteral("Bulk")) || book.has_column(QStringLiteral("Bulk"), QStringLiteral("id")))
        return;
    QStringList kept;
    for (const ColumnDef& c : columns_of(book, QStringLiteral("Bulk")))
        if (model.has_column(QStringLiteral("Bulk"), c.name))
            kept << QLatin1Char('"') + c.name + QLatin1Char('"');
    book.execute(QStringLiteral("ALTER TABLE Bulk RENAME TO Bulk_before_key"));
    book.execute(model.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Bulk'")).toString());
    book.execute(QStringLiteral("INSERT INTO Bulk (id, %1) SELECT rowid, %1 FROM Bulk_before_key").arg(kept.join(QStringLiteral(", "))));
    book.execute(QStringLiteral("DROP TABLE Bulk_before_key"));
    added << QStringLiteral("Bulk.id");
}

// Notes written before the key tie to their letter by subject and recipient.
void tie_notes_to_letters(db::Database& book)
{
    book.execute(QStringLiteral(
        "UPDATE bulkstatuslog SET bulk_id = (SELECT min(b.id) FROM Bulk b WHERE b.bulkmail <> 0 "
        "AND b.emailtext_subject = bulkstatuslog.emailtext_subject AND b.emailtext_to = bulkstatuslog.emailto) "
        "WHERE bulk_id IS NULL"));
}

// A book that gains has_sales marks its listing rows with sales once, from
// the sale rows; the triggers keep it from then on.
void mark_listing_rows_with_sales(db::Database& book)
{
    book.execute(QStringLiteral(
        "UPDATE seller SET has_sales = 1 WHERE rowid IN (SELECT listing.rowid FROM seller AS sale "
        "JOIN seller AS listing ON listing.item = sale.item AND listing.username = sale.username "
        "WHERE sale.transactionid <> 0 AND IFNULL(listing.transactionid, 0) = 0)"));
}

// Indexes of an older layout that nothing reads any more; each costs every write.
constexpr const char* retired_indexes[] = {"seller_sale", "seller_account_item"};

// The model's indexes and triggers: one the book lacks is made, one made
// differently (an index over other fields) is made again.
void make_like_model(db::Database& book, db::Database& model, const QString& type, QStringList& added)
{
    for (const auto& m : model.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = ? AND sql IS NOT NULL"), {type})) {
        const QString name = m.value_at(0).toString();
        const QString sql = m.value_at(1).toString();
        const auto held = book.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?"), {type, name});
        if (!held.empty()) {
            if (held.front().value_at(0).toString().simplified() == sql.simplified())
                continue;
            book.execute(QStringLiteral("DROP %1 \"%2\"").arg(type.toUpper(), name));
        }
        book.execute(sql);
        added << type + QLatin1Char(' ') + name;
    }
}

}

QStringList upgrade_book(db::Database& book)
{
    QTemporaryDir dir;
    db::Database model = db::Database::create(dir.path() + QStringLiteral("/model.db"), QString::fromUtf8(schema_sql()), schema_version);
    QStringList added;
    db::Transaction tx(book);
    give_bulk_its_key(book, model, added);
    for (const auto& t : model.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"))) {
        const QString table = t.value_at(0).toString();
        const QString create_sql = t.value_at(1).toString();
        if (!book.has_table(table)) {
            book.execute(create_sql);
            added << QStringLiteral("table ") + table;
            continue;
        }
        for (const ColumnDef& c : columns_of(model, table)) {
            if (book.has_column(table, c.name))
                continue;
            book.execute(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(table, c.name, declaration_of(create_sql, c)));
            added << table + QLatin1Char('.') + c.name;
        }
    }
    if (added.contains(QStringLiteral("seller.has_sales")))
        mark_listing_rows_with_sales(book);
    for (const char* name : retired_indexes)
        book.execute(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name));
    make_like_model(book, model, QStringLiteral("index"), added);
    make_like_model(book, model, QStringLiteral("trigger"), added);
    tie_notes_to_letters(book);
    book.execute(QStringLiteral("PRAGMA user_version = %1").arg(schema_version));
    tx.commit();
    return added;
}

}
