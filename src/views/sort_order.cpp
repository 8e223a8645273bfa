/*
 * Turns a SortOrder's keys into an ORDER BY clause, each field quoted, possibly in language order,
 * with its direction.
 */
#include "views/sort_order.h"

#include "platform/db/language_order.h"

#include <QStringList>

namespace gavelry::views {

SortOrder SortOrder::by_end_desc()
{
    return SortOrder({{QStringLiteral("End"), true, false}});
}

QString SortOrder::sql() const
{
    if (keys_.empty())
        return {};
    QStringList parts;
    for (const SortKey& k : keys_) {
        // yes_no flips the direction: ascending emits DESC, listing stored 1 first.
        const bool desc = k.yes_no ? !k.descending : k.descending;
        const QString field = QLatin1Char('"') + k.field + QLatin1Char('"');
        parts.append((k.language ? db::in_language_order(field) : field) + (desc ? QLatin1String(" DESC") : QLatin1String(" ASC")));
    }
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

}
