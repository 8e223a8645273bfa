// The record panel's status boxes and status dates, on the auction details,
// contact details and mail pages.
#include "views/record_panel.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "views/record_dates.h"
#include "views/record_panel_private.h"

#include <QCheckBox>
#include <QLineEdit>

namespace gavelry::views {

using namespace record_panel_detail;

void RecordPanel::check1_released()
{
    if (auto* taxable = find<QCheckBox>(QStringLiteral("check1_3")))
        writer_.taxable_released(taxable->isChecked());
}

void RecordPanel::status_date_clicked(int index)
{
    stamp_status_date(index);
    save_data_changed();
}

void RecordPanel::status_box_released(StatusBox box, const QString& control, int released)
{
    if (box == StatusBox::trans_comp_chk)
        stamp_status_date(released);
    const auto* state = find<QCheckBox>(element(control, view_element()));
    const bool ticked = state && state->isChecked();
    if (!writer_.status_box_released(box, ticked)) {
        // Not stored: the tick goes back to what the book holds (its copy in
        // the row's edits too), and the letter buttons follow it.
        if (auto* clicked = find<QCheckBox>(element(control, view_element())))
            clicked->setChecked(!ticked);
        show_row(view_element());
        if (ctx_.letters)
            ctx_.letters->which_letter_icon_status_to_display();
        return;
    }
    // The Response step reads the seller rows again.
    if (box == StatusBox::response_chk && ticked && view_element() == 0)
        show_row(0);
}

void RecordPanel::stamp_status_date(int index)
{
    auto* box = find<QLineEdit>(element("status_date_txt", index));
    db::DataControl& dc = control(index % 2);
    if (!box || !dc.has_current())
        return;
    // Today replaces a date the boxes held refused.
    for (const Bound& b : bound_)
        if (b.element == index % 2 && b.field == QLatin1String("Status_date") && b.widget)
            refused_.forget(b.widget->objectName());
    box->setText(todays_short_date(ctx_));
    // As a typed date would, the stamp waits in the row for the view's save.
    dc.set_value(QStringLiteral("Status_date"), stored_text(ctx_.clock.now().date()));
    show_copies(index % 2, QStringLiteral("Status_date"), box);
}

}
