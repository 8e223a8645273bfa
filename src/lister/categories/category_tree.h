#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::lister {

// The category tree of one site as the tree control shows it: each node's
// children, and the top nodes, in display order (ascending by name).
struct CategoryTree {
    struct Node {
        QString name;
        qint64 number = 0;
        std::vector<int> children;
    };
    std::vector<Node> nodes;
    std::vector<int> top;

    bool empty() const { return top.empty(); }
};

// Reads the site's rows level by level (1 to 6), each level by name
// descending, and puts every node first among its siblings, so the tree
// shows names ascending. A row whose parent is not in the tree is left out,
// and with it its descendants. A site that is not a whole number, or a
// level that cannot be read, adds nothing.
CategoryTree read_category_tree(db::Database& db, const QVariant& site);

}
