/*
 * Builds the record panel's pages: auction details, contact details and the time-left box. Widgets
 * are made through the Rows helper, and each is given an object name so other code can find it.
 * Most fields come in pairs named _0 and _1, placed in one grid cell for the two layouts. Apart
 * from ReleaseCheckBox's signal and the navigator wiring, no handlers are connected here; the
 * contact toolbar's actions have only their text.
 */
#include "views/record_pages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace gavelry::views {

void ReleaseCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    QCheckBox::mouseReleaseEvent(event);
    // Emitted after the base handler, so a click has already toggled the box when receivers run.
    emit mouse_released(event->button());
}

void ReleaseCheckBox::keyReleaseEvent(QKeyEvent* event)
{
    // Space ticks the box on its release, as a click does: its handlers follow.
    const bool clicked = event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown();
    QCheckBox::keyReleaseEvent(event);
    if (clicked)
        emit mouse_released(Qt::LeftButton);
}

namespace {

QString element(const char* name, int index)
{
    // element("title_txt", 1) gives "title_txt_1".
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

template <class W>
W* named(const QString& name, QWidget* parent)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// A display panel: plain text, never rich text, since it may show eBay's words.
QLabel* panel(const QString& name, QWidget* parent)
{
    auto* l = named<QLabel>(name, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// Rows of caption and control(s). The seller's and the buyer's element of a
// control share a cell; only one of them is ever shown.
class Rows {
public:
    explicit Rows(QGroupBox* box) : box_(box), grid_(new QGridLayout(box)) {}

    // caption_name: a caption the layout switch shows and hides with the boxes.
    template <class W>
    std::pair<W*, W*> pair(const QString& text, const char* name, const QString& caption_name = {})
    {
        W* a = make<W>(element(name, 0));
        W* b = make<W>(element(name, 1));
        add(text, {a, b}, caption_name);
        return {a, b};
    }
    void add(const QString& text, std::initializer_list<QWidget*> widgets, const QString& caption_name = {})
    {
        // Without a caption the controls take the caption's column too.
        if (!text.isEmpty())
            grid_->addWidget(caption(text, box_, caption_name), row_, 0);
        for (QWidget* w : widgets)
            grid_->addWidget(w, row_, text.isEmpty() ? 0 : 1, 1, text.isEmpty() ? 2 : 1);
        grid_->setColumnStretch(1, 1);
        ++row_;
    }
    void add_row(QWidget* w)
    {
        // A full row spans all three columns, captions included.
        grid_->addWidget(w, row_++, 0, 1, 3);
    }
    // A further control beside those of the last row.
    void beside(QWidget* w)
    {
        // Column 2 of the row just added, so it must follow an add or pair.
        grid_->addWidget(w, row_ - 1, 2);
    }
    template <class W>
    W* make(const QString& name)
    {
        if constexpr (std::is_same_v<W, QLabel>) {
            // Labels made by make are always framed, plain-text panels.
            return panel(name, box_);
        } else {
            W* w = named<W>(name, box_);
            // Tab moves on from a multi-line box as from any other.
            if constexpr (std::is_same_v<W, QPlainTextEdit>)
                w->setTabChangesFocus(true);
            return w;
        }
    }
    QGroupBox* box() const { return box_; }

private:
    QGroupBox* box_;
    QGridLayout* grid_;
    int row_ = 0;
};

QGroupBox* frame(const QString& title, QWidget* parent, const QString& name = {})
{
    auto* g = new QGroupBox(title, parent);
    if (!name.isEmpty())
        g->setObjectName(name);
    return g;
}

}

AuctionDetailsPage::AuctionDetailsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("auction_details_page"));
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // The left column gets three parts of the width to the right's two.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);

    Rows details(frame(QStringLiteral("Auction Details"), this));
    auto [item0, item1] = details.pair<QLineEdit>(QStringLiteral("Item Number"), "itemno_txt");
    item0->setReadOnly(true);
    item1->setReadOnly(true);
    details.pair<QLineEdit>(QStringLiteral("Title"), "title_txt");
    details.pair<QPlainTextEdit>(QStringLiteral("Description"), "Description1_txt");
    auto [qty0, qty1] = details.pair<QLineEdit>(QStringLiteral("Quantity"), "Quantity_txt");
    // Only the _0 quantity is read-only; the _1 box stays editable.
    qty0->setReadOnly(true);
    Q_UNUSED(qty1);
    details.pair<QLineEdit>(QStringLiteral("Charges"), "shipping_price_txt");
    // Seller's amounts only: the buyer layout hides the captions with the boxes.
    details.pair<QLineEdit>(QStringLiteral("Cost"), "Cost_txt", QStringLiteral("Cost_cap"));
    details.pair<QLineEdit>(QStringLiteral("Min Bid"), "Minbid_txt", QStringLiteral("Minbid_cap"));
    details.pair<QLineEdit>(QStringLiteral("Reserve"), "Reserve_txt", QStringLiteral("Reserve_cap"));
    details.pair<QLabel>(QStringLiteral("Category"), "category_lbl");
    details.pair<QLabel>(QStringLiteral("Last Updated"), "lastupdated_lbl");
    // Location, Duration and the seller fields exist only as _0, with no _1 twin.
    details.add(QStringLiteral("Location"), {details.make<QLineEdit>(QStringLiteral("location_txt_0"))}, QStringLiteral("Label1_12"));
    // Editable, as the Lister's: it shows a row's duration that is none of its entries (an
    // imported listing that ran 4 days) as it is.
    auto* duration = details.make<QComboBox>(QStringLiteral("duration_lst_0"));
    duration->setEditable(true);
    duration->setInsertPolicy(QComboBox::NoInsert);
    details.add(QStringLiteral("Duration"), {duration}, QStringLiteral("Label1_19"));
    auto* taxable = details.make<ReleaseCheckBox>(QStringLiteral("check1_3"));
    taxable->setText(QStringLiteral("Item is Taxable"));
    details.add_row(taxable);
    details.add(QStringLiteral("Seller ID"), {details.make<QLineEdit>(QStringLiteral("seller_id_txt"))}, QStringLiteral("Label1_26"));
    details.add(QStringLiteral("Seller Email"), {details.make<QLineEdit>(QStringLiteral("seller_email_txt"))}, QStringLiteral("Label1_27"));
    left->addWidget(details.box());

    Rows dates(frame(QStringLiteral("Dates and Sell Amounts"), this));
    auto* start_date = dates.make<QDateEdit>(QStringLiteral("ctDEdit1_2"));
    auto* end_date = dates.make<QDateEdit>(QStringLiteral("ctDEdit1_1"));
    auto* end_time = dates.make<QTimeEdit>(QStringLiteral("ctDEdit1_0"));
    end_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    for (QDateEdit* d : {start_date, end_date}) {
        d->setCalendarPopup(true);
        // The least date stands for "no date" and shows blank.
        d->setSpecialValueText(QStringLiteral(" "));
        d->setMinimumDate(QDate(1752, 9, 14));
    }
    auto* start0 = dates.make<QLabel>(QStringLiteral("start_pnl_0"));
    auto* start1 = dates.make<QLabel>(QStringLiteral("start_pnl_1"));
    // Each Start and End cell holds both panels and the hidden date editor, one over the other.
    dates.add(QStringLiteral("Start"), {start0, start1, start_date});
    auto* end0 = dates.make<QLabel>(QStringLiteral("end_pnl_0"));
    auto* end1 = dates.make<QLabel>(QStringLiteral("end_pnl_1"));
    dates.add(QStringLiteral("End"), {end0, end1, end_date});
    // The end time editor goes into column 2 beside the End row.
    dates.beside(end_time);
    auto [price0, price1] = dates.pair<QLineEdit>(QStringLiteral("Price"), "ctRealInput1");
    price0->setToolTip(QStringLiteral("Right Mouse to Show Price + Shipping"));
    // Both price boxes are disabled here and only show values.
    price0->setEnabled(false);
    price1->setEnabled(false);
    dates.pair<QLabel>(QStringLiteral("Bids"), "bids_lbl");
    auto [met0, met1] = dates.pair<ReleaseCheckBox>(QStringLiteral("Reserve Met"), "reserve_met_chk");
    Q_UNUSED(met0);
    Q_UNUSED(met1);
    dates.add(QStringLiteral("My Max Bid"), {dates.make<QLabel>(QStringLiteral("MhRealInput3_2"))}, QStringLiteral("Label1_95"));
    // The date editors show only in the advanced edit mode.
    for (QWidget* w : std::initializer_list<QWidget*>{end_time, end_date, start_date})
        w->setVisible(false);
    left->addWidget(dates.box());

    Rows bid(frame(QStringLiteral("Bid Details"), this));
    bid.pair<QLabel>(QStringLiteral("High Bidder"), "id_pnl");
    bid.pair<QLineEdit>(QStringLiteral("Email"), "email_pnl");
    // The status frame is a child of the bid frame and is added as a full row inside it.
    Rows status(frame(QStringLiteral("Auction Status"), bid.box()));
    auto* type_caption = caption(QStringLiteral("Auction Type"), status.box(), QStringLiteral("Label1_94"));
    type_caption->setTextFormat(Qt::PlainText);
    status.add_row(type_caption);
    for (const auto& [name, text] : {std::pair{"auction_ended_chk", "Auction Ended"},
                                     std::pair{"contact_chk", "Winning Bidder Notified/Seller Contacted"},
                                     std::pair{"response_chk", "Return Response Received / Sent"},
                                     std::pair{"payment_chk", "Payment Received / Sent"},
                                     std::pair{"trans_comp_chk", "Goods Received / Sent (Transaction Completed)"}}) {
        auto* a = status.make<ReleaseCheckBox>(element(name, 0));
        auto* b = status.make<ReleaseCheckBox>(element(name, 1));
        a->setText(QLatin1String(text));
        b->setText(QLatin1String(text));
        // No caption, so each pair of check boxes spans the caption's column.
        status.add({}, {a, b});
    }
    status.pair<QLineEdit>(QStringLiteral("Status Date"), "status_date_txt");
    bid.add_row(status.box());
    right->addWidget(bid.box());

    Rows fees(frame(QStringLiteral("Auction Fees"), this, QStringLiteral("SSFrame1_6")));
    fees.box()->setToolTip(QStringLiteral("Use Import Fees Button to update"));
    const char* fee_captions[] = {"Insertion", "Other", "Final Value", "Credits", "Total Fees and Credits"};
    for (int i = 0; i < 5; ++i) {
        // Named fee_txt_0 to fee_txt_4, in the order of fee_captions.
        auto* box = fees.make<QLineEdit>(element("fee_txt", i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        fees.add(QLatin1String(fee_captions[i]), {box});
    }
    right->addWidget(fees.box());
    right->addStretch();
}

ContactDetailsPage::ContactDetailsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contact_details_page"));
    auto* page = new QVBoxLayout(this);

    toolbar_ = named<QToolBar>(QStringLiteral("ctToolBar2"), this);
    // The actions are created with text only; nothing here connects them.
    for (const char* text : {"Send Feedback", "Copy Address", "Print Mailing Label", "Print Envelope", "Print Invoice", "Get Name"})
        toolbar_->addAction(QLatin1String(text));
    page->addWidget(toolbar_);

    Rows top(frame(QString(), this));
    top.pair<QLabel>(QStringLiteral("Item Number"), "SSPanel5");
    top.pair<QLabel>(QStringLiteral("Title"), "SSPanel8");
    top.pair<QLabel>(QStringLiteral("User ID"), "SSPanel6");
    top.pair<QLabel>(QStringLiteral("Email"), "SSPanel7");
    top.pair<QLabel>(QStringLiteral("Start"), "SSPanel15");
    top.pair<QLabel>(QStringLiteral("End"), "SSPanel16");
    top.pair<QLabel>(QStringLiteral("Price"), "MhRealInput3");
    page->addWidget(top.box());

    Rows personal(frame(QStringLiteral("Personal Details"), this));
    personal.pair<QLineEdit>(QStringLiteral("Name"), "hi_bidder_name_txt");
    personal.pair<QPlainTextEdit>(QStringLiteral("Address"), "hi_bidder_address_txt");
    personal.pair<QPlainTextEdit>(QStringLiteral("Comments"), "comments_txt");
    auto [log0, log1] = personal.pair<QPlainTextEdit>(QStringLiteral("Status Log"), "status_log_txt");
    Q_UNUSED(log0);
    Q_UNUSED(log1);
    personal.pair<QLineEdit>(QStringLiteral("Tracking No"), "ship_track_txt");
    personal.pair<QLineEdit>(QStringLiteral("Payment Method"), "payment_method_txt");
    auto* date4 = personal.make<QLineEdit>(QStringLiteral("status_date_txt_4"));
    auto* date5 = personal.make<QLineEdit>(QStringLiteral("status_date_txt_5"));
    personal.add(QStringLiteral("Status Date"), {date4, date5});
    Rows feedback(frame(QStringLiteral("Feeback Details"), personal.box()));
    // The comment and the rating that "Send Feedback" leaves on eBay.
    auto* comment = feedback.make<QComboBox>(QStringLiteral("Combo1_0"));
    comment->setEditable(true);
    comment->setInsertPolicy(QComboBox::NoInsert);
    // Feedback cannot be taken back: what is typed is never completed from
    // the saved comments; they are picked from the list.
    comment->setCompleter(nullptr);
    comment->setMinimumContentsLength(40);
    feedback.add(QStringLiteral("Comment"), {comment});
    auto* ratings = new QWidget(feedback.box());
    auto* ratings_row = new QHBoxLayout(ratings);
    ratings_row->setContentsMargins(0, 0, 0, 0);
    const char* rating_captions[] = {"Positive", "Negative", "Neutral"};
    for (int i = 0; i < 3; ++i) {
        auto* option = named<QRadioButton>(element("SSOption1", i), ratings);
        option->setText(QLatin1String(rating_captions[i]));
        // The three buttons share one parent widget and so exclude each other; Positive starts
        // checked.
        option->setChecked(i == 0);
        ratings_row->addWidget(option);
    }
    ratings_row->addStretch();
    feedback.add({}, {ratings});
    for (int i = 0; i < 2; ++i) {
        // Both boxes carry the same text, feedback_chk_0 and feedback_chk_1, one for each layout.
        auto* chk = feedback.make<ReleaseCheckBox>(element("feedback_chk", i));
        chk->setText(QStringLiteral("Sent Feedback"));
        feedback.add({}, {chk});
    }
    personal.add_row(feedback.box());
    page->addWidget(personal.box(), 1);
}

TimeLeftBox::TimeLeftBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("time_left_box"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* band = caption(QStringLiteral("Ends in H:M"), this, QStringLiteral("Label1_33"));
    row->addWidget(band);
    auto* left = named<QLabel>(QStringLiteral("calculate_time_left_lbl"), this);
    left->setTextFormat(Qt::PlainText);
    row->addWidget(left);
    // Room for the longest texts they take ("Ends in H:M", a year's hours, "3650 days"),
    // so the box never shows half a figure.
    const QFontMetrics metrics = fontMetrics();
    band->setMinimumWidth(metrics.horizontalAdvance(band->text()));
    // The wider of the two longest texts sets the label's minimum width.
    left->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("00000:00")),
                                   metrics.horizontalAdvance(QStringLiteral("0000 days"))));
}

}
