#pragma once

#include "navigation/listbar_layouts.h"

#include <QColor>
#include <QWidget>
#include <utility>
#include <vector>

class QListWidget;
class QToolButton;
class QVBoxLayout;

namespace gavelry::navigation {

// A column of groups, each a header and a list of items with a caption and
// a picture; one group is open at a time. Groups and items are counted from
// 1. Left click, right click and the tip request report the group and item;
// the tip shown is the bar's tool tip as the handler leaves it.
class ListBar : public QWidget, public ListBarModel {
    Q_OBJECT
public:
    explicit ListBar(QWidget* parent = nullptr);

    int group_count() const override { return static_cast<int>(groups_.size()); }
    void clear_to_first_group() override;
    void add_group(const QString& caption) override;
    void add_item(int group, const QString& caption, int image) override;
    void set_help_topic(int topic) override { help_topic_ = topic; }
    void set_tool_tip(const QString& text) override { setToolTip(text); }

    int help_topic() const { return help_topic_; }
    QString group_caption(int group) const;
    int item_count(int group) const;
    QString item_caption(int group, int item) const;
    int item_image(int group, int item) const;

    // The group whose items show.
    int open_group() const { return open_; }
    void open(int group);
    // The item's list and its place in it, for a pointer over it.
    QListWidget* item_list(int group) const;
    QRect item_rect(int group, int item) const;
    // Group and item under a point of a group's list's viewport; item 0 when none.
    std::pair<int, int> item_at(QObject* viewport, const QPoint& pos) const { return locate(viewport, pos); }
    // The item's left click, for one that was held while the window waited.
    void click_item(int group, int item) { emit item_clicked(group, item); }

    void set_background(const QColor& colour);
    QColor background() const;

signals:
    void item_clicked(int group, int item);
    void item_right_clicked(int group, int item);
    void tip_requested(int group, int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QToolButton* header;
        QListWidget* list;
    };
    // Group and item under a point of a group's list; item 0 when none.
    std::pair<int, int> locate(QObject* viewport, const QPoint& pos) const;

    QVBoxLayout* layout_ = nullptr;
    std::vector<Group> groups_;
    int open_ = 0;
    int help_topic_ = 0;
};

}
