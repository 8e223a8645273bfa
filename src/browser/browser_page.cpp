/*
 * Builds the browser page's controls: the navigation toolbar, the address box, the meter, the
 * listing toolbar, the bid row and the web view. It forwards their signals to rules_, which drives
 * the page back through the BrowserControls methods defined below. The destructor cuts every
 * child's connections to this page, so signals sent during teardown never reach the destroyed
 * rules.
 */
#include "browser/browser_page.h"

#include "browser/bid_panel.h"
#include "core/app_context.h"
#include "platform/browser/browser_view.h"
#include "platform/ui/first_show.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace gavelry::browser {

namespace {

// SP_CustomBase marks a button with no standard icon.
struct ToolButton {
    const char* caption;
    const char* tip;
    QStyle::StandardPixmap icon;
};

// ctToolBar1 as designed; the click reports the button's number from 1.
const ToolButton browser_buttons[] = {
    {"", "Browser Back Button", QStyle::SP_ArrowBack},
    {"", "Browser Forward Button", QStyle::SP_ArrowForward},
    {"", "Browser Refresh Button", QStyle::SP_BrowserReload},
    {"Last Import", "Show Last Imported Data", QStyle::SP_CustomBase},
    {"Current Auction", "Show Current Auction in Browser", QStyle::SP_CustomBase},
};

}

BrowserPage::BrowserPage(core::AppContext& ctx, BrowserLinks links, QWidget* parent)
    : QWidget(parent), rules_(ctx, *this, std::move(links))
{
    setObjectName(QStringLiteral("browser_page"));

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("ctToolBar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Numbers start at 1 and are captured by value: Back 1, Forward 2, Refresh 3, Last Import 4,
    // Current Auction 5.
    int number = 1;
    std::vector<std::pair<QAction*, QStyle::StandardPixmap>> icons;
    for (const ToolButton& b : browser_buttons) {
        QAction* action = toolbar_->addAction(QString::fromLatin1(b.caption));
        // Only Back, Forward and Refresh get icons; the two text buttons have none.
        if (b.icon != QStyle::SP_CustomBase)
            icons.emplace_back(action, b.icon);
        action->setObjectName(QStringLiteral("ctToolBar1_%1").arg(number));
        action->setToolTip(QString::fromLatin1(b.tip));
        ctx.commands.wire(action, &QAction::triggered, core::CommandKind::shows,
                          [this, number] { rules_.ctToolBar1_ButtonClick(number); });
        ++number;
    }
    // The icons are fetched from the style only when the toolbar is first shown, using a copy of
    // the action and icon pairs.
    ui::when_first_shown(*toolbar_, [this, icons] {
        for (const auto& [action, icon] : icons)
            action->setIcon(style()->standardIcon(icon));
    });

    address_box_ = new QComboBox(this);
    address_box_->setObjectName(QStringLiteral("ctCombo1"));
    address_box_->setEditable(true);
    // Only completed navigations add entries; a typed address is not listed.
    address_box_->setInsertPolicy(QComboBox::NoInsert);
    address_box_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Picking an entry from the list and pressing Return in the text both go to ctCombo1_choose
    // with the box's current text.
    connect(address_box_, &QComboBox::activated, this, [this] { rules_.ctCombo1_choose(address_box_->currentText()); });
    connect(address_box_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { rules_.ctCombo1_choose(address_box_->currentText()); });

    listing_toolbar_ = new QToolBar(this);
    listing_toolbar_->setObjectName(QStringLiteral("ctToolBar3"));
    listing_toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const ToolButton listing_buttons[] = {
        {"Validate/Post Listing", "Preview and then post the current data ", QStyle::SP_CustomBase},
        {"Bulk Listing Item", "Add this auction to the bulk listing collection", QStyle::SP_CustomBase},
    };
    // Numbering restarts, so the listing actions are named ctToolBar3_1 and ctToolBar3_2, the
    // numbers listing_button looks up.
    number = 1;
    for (const ToolButton& b : listing_buttons) {
        QAction* action = listing_toolbar_->addAction(QString::fromLatin1(b.caption));
        action->setObjectName(QStringLiteral("ctToolBar3_%1").arg(number++));
        action->setToolTip(QString::fromLatin1(b.tip));
        // The listing buttons start disabled and get no click handler here; ListingCommands wires
        // them through listing_button, and set_listing_buttons_enabled turns them on.
        action->setEnabled(false);
    }

    bid_label_ = new QLabel(QStringLiteral("Auction # N/A"), this);
    bid_label_->setObjectName(QStringLiteral("bid_auction_no_lbl"));
    // Plain text keeps a caption from being read as markup.
    bid_label_->setTextFormat(Qt::PlainText);

    meter_ = new QProgressBar(this);
    meter_->setObjectName(QStringLiteral("ctMeter1"));
    // The meter starts at 0 of 100; set_meter replaces the range.
    meter_->setRange(0, 100);
    meter_->setValue(0);
    meter_->setMaximumWidth(160);

    browser_ = new web::BrowserView(this);
    browser_->setObjectName(QStringLiteral("WebBrowser1"));
    // The title is read from the view when navigation completes and passed on with the address and
    // the result.
    connect(browser_, &web::BrowserView::navigate_complete, this, [this](const QString& address, bool ok) {
        rules_.WebBrowser1_NavigateComplete2(address, browser_->title(), ok);
    });
    connect(browser_, &web::BrowserView::document_complete, this,
            [this](const QString& address, const QString& title) { rules_.WebBrowser1_DocumentComplete(address, title); });
    connect(browser_, &web::BrowserView::progress_changed, this,
            [this](int percent) { rules_.WebBrowser1_ProgressChange(percent, 100); });
    // A stopped load ends the hourglass even when no document completed.
    connect(browser_, &web::BrowserView::load_stopped, this, [this] { set_busy(false); });
    // Addresses the view hands out are opened by the desktop's own handler.
    connect(browser_, &web::BrowserView::open_outside, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });

    auto* top = new QHBoxLayout;
    top->addWidget(toolbar_);
    top->addWidget(address_box_, 1);
    top->addWidget(meter_);

    bid_row_ = new QHBoxLayout;
    bid_row_->addWidget(listing_toolbar_);
    bid_row_->addStretch(1);
    bid_row_->addWidget(bid_label_);
    // The hidden bid controls go after the label, at the row's right end.
    add_bid_panel(*this, *bid_row_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addLayout(bid_row_);
    layout->addWidget(browser_, 1);
}

BrowserPage::~BrowserPage()
{
    // The children outlive this page's members: what they signal while they are
    // torn down (the address line losing the keyboard as the window closes)
    // must not reach the rules, which are gone by then.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

// Buttons count from 1: button 2 is actions[1], and 0 or 3 gives nullptr.
QAction* BrowserPage::listing_button(int button) const
{
    const auto actions = listing_toolbar_->actions();
    return button >= 1 && button <= actions.size() ? actions[button - 1] : nullptr;
}

void BrowserPage::navigate(const QString& address) { browser_->navigate(address); }
void BrowserPage::go_back() { browser_->back(); }
void BrowserPage::go_forward() { browser_->forward(); }
void BrowserPage::reload() { browser_->reload(); }

// Every exact, case-sensitive copy is removed before the address is appended: with A, B, C listed,
// adding B leaves A, C, B.
void BrowserPage::add_address(const QString& address)
{
    // Each address once, at its latest visit: a page opened again (Current
    // Auction, Last Import) moves to the end rather than being listed twice.
    for (int i = address_box_->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive); i >= 0;
         i = address_box_->findText(address, Qt::MatchExactly | Qt::MatchCaseSensitive))
        address_box_->removeItem(i);
    address_box_->addItem(address);
    // The insert policy is NoInsert, so the text is set here to show the new entry.
    address_box_->setEditText(address);
}

void BrowserPage::set_bid_label(const QString& caption) { bid_label_->setText(caption); }

void BrowserPage::set_meter(int maximum, int value)
{
    // The range is set before the value, so a value above the old maximum is not clipped.
    meter_->setRange(0, maximum);
    meter_->setValue(value);
}

void BrowserPage::set_listing_buttons_enabled(bool enabled)
{
    for (QAction* action : listing_toolbar_->actions())
        action->setEnabled(enabled);
}

QString BrowserPage::unavailable_text() const
{
    // The view's failure text, empty when it can show pages.
    return browser_->failure();
}

void BrowserPage::set_busy(bool busy)
{
    // busy_ holds one object while busy: a repeated true keeps the same one, and false drops it.
    if (busy && !busy_)
        busy_.emplace();
    else if (!busy)
        busy_.reset();
}

}
