/*
 * Builds the Lister page's three tabs of listing preferences and gives access to their controls by
 * enum and element number. Each add_* helper names its widget and files it in checks_, options_,
 * lists_ or boxes_ under its array and element; the accessors later look it up there, so a control
 * must be made before it is read. Radio buttons of one Option share a QButtonGroup made on first
 * use. connect_rules, run after construction, ties control changes to a ListerFieldRules object.
 * The schedule fields and the Instant Purchase frame start disabled, and so do the Other Locations
 * boxes.
 */
#include "lister/widgets/lister_page.h"

#include "lister/preferences/code_tables.h"
#include "lister/preferences/field_rules.h"
#include "lister/preferences/lister_preferences.h"
#include "mainwindow/view_bar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace gavelry::lister {

namespace {

// The one tip shared by every feature that adds to the listing's cost.
const QString cost_tip = QStringLiteral("Using these features may increase the listing cost");

// The object name is set only when one is given, so most frames stay unnamed.
QGroupBox* frame(const QString& caption, QWidget* parent, const char* name = nullptr)
{
    auto* box = new QGroupBox(caption, parent);
    if (name)
        box->setObjectName(QLatin1String(name));
    return box;
}

// The counter previews: a sample of each style, drawn here.
QPixmap counter_picture(int style)
{
    // A 112 by 26 pixel sample, filled transparent first so the parts the hidden style leaves
    // undrawn show the background.
    QPixmap pixmap(112, 26);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(16);
    digits.setBold(true);
    p.setFont(digits);
    // Shrunk by one pixel on the right and bottom, because drawRect's outline reaches one pixel
    // past the rectangle's width and height and would otherwise be clipped.
    const QRect r = pixmap.rect().adjusted(0, 0, -1, -1);
    switch (style) {
    case 0: // honesty style: dark digits on white
        p.fillRect(r, Qt::white);
        p.setPen(QColor(40, 40, 40));
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("001234"));
        break;
    case 1: // green LED: lit digits on black
        p.fillRect(r, Qt::black);
        p.setPen(QColor(40, 230, 60));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("001234"));
        break;
    // Any style other than 0 or 1 draws the hidden sample.
    default: { // hidden: the count is kept but not shown
        QPen dashed(QColor(120, 120, 120));
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawRect(r);
        QFont small = p.font();
        small.setBold(false);
        small.setPixelSize(12);
        p.setFont(small);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("hidden count"));
        break;
    }
    }
    return pixmap;
}

} // namespace

ListerPage::ListerPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("lister_page"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab2"));
    tabs_->addTab(display_tab(), QStringLiteral("Display and Formatting"));
    tabs_->addTab(schedule_tab(), QStringLiteral("Schedule, Location, Payment and Shipping"));
    tabs_->addTab(shipping_tab(), QStringLiteral("More Shipping Details"));
    layout->addWidget(tabs_);
    // The stretch takes the spare height. install_categories inserts its panel before this last
    // item, so the category part sits between the tabs and the stretch.
    layout->addStretch(1);
}

QCheckBox* ListerPage::add_check(Check array, int element, const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    // The name joins the array name and the element, e.g. "payby_chk" with element 6 gives
    // "payby_chk_6".
    box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(element));
    checks_[array][element] = box;
    return box;
}

QRadioButton* ListerPage::add_option(Option array, int element, const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(element));
    // A reference into the map, so a group made here is stored for the next button of the same
    // array.
    QButtonGroup*& group = groups_[array];
    if (!group)
        group = new QButtonGroup(this);
    // The group's id for the button is its element number, and its exclusivity keeps only one
    // option of the array on.
    group->addButton(button, element);
    options_[array][element] = button;
    return button;
}

// The lists are ctCombo controls: their text may be a name that is no entry
// ("Japan", "No gift icon"). The window's load fills them.
QComboBox* ListerPage::add_list(List list, const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // Editable so text that is no entry can still be shown; NoInsert keeps typed text from
    // becoming a new entry.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(14);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lists_[list] = box;
    return box;
}

QLineEdit* ListerPage::add_box(Box box, const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    boxes_[box] = edit;
    return edit;
}

QWidget* ListerPage::display_tab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("display_tab"));
    auto* grid = new QGridLayout(tab);

    auto* selling = frame(QStringLiteral("Selling Format"), tab);
    auto* selling_layout = new QVBoxLayout(selling);
    const std::array<const char*, 3> formats{"Sell Item at Online Auction", "Sell at a Fixed Price ", "Store Sale Fixed Price "};
    for (int i = 0; i < 3; ++i)
        selling_layout->addWidget(add_option(Option::Sell_format_opt, i, "Sell_format_opt",
                                             QString::fromLatin1(formats[std::size_t(i)]), selling));
    selling_layout->addStretch(1);

    auto* gallery = frame(QStringLiteral("Gallery Properties"), tab);
    auto* gallery_layout = new QVBoxLayout(gallery);
    const std::array<const char*, 3> galleries{"Don't include item in Gallery", "Include item in Gallery",
                                               "Feature item in Gallery"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* o = add_option(Option::gallery_opt, i, "gallery_opt", QString::fromLatin1(galleries[std::size_t(i)]), gallery);
        o->setToolTip(cost_tip);
        gallery_layout->addWidget(o);
    }

    auto* display = frame(QStringLiteral("Display Properties"), tab);
    auto* display_layout = new QVBoxLayout(display);
    // The display_chk elements are spread over several frames: 0, 1, 3 and 4 here, 5 to 7 under
    // Gift Services, 2 under Private Auction and 9 at the bottom of the tab.
    const std::array<std::pair<int, const char*>, 4> upgrades{
        {{0, "Boldface"}, {1, "Featured Plus"}, {3, "Home Page Featured"}, {4, "Highlight"}}};
    for (const auto& [element, caption] : upgrades) {
        QCheckBox* c = add_check(Check::display_chk, element, "display_chk", QString::fromLatin1(caption), display);
        c->setToolTip(cost_tip);
        display_layout->addWidget(c);
    }
    // Nested inside Display Properties, so the gift boxes and the gift icon list sit under the
    // display upgrades.
    auto* gifts = frame(QStringLiteral("Gift Services"), display);
    auto* gifts_layout = new QVBoxLayout(gifts);
    const std::array<std::pair<int, const char*>, 3> gift_boxes{
        {{5, "Gift Wrap"}, {6, "Express Shipping"}, {7, "Ship to Gift Recipient"}}};
    for (const auto& [element, caption] : gift_boxes) {
        QCheckBox* c = add_check(Check::display_chk, element, "display_chk", QString::fromLatin1(caption), gifts);
        c->setToolTip(cost_tip);
        gifts_layout->addWidget(c);
    }
    gifts_layout->addWidget(add_list(List::gift_icon_combo, "gift_icon_combo", gifts));
    display_layout->addWidget(gifts);

    auto* privacy = frame(QStringLiteral("Private Auction"), tab);
    auto* privacy_layout = new QVBoxLayout(privacy);
    QCheckBox* private_box = add_check(Check::display_chk, 2, "display_chk", QStringLiteral("Private"), privacy);
    private_box->setToolTip(QStringLiteral("Hide Userid and Email of Bidders"));
    privacy_layout->addWidget(private_box);
    privacy_layout->addStretch(1);

    auto* counter = frame(QStringLiteral("Add a Counter"), tab);
    auto* counter_layout = new QVBoxLayout(counter);
    counter_layout->addWidget(add_list(List::counter_combo, "counter_combo", counter));
    auto* previews = new QHBoxLayout;
    // One preview per counter style, 0 to 2, all hidden until set_counter_image_shown shows one.
    for (int i = 0; i < 3; ++i) {
        auto* image = new QLabel(counter);
        image->setObjectName(QStringLiteral("honestyimage_%1").arg(i));
        image->setPixmap(counter_picture(i));
        image->setVisible(false);
        counter_images_[std::size_t(i)] = image;
        previews->addWidget(image);
    }
    previews->addStretch(1);
    counter_layout->addLayout(previews);
    // Room for a preview, so the frame keeps its size when one shows.
    counter_layout->addSpacing(4);
    // The size hint is taken while every preview is hidden; adding one preview's 26 pixels keeps
    // the frame from growing when a preview shows.
    counter->setMinimumHeight(counter->sizeHint().height() + counter_picture(0).height());

    // Made last, so Tab reaches it last, where it sits.
    auto* pictures = add_check(Check::display_chk, 9, "display_chk",
                               QStringLiteral("Use Ebay Picture Services (for picture locations 2 to 6)"), tab);
    pictures->setToolTip(cost_tip);

    grid->addWidget(selling, 0, 0);
    grid->addWidget(gallery, 1, 0);
    // Display Properties spans rows 0 and 1 of the middle column; the picture-services box below
    // spans all three columns of row 2.
    grid->addWidget(display, 0, 1, 2, 1);
    grid->addWidget(privacy, 0, 2);
    grid->addWidget(counter, 1, 2);
    grid->addWidget(pictures, 2, 0, 1, 3);
    // The empty row 3 and column 3 take the spare space, so the frames stay packed at the top
    // left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
    return tab;
}

QWidget* ListerPage::schedule_tab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("schedule_tab"));
    auto* grid = new QGridLayout(tab);

    auto* site = frame(QStringLiteral("Country Location (Currency)"), tab);
    (new QVBoxLayout(site))->addWidget(add_list(List::country_loc_combo, "country_loc_combo", site));
    auto* region = frame(QStringLiteral("List Items Regionally"), tab);
    (new QVBoxLayout(region))->addWidget(add_list(List::list_region_combo, "list_region_combo", region));

    auto* schedule = frame(QStringLiteral("Schedule"), tab);
    auto* schedule_layout = new QGridLayout(schedule);
    QRadioButton* now = add_option(Option::Schedule_opt, 0, "Schedule_opt", QStringLiteral("Start listing when submitted (Free)"), schedule);
    QRadioButton* later = add_option(Option::Schedule_opt, 1, "Schedule_opt", QStringLiteral("Or Schedule Date and Time"), schedule);
    schedule_date_ = new QDateEdit(schedule);
    schedule_date_->setObjectName(QStringLiteral("ctDate1"));
    schedule_date_->setCalendarPopup(true);
    schedule_time_ = new QTimeEdit(schedule);
    schedule_time_->setObjectName(QStringLiteral("ctDEdit1_5"));
    // Hours and minutes only; set_schedule_start drops the seconds to match.
    schedule_time_->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* duration = new QComboBox(schedule);
    // Not filed in lists_, so the page's accessors cannot reach it; only a lookup by its object
    // name can.
    duration->setObjectName(QStringLiteral("duration_lst_1"));
    duration->setEditable(true);
    duration->setInsertPolicy(QComboBox::NoInsert);
    schedule_layout->addWidget(now, 0, 0, 1, 2);
    schedule_layout->addWidget(later, 1, 0, 1, 2);
    schedule_layout->addWidget(new QLabel(QStringLiteral("Date"), schedule), 2, 0);
    schedule_layout->addWidget(schedule_date_, 2, 1);
    schedule_layout->addWidget(new QLabel(QStringLiteral("Time"), schedule), 3, 0);
    schedule_layout->addWidget(schedule_time_, 3, 1);
    schedule_layout->addWidget(new QLabel(QStringLiteral("Duration (days)"), schedule), 4, 0);
    schedule_layout->addWidget(duration, 4, 1);
    // The start state is "start when submitted" with date and time disabled. The button is checked
    // before connect_rules can run, so no rule fires for it.
    now->setChecked(true);
    set_schedule_enabled(false);

    auto* payment = frame(QStringLiteral("Payment Options"), tab);
    auto* payment_layout = new QGridLayout(payment);
    auto* ebay = frame(QStringLiteral("eBay Payments"), payment);
    auto* ebay_layout = new QVBoxLayout(ebay);
    // PayPal is payby_chk element 0, with its address box directly under it.
    ebay_layout->addWidget(add_check(Check::payby_chk, 0, "payby_chk", QStringLiteral("PayPal - payment will go to email address:"), ebay));
    QLineEdit* paypal = add_box(Box::paypal_txt, "paypal_txt", ebay);
    paypal->setMinimumWidth(220);
    ebay_layout->addWidget(paypal);
    payment_layout->addWidget(ebay, 0, 0, 1, 2);
    const std::array<std::pair<int, const char*>, 9> methods{{{1, "MO/Cashiers cheque"},
                                                               {2, "Personal Check"},
                                                               {3, "Visa/Mastercard"},
                                                               {4, "Discover"},
                                                               {5, "COD"},
                                                               {8, "American Express"},
                                                               {9, "Other"},
                                                               {10, "See Item Description"},
                                                               {11, "Escrow"}}};
    int n = 0;
    for (const auto& [element, caption] : methods) {
        // Methods fill five rows per column, starting below the eBay frame in row 0. For example,
        // the sixth (n 5, "American Express") goes to row 1, column 1, and the ninth (n 8,
        // "Escrow") to row 4, column 1. Elements 6 and 7 are made on the shipping tab.
        payment_layout->addWidget(add_check(Check::payby_chk, element, "payby_chk", QString::fromLatin1(caption), payment),
                                  1 + n % 5, n / 5);
        ++n;
    }

    auto* shipping = frame(QStringLiteral("Shipping Payment"), tab);
    auto* shipping_layout = new QVBoxLayout(shipping);
    const std::array<const char*, 4> payers{"Buyer Pays Actual Shipping", "Buyer Pays Fixed Amount", "Seller Pays",
                                            "See Item Description"};
    for (int i = 0; i < 4; ++i)
        shipping_layout->addWidget(add_check(Check::payshipping_chk, i, "payshipping_chk", QString::fromLatin1(payers[std::size_t(i)]), shipping));

    auto* escrow = frame(QStringLiteral("Escrow"), tab);
    auto* escrow_layout = new QVBoxLayout(escrow);
    const std::array<const char*, 3> escrows{"I will accept buyer pays", "I will pay", "I will not accept escrow"};
    for (int i = 0; i < 3; ++i)
        escrow_layout->addWidget(add_option(Option::Escrow_opt, i, "Escrow_opt", QString::fromLatin1(escrows[std::size_t(i)]), escrow));

    grid->addWidget(site, 0, 0);
    grid->addWidget(region, 1, 0);
    grid->addWidget(schedule, 2, 0, 2, 1);
    grid->addWidget(payment, 0, 1, 3, 1);
    grid->addWidget(shipping, 0, 2, 2, 1);
    grid->addWidget(escrow, 2, 2);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(3, 1);
    return tab;
}

QWidget* ListerPage::shipping_tab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("shipping_tab"));
    auto* grid = new QGridLayout(tab);

    auto* costs = frame(QStringLiteral("Shipping Costs - checkout details"), tab);
    auto* costs_layout = new QVBoxLayout(costs);
    QRadioButton* later = add_option(Option::shipping_cost_opt, 0, "shipping_cost_opt", QStringLiteral("I will provide shipping costs later"), costs);
    costs_layout->addWidget(later);
    costs_layout->addWidget(add_option(Option::shipping_cost_opt, 1, "shipping_cost_opt",
                                       QStringLiteral("I know my shipping costs and will provide them now"), costs));
    // Named "Frame1_8" so it can be found by name. set_instant_purchase_enabled switches the whole
    // frame, with every box and list inside it, as one.
    instant_purchase_ = frame(QStringLiteral("Instant Purchase"), costs, "Frame1_8");
    auto* form = new QFormLayout(instant_purchase_);
    const std::array<std::tuple<Box, const char*, const char*>, 5> amounts{{
        {Box::Ipurhase_S_and_H_txt, "Ipurhase_S_and_H_txt", "Shipping and Handling Value in $"},
        {Box::Ipurhase_Add_ship_txt, "Ipurhase_Add_ship_txt", "Additional Shipping Value in $"},
        {Box::Ipurhase_sales_tax_txt, "Ipurhase_sales_tax_txt", "Sales Tax Percentage Value"},
        {Box::ship_insure_txt, "ship_insure_txt", "Shipping Insurance per Item"},
        {Box::Ipurhase_return_policy_txt, "Ipurhase_return_policy_txt", "Add a return policy here"},
    }};
    // Each amount box gets its caption from box_caption and its tip from the table.
    for (const auto& [box, name, tip] : amounts) {
        QLineEdit* edit = add_box(box, name, instant_purchase_);
        edit->setToolTip(QString::fromLatin1(tip));
        auto* label = new QLabel(box_caption(box), instant_purchase_);
        label->setBuddy(edit);
        form->addRow(label, edit);
        // The insurance list goes in the row right after the insurance box. It is not filed in
        // lists_, so none of the page's accessors reach it.
        if (box == Box::ship_insure_txt) {
            // The insurance offered with the checkout details; a choice for
            // this listing only, so nothing saves it.
            auto* insurance = new QComboBox(instant_purchase_);
            insurance->setObjectName(QStringLiteral("insurance_opt_combo"));
            for (const char* text : texts<insurance_table.size()>(insurance_table))
                insurance->addItem(QString::fromLatin1(text));
            insurance->setToolTip(QStringLiteral("Insurance offered to the buyer"));
            form->addRow(QStringLiteral("Insurance Option"), insurance);
        }
        // The sales-tax state list goes in the row right after the sales tax box.
        if (box == Box::Ipurhase_sales_tax_txt) {
            QComboBox* state = add_list(List::Ipurhase_Sale_tax_loc_combo, "Ipurhase_Sale_tax_loc_combo", instant_purchase_);
            state->setToolTip(QStringLiteral("Sales Tax Charged in this State"));
            form->addRow(QStringLiteral("Sales Tax State"), state);
        }
    }
    // Set after the loop, since the return-policy box only exists once the loop has made it.
    boxes_[Box::Ipurhase_return_policy_txt]->setMinimumWidth(260);
    // payby_chk elements 6 and 7 live here, not in Payment Options. connect_rules walks every
    // payby_chk, so these two fire payby_chk_Click as well.
    form->addRow(add_check(Check::payby_chk, 6, "payby_chk", QStringLiteral("Include Shipping and handling in sales tax"), instant_purchase_));
    form->addRow(add_check(Check::payby_chk, 7, "payby_chk", QStringLiteral("Allow buyer to edit total"), instant_purchase_));
    // Like the duration list, this list is not filed in lists_ and is reachable only by its object
    // name.
    auto* service = new QComboBox(instant_purchase_);
    service->setObjectName(QStringLiteral("Shipping_service_combo"));
    service->setEditable(true);
    service->setInsertPolicy(QComboBox::NoInsert);
    service->setMinimumContentsLength(18);
    service->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    form->addRow(QStringLiteral("Shipping Service"), service);
    costs_layout->addWidget(instant_purchase_);
    // Starts on "provide shipping costs later" with the Instant Purchase frame disabled, the same
    // state the frame is made in.
    later->setChecked(true);
    set_instant_purchase_enabled(false);

    auto* destinations = frame(QStringLiteral("Will Ship to"), tab);
    auto* destinations_layout = new QVBoxLayout(destinations);
    const std::array<const char*, 3> ship_to{"Will ship to Site only", "Will ship Worldwide", "Will ship to Site plus these other locations"};
    for (int i = 0; i < 3; ++i)
        destinations_layout->addWidget(add_option(Option::Ship_destination_opt, i, "Ship_destination_opt",
                                                  QString::fromLatin1(ship_to[std::size_t(i)]), destinations));
    auto* others = frame(QStringLiteral("Other Locations"), destinations);
    auto* others_layout = new QGridLayout(others);
    const std::array<const char*, 9> regions{"Canada", "Europe", "Australia", "Asia", "South America",
                                             "Caribbean", "Africa", "Middle East", "Central America/Mexico"};
    for (int i = 0; i < 9; ++i) {
        QCheckBox* c = add_check(Check::other_location_chk, i, "other_location_chk", QString::fromLatin1(regions[std::size_t(i)]), others);
        // Made disabled; set_check_enabled turns them on one by one.
        c->setEnabled(false);
        // Five rows per column, e.g. "Caribbean" (i 5) goes to row 0, column 1.
        others_layout->addWidget(c, i % 5, i / 5);
    }
    destinations_layout->addWidget(others);
    destinations_layout->addStretch(1);

    grid->addWidget(costs, 0, 0);
    grid->addWidget(destinations, 0, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return tab;
}

void ListerPage::connect_rules(ListerFieldRules& rules)
{
    // Each payby box runs payby_chk_Click on every toggle, both on and off.
    for (auto& [element, box] : checks_[Check::payby_chk])
        connect(box, &QCheckBox::toggled, this, [&rules] { rules.payby_chk_Click(); });
    for (auto& [element, box] : checks_[Check::payshipping_chk])
        connect(box, &QCheckBox::toggled, this, [&rules] { rules.payshipping_chk_Click(); });
    // An option runs its rule when it comes on; one only turned off runs nothing.
    auto on_choice = [this](Option array, auto rule) {
        for (auto& [element, button] : options_[array])
            connect(button, &QRadioButton::toggled, this, [rule](bool on) {
                // Turning one option on emits toggled(false) for the one turned off and
                // toggled(true) for the new one; only the latter runs the rule, so a change runs
                // it once.
                if (on)
                    rule();
            });
    };
    on_choice(Option::Ship_destination_opt, [&rules] { rules.Ship_destination_opt_Click(); });
    on_choice(Option::shipping_cost_opt, [&rules] { rules.shipping_cost_opt_Click(); });
    on_choice(Option::Schedule_opt, [&rules] { rules.Schedule_opt_Click(); });
    // Fires on any change of the text, including typed text, since the list is editable.
    connect(lists_[List::counter_combo], &QComboBox::currentTextChanged, this, [&rules] { rules.change_counter_image(); });
    // Each bound box tells the rules which box changed, so one handler can serve all of them.
    for (const BoundBox& b : bound_boxes())
        connect(boxes_[b.box], &QLineEdit::textChanged, this, [&rules, box = b.box] { rules.amount_box_changed(box); });
}

QCheckBox* ListerPage::check(Check array, int element) const
{
    // Looked up without inserting, unlike the [] used while the page was built.
    const auto& elements = checks_.at(array);
    return elements.at(element);
}

QRadioButton* ListerPage::option(Option array, int element) const
{
    return options_.at(array).at(element);
}

bool ListerPage::ticked(Check array, int element) const
{
    // Compares against Qt::Checked, so a partly checked box counts as not ticked.
    return check(array, element)->checkState() == Qt::Checked;
}

void ListerPage::set_ticked(Check array, int element, bool ticked)
{
    check(array, element)->setChecked(ticked);
}

bool ListerPage::check_enabled(Check array, int element) const
{
    return check(array, element)->isEnabled();
}

void ListerPage::set_check_enabled(Check array, int element, bool enabled)
{
    check(array, element)->setEnabled(enabled);
}

bool ListerPage::chosen(Option array, int element) const
{
    return option(array, element)->isChecked();
}

void ListerPage::choose(Option array, int element)
{
    option(array, element)->setChecked(true);
}

void ListerPage::turn_off(Option array, int element)
{
    QRadioButton* button = option(array, element);
    // A button that is already off leaves the group untouched.
    if (!button->isChecked())
        return;
    // An exclusive group keeps one on; it lets go for this one moment.
    QButtonGroup* group = groups_.at(array);
    // The result is an array with no option chosen. The toggled(false) this raises runs no rule,
    // because on_choice acts only on true.
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
}

QString ListerPage::list_text(List list) const
{
    return lists_.at(list)->currentText();
}

void ListerPage::show_list_text(List list, const QString& text)
{
    mainwindow::show_list_text(*lists_.at(list), text);
}

void ListerPage::select_list_entry(List list, int index)
{
    // An index of -1 leaves no entry selected.
    lists_.at(list)->setCurrentIndex(index);
}

QString ListerPage::text(Box box) const
{
    return boxes_.at(box)->text();
}

void ListerPage::set_text(Box box, const QString& text)
{
    boxes_.at(box)->setText(text);
}

void ListerPage::set_counter_image_shown(int index, bool shown)
{
    // The index is the counter style, 0 to 2, matching the pictures drawn by counter_picture.
    counter_images_.at(std::size_t(index))->setVisible(shown);
}

void ListerPage::set_instant_purchase_enabled(bool enabled)
{
    // Disabling the frame also disables everything inside it, including the insurance, state and
    // shipping service lists.
    instant_purchase_->setEnabled(enabled);
}

void ListerPage::set_schedule_enabled(bool enabled)
{
    // Date and time are switched together so they never disagree.
    schedule_time_->setEnabled(enabled);
    schedule_date_->setEnabled(enabled);
}

void ListerPage::set_schedule_start(const QDateTime& local)
{
    schedule_date_->setDate(local.date());
    // Seconds and milliseconds are dropped, e.g. 14:05:37 becomes 14:05, matching the HH:mm
    // display.
    schedule_time_->setTime(QTime(local.time().hour(), local.time().minute()));
}

}
