/*
 * Parses an eBay page title into an item number and builds the bid label.
 */
#include "browser/browsed_item.h"

#include "core/legacy_numbers.h"

namespace gavelry::browser {

qint64 browsed_item_from_title(const QString& title)
{
    QString rest = title;
    // Every occurrence of the phrase is removed, e.g. "eBay item 1234 (Ends" gives 1234.
    rest.remove(QStringLiteral("eBay item "), Qt::CaseSensitive);
    return core::leading_integer(rest);
}

QString bid_label_caption(qint64 item)
{
    if (item == 0)
        return QStringLiteral("Auction # N/A");
    return QStringLiteral("Auction # ") + QString::number(item) + QStringLiteral(" of $");
}

}
