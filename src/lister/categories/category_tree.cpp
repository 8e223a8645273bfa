#include "lister/categories/category_tree.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace gavelry::lister {

namespace {

std::optional<qint64> whole_number(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}

CategoryTree read_category_tree(db::Database& db, const QVariant& site)
{
    CategoryTree tree;
    const auto site_id = whole_number(site);
    if (!site_id)
        return tree;
    // Parents are found through the numbers placed so far, not by searching the tree.
    std::unordered_map<qint64, int> by_number;
    auto place = [&](const QString& name, qint64 number) {
        tree.nodes.push_back({name, number, {}});
        const int index = int(tree.nodes.size()) - 1;
        // Two nodes with one number: the first placed keeps it.
        by_number.try_emplace(number, index);
        return index;
    };
    try {
        db::Statement level_rows = db.prepare(QStringLiteral(
            "SELECT Categoryid, CategoryParentId, CategoryName FROM Categories "
            "WHERE AppSiteId = ? AND CategoryLevel = ? ORDER BY CategoryName DESC"));
        for (int level = 1; level <= 6; ++level) {
            try {
                level_rows.query({*site_id, level});
            } catch (const db::DbError&) {
                continue;
            }
            while (level_rows.next()) {
                const QVariant name = level_rows.value(2);
                const auto number = whole_number(level_rows.value(0));
                if (name.isNull() || !number)
                    continue;
                if (level == 1) {
                    tree.top.push_back(place(name.toString(), *number));
                    continue;
                }
                const auto parent_number = whole_number(level_rows.value(1));
                if (!parent_number)
                    continue;
                const auto parent = by_number.find(*parent_number);
                if (parent == by_number.end())
                    continue;
                const int parent_index = parent->second;
                const int child = place(name.toString(), *number);
                tree.nodes[std::size_t(parent_index)].children.push_back(child);
            }
        }
    } catch (const db::DbError&) {
        // No Categories table to read: an empty tree, as a failed query gives.
        return {};
    }
    // Read descending and each put first: ascending, equal names in reverse of the order read.
    std::reverse(tree.top.begin(), tree.top.end());
    for (CategoryTree::Node& node : tree.nodes)
        std::reverse(node.children.begin(), node.children.end());
    return tree;
}

}
