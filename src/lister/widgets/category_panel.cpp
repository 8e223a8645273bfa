/*
 * Shows a CategoryTree in a QTreeWidget that is filled on demand, and turns clicks into signals.
 * show_tree keeps the whole tree in shown_ but makes only the top-level items. Each item stores
 * its node's index into shown_.nodes, so fill_children can make that node's children on first
 * expansion, and pick can tell whether a node has children before they exist. Mouse presses on the
 * two category boxes are caught by the panel's event filter and reported by box index.
 */
#include "lister/widgets/category_panel.h"

#include "lister/categories/category_tree.h"

#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace gavelry::lister {

namespace {

// The node's category number, read back as a qint64 in pick.
constexpr int number_role = Qt::UserRole;
// The node's place in the tree kept.
constexpr int node_role = Qt::UserRole + 1;
// Names longer than this carry their whole text as a tip too.
constexpr int tip_length = 40;

QTreeWidgetItem* new_item(const CategoryTree& tree, int index)
{
    const CategoryTree::Node& node = tree.nodes[std::size_t(index)];
    auto* item = new QTreeWidgetItem(QStringList{node.name});
    item->setData(0, number_role, node.number);
    item->setData(0, node_role, index);
    // For example, a 41-character name gets a tip; a 40-character one does not.
    if (node.name.size() > tip_length)
        item->setToolTip(0, node.name);
    // Its children are made when it is expanded; the sign shows they are there.
    if (!node.children.empty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

QList<QTreeWidgetItem*> new_items(const CategoryTree& tree, const std::vector<int>& indexes)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(indexes.size()));
    for (const int index : indexes)
        items.push_back(new_item(tree, index));
    return items;
}

}

CategoryPanel::CategoryPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("category_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* numbers = new QFormLayout;
    const std::array<const char*, 2> captions{"Category # (required)", "List in a 2nd Category (optional)"};
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("category_no_txt_%1").arg(i));
        box->setMaximumWidth(160);
        // The panel filters the box's events, so a press in either box is reported with that box's
        // index by eventFilter.
        box->installEventFilter(this);
        boxes_[std::size_t(i)] = box;
        auto* label = new QLabel(QString::fromLatin1(captions[std::size_t(i)]), this);
        label->setBuddy(box);
        numbers->addRow(label, box);
    }
    layout->addLayout(numbers);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("ctcategorytree"));
    tree_->setColumnCount(1);
    tree_->setHeaderLabel(QStringLiteral("Ebay Category List"));
    tree_->setUniformRowHeights(true);
    tree_->setMinimumHeight(220);
    tree_->setToolTip(QStringLiteral("Click a category to put its number in the category box you clicked last"));
    // Long names scroll sideways rather than being cut.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(tree_, 1);

    connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { fill_children(item); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { pick(item); });
    // Enter on a node picks it as well, for the keyboard.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { pick(item); });
}

void CategoryPanel::show_tree(CategoryTree tree)
{
    // Keeps the tree's signals quiet while the old items go and shown_ is swapped, so no connected
    // handler runs against a half-replaced tree.
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    // shown_ must be replaced before any items are made, because new_items reads the nodes from
    // it.
    shown_ = std::move(tree);
    tree_->addTopLevelItems(new_items(shown_, shown_.top));
}

const CategoryTree::Node* CategoryPanel::node_of(const QTreeWidgetItem* item) const
{
    bool ok = false;
    const int index = item->data(0, node_role).toInt(&ok);
    // Null for an item whose stored index is missing, not a number, or out of range of the kept
    // nodes. For example, index 5 with 5 nodes is rejected.
    if (!ok || index < 0 || std::size_t(index) >= shown_.nodes.size())
        return nullptr;
    return &shown_.nodes[std::size_t(index)];
}

void CategoryPanel::fill_children(QTreeWidgetItem* item)
{
    // An item that already has children was filled before; expanding it again must not add them
    // twice.
    if (!item || item->childCount() > 0)
        return;
    const CategoryTree::Node* node = node_of(item);
    if (!node || node->children.empty())
        return;
    item->addChildren(new_items(shown_, node->children));
}

void CategoryPanel::pick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // Children not made yet count as children.
    const CategoryTree::Node* node = node_of(item);
    // An item with no node in shown_ falls back to the children already made.
    const bool has_children = node ? !node->children.empty() : item->childCount() > 0;
    // An item without a stored number reports 0.
    emit picked(has_children, item->data(0, number_role).toLongLong());
}

bool CategoryPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 2; ++i)
            if (watched == boxes_[std::size_t(i)])
                emit category_no_txt_Click(i);
    }
    // The filter only watches; returning the base class's answer lets the press still reach the
    // box.
    return QWidget::eventFilter(watched, event);
}

}
