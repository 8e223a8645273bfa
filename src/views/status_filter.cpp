#include "views/status_filter.h"

namespace gavelry::views {

namespace {

struct StatusRow {
    QLatin1String entry;
    // nullptr: the layout has no such view; "": account and site only.
    const char* seller;
    const char* buyer;
};

// Yes/no fields are stored 0/1, so the conditions name the stored values.
constexpr StatusRow status_rows[] = {
    {QLatin1String("Auctions in Progress"), "Completed = 0 AND pending = 0", "watching = 0 AND Completed = 0"},
    {QLatin1String("Auctions Ended - Transaction in Progress"), "Completed = 1 AND Trans_comp = 0 AND pending = 0",
     "watching = 0 AND Completed = 1 AND Trans_comp = 0"},
    {QLatin1String("Auctions Ended - Transaction Completed"), "Completed = 1 AND Trans_comp = 1 AND pending = 0",
     "watching = 0 AND Completed = 1 AND Trans_comp = 1"},
    {QLatin1String("Unsubmitted Auctions"), "pending = 1", nullptr},
    // Any row may be ticked as a template; naming both values of pending lets
    // the count and the first page seek the status index instead of reading
    // every row of the account.
    {QLatin1String("Template Auctions"), "pending IN (0, 1) AND template = 1", nullptr},
    {watching, nullptr, "watching = 1"},
    {all_auctions, "", "watching = 0"},
};

}

QStringList status_entries(ViewTable layout)
{
    QStringList entries;
    for (const StatusRow& row : status_rows)
        if ((layout == ViewTable::seller ? row.seller : row.buyer) != nullptr)
            entries.append(row.entry);
    return entries;
}

std::optional<db::SqlCondition> status_condition(ViewTable layout, const QString& status, const QString& userid,
                                                 const QString& site)
{
    for (const StatusRow& row : status_rows) {
        if (status != row.entry)
            continue;
        const char* start = layout == ViewTable::seller ? row.seller : row.buyer;
        if (start == nullptr)
            return std::nullopt;
        QString sql = QString::fromLatin1(start);
        if (!sql.isEmpty())
            sql += QLatin1String(" AND ");
        sql += QLatin1String("username = ? AND site = ?");
        return db::SqlCondition{sql, {userid, site}};
    }
    return std::nullopt;
}

}
