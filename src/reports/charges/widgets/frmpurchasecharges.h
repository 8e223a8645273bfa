#pragma once

#include "reports/charges/purchase_charges.h"
#include "reports/charges/widgets/charges_dialog.h"

#include <array>

class QCheckBox;

namespace gavelry::charges {

// "Purchase and Sale Costs": what the user paid for the current seller row's
// item, the purchase tax on each cost, and the grand total. The rate box
// keeps what was typed for the rest of the run.
class frmpurchasecharges : public ChargesDialog {
    Q_OBJECT
public:
    frmpurchasecharges(core::AppContext& ctx, ChargesRow& row, Hooks hooks, QWidget* parent);

    QLineEdit* rate_box() const { return rate_; }
    QCheckBox* apply_box(int k) const { return apply_.at(k); }

protected:
    void fill() override;
    bool save() override;

private:
    std::optional<TaxRate> read_rate();
    void apply_toggled(int k, bool on);

    QLineEdit* rate_ = nullptr;
    std::array<QCheckBox*, 4> apply_{};
};

}
