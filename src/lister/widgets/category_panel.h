#pragma once

#include <QWidget>
#include <array>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace gavelry::lister {

struct CategoryTree;

// The Lister page's category part: the two category boxes and the tree
// ctcategorytree, "Ebay Category List". Widgets only; CategoryWiring runs them.
class CategoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit CategoryPanel(QWidget* parent = nullptr);

    // category_no_txt_0 (the listing's category), _1 (the second one).
    QLineEdit& category_no_txt(int index) const { return *boxes_[std::size_t(index)]; }
    QTreeWidget& ctcategorytree() const { return *tree_; }

    // Replaces the whole tree; raises no pick.
    void show_tree(const CategoryTree& tree);

signals:
    // A click into one of the category boxes.
    void category_no_txt_Click(int index);
    // The user picked a node: whether it has children, and its number.
    void picked(bool has_children, qint64 number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(QTreeWidgetItem* item);

    std::array<QLineEdit*, 2> boxes_{};
    QTreeWidget* tree_ = nullptr;
};

}
