#pragma once

class QHBoxLayout;
class QWidget;

namespace gavelry::browser {

// The bid panel beside bid_auction_no_lbl: amount_to_bid, qty_lb,
// quantity_bid_for, bid_before_end_time_txt and bid_btn. The program places
// no bids and buys nothing: bid_btn is never shown and nothing answers its
// click, and nothing reads the boxes, so they and qty_lb are hidden with the
// button in both layouts. The layout switch enables them in the buyer layout.
void add_bid_panel(QWidget& parent, QHBoxLayout& row);

}
