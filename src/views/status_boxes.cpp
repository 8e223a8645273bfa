#include "views/status_boxes.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "views/record_dates.h"

namespace gavelry::views {

namespace {

constexpr StatusBoxInfo boxes[] = {
    {StatusBox::auction_ended_chk, "auction_ended_chk", "Auction Ended", "Completed"},
    {StatusBox::contact_chk, "contact_chk", "Winning Bidder Notified/Seller Contacted", "Contact"},
    {StatusBox::response_chk, "response_chk", "Return Response Received / Sent", "Response"},
    {StatusBox::payment_chk, "payment_chk", "Payment Received / Sent", "Payment"},
    {StatusBox::trans_comp_chk, "trans_comp_chk", "Goods Received / Sent (Transaction Completed)", "Trans_comp"},
};

// Sets a flag for the length of a scope, whatever way the scope is left.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

}

std::span<const StatusBoxInfo> status_box_table()
{
    return boxes;
}

const StatusBoxInfo& status_box_info(StatusBox box)
{
    return boxes[int(box)];
}

QString todays_short_date(const core::AppContext& ctx)
{
    return short_date_text(ctx.clock.now().date(), ctx.locale);
}

StatusBoxWriter::StatusBoxWriter(core::AppContext& ctx, db::DataControl& seller, db::DataControl& Bidder)
    : ctx_(ctx), seller_(seller), Bidder_(Bidder)
{
}

bool StatusBoxWriter::status_box_released(StatusBox box, bool ticked)
{
    const bool seller_view = ctx_.selection.seller_layout();
    db::DataControl& control = seller_view ? seller_ : Bidder_;
    if (!control.has_current())
        return false;

    std::vector<std::pair<QString, QVariant>> values{{QLatin1String(status_box_info(box).field), ticked}};
    // The buyer's goods-received date goes in with the tick; the seller's
    // page box shows the date and its binding saves it with the other edits.
    if (box == StatusBox::trans_comp_chk && !seller_view && ticked)
        values.emplace_back(QStringLiteral("Status_date"), stored_text(ctx_.clock.now().date()));
    try {
        control.update_current(values);
    } catch (const db::DbError& e) {
        // The caller puts the tick back to what the book holds.
        ctx_.prompter.critical(e.with_cause(QStringLiteral("The tick \"%1\" was not stored; it shows again what the book holds.\n")
                                                .arg(QLatin1String(status_box_info(box).caption)) +
                                            e.message()),
                               QStringLiteral("Unable to Save"));
        return false;
    }

    if (box == StatusBox::response_chk && seller_view && ticked)
        other_auctions_step();

    if (ctx_.letters)
        ctx_.letters->which_letter_icon_status_to_display();
    return true;
}

void StatusBoxWriter::taxable_released(bool taxable_ticked)
{
    if (!seller_.has_current())
        return;
    try {
        seller_.update_current({{QStringLiteral("taxable"), taxable_ticked}});
    } catch (const db::DbError& e) {
        // The old box skipped a failed write without a word; a lost tick is said.
        report_failure(e);
    }
}

void StatusBoxWriter::report_failure(const db::DbError& e)
{
    ctx_.prompter.critical(e.with_cause(QStringLiteral("The changes to this auction could not be saved.\n") + e.message()),
                           QStringLiteral("Unable to Save"));
}

void StatusBoxWriter::other_auctions_step()
{
    if (!ctx_.letters)
        return;
    const QString table = seller_.table();
    const db::SqlCondition where = seller_.where();
    const QString order = seller_.order_sql();
    qint64 rowid = 0;
    QString email;
    try {
        // The seller rows are read again below: what the user typed into this row goes in first.
        seller_.save();
        rowid = seller_.rowid_at(seller_.current_index());
        email = seller_.value(QStringLiteral("email")).toString();
    } catch (const db::DbError& e) {
        report_failure(e);
        return;
    }
    try {
        FlagGuard mode(ctx_.response_update_mode);
        ctx_.letters->how_many_auctions_response(email);
    } catch (const db::DbError& e) {
        report_failure(e);
    }
    // The letters may have pointed the seller rows elsewhere and changed other
    // rows of this buyer: read the view again and come back to the same row,
    // also after a failure, so the view never stays on the letters' query.
    try {
        seller_.set_record_source(table, where, order);
        seller_.refresh();
        seller_.move_to_rowid(rowid);
    } catch (const db::DbError& e) {
        report_failure(e);
    }
    if (refresh_seller_grid_)
        refresh_seller_grid_();
    else if (ctx_.views)
        ctx_.views->refresh_grids();
}

}
