#pragma once

#include <QString>
#include <functional>
#include <span>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
class DbError;
}

namespace gavelry::views {

// The five status boxes of the auction details page, each bound to one
// status field of the view's row.
enum class StatusBox { auction_ended_chk, contact_chk, response_chk, payment_chk, trans_comp_chk };

struct StatusBoxInfo {
    StatusBox box;
    const char* control;
    const char* caption;
    const char* field;
};

std::span<const StatusBoxInfo> status_box_table();
const StatusBoxInfo& status_box_info(StatusBox box);

// Today in the regional short date, as the status date boxes show it.
QString todays_short_date(const core::AppContext& ctx);

// What a released status box or the taxable box writes. The view shown
// (AppContext::selection) picks the data control: seller or Bidder.
class StatusBoxWriter {
public:
    StatusBoxWriter(core::AppContext& ctx, db::DataControl& seller, db::DataControl& Bidder);

    // Called after the seller rows were re-read, so the grid follows
    // (without one, the views' refresh_grids).
    void set_refresh_seller_grid(std::function<void()> refresh) { refresh_seller_grid_ = std::move(refresh); }

    // A mouse button (any) released over a status box of the view shown:
    // writes the box's state into the current row at once, leaving the row's
    // other pending edits pending, then refreshes the letter buttons.
    // Returns false, having done nothing, when the view has no current row,
    // and after a failed write, which is reported ("Unable to Save").
    bool status_box_released(StatusBox box, bool ticked);

    // A mouse button released over any check1 box: taxable of the seller
    // row takes the state of "Item is Taxable". No seller row: nothing;
    // a failed write is reported.
    void taxable_released(bool taxable_ticked);

private:
    void other_auctions_step();
    void report_failure(const db::DbError& e);

    core::AppContext& ctx_;
    db::DataControl& seller_;
    db::DataControl& Bidder_;
    std::function<void()> refresh_seller_grid_;
};

}
