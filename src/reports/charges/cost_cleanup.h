#pragma once

namespace gavelry::core {
class AppContext;
}

namespace gavelry::charges {

// The two commands under Database > Advanced Update that fill or clear the
// cost fields of every seller row of the account shown, whatever its site or
// status. Each runs in one transaction beside the window, under its progress
// box, and reports its counts in the status bar; a failure changes nothing
// and is shown with its reason.
class CostCleanup {
public:
    explicit CostCleanup(core::AppContext& ctx) : ctx_(ctx) {}

    // "Copy Charged Shipping Cost to Actual Shipping Cost (this userid only)"
    void update_ship_cost_mnu_1_Click();
    // "Remove Cost and Shipping Cost from auctions with No Bids (this userid only)"
    void update_ship_cost_mnu_Click();

private:
    core::AppContext& ctx_;
};

}
