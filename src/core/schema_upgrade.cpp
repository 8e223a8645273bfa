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

}

QStringList upgrade_book(db::Database& book)
{
    QTemporaryDir dir;
    db::Database model = db::Database::create(dir.path() + QStringLiteral("/model.db"), QString::fromUtf8(schema_sql()), schema_version);
    QStringList added;
    db::Transaction tx(book);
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
    for (const auto& i : model.rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")))
        book.execute(i.value_at(0).toString().replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE INDEX IF NOT EXISTS")));
    book.execute(QStringLiteral("PRAGMA user_version = %1").arg(schema_version));
    tx.commit();
    return added;
}

}
