/*
 * Reads the Lister page's controls by object name into a ListingEditorSnapshot. PageReader adds to
 * missing_controls each name that is absent, or that is found but gives no text or date.
 * read_listing starts a listing's problems from that list. Tick boxes and option buttons are read
 * by index from names such as "payby_chk_0".
 */
#include "submit/listing_editor_snapshot.h"

#include "platform/ui/control_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <algorithm>

namespace gavelry::submit {

namespace {

class PageReader {
public:
    PageReader(const QWidget& page, QStringList& missing) : page_(page), missing_(missing) {}

    QWidget* find(const QString& name)
    {
        auto* w = page_.findChild<QWidget*>(name);
        // Every lookup through find records an absent control, including the footer box and
        // picture views.
        if (!w)
            missing_ << name;
        return w;
    }

    // A text box, a multi-line box, a numeric box or a list: its text as shown.
    QString text(const QString& name)
    {
        QWidget* w = find(name);
        if (const auto shown = ui::control_text(w))
            return *shown;
        // A name is added here only when the widget exists but gives no text, so an absent control
        // is not listed twice.
        if (w)
            missing_ << name;
        return {};
    }

    // A greyed (partly ticked) box is not ticked.
    template <std::size_t N>
    void ticks(const char* array, std::array<bool, N>& out, std::initializer_list<int> skip = {})
    {
        for (std::size_t i = 0; i < N; ++i) {
            // A skipped index is not read, and `out` keeps what it held there. The display boxes
            // skip index 8.
            if (std::find(skip.begin(), skip.end(), int(i)) != skip.end())
                continue;
            QWidget* w = find(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(i));
            auto* box = qobject_cast<QCheckBox*>(w);
            // A widget that is absent or not a QCheckBox reads as unticked.
            out[i] = box && box->checkState() == Qt::Checked;
        }
    }

    template <std::size_t N>
    void options(const char* array, std::array<bool, N>& out)
    {
        for (std::size_t i = 0; i < N; ++i) {
            // Any checkable button counts, and an absent one reads as off.
            auto* button = qobject_cast<QAbstractButton*>(find(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(i)));
            out[i] = button && button->isChecked();
        }
    }

    QDate date(const QString& name)
    {
        QWidget* w = find(name);
        // QDateEdit derives from QDateTimeEdit, so both kinds are accepted.
        if (auto* edit = qobject_cast<QDateTimeEdit*>(w))
            return edit->date();
        if (w)
            missing_ << name;
        return {};
    }

private:
    const QWidget& page_;
    QStringList& missing_;
};

}

ListingEditorSnapshot read_listing_editor(const QWidget& page, const QVariant& description_footer, const QVariant& picurl)
{
    ListingEditorSnapshot s;
    PageReader r(page, s.missing_controls);
    s.title = r.text(QStringLiteral("title_txt_2"));
    s.category = r.text(QStringLiteral("category_no_txt_0"));
    s.category2 = r.text(QStringLiteral("category_no_txt_1"));
    s.description = r.text(QStringLiteral("Description1_txt_2"));
    s.subtitle = r.text(QStringLiteral("subtitle_txt"));
    s.location = r.text(QStringLiteral("location_txt_1"));
    s.quantity = r.text(QStringLiteral("Quantity_txt_2"));
    s.minimum_bid = r.text(QStringLiteral("Minbid_txt_2"));
    s.reserve = r.text(QStringLiteral("Reserve_txt_2"));
    s.duration = r.text(QStringLiteral("duration_lst_1"));
    s.buy_it_now = r.text(QStringLiteral("buy_it_now_txt"));
    s.paypal = r.text(QStringLiteral("paypal_txt"));
    s.gallery_url = r.text(QStringLiteral("image_loc_txt_2"));

    s.site = r.text(QStringLiteral("country_loc_combo"));
    s.region = r.text(QStringLiteral("list_region_combo"));
    s.gift_icon = r.text(QStringLiteral("gift_icon_combo"));
    s.counter = r.text(QStringLiteral("counter_combo"));
    s.sales_tax_state = r.text(QStringLiteral("Ipurhase_Sale_tax_loc_combo"));
    s.insurance = r.text(QStringLiteral("insurance_opt_combo"));
    s.shipping_service = r.text(QStringLiteral("Shipping_service_combo"));

    r.ticks("payby_chk", s.payby);
    r.ticks("display_chk", s.display, {8});
    r.ticks("other_location_chk", s.other_location);
    r.ticks("payshipping_chk", s.payshipping);
    r.options("gallery_opt", s.gallery);
    r.options("Sell_format_opt", s.sell_format);
    r.options("Escrow_opt", s.escrow);
    r.options("Ship_destination_opt", s.ship_destination);
    r.options("shipping_cost_opt", s.shipping_cost);
    r.options("Schedule_opt", s.schedule);

    s.schedule_date = r.date(QStringLiteral("ctDate1"));
    s.schedule_time = r.text(QStringLiteral("ctDEdit1_5"));

    s.shipping_handling = r.text(QStringLiteral("Ipurhase_S_and_H_txt"));
    s.additional_shipping = r.text(QStringLiteral("Ipurhase_Add_ship_txt"));
    s.insurance_fee = r.text(QStringLiteral("ship_insure_txt"));
    s.sales_tax_percent = r.text(QStringLiteral("Ipurhase_sales_tax_txt"));
    s.checkout_instructions = r.text(QStringLiteral("Ipurhase_return_policy_txt"));

    // The footer box decides on every road, as it does for the preview; a
    // greyed box counts as not ticked.
    const auto* footer_box = qobject_cast<QCheckBox*>(r.find(QStringLiteral("footerdescription_chk")));
    // Only a fully ticked box adds the footer. Otherwise description_footer keeps its default.
    if (footer_box && footer_box->checkState() == Qt::Checked)
        s.description_footer = description_footer.toString();
    // A null picurl leaves the snapshot's picurl unset, so the listing keeps it as nullopt.
    if (!picurl.isNull())
        s.picurl = picurl.toString();
    // The picture page lives beside the Lister page; a window without it has no pictures.
    for (std::size_t slot = 0; slot < s.picture_slots.size(); ++slot)
        if (const QWidget* view = r.find(QStringLiteral("PicBuf1_%1").arg(slot)))
            s.picture_slots[slot] = view->property("path").toString();
    return s;
}

}
