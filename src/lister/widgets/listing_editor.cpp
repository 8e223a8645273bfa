/*
 * Builds the group box that holds a listing's own fields, with each widget named for lookups by
 * name, and lays them out on an eight-column grid with a row of buttons underneath. The
 * constructor also records the order in which Tab should visit the controls. show_listing_buttons
 * adds a tool button for each action it is given and appends it to that order. The order is
 * applied only once, on the first show after tab_before has set a target, so buttons added after
 * that never join it.
 */
#include "lister/widgets/listing_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace gavelry::lister {

namespace {

// Creates a W owned by the parent and gives it an object name, so findChild by that name finds it.
template <class W>
W* named(const char* name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The buddy takes the focus when the label's shortcut is used; the parent owns the label.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}

ListingEditor::ListingEditor(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("listing_editor"));
    auto* grid = new QGridLayout(this);
    // Room enough for the preferences below without scrolling at 1366x768.
    grid->setContentsMargins(6, 6, 6, 4);
    grid->setVerticalSpacing(4);

    auto* title = named<QLineEdit>("title_txt_2", this);
    title->setMinimumWidth(320);
    auto* bid = named<QLineEdit>("Minbid_txt_2", this);
    bid->setAlignment(Qt::AlignRight);
    bid->setMaximumWidth(110);
    auto* quantity = named<QLineEdit>("Quantity_txt_2", this);
    quantity->setMaximumWidth(70);
    // Either may stay empty: no reserve, no Buy It Now.
    auto* reserve = named<QLineEdit>("Reserve_txt_2", this);
    reserve->setAlignment(Qt::AlignRight);
    reserve->setMaximumWidth(110);
    auto* buy_it_now = named<QLineEdit>("buy_it_now_txt", this);
    buy_it_now->setAlignment(Qt::AlignRight);
    buy_it_now->setMaximumWidth(110);
    location_ = named<QLineEdit>("location_txt_1", this);
    // The listing's subtitle goes to eBay with the listing only.
    auto* subtitle = named<QLineEdit>("subtitle_txt", this);
    subtitle->setMaxLength(55);
    footer_ = named<QCheckBox>("footerdescription_chk", this);
    footer_->setText(QStringLiteral("Use Descripton Footer"));
    footer_->setToolTip(QStringLiteral("Footer description from setup will be added to end of auction description"));
    // The row's own yes/no: ticked, the listing is kept among the Template Auctions.
    auto* keep_as_template = named<QCheckBox>("template_chk", this);
    keep_as_template->setText(QStringLiteral("Template"));
    keep_as_template->setToolTip(QStringLiteral("Keep this listing as a template (shown in Template Auctions)"));
    auto* description = named<QPlainTextEdit>("Description1_txt_2", this);
    // Tab leaves the box: a tab in a listing's description is rarely meant.
    description->setTabChangesFocus(true);
    // The height is three text lines plus 12 pixels for the frame; for example, a line spacing of
    // 16 gives 60 pixels.
    const int line = description->fontMetrics().lineSpacing();
    description->setFixedHeight(line * 3 + 12);
    load_categories_ = named<QPushButton>("ctbutton_0", this);
    load_categories_->setText(QStringLiteral("Load Category Numbers"));
    preview_ = named<QPushButton>("ctbutton_1", this);
    preview_->setText(QStringLiteral("Preview Auction"));
    toolbar_ = named<QWidget>("listing_toolbar", this);
    (new QHBoxLayout(toolbar_))->setContentsMargins(0, 0, 0, 0);

    // Row by row and left to right, as the grid places them; show_listing_buttons appends its
    // buttons after preview_.
    tab_chain_ = {title, bid, quantity, location_, footer_, keep_as_template, subtitle, reserve, buy_it_now, description, load_categories_, preview_};

    grid->addWidget(caption(QStringLiteral("Title"), title, this), 0, 0);
    grid->addWidget(title, 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Starting Bid"), bid, this), 0, 4);
    grid->addWidget(bid, 0, 5);
    grid->addWidget(caption(QStringLiteral("Quantity"), quantity, this), 0, 6);
    grid->addWidget(quantity, 0, 7);
    grid->addWidget(caption(QStringLiteral("Item Location"), location_, this), 1, 0);
    grid->addWidget(location_, 1, 1, 1, 3);
    grid->addWidget(footer_, 1, 4, 1, 2);
    grid->addWidget(keep_as_template, 1, 6, 1, 2);
    grid->addWidget(caption(QStringLiteral("Subtitle"), subtitle, this), 2, 0);
    grid->addWidget(subtitle, 2, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Reserve Price"), reserve, this), 2, 4);
    grid->addWidget(reserve, 2, 5);
    grid->addWidget(caption(QStringLiteral("Buy It Now Price"), buy_it_now, this), 2, 6);
    grid->addWidget(buy_it_now, 2, 7);
    grid->addWidget(caption(QStringLiteral("Description"), description, this), 3, 0, Qt::AlignTop);
    grid->addWidget(description, 3, 1, 1, 7);
    // The button row spans all eight grid columns; the stretch at its end keeps the buttons packed
    // to the left.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(load_categories_);
    buttons->addWidget(preview_);
    buttons->addSpacing(12);
    buttons->addWidget(toolbar_);
    buttons->addStretch(1);
    grid->addLayout(buttons, 4, 0, 1, 8);
    // Only column 1 grows, so the boxes that span from it (title, location, subtitle and
    // description) take the extra width.
    grid->setColumnStretch(1, 1);
}

void ListingEditor::show_listing_buttons(QAction* validate, QAction* bulk)
{
    // A null action, such as one from a missing browser page, gets no button.
    for (QAction* action : {validate, bulk}) {
        if (!action)
            continue;
        // Buttons of their own rather than a tool bar, so Tab reaches them.
        auto* button = new QToolButton(toolbar_);
        button->setObjectName(action->objectName() + QStringLiteral("_button"));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setFocusPolicy(Qt::StrongFocus);
        toolbar_->layout()->addWidget(button);
        // A button joins the Tab order only if it is added before the editor's first show, because
        // showEvent applies the chain only once.
        tab_chain_.push_back(button);
    }
}

}

namespace gavelry::lister {

void ListingEditor::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    // The order is set just once; without a target it waits for a later show.
    if (tab_order_set_ || !tab_target_)
        return;
    tab_order_set_ = true;
    // Each control in turn goes in just before the target, after the last
    // control that Tab can reach (the chain is only reordered from one).
    QWidget* previous = tab_target_->previousInFocusChain();
    // If no other widget in the focus chain can take Tab focus, the walk ends back at the target
    // itself.
    while (previous != tab_target_ && (!(previous->focusPolicy() & Qt::TabFocus) || previous->focusProxy()))
        previous = previous->previousInFocusChain();
    for (QWidget* w : tab_chain_) {
        // Moves w to right after previous, so the controls end up in chain order between the
        // reachable control and the target.
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

}
