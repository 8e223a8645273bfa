/*
 * Builds a command bar of stacked groups with only one open at a time. Each group is a checkable
 * header button over a list of items that carry an icon and a caption. Groups and items are
 * numbered from 1 in every call. Item 0 from locate means empty space, and group 0 means a
 * viewport that is not the bar's own. Every list's viewport runs through eventFilter, which turns
 * pointer releases and tip requests into signals carrying group and item numbers. It swallows all
 * input while the bar is disabled.
 */
#include "navigation/list_bar.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace gavelry::navigation {

namespace {

// The bar's image set: a picture of the desktop's style for each number used.
QStyle::StandardPixmap picture(int image)
{
    // The numbers are the bar's own image numbers, and item_image returns the same number that
    // add_item was given.
    switch (image) {
    case 1: return QStyle::SP_DialogCloseButton;
    case 2: return QStyle::SP_BrowserReload;
    case 3: return QStyle::SP_FileDialogDetailedView;
    case 4: return QStyle::SP_FileIcon;
    case 5: return QStyle::SP_FileDialogNewFolder;
    case 6: return QStyle::SP_FileDialogContentsView;
    case 7: return QStyle::SP_TrashIcon;
    case 9: return QStyle::SP_MessageBoxInformation;
    case 10: return QStyle::SP_MessageBoxQuestion;
    case 13: return QStyle::SP_DirHomeIcon;
    case 14: return QStyle::SP_ComputerIcon;
    case 15: return QStyle::SP_ArrowUp;
    case 16: return QStyle::SP_FileDialogInfoView;
    case 17: return QStyle::SP_FileLinkIcon;
    case 18: return QStyle::SP_FileDialogListView;
    case 19: return QStyle::SP_DialogNoButton;
    case 20: return QStyle::SP_DialogResetButton;
    case 24: return QStyle::SP_MediaSeekForward;
    case 25: return QStyle::SP_DirOpenIcon;
    case 26: return QStyle::SP_DriveHDIcon;
    case 27: return QStyle::SP_DialogApplyButton;
    case 28: return QStyle::SP_ArrowDown;
    case 29: return QStyle::SP_FileDialogEnd;
    case 30: return QStyle::SP_DialogYesButton;
    case 31: return QStyle::SP_MediaPlay;
    // Numbers with no case of their own, such as 8, 11, 12 and 21 to 23, get the plain file
    // picture.
    default: return QStyle::SP_FileIcon;
    }
}

// The image number is stored on each item under this role, so item_image reads back the number
// rather than the icon.
constexpr int image_role = Qt::UserRole;

// Sizes a caption for the width the list paints it in, so that a caption a
// little too long for one line wraps instead of ending in an ellipsis.
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // The width is the list's viewport less the spacing on both sides and the height is
        // unbounded, so the base size hint breaks a long caption into lines at that width.
        o.rect = QRect(0, 0, list_->viewport()->width() - 2 * list_->spacing(), QWIDGETSIZE_MAX);
        return QStyledItemDelegate::sizeHint(o, index);
    }

protected:
    // The style has some pictures only at 16 pixels (the open folder, the
    // drive); each still takes the bar's whole icon box, centred, so every
    // caption starts at the same place.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Items without an icon keep their own decoration size.
        if (option->features & QStyleOptionViewItem::HasDecoration)
            option->decorationSize = list_->iconSize();
    }

private:
    QListWidget* list_;
};

}

ListBar::ListBar(QWidget* parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(1);
    setAutoFillBackground(true);
}

void ListBar::add_group(const QString& caption)
{
    auto* header = new QToolButton(this);
    header->setText(caption);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The header is checkable only so that it can show which group is open; open() sets the check
    // on every header.
    header->setCheckable(true);
    auto* list = new QListWidget(this);
    list->setViewMode(QListView::ListMode);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setSpacing(2);
    list->setItemDelegate(new WrappingDelegate(list));
    list->setIconSize(QSize(24, 24));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFrameShape(QFrame::NoFrame);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    // A command bar, as a toolbar is: a click leaves the keyboard in the box
    // the seller types in, so the command's start reads it and names a
    // refused text once; Tab still reaches the bar.
    list->setFocusPolicy(Qt::TabFocus);
    // The bar itself filters each list's viewport, where pointer events and tip requests arrive.
    list->viewport()->installEventFilter(this);
    layout_->addWidget(header);
    layout_->addWidget(list, 1);
    // The group's number is fixed when the group is added and captured by the click handler below,
    // so clear_to_first_group removes only groups from the end.
    const int number = group_count() + 1;
    groups_.push_back({header, list});
    connect(header, &QToolButton::clicked, this, [this, number] { open(number); });
    // The first group added to an empty bar opens at once; later groups start closed.
    if (open_ == 0)
        open(number);
    else
        list->hide();
}

void ListBar::clear_to_first_group()
{
    while (groups_.size() > 1) {
        // Deleted later: a click on one of these items may be what rebuilt the bar.
        groups_.back().header->deleteLater();
        groups_.back().list->deleteLater();
        // Hidden at once, so the bar looks rebuilt before the deferred delete runs.
        groups_.back().header->hide();
        groups_.back().list->hide();
        groups_.pop_back();
    }
    if (!groups_.empty()) {
        // The first group keeps its header and caption and loses only its items.
        groups_.front().list->clear();
        open(1);
    } else {
        // With no groups left, open_ falls back to 0, so the next add_group opens its group.
        open_ = 0;
    }
}

void ListBar::add_item(int group, const QString& caption, int image)
{
    // An item for a group that does not exist is dropped without notice.
    if (group < 1 || group > group_count())
        return;
    auto* item = new QListWidgetItem(style()->standardIcon(picture(image)), caption, groups_[group - 1].list);
    item->setData(image_role, image);
}

QString ListBar::group_caption(int group) const
{
    if (group < 1 || group > group_count())
        return {};
    return groups_[group - 1].header->text();
}

int ListBar::item_count(int group) const
{
    if (group < 1 || group > group_count())
        return 0;
    return groups_[group - 1].list->count();
}

QString ListBar::item_caption(int group, int item) const
{
    // item_count returns 0 for a bad group, so this one check covers both numbers.
    if (item < 1 || item > item_count(group))
        return {};
    return groups_[group - 1].list->item(item - 1)->text();
}

int ListBar::item_image(int group, int item) const
{
    if (item < 1 || item > item_count(group))
        return 0;
    return groups_[group - 1].list->item(item - 1)->data(image_role).toInt();
}

void ListBar::open(int group)
{
    if (group < 1 || group > group_count())
        return;
    open_ = group;
    for (int g = 1; g <= group_count(); ++g) {
        // Every group is set, so exactly one list shows and one header is checked. A click on the
        // open header unchecks it by toggling, and this check sets it again.
        groups_[g - 1].list->setVisible(g == group);
        groups_[g - 1].header->setChecked(g == group);
    }
}

QListWidget* ListBar::item_list(int group) const
{
    if (group < 1 || group > group_count())
        return nullptr;
    return groups_[group - 1].list;
}

QRect ListBar::item_rect(int group, int item) const
{
    if (item < 1 || item > item_count(group))
        return {};
    QListWidget* list = groups_[group - 1].list;
    return list->visualItemRect(list->item(item - 1));
}

void ListBar::set_background(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

QColor ListBar::background() const
{
    return palette().color(QPalette::Window);
}

std::pair<int, int> ListBar::locate(QObject* viewport, const QPoint& pos) const
{
    for (int g = 1; g <= group_count(); ++g) {
        QListWidget* list = groups_[g - 1].list;
        if (list->viewport() != viewport)
            continue;
        const QListWidgetItem* item = list->itemAt(pos);
        // Rows are 0-based in the list, so the first item is 1, and empty space gives 0.
        return {g, item ? list->row(item) + 1 : 0};
    }
    return {0, 0};
}

bool ListBar::eventFilter(QObject* watched, QEvent* event)
{
    // A greyed bar runs nothing: the lists still see the pointer and the
    // keys through this filter, though the bar takes no input.
    if (!isEnabled()) {
        // While disabled, every pointer button, key and context-menu event is eaten; other events,
        // such as painting, still pass.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
            return true;
        default: break;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is in viewport coordinates, which is what itemAt expects.
        const auto [group, item] = locate(watched, mouse->position().toPoint());
        if (group == 0 || item == 0)
            break;
        if (mouse->button() == Qt::LeftButton)
            emit item_clicked(group, item);
        else if (mouse->button() == Qt::RightButton)
            emit item_right_clicked(group, item);
        // A release over an item is consumed for every button, so the list never acts on it; a
        // release over empty space goes on to the list.
        return true;
    }
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const auto [group, item] = locate(watched, help->pos());
        if (group == 0 || item == 0)
            break;
        emit tip_requested(group, item);
        // The bar's own toolTip() is shown after tip_requested is emitted, so a receiver that sets
        // it before returning chooses the text.
        QToolTip::showText(help->globalPos(), toolTip(), this);
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}
