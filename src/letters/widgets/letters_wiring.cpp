/*
 * Puts the mail page in the window and builds the LetterDesk. The desk reads the record panel's
 * widgets by object name, together with the current row of the seller or bidder data control. Its
 * callbacks, the navigation links, the "Display this Letter" buttons and three letter buttons
 * added beside the status boxes are then connected. ctx.letters points at the desk while this
 * object lives.
 */
#include "letters/widgets/letters_wiring.h"

#include "core/app_context.h"
#include "letters/widgets/mail_page.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"
#include "views/record_panel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace gavelry::letters {

namespace {

template <class W>
W* find(QWidget& root, const QString& name)
{
    return root.findChild<W*>(name);
}

QString text_in(QWidget& root, const QString& name)
{
    // A line edit of that name is preferred to a label; when neither is found the text is empty.
    if (auto* box = find<QLineEdit>(root, name))
        return box->text();
    if (auto* label = find<QLabel>(root, name))
        return label->text();
    return {};
}

bool ticked(QWidget& root, const char* box, int element)
{
    // Boxes are named "<box>_<element>", for example "contact_chk_1" in the buyer view; a box that
    // is missing counts as unticked.
    auto* b = find<QCheckBox>(root, QStringLiteral("%1_%2").arg(QLatin1String(box)).arg(element));
    return b && b->isChecked();
}

}

LettersWiring::LettersWiring(mainwindow::frmmainfrm& window) : QObject(&window), window_(window), page_(new MailPage)
{
    core::AppContext& ctx = window.context();
    window.set_page(mainwindow::email_page, page_);
    // The record panel binds the page's status boxes and dates, and hooks its check boxes.
    window.record_panel().set_window(&window);
    // The desk is made before the callbacks and buttons that call into it.
    desk_ = std::make_unique<LetterDesk>(ctx, [this] { return read_inputs(); });
    desk_->set_on_changed([this] { show_desk(); });
    desk_->set_copy_comments([this] { return page_->check(2)->isChecked(); });
    desk_->set_move_to_row([this](LetterView view, qint64 rowid) {
        const auto table = view == LetterView::seller ? core::ViewTable::seller : core::ViewTable::Bidder;
        db::DataControl& control = window_.auction_views().data_control(table);
        // The letter's auction stays current through the re-read that ends the command.
        window_.auction_views().command_chose_row(table, rowid);
        // The row is marked written only when the choice actually made that rowid current.
        if (control.has_current() && control.rowid_at(control.current_index()) == rowid)
            window_.auction_views().current_row_written(table);
    });
    ctx.letters = desk_.get();
    add_letter_buttons();
    // What the user types is the letter that is sent.
    connect(page_, &MailPage::edited, this, [this] { page_->take_edits(desk_->letter()); });
    // Walks other_letters_btn_0, _1 and so on until a name is missing; each button captures its
    // own index, which other_letters_btn_click reads as 0 for feedback and anything else for
    // blank.
    for (int index = 0; auto* other = page_->findChild<QAbstractButton*>(QStringLiteral("other_letters_btn_%1").arg(index)); ++index)
        ctx.commands.wire(other, &QAbstractButton::clicked, core::CommandKind::shows,
                          [this, index] { desk_->other_letters_btn_click(index); });

    auto& links = window.navigation().page_links();
    links.check_for_valid_email = [this] { return desk_->check_for_valid_email(); };
    links.which_letter_to_display = [this] { desk_->which_letter_to_display(); };
    links.clear_status_log_note = [this] { desk_->clear_status_log_note(); };
    // Tab 1 of the page is bulk emailing and tab 0 is sending one letter.
    links.show_bulk_emailing = [this] { page_->tabs()->setCurrentIndex(1); };
    links.show_send_email = [this] { page_->tabs()->setCurrentIndex(0); };
    links.which_letter_icon_status_to_display = [this] { desk_->which_letter_icon_status_to_display(); };
}

LettersWiring::~LettersWiring()
{
    // Clears the pointer only while it is still this desk's, so a desk installed later stays
    // hooked.
    if (window_.context().letters == desk_.get())
        window_.context().letters = nullptr;
}

void LettersWiring::add_letter_buttons()
{
    QWidget& root = window_;
    auto* contact = find<QCheckBox>(root, QStringLiteral("contact_chk_0"));
    // The buttons go in the grid that holds contact_chk_0; without such a grid none is made and
    // buttons_ stays null, which show_desk allows for.
    auto* grid = contact ? qobject_cast<QGridLayout*>(contact->parentWidget()->layout()) : nullptr;
    if (!grid)
        return;
    const auto row_of = [&](const char* box) {
        int row = 0, column = 0, rows = 0, columns = 0;
        if (auto* w = find<QWidget>(root, QStringLiteral("%1_0").arg(QLatin1String(box))))
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
        return row;
    };
    QWidget* frame = contact->parentWidget();
    auto* caption = new QLabel(QStringLiteral("Send Letter"), frame);
    caption->setObjectName(QStringLiteral("send_letter_lbl"));
    grid->addWidget(caption, row_of("auction_ended_chk"), 2);
    // Each button sits in column 2 on the row of the status box it pairs with: the winning letter
    // beside contact, payment beside payment, goods beside trans_comp.
    const std::pair<const char*, const char*> buttons[] = {
        {"send_winning_bid_letter_chk", "contact_chk"}, {"payment_received_chk", "payment_chk"}, {"goods_sent_chk", "trans_comp_chk"}};
    const char* tips[] = {"Winning Bidder Letter", "Payment Letter", "Goods Letter"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(frame);
        button->setObjectName(QLatin1String(buttons[i].first));
        button->setIcon(frame->style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setToolTip(QLatin1String(tips[i]));
        button->setFixedSize(button->sizeHint());
        // A hidden button keeps its room: the status boxes beside it never move.
        QSizePolicy keep = button->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        button->setSizePolicy(keep);
        button->setVisible(false);
        grid->addWidget(button, row_of(buttons[i].second), 2);
        window_.context().commands.wire(button, &QPushButton::clicked, core::CommandKind::shows,
                                        [this] { letter_button_clicked(); });
        buttons_[i] = button;
    }
}

void LettersWiring::letter_button_clicked()
{
    if (desk_->letter_button_clicked())
        window_.set_current_page(mainwindow::email_page);
}

void LettersWiring::show_desk()
{
    page_->show_letter(desk_->letter());
    const LetterButtons& shown = desk_->buttons();
    // The order winning, payment, goods matches the order in which add_letter_buttons filled
    // buttons_.
    const bool visible[] = {shown.winning, shown.payment, shown.goods};
    for (int i = 0; i < 3; ++i)
        if (buttons_[i])
            buttons_[i]->setVisible(visible[i]);
}

LetterInputs LettersWiring::read_inputs() const
{
    QWidget& root = window_;
    const bool seller = window_.context().selection.seller_layout();
    // Element 0 of each widget belongs to the seller view and element 1 to the buyer view.
    const int e = seller ? 0 : 1;
    db::DataControl& control = seller ? window_.auction_views().seller() : window_.auction_views().Bidder();
    LetterInputs in;
    // Without a current row, has_row stays false and every other field keeps its default.
    if (!control.has_current())
        return in;
    in.has_row = true;
    in.boxes = {ticked(root, "auction_ended_chk", e), ticked(root, "contact_chk", e), ticked(root, "response_chk", e),
                ticked(root, "payment_chk", e), ticked(root, "trans_comp_chk", e)};
    const auto field = [&](const char* name) { return control.value(QLatin1String(name)); };
    in.checked.view = seller ? LetterView::seller : LetterView::buyer;
    in.checked.completed = field("Completed").toLongLong() != 0;
    in.checked.email = field("email").toString();
    in.checked.id = field("Id").toString();
    in.checked.reserve_met = field("Reserve_met").toLongLong() != 0;
    in.checked.seller_id_text = text_in(root, QStringLiteral("seller_id_txt"));
    in.checked.seller_email_text = text_in(root, QStringLiteral("seller_email_txt"));
    in.checked.high_bidder_text = text_in(root, QStringLiteral("id_pnl_1"));
    in.checked.account_userid = window_.context().selection.userid;
    in.current.view = in.checked.view;
    in.current.rowid = control.rowid_at(control.current_index());
    in.current.item = field("item").toString();
    in.current.title = field("Title").toString();
    // The counterpart's address comes from email_pnl_0 in the seller view and from
    // seller_email_txt in the buyer view.
    in.current.key_email = seller ? text_in(root, QStringLiteral("email_pnl_0")) : in.checked.seller_email_text;
    in.current.seller_id_text = in.checked.seller_id_text;
    // Shipping is read from element 1 in either view.
    in.current.shipping_text = text_in(root, QStringLiteral("shipping_price_txt_1"));
    in.current.status_date = field("Status_date").toString();
    in.current.trans_comp = field("Trans_comp").toLongLong() != 0;
    return in;
}

LettersWiring& install_letters(mainwindow::frmmainfrm& window)
{
    // The window takes ownership of the wiring and returns it.
    return window.adopt(std::make_unique<LettersWiring>(window));
}

}
