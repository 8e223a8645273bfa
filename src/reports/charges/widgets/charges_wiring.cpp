/*
 * Connects the main window's charges and cost boxes and two Advanced Update menu actions to the
 * charges dialogs and the clean-up commands. The constructor makes this object the event filter of
 * four named boxes and routes the two actions through the command wiring. A left-button release on
 * a box is deferred to its click handler. `can_open` allows only element 0 with a current seller
 * row, and makes the shared ChargesRow on first use. `open` makes each dialog once, with hooks
 * back to the views and window, then shows it.
 */
#include "reports/charges/widgets/charges_wiring.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "reports/charges/widgets/frmcharges.h"
#include "reports/charges/widgets/frmpurchasecharges.h"

#include <QAction>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace gavelry::charges {

ChargesWiring::ChargesWiring(core::AppContext& ctx, QWidget& window) : cleanup(ctx), ctx_(ctx), window_(window)
{
    // Any of these boxes missing from the window is skipped without error; each one found sends
    // its events to eventFilter below.
    for (const char* name : {"shipping_price_txt_0", "shipping_price_txt_1", "Cost_txt_0", "Cost_txt_1"})
        if (QWidget* box = window_.findChild<QWidget*>(QLatin1String(name)))
            box->installEventFilter(this);
    // Each action calls its own method on the public `cleanup` member, wired as a stores command.
    if (auto* copy = window_.findChild<QAction*>(QStringLiteral("update_ship_cost_mnu_1")))
        ctx_.commands.wire(copy, &QAction::triggered, core::CommandKind::stores,
                           [this] { cleanup.update_ship_cost_mnu_1_Click(); });
    if (auto* remove = window_.findChild<QAction*>(QStringLiteral("update_ship_cost_mnu")))
        ctx_.commands.wire(remove, &QAction::triggered, core::CommandKind::stores,
                           [this] { cleanup.update_ship_cost_mnu_Click(); });
}

bool ChargesWiring::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QString name = watched->objectName();
        // The index is the text after the last underscore, so "Cost_txt_1" gives 1; a tail that is
        // not a number gives 0.
        const int index = name.section(QLatin1Char('_'), -1).toInt();
        // Opened once the click is over, so the box is not left mid-click under a modal window.
        if (name.startsWith(QLatin1String("shipping_price_txt_")))
            QTimer::singleShot(0, this, [this, index] { shipping_price_txt_Click(index); });
        else if (name.startsWith(QLatin1String("Cost_txt_")))
            QTimer::singleShot(0, this, [this, index] { Cost_txt_Click(index); });
    }
    // The event is always passed on, so the box still receives its click as usual.
    return QObject::eventFilter(watched, event);
}

bool ChargesWiring::can_open(int index)
{
    // Element 1, no views, a page other than the seller layout or no current seller row all open
    // nothing.
    if (index != 0 || !ctx_.views || !ctx_.selection.seller_layout() || !ctx_.views->seller().has_current())
        return false;
    // The row is made once and shared by both dialogs, bound to the seller view.
    if (!row_)
        row_ = std::make_unique<ChargesRow>(ctx_, ctx_.views->seller());
    return true;
}

template <class Dialog>
void ChargesWiring::open(QPointer<Dialog>& dialog, bool modal)
{
    // A null QPointer means the dialog was never made or has since been deleted, so a new one is
    // built.
    if (!dialog) {
        ChargesDialog::Hooks hooks;
        // Once a dialog writes the row, the seller view is told its current row changed; on close,
        // focus goes back to the filter box if it exists.
        hooks.row_written = [this] { ctx_.views->current_row_written(core::ViewTable::seller); };
        hooks.closed = [this] {
            if (QWidget* filter = window_.findChild<QWidget*>(QStringLiteral("Filter_value_txt")))
                filter->setFocus();
        };
        dialog = new Dialog(ctx_, *row_, std::move(hooks), &window_);
    }
    // The modal path uses show_for_current_row; otherwise the dialog is prepared and then shown
    // without blocking.
    if (modal)
        dialog->show_for_current_row();
    else {
        dialog->prepare_for_current_row();
        dialog->show();
    }
}

void ChargesWiring::shipping_price_txt_Click(int index, bool modal)
{
    if (can_open(index))
        open(sale_, modal);
}

void ChargesWiring::Cost_txt_Click(int index, bool modal)
{
    if (can_open(index))
        open(purchase_, modal);
}

}
