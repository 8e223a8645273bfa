#pragma once

#include "reports/charges/widgets/charges_dialog.h"

namespace gavelry::charges {

// "Taxes and Charges": what the buyer of the current seller row is charged
// for shipping and insurance, with the sale tax on each and on the price.
class frmcharges : public ChargesDialog {
    Q_OBJECT
public:
    frmcharges(core::AppContext& ctx, ChargesRow& row, Hooks hooks, QWidget* parent);

protected:
    void fill() override;
    bool save() override;
};

}
