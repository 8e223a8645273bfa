/*
 * Builds the Setup page: an inner tab widget with four scrolling pages (user, seller letters,
 * buyer letters, general) and Save and Cancel buttons below it. Each text box, check and button is
 * kept in a map under an integer index and gets an object name from it. The rest of the program
 * reads and writes the page by those numbers through text, set_text, checked, colour and the rest.
 * connect_rules must be called once the Accounts and SetupPage exist: until then accounts_ and
 * page_ are null, no control is connected and the event filter does nothing. After that, clicks,
 * focus loss and swatch presses reach SetupPage and Accounts under the same indexes.
 */
#include "setup/setup_page_widget.h"

#include "setup/text_boxes.h"

#include "core/accounts.h"
#include "core/app_context.h"
#include "core/command_start.h"
#include "core/ebay_time.h"
#include "core/setup_page.h"
#include "core/typed_numbers.h"
#include "core/update_check.h"
#include "platform/ui/typed_box.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gavelry::setup {

namespace {

// Joins a base and an index: ("setup_txt", 7) gives setup_txt_7. Every box, check and page button
// is named this way.
QString name_of(const char* array, int index)
{
    return QString::fromLatin1(array) + QLatin1Char('_') + QString::number(index);
}

// The captions of the two boxes that take a number.
const QString tax_rate_caption = QStringLiteral("Sales Tax Percentage Rate");
// Each caption is the row label and is passed again in connect_rules, so the label and the
// typed-box check use the same wording.
const QString hours_caption = QStringLiteral("Time in hours between eBay and this computer");
// Keys of the two number boxes in boxes_. connect_rules looks them up by these keys to attach the
// number checks.
constexpr int tax_rate_box = 27;
constexpr int hours_box = 21;

// The group is parented at once, so the widget tree owns it; callers only lay it out.
QGroupBox* group(QWidget* parent, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    return box;
}

// A command of the page: a failure shows in a box instead of leaving the handler.
template <typename F>
void guarded(core::Accounts* accounts, F&& command)
{
    // With no Accounts connected yet, the command is dropped instead of run.
    if (!accounts)
        return;
    try {
        command();
    } catch (const std::exception& e) {
        core::report_command_failure(accounts->context().prompter, QString(), e);
    }
}

}

// Every page is built before the buttons, so each box index exists by the end of the constructor.
// None is tied to any rule until connect_rules.
SetupPageWidget::SetupPageWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("setup_page"));
    auto* layout = new QVBoxLayout(this);
    SSTab4_ = new QTabWidget(this);
    SSTab4_->setObjectName(QStringLiteral("SSTab4"));
    layout->addWidget(SSTab4_, 1);

    const char* tabs[] = {"User Properties", "Auction End Properties (Seller)", "Auction End Properties (Buyer)", "General Properties"};
    // Each tab holds a scroll area whose inner widget is the page. page_of below unwraps it by tab
    // position.
    for (const char* caption : tabs) {
        auto* scroll = new QScrollArea(SSTab4_);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget(scroll);
        scroll->setWidget(page);
        SSTab4_->addTab(scroll, QString::fromLatin1(caption));
    }
    // The cast holds because each of the four tabs added in the loop above is a QScrollArea.
    auto page_of = [this](int i) { return static_cast<QScrollArea*>(SSTab4_->widget(i))->widget(); };
    build_user_properties(page_of(0));
    // Letter boxes take their indexes from these pairs: the seller tab uses 15, 16, 17 and 23, the
    // buyer tab 18, 19 and 20.
    build_letters(page_of(1), {{15, "Winning Bidder Letter"}, {16, "Payment Received Letter"}, {17, "Goods Sent Letter"}, {23, "Request for Feedback"}});
    build_letters(page_of(2), {{18, "Winning Bidder Letter"}, {19, "Payment Sent Letter"}, {20, "Goods Received Letter"}});
    build_general_properties(page_of(3));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Only elements 0 and 2 sit in this row. Element 1, Set Mail Password, is made in the mail
    // group and added to buttons_ there, so connect_rules wires all three the same way.
    const std::pair<int, const char*> captions[] = {{0, "Save Settings and Exit Setup"}, {2, "Cancel"}};
    for (const auto& [element, caption] : captions) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(name_of("setup_btn", element));
        buttons_[element] = button;
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Boxes 0, 1, 8 and 9 (user id, eBay password, mail user name, mail password) start disabled;
    // set_box_enabled can turn them on.
    for (int b : {0, 1, 8, 9})
        set_box_enabled(b, false);
}

// Multi-line boxes are QPlainTextEdit and the rest QLineEdit, so a caller that casts the result to
// QLineEdit must leave multi_line false. Each box is stored in boxes_ under its index, replacing
// any earlier one, and this widget filters its events for eventFilter.
QWidget* SetupPageWidget::add_box(QWidget* parent, int index, bool multi_line)
{
    QWidget* w = nullptr;
    if (multi_line) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves to the next box: an address holds no tabs.
        edit->setTabChangesFocus(true);
        edit->setMinimumHeight(60);
        w = edit;
    } else {
        w = new QLineEdit(parent);
    }
    w->setObjectName(name_of("setup_txt", index));
    boxes_[index] = w;
    w->installEventFilter(this);
    return w;
}

// Stored in checks_ under element. connect_rules later sends its clicks to setup_chk_Click with
// the same element.
QCheckBox* SetupPageWidget::add_check(QWidget* parent, int element, const QString& caption)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name_of("setup_chk", element));
    checks_[element] = check;
    return check;
}

void SetupPageWidget::build_user_properties(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);

    QGroupBox* user = group(tab, QStringLiteral("User Properties"));
    auto* user_layout = new QVBoxLayout(user);
    toolbar_ = new QToolBar(user);
    toolbar_->setObjectName(QStringLiteral("ctToolBar5"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const std::pair<const char*, const char*> tools[] = {
        {"Add Userid", "Adds a new userid"}, {"Rename Userid", "Renames current userid"}, {"Delete Userid", "Deletes current userid"}};
    // The buttons are numbered 1 to 3 in toolbar order. connect_rules counts the same way when it
    // passes the number to ctToolBar5_ButtonClick, so this order decides which command each button
    // runs.
    int number = 1;
    for (const auto& [caption, tip] : tools) {
        QAction* action = toolbar_->addAction(QString::fromLatin1(caption));
        action->setToolTip(QString::fromLatin1(tip));
        action->setObjectName(QStringLiteral("ctToolBar5_button_%1").arg(number));
        ++number;
    }
    user_layout->addWidget(toolbar_);
    auto* form = new QFormLayout;
    user_layout->addLayout(form);
    form->addRow(QStringLiteral("eBay User Id"), add_box(user, 0));
    boxes_[0]->setToolTip(QStringLiteral("Your Ebay userid"));
    // Box 1 is single-line, so the cast holds. It accepts at most 30 characters.
    auto* password = static_cast<QLineEdit*>(add_box(user, 1));
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(30);
    password->setToolTip(QStringLiteral("Your Ebay Password"));
    password_label_ = new QLabel(QStringLiteral("eBay Password"), user);
    form->addRow(password_label_, password);
    // The eBay password is not asked for here; the sign-in gives a token.
    password_label_->setVisible(false);
    password->setVisible(false);
    form->addRow(QStringLiteral("Email Address"), add_box(user, 2));
    boxes_[2]->setToolTip(QStringLiteral("Your email address"));
    form->addRow(QStringLiteral("Your Name"), add_box(user, 3));
    form->addRow(QStringLiteral("Address"), add_box(user, 4, true));
    form->addRow(QStringLiteral("Sign off with (Your name, nickname)"), add_box(user, 5));
    boxes_[5]->setToolTip(QStringLiteral("Sign off with this salutation"));
    // Box 31 is single-line, so the cast holds; the location is capped at 45 characters.
    auto* location = static_cast<QLineEdit*>(add_box(user, 31));
    location->setMaxLength(45);
    location->setToolTip(QStringLiteral("Location for Listing Auctions"));
    form->addRow(QStringLiteral("Your Location"), location);
    layout->addWidget(user);

    QGroupBox* mail = group(tab, QStringLiteral("Internet / Mail Properties"));
    auto* mail_form = new QFormLayout(mail);
    mail_form->addRow(QStringLiteral("SMTP Host"), add_box(mail, 7));
    boxes_[7]->setToolTip(QStringLiteral("Your ISP's mail server address"));
    // The port may follow the host name; the empty box says so.
    if (auto* smtp = qobject_cast<QLineEdit*>(boxes_[7]))
        smtp->setPlaceholderText(QStringLiteral("host or host:port"));
    mail_form->addRow(QStringLiteral("Username"), add_box(mail, 8));
    boxes_[8]->setToolTip(QStringLiteral("Your mail logon name"));
    auto* mail_password = static_cast<QLineEdit*>(add_box(mail, 9));
    mail_password->setEchoMode(QLineEdit::Password);
    mail_password->setToolTip(QStringLiteral("Your mail password"));
    mail_form->addRow(QStringLiteral("Password"), mail_password);
    mail_form->addRow(add_check(mail, 0, QStringLiteral("MAPI Compliant Mail")));
    mail_form->addRow(add_check(mail, 1, QStringLiteral("Use ESMTP logon")));
    auto* set_password = new QPushButton(QStringLiteral("Set Mail Password"), mail);
    // Named setup_btn_1 and put into buttons_ by hand because it lies outside the bottom row.
    // connect_rules then wires it as a storing command, like Save.
    set_password->setObjectName(name_of("setup_btn", 1));
    set_password->setToolTip(QStringLiteral("Enter mail server username and password"));
    buttons_[1] = set_password;
    auto* set_password_row = new QHBoxLayout;
    set_password_row->addWidget(set_password);
    set_password_row->addStretch(1);
    mail_form->addRow(set_password_row);
    layout->addWidget(mail);

    QGroupBox* pictures = group(tab, QStringLiteral("Location Properties"));
    auto* pictures_layout = new QVBoxLayout(pictures);
    pictures_layout->addWidget(new QLabel(QStringLiteral("Ebay Image Location (web location where you place your Ebay images)"), pictures));
    pictures_layout->addWidget(add_box(pictures, 25));
    layout->addWidget(pictures);

    QGroupBox* footer = group(tab, QStringLiteral("Auction Description Footer (HTML ok)"));
    auto* footer_layout = new QVBoxLayout(footer);
    footer_layout->addWidget(add_box(footer, 24, true));
    boxes_[24]->setToolTip(QStringLiteral("Add text or HTML to show at the end of every auction listing"));
    layout->addWidget(footer);
    layout->addStretch(1);
}

// Adds one multi-line box per letter, each in a group titled with its caption. The index in each
// pair becomes the box's key.
void SetupPageWidget::build_letters(QWidget* tab, std::initializer_list<std::pair<int, const char*>> letters)
{
    auto* layout = new QVBoxLayout(tab);
    for (const auto& [index, caption] : letters) {
        QGroupBox* box = group(tab, QString::fromLatin1(caption));
        auto* box_layout = new QVBoxLayout(box);
        box_layout->addWidget(add_box(box, index, true));
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void SetupPageWidget::build_general_properties(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);

    QGroupBox* misc = group(tab, QStringLiteral("Miscellaneous Settings"));
    auto* misc_layout = new QVBoxLayout(misc);
    QGroupBox* tax = group(misc, QStringLiteral("Sales Tax Preferences"));
    auto* tax_form = new QFormLayout(tax);
    tax_form->addRow(tax_rate_caption, add_box(tax, tax_rate_box));
    boxes_[tax_rate_box]->setToolTip(QStringLiteral("Enter your State or Countries sales tax rate"));
    QGroupBox* apply_to = group(tax, QStringLiteral("Apply Tax To"));
    auto* apply_layout = new QHBoxLayout(apply_to);
    // Checks 3 to 5 choose what the tax is applied to.
    apply_layout->addWidget(add_check(apply_to, 3, QStringLiteral("Item Price")));
    apply_layout->addWidget(add_check(apply_to, 4, QStringLiteral("Shipping")));
    apply_layout->addWidget(add_check(apply_to, 5, QStringLiteral("Insurance")));
    tax_form->addRow(apply_to);
    misc_layout->addWidget(tax);

    QGroupBox* colours = group(misc, QStringLiteral("Set Colors"));
    auto* colours_layout = new QHBoxLayout(colours);
    // Swatches 28 to 30 are read-only line edits whose text is their caption. Their colour lives
    // in the swatch_colour property set by set_colour, and a press on one goes through eventFilter
    // to setup_txt_Click.
    const std::pair<int, const char*> swatches[] = {{28, "Even Grid Row"}, {29, "Odd Grid Row"}, {30, "Listbar"}};
    for (const auto& [index, caption] : swatches) {
        auto* swatch = static_cast<QLineEdit*>(add_box(colours, index));
        swatch->setText(QString::fromLatin1(caption));
        swatch->setReadOnly(true);
        swatch->setCursor(Qt::PointingHandCursor);
        colours_layout->addWidget(swatch);
    }
    // Check 6 sits beside the swatches. Its click reaches setup_chk_Click(6) like any other check.
    QCheckBox* set_default = add_check(colours, 6, QStringLiteral("Set Default"));
    set_default->setToolTip(QStringLiteral("Return colors to default values"));
    colours_layout->addWidget(set_default);
    misc_layout->addWidget(colours);

    misc_layout->addWidget(add_check(misc, 2, QStringLiteral("When resizing screen allow fonts to be resized too")));
    misc_layout->addWidget(add_check(misc, 7, QStringLiteral("Enable referral program")));
    auto* backup = new QHBoxLayout;
    backup->addWidget(new QLabel(QStringLiteral("Prompt to Backup Database every"), misc));
    // Nothing here adds items. backup_interval and set_backup_interval deal in its row index,
    // which is -1 while the list is empty.
    Combo1_1_ = new QComboBox(misc);
    Combo1_1_->setObjectName(QStringLiteral("Combo1_1"));
    backup->addWidget(Combo1_1_);
    backup->addStretch(1);
    misc_layout->addLayout(backup);
    layout->addWidget(misc);

    QGroupBox* advanced = group(tab, QStringLiteral("Advanced Settings"));
    auto* advanced_layout = new QVBoxLayout(advanced);
    auto* keys_row = new QHBoxLayout;
    // connect_rules does not connect this button; the caller wires it.
    api_keys_btn_ = new QPushButton(QStringLiteral("eBay API Keys..."), advanced);
    api_keys_btn_->setObjectName(QStringLiteral("api_keys_btn"));
    api_keys_btn_->setToolTip(QStringLiteral("The developer keys and endpoints the eBay calls use"));
    keys_row->addWidget(api_keys_btn_);
    keys_row->addStretch(1);
    advanced_layout->addLayout(keys_row);
    QGroupBox* time = group(advanced, QStringLiteral("Time Difference Properties"));
    auto* time_form = new QFormLayout(time);
    time_form->addRow(hours_caption, add_box(time, hours_box));
    boxes_[hours_box]->setToolTip(QStringLiteral("Ebay time difference"));
    advanced_layout->addWidget(time);
    auto* servers = new QFormLayout;
    // One single-line box for each index in core::update_name_boxes, each labelled by
    // server_name_caption.
    for (const int index : core::update_name_boxes)
        servers->addRow(core::server_name_caption(index), add_box(advanced, index));
    advanced_layout->addLayout(servers);
    layout->addWidget(advanced);

    QGroupBox* feedback = group(tab, QStringLiteral("Edit Feedback Comments"));
    auto* feedback_layout = new QVBoxLayout(feedback);
    // One column. Rows are filled only by show_feedback_comments.
    feedback_grid_ = new QTableWidget(0, 1, feedback);
    feedback_grid_->setObjectName(QStringLiteral("feedback_grid"));
    feedback_grid_->setHorizontalHeaderLabels({QStringLiteral("Feedback Comment")});
    feedback_grid_->horizontalHeader()->setStretchLastSection(true);
    feedback_grid_->setAlternatingRowColors(true);
    feedback_grid_->setMinimumHeight(120);
    feedback_grid_->setToolTip(QStringLiteral("Double-click a comment to change it; Delete removes it"));
    // The Delete action is a child of the grid named feedback_grid_delete, so other code can find
    // it by name. WidgetShortcut makes the Delete key act only while the grid has focus, and
    // ActionsContextMenu also offers the action on right-click.
    auto* remove_comment = new QAction(QStringLiteral("Delete"), feedback_grid_);
    remove_comment->setObjectName(QStringLiteral("feedback_grid_delete"));
    remove_comment->setShortcut(QKeySequence::Delete);
    remove_comment->setShortcutContext(Qt::WidgetShortcut);
    feedback_grid_->addAction(remove_comment);
    feedback_grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    feedback_layout->addWidget(feedback_grid_);
    layout->addWidget(feedback);
    layout->addStretch(1);
}

// Stores both rule objects and connects every control to them. It must run once, after both exist.
// The number-check lambdas hold a reference to the AppContext.
void SetupPageWidget::connect_rules(core::Accounts& accounts, core::SetupPage& page)
{
    accounts_ = &accounts;
    page_ = &page;
    // The two number boxes name a text that is no number when left, and stop
    // every command meanwhile.
    core::AppContext& ctx = accounts.context();
    const QString title = QStringLiteral("Setup");
    // The tax rate text counts as valid when setup_tax_rate parses it under the context's locale.
    ui::watch_typed_box(ctx.typed_boxes, *static_cast<QLineEdit*>(box(tax_rate_box)), tax_rate_caption, title,
                        core::TypedKind::number,
                        [&ctx](const QString& text) { return core::setup_tax_rate(text, ctx.locale).has_value(); });
    // Hours that would run eBay's clock out of its range are told the range.
    ui::watch_typed_box(
        ctx.typed_boxes, *static_cast<QLineEdit*>(box(hours_box)), hours_caption, title, core::TypedKind::whole_number,
        [&ctx](const QString& text) {
            // Valid only when the text parses as hours and clock_offset_in_range accepts them.
            const auto hours = core::setup_hours(text, ctx.locale);
            return hours && core::clock_offset_in_range(*hours);
        },
        [&ctx](const QString& text) {
            // Supplies the message for a whole number outside the span from
            // -max_clock_offset_hours to max_clock_offset_hours.
            return core::whole_number_beyond(text, ctx.locale, -core::max_clock_offset_hours, core::max_clock_offset_hours);
        });
    // Add, Rename and Delete Userid, Save and Set Mail Password store; Cancel only shows.
    // A failure they leave uncaught is the start's to tell, naming the command in the program's words.
    int number = 1;
    // Each lambda captures its own number by value, so the later increments do not change it.
    for (QAction* action : toolbar_->actions()) {
        ctx.commands.wire(action, &QAction::triggered, core::CommandKind::stores, [this, number] {
            if (accounts_)
                accounts_->ctToolBar5_ButtonClick(number);
        });
        ++number;
    }
    for (const auto& [element, button] : buttons_) {
        // A click reaches setup_btn_Click only when both accounts_ and page_ are set.
        ctx.commands.wire(button, &QAbstractButton::clicked, element == 2 ? core::CommandKind::shows : core::CommandKind::stores,
                          [this, element = element] {
                              if (accounts_ && page_)
                                  page_->setup_btn_Click(element);
                          });
    }
    for (const auto& [element, check] : checks_) {
        // Checks use plain connections, not wired commands. guarded catches a failure and reports
        // it instead.
        connect(check, &QCheckBox::clicked, this, [this, element = element] {
            guarded(accounts_, [&] { page_->setup_chk_Click(element); });
        });
    }
}

// Acts on only two cases: focus leaving box 0, and a mouse press on swatches 28 to 30. A swatch
// press is consumed by returning true; every other event goes on to QWidget's filter. Nothing
// happens until connect_rules has set page_.
bool SetupPageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (page_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::MouseButtonPress)) {
        // Searches boxes_ for the watched widget one by one and stops at the first match.
        for (const auto& [index, w] : boxes_) {
            if (w != watched)
                continue;
            if (event->type() == QEvent::FocusOut && index == 0)
                guarded(accounts_, [&] { page_->setup_txt_LostFocus(0); });
            if (event->type() == QEvent::MouseButtonPress && index >= 28 && index <= 30) {
                const int box = index;
                guarded(accounts_, [&] { page_->setup_txt_Click(box); });
                return true;
            }
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns nullptr for an index never added. The accessors below check the result or pass it on.
QWidget* SetupPageWidget::box(int index) const
{
    const auto found = boxes_.find(index);
    return found == boxes_.end() ? nullptr : found->second;
}

QCheckBox* SetupPageWidget::check(int element) const
{
    const auto found = checks_.find(element);
    return found == checks_.end() ? nullptr : found->second;
}

QString SetupPageWidget::text(int index) const
{
    return box_text(box(index));
}

void SetupPageWidget::set_text(int index, const QString& text)
{
    set_box_text(box(index), text);
}

// Also false when no check has that element.
bool SetupPageWidget::checked(int element) const
{
    QCheckBox* c = check(element);
    return c && c->isChecked();
}

void SetupPageWidget::set_checked(int element, bool on)
{
    if (QCheckBox* c = check(element))
        c->setChecked(on);
}

void SetupPageWidget::set_box_enabled(int index, bool enabled)
{
    if (QWidget* w = box(index))
        w->setEnabled(enabled);
}

// Hidden counts as disabled: box 1, hidden in build_user_properties, reports false even while
// enabled.
bool SetupPageWidget::box_enabled(int index) const
{
    QWidget* w = box(index);
    return w && w->isEnabled() && !w->isHidden();
}

void SetupPageWidget::focus_box(int index)
{
    if (QWidget* w = box(index))
        w->setFocus();
}

// An invalid QColor when the box is missing or set_colour has never run on it.
QColor SetupPageWidget::colour(int index) const
{
    QWidget* w = box(index);
    return w ? w->property("swatch_colour").value<QColor>() : QColor();
}

// Keeps the colour in a dynamic property for colour() and paints it as the background with black
// text. name() gives the #rrggbb form, so pure red yields background-color: #ff0000.
void SetupPageWidget::set_colour(int index, const QColor& colour)
{
    QWidget* w = box(index);
    if (!w)
        return;
    w->setProperty("swatch_colour", colour);
    w->setStyleSheet(QStringLiteral("background-color: %1; color: black;").arg(colour.name()));
}

// Returns nullopt when the user cancels, since QColorDialog then returns an invalid colour.
std::optional<QColor> SetupPageWidget::choose_colour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, this);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

int SetupPageWidget::backup_interval() const
{
    return Combo1_1_->currentIndex();
}

void SetupPageWidget::set_backup_interval(int index)
{
    Combo1_1_->setCurrentIndex(index);
}

void SetupPageWidget::show_feedback_comments(const QStringList& comments)
{
    // Signals are blocked while the rows are rebuilt, so filling the grid fires no itemChanged
    // that would look like an edit.
    const QSignalBlocker quiet(feedback_grid_);
    // setRowCount drops rows beyond the new count, so a shorter list shrinks the grid and an empty
    // list leaves no rows.
    feedback_grid_->setRowCount(int(comments.size()));
    for (int row = 0; row < comments.size(); ++row) {
        auto* item = new QTableWidgetItem(comments[row]);
        // The comment as stored: an edit names the row it changes by it.
        item->setData(Qt::UserRole, comments[row]);
        feedback_grid_->setItem(row, 0, item);
    }
}

}
