#pragma once

#include "lister/categories/category_tree.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace gavelry::lister {

// The Lister page's category part: the two category boxes and the tree
// ctcategorytree, "Ebay Category List". Widgets only; CategoryWiring runs them.
class CategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit CategoryPanel(QWidget* parent = nullptr);

    // category_no_txt_0 (the listing's category), _1 (the second one).
    QLineEdit& category_no_txt(int index) const { return *boxes_[std::size_t(index)]; }
    QTreeWidget& ctcategorytree() const { return *tree_; }

    // Replaces the whole tree; raises no pick. Only the top level is made
    // now: a node's children are made when it is first expanded, so a site of
    // hundreds of thousands of categories never holds the window for long.
    void show_tree(CategoryTree tree);

signals:
    // A click into one of the category boxes.
    void category_no_txt_Click(int index);
    // The user picked a node: whether it has children, and its number.
    void picked(bool has_children, qint64 number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(QTreeWidgetItem* item);
    // Makes the item's children, once, from the tree kept.
    void fill_children(QTreeWidgetItem* item);
    const CategoryTree::Node* node_of(const QTreeWidgetItem* item) const;

    std::array<QLineEdit*, 2> boxes_{};
    QTreeWidget* tree_ = nullptr;
    // The tree shown, kept for the children not yet made.
    CategoryTree shown_;
};

}
