/*
 * Gives each of the ten pages of SSTab1 its caption and object name, builds placeholder pages, and
 * builds the tab widget that holds the pages. page_caption and page_object_name look the page
 * number up in two parallel tables. make_stand_in_page makes an empty named frame. For the Lister
 * and Setup pages that frame also carries the listing lists or the backup interval list, so those
 * controls exist by name. PageTabs swaps in PageTabBar, which shares the bar's width evenly among
 * the visible captions instead of scrolling.
 */
#include "mainwindow/pages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <array>

namespace gavelry::mainwindow {

namespace {

// Indexed by page number and kept in the same order as names, so that page_caption(n) and
// page_object_name(n) describe the same page.
constexpr std::array<const char*, page_count> captions{
    "Multi List View (F2)", "Auction Details (F3)", "Contact Details (F4)", "Image (F5)", "Browser (F6)",
    "Lister (F7)",          "Email (F8)",           "Reports (F9)",         "Setup (F11)", "Adv. Edit"};

constexpr std::array<const char*, page_count> names{
    "list_page", "auction_details_page", "contact_details_page", "image_page", "browser_page",
    "lister_page", "email_page", "reports_page", "setup_page", "adv_edit_page"};

// The listing editor's lists are ctCombo list controls: they show a text of
// their own that need not be one of the entries ("No gift icon").
QComboBox* list_control(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Editable with NoInsert: the box can show text that is not one of its entries, and typed text
    // is never added to the list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

void add_listing_lists(QFrame& page)
{
    auto* group = new QGroupBox(QStringLiteral("Listing"), &page);
    group->setObjectName(QStringLiteral("listing_lists_frame"));
    auto* form = new QFormLayout(group);
    auto* duration = new QComboBox(group);
    duration->setObjectName(QStringLiteral("duration_lst_1"));
    duration->setEditable(true);
    duration->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Duration"), duration);
    form->addRow(QStringLiteral("Regional Listing"), list_control(group, "list_region_combo"));
    form->addRow(QStringLiteral("Site"), list_control(group, "country_loc_combo"));
    form->addRow(QStringLiteral("Gift Service"), list_control(group, "gift_icon_combo"));
    form->addRow(QStringLiteral("Sales Tax"), list_control(group, "Ipurhase_Sale_tax_loc_combo"));
    form->addRow(QStringLiteral("Counter"), list_control(group, "counter_combo"));
    form->addRow(QStringLiteral("Shipping Service"), list_control(group, "Shipping_service_combo"));
    auto* time = new QTimeEdit(group);
    time->setObjectName(QStringLiteral("ctDEdit1_5"));
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    form->addRow(QStringLiteral("Schedule Time"), time);
    auto* date = new QDateEdit(group);
    date->setObjectName(QStringLiteral("ctDate1"));
    form->addRow(QStringLiteral("Schedule Date"), date);
    // page.layout() is the QVBoxLayout that make_stand_in_page created before calling this, so
    // that order is required.
    page.layout()->addWidget(group);
}

class PageTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

    // Smallest: every caption down to three letters.
    QSize minimumSizeHint() const override
    {
        // Sums the shortest widths of the visible tabs and takes the tallest height, so the bar's
        // minimum is every visible caption cut to three letters.
        int width = 0;
        int height = 0;
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i)) {
                const QSize tab = shortest(i);
                width += tab.width();
                height = std::max(height, tab.height());
            }
        return {width, height};
    }

protected:
    // Qt shortens the short captions first, down to three letters; here the
    // room is shared evenly, so every caption keeps about as many letters.
    QSize minimumTabSizeHint(int index) const override
    {
        int shown = 0;
        for (int i = 0; i < count(); ++i)
            shown += isTabVisible(i) ? 1 : 0;
        const QSize full = tabSizeHint(index);
        // Example: a bar 900 wide with 10 visible tabs gives a share of 90. A tab with full width
        // 140 and shortest width 50 gets max(50, min(140, 90)) = 90. With no visible tabs, the
        // full width is used.
        const int share = shown > 0 ? width() / shown : full.width();
        return {std::max(shortest(index).width(), std::min(full.width(), share)), full.height()};
    }

private:
    QSize shortest(int index) const
    {
        const QSize full = tabSizeHint(index);
        const QString text = tabText(index);
        // room is the tab's width beyond its text (margins, icon). The shortest tab is that room
        // plus three letters and an ellipsis, capped at the full width so a short caption never
        // grows. Example: full 120 with text 100 gives room 20, plus 30 for "Mul…" gives 50.
        const int room = full.width() - fontMetrics().horizontalAdvance(text);
        return {std::min(full.width(), room + fontMetrics().horizontalAdvance(text.left(3) + QChar(0x2026))), full.height()};
    }
};

void add_backup_interval(QFrame& page)
{
    auto* group = new QGroupBox(QStringLiteral("Database"), &page);
    auto* form = new QFormLayout(group);
    auto* interval = new QComboBox(group);
    interval->setObjectName(QStringLiteral("Combo1_1"));
    form->addRow(QStringLiteral("Prompt to Backup Database every"), interval);
    page.layout()->addWidget(group);
}

}

QString page_caption(int page)
{
    // A page number outside 0 to page_count-1 gives an empty string rather than reading past the
    // table.
    return page >= 0 && page < page_count ? QString::fromLatin1(captions[std::size_t(page)]) : QString();
}

QString page_object_name(int page)
{
    return page >= 0 && page < page_count ? QString::fromLatin1(names[std::size_t(page)]) : QString();
}

QWidget* make_stand_in_page(int page)
{
    auto* frame = new QFrame;
    frame->setObjectName(page_object_name(page));
    auto* layout = new QVBoxLayout(frame);
    if (page == lister_page)
        add_listing_lists(*frame);
    if (page == setup_page)
        add_backup_interval(*frame);
    // The stretch after the groups keeps them at the top of the frame.
    layout->addStretch(1);
    return frame;
}

}

namespace gavelry::mainwindow {

PageTabs::PageTabs(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new PageTabBar(this));
    // Without scroll buttons every tab must fit, so the tab bar's minimum hints and the right-hand
    // eliding decide how much of each caption shows.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
}

}
