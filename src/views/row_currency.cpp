/*
 * Finds where a table keeps its site and currency fields, and turns a row's values there into the
 * currency sign shown beside its amounts.
 */
#include "views/row_currency.h"

#include "ebayapi/code_tables.h"
#include "platform/db/record.h"

namespace gavelry::views {

RowSites RowSites::of(const db::FieldList& fields)
{
    return {fields.index_of(QStringLiteral("siteid")), fields.index_of(QStringLiteral("Bulk_list_siteid")),
            fields.index_of(QStringLiteral("currency"))};
}

QString RowSites::sign(const db::Record& row) const
{
    // An index of -1, or one outside the row, reads as a Null value.
    const auto at = [&row](int i) { return i >= 0 && i < row.field_count() ? row.value_at(i) : QVariant(); };
    return ebayapi::row_currency_sign(at(site), at(listed), at(currency));
}

QString row_currency_sign(const db::Record& row)
{
    return row.is_empty() ? QString() : RowSites::of(*row.fields()).sign(row);
}

}
