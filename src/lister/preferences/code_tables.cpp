/*
 * Converts between stored site ids and the site list's texts, with "None" handled apart from the
 * table.
 */
#include "lister/preferences/code_tables.h"

namespace gavelry::lister {

std::optional<QString> site_text(qint64 id)
{
    if (id == none_site_id)
        return QString::fromLatin1(none_site_text);
    for (const SiteRow& row : site_table)
        if (id == row.id)
            return QString::fromLatin1(row.text);
    return std::nullopt;
}

std::optional<int> site_id(const QString& text)
{
    for (const SiteRow& row : site_table)
        if (text == QLatin1String(row.text))
            return row.id;
    // Checked after the table, so "None" saves as 0, not as its shown id 1.
    if (text == QLatin1String(none_site_text))
        return 0;
    return std::nullopt;
}

}
