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

namespace gavelry::lister {

namespace {

constexpr int number_role = Qt::UserRole;
// Names longer than this carry their whole text as a tip too.
constexpr int tip_length = 40;

QTreeWidgetItem* new_item(const CategoryTree::Node& node)
{
    auto* item = new QTreeWidgetItem(QStringList{node.name});
    item->setData(0, number_role, node.number);
    if (node.name.size() > tip_length)
        item->setToolTip(0, node.name);
    return item;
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

    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { pick(item); });
    // Enter on a node picks it as well, for the keyboard.
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { pick(item); });
}

void CategoryPanel::show_tree(const CategoryTree& tree)
{
    const QSignalBlocker quiet(tree_);
    tree_->clear();
    QList<QTreeWidgetItem*> top;
    top.reserve(qsizetype(tree.top.size()));
    // Children are hung under their items before the items join the tree, which keeps a large load fast.
    std::vector<std::pair<QTreeWidgetItem*, int>> pending;
    for (const int index : tree.top) {
        QTreeWidgetItem* item = new_item(tree.nodes[std::size_t(index)]);
        top.push_back(item);
        pending.emplace_back(item, index);
    }
    while (!pending.empty()) {
        const auto [item, index] = pending.back();
        pending.pop_back();
        const CategoryTree::Node& node = tree.nodes[std::size_t(index)];
        if (node.children.empty())
            continue;
        QList<QTreeWidgetItem*> children;
        children.reserve(qsizetype(node.children.size()));
        for (const int child : node.children) {
            QTreeWidgetItem* child_item = new_item(tree.nodes[std::size_t(child)]);
            children.push_back(child_item);
            pending.emplace_back(child_item, child);
        }
        item->addChildren(children);
    }
    tree_->addTopLevelItems(top);
}

void CategoryPanel::pick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    emit picked(item->childCount() > 0, item->data(0, number_role).toLongLong());
}

bool CategoryPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 2; ++i)
            if (watched == boxes_[std::size_t(i)])
                emit category_no_txt_Click(i);
    }
    return QWidget::eventFilter(watched, event);
}

}
