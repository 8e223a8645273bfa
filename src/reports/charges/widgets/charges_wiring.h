#pragma once

#include "reports/charges/charges_row.h"
#include "reports/charges/cost_cleanup.h"
#include "reports/charges/widgets/frmcharges.h"
#include "reports/charges/widgets/frmpurchasecharges.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace gavelry::charges {

// Puts the charges dialogs and the cost clean-up commands into the main
// window: a click on the seller page's charges box (shipping_price_txt_0) or
// cost box (Cost_txt_0) opens its dialog on the current seller row; the
// Advanced Update menu runs the two clean-up commands. Each dialog is made
// once and kept for the run.
class ChargesWiring : public QObject {
    Q_OBJECT
public:
    ChargesWiring(core::AppContext& ctx, QWidget& window);

    // A click on element 0 opens the dialog; element 1, or no current
    // seller row, opens nothing. modal false leaves it shown for a test.
    void shipping_price_txt_Click(int index, bool modal = true);
    void Cost_txt_Click(int index, bool modal = true);

    frmcharges* sale_dialog() const { return sale_; }
    frmpurchasecharges* purchase_dialog() const { return purchase_; }
    CostCleanup cleanup;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool can_open(int index);
    template <class Dialog>
    void open(QPointer<Dialog>& dialog, bool modal);

    core::AppContext& ctx_;
    QWidget& window_;
    std::unique_ptr<ChargesRow> row_;
    // Owned by the window, as its dialogs are.
    QPointer<frmcharges> sale_;
    QPointer<frmpurchasecharges> purchase_;
};

}
