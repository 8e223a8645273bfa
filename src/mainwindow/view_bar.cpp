/*
 * Builds the bar of view controls and passes on keys typed into the filter box. The constructor
 * lays the four view lists in a grid, each under its caption, and puts the free-filter row across
 * the full width below them. eventFilter turns the filter box's key presses into
 * filter_key_pressed signals. The free functions set, show and read a combo box's text; a
 * non-editable list shows a text that is not among its entries as its prompt, and shown_list_text
 * reads that prompt back.
 */
#include "mainwindow/view_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace gavelry::mainwindow {

namespace {

QComboBox* list(QWidget* parent, const char* name, int min_width)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(min_width);
    // The four view lists set below override this with AdjustToContents, while the filter lists
    // keep it, so setMinimumWidth sets their width rather than their longest entry.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

}

ViewBar::ViewBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("view_bar"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);

    Auction_type_lst = list(this, "Auction_type_lst", 80);
    Userid_lst = list(this, "Userid_lst", 110);
    Auction_status_lst = list(this, "Auction_status_lst", 170);
    site_lst = list(this, "site_lst", 80);
    // The view lists show their longest entry whole ("Auctions Ended - Transaction in Progress").
    for (QComboBox* box : {Auction_type_lst, Userid_lst, Auction_status_lst, site_lst})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const std::pair<const char*, QComboBox*> columns[] = {{"Auction Type", Auction_type_lst},
                                                          {"User ID", Userid_lst},
                                                          {"Auction Status", Auction_status_lst},
                                                          {"Auction Site", site_lst}};
    int column = 0;
    // Row 0 holds the captions and row 1 the lists, one column each; column ends at 4, which the
    // filter row then uses.
    for (const auto& [caption, box] : columns) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(box);
        grid->addWidget(label, 0, column);
        grid->addWidget(box, 1, column);
        ++column;
    }

    // The free-filter bar, left to right.
    auto* filter = new QHBoxLayout;
    field_lst = list(this, "field_lst", 150);
    compare_lst = list(this, "compare_lst", 60);
    Filter_value_txt = new QLineEdit(this);
    Filter_value_txt->setObjectName(QStringLiteral("Filter_value_txt"));
    Filter_value_txt->setMinimumWidth(80);
    // The bar sees the box's keys before the box does, so it can report them without taking them.
    Filter_value_txt->installEventFilter(this);
    Apply_flt_chk = new QCheckBox(QStringLiteral("Apply Filter"), this);
    Apply_flt_chk->setObjectName(QStringLiteral("Apply_flt_chk"));
    filter->addWidget(field_lst);
    filter->addWidget(compare_lst);
    filter->addWidget(Filter_value_txt, 1);
    filter->addWidget(Apply_flt_chk);
    print_filter_btn = new QToolButton(this);
    print_filter_btn->setObjectName(QStringLiteral("print_filter_btn"));
    print_filter_btn->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    print_filter_btn->setToolTip(QStringLiteral("Print Current Auction List/Filter View"));
    print_filter_btn->setAccessibleName(QStringLiteral("Print Current Auction List/Filter View"));
    filter->addWidget(print_filter_btn);
    // The right end of the filter row stays free for the time left.
    extra_ = new QHBoxLayout;
    filter->addLayout(extra_);
    // The filter row spans row 2 across all five columns; column 4 holds no list and takes the
    // stretch, so the four lists keep their widths on the left.
    grid->addLayout(filter, 2, 0, 1, column + 1);
    grid->setColumnStretch(column, 1);
}

bool ViewBar::eventFilter(QObject* watched, QEvent* event)
{
    // A box the Setup lock has disabled takes no keys, whoever sends them.
    if (watched == Filter_value_txt && event->type() == QEvent::KeyPress && Filter_value_txt->isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Return and Enter both give 13. Other keys give the first UTF-16 unit of their text, so
        // "a" gives 97, and keys with no text, such as arrows, give no signal.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            emit filter_key_pressed(13);
        else if (!key->text().isEmpty())
            emit filter_key_pressed(key->text().at(0).unicode());
    }
    // The base filter lets the event through, so the box still receives the key after the signal.
    return QWidget::eventFilter(watched, event);
}

void set_list_entries(QComboBox& box, const QStringList& entries)
{
    // Refilling a list repaints it; the same entries again change nothing.
    bool same = box.count() == entries.size();
    // Only the texts and their order count: {"A","B"} against entries {"B","A"} refills the list.
    for (int i = 0; same && i < box.count(); ++i)
        same = box.itemText(i) == entries[i];
    if (same)
        return;
    // Clearing drops the current selection, which the early return above keeps when nothing
    // changed.
    box.clear();
    box.addItems(entries);
}

void show_list_text(QComboBox& box, const QString& text)
{
    // The match is exact and case-sensitive, so "seller" does not select an entry "Seller".
    const int index = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        box.setCurrentIndex(index);
        // The edit text is set only when selecting the entry did not already show exactly this
        // text.
        if (box.isEditable() && box.currentText() != text)
            box.setEditText(text);
        return;
    }
    if (box.isEditable()) {
        box.setCurrentIndex(-1);
        box.setEditText(text);
        return;
    }
    box.setCurrentIndex(-1);
    // With nothing selected, the combo box shows the placeholder, so the text appears without
    // being added as an entry.
    box.setPlaceholderText(text);
}

QString shown_list_text(const QComboBox& box)
{
    // This mirrors show_list_text: an editable list or one with a selection reports its text, and
    // otherwise the prompt that show_list_text set.
    if (box.isEditable() || box.currentIndex() >= 0)
        return box.currentText();
    return box.placeholderText();
}

}
