/*
 * Builds the list-style reports: contact summaries for seller or bidder auctions, days-since-ended
 * and feedback lists, and purchase reports. Shared helpers add the centred title header and the
 * Userid page header. days_since turns a hidden stored date into a whole-day count, which each
 * detail section's format hook writes into an unbound field. The purchase report keeps a running
 * Money in hook state. The report-start hook resets it, detail rows add to it and the report
 * footer reads it, so those hooks depend on that order.
 */
#include "reports/layouts/list_layouts.h"

#include "reports/layouts/layout_kit.h"

namespace gavelry::reports {

using namespace report;
using namespace kit;
using core::Money;

namespace {

// Adds the report header: a bold Times New Roman title centred in the given box, and a horizontal
// rule at rule_y from rule_from to rule_to. The rule is named Line1 when it starts at 96 twips and
// Line4 otherwise, and the header is returned so callers can add more controls.
Section& titled(Report& r, const QString& title, double points, Twips l, Twips t, Twips w, Twips h, Twips height, Twips rule_from,
                Twips rule_to, Twips rule_y)
{
    Section& rh = r.add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), height);
    rh.add(label(QStringLiteral("lblReportTitle"), title, l, t, w, h, pt(points, true, QStringLiteral("Times New Roman")), Align::Center));
    rh.add(line(rule_from == 96 ? QStringLiteral("Line1") : QStringLiteral("Line4"), rule_from, rule_y, rule_to, rule_y));
    return rh;
}

// Adds the page header used by the contact and days lists: a bold caption and the bound Userid
// field on the top line, leaving the caller to add column captions below.
Section& userid_header(Report& r, Twips height)
{
    Section& ph = r.add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), height);
    ph.add(label(QStringLiteral("Label10"), QStringLiteral("Report for Userid"), 0, 0, 1695, 285, pt(10, true)));
    ph.add(field(QStringLiteral("txtSetup_Userid"), QStringLiteral("Userid"), 1920, 0, 2040, 285, {}, pt(10, true)));
    return ph;
}

// Whole days from a stored date and time to now, rounded once as "#,##0"
// shows them (half to even); blank for a blank date.
QVariant days_since(const QVariant& stored, const QDateTime& now)
{
    // Null, invalid and empty values give a blank rather than a count.
    if (stored.isNull() || !stored.isValid() || stored.toString().isEmpty())
        return {};
    // A real date-time value is used as is. A string with a space between date and time is made
    // ISO by turning the space into T.
    QDateTime then = stored.metaType().id() == QMetaType::QDateTime ? stored.toDateTime()
                                                                     : QDateTime::fromString(stored.toString().replace(u' ', u'T'), Qt::ISODate);
    // A string that is not a full ISO date-time falls back to its first ten characters, read as an
    // ISO date at midnight.
    if (!then.isValid())
        then = QDateTime(QDate::fromString(stored.toString().left(10), Qt::ISODate), QTime(0, 0));
    if (!then.isValid())
        return {};
    constexpr qint64 day = 86400;
    // sign carries the direction so rounding works on the magnitude; integer division and %
    // truncate toward zero for both signs.
    const qint64 secs = then.secsTo(now), sign = secs < 0 ? -1 : 1;
    qint64 days = secs / day;
    // twice_rest compares twice the leftover seconds with a day, which tests the fraction against
    // one half without floating point. For 1.5 days (129600 s), days is 1 and twice_rest 86400
    // equals a day; 1 is odd, so the result is 2. For 2.5 days it stays 2. For -1.5 days the
    // result is -2.
    const qint64 twice_rest = 2 * (secs % day) * sign;
    if (twice_rest > day || (twice_rest == day && days % 2 != 0))
        days += sign;
    return QVariant(days);
}

}

// Seller mode prints landscape and binds seller.Name and Email. Bidder mode keeps the default
// orientation, binds bidder.Name and Seller_email, and shifts the columns. now is captured by the
// format hook, so every row counts days to the same moment.
std::unique_ptr<Report> make_contactsummary(bool bidder, const QDateTime& now)
{
    auto r = std::make_unique<Report>();
    if (!bidder) {
        r->page.orientation = Orientation::Landscape;
        titled(*r, QStringLiteral("Contact Summary - All Incomplete Auctions (Seller Auctions)"), 18, 1632, 0, 9984, 480, 765, 0, 14895, 675);
    } else {
        titled(*r, QStringLiteral("Contact Summary - All Incomplete Auctions (Bidder Auctions)"), 18, 2016, 0, 10080, 480, 765, 0, 14895, 675);
    }
    Section& ph = userid_header(*r, 885);
    // Caption x positions for the seven right-hand columns, one set per mode; the detail positions
    // below switch on the same flag.
    const std::array<Twips, 7> heads = bidder ? std::array<Twips, 7>{5664, 6912, 9024, 10560, 11328, 12384, 13344}
                                              : std::array<Twips, 7>{5568, 6816, 8832, 10848, 11616, 12672, 13632};
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("Item #"), 300, 570, 870, 300));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("Item Title"), 1950, 570, 2985, 300));
    ph.add(label(QStringLiteral("Label3"), QStringLiteral("Price"), heads[0], 576, 768, 288, {}, Align::Right));
    ph.add(label(QStringLiteral("Label4"), QStringLiteral("Buyer Name"), heads[1], 576, 1248, 288));
    ph.add(label(QStringLiteral("Label5"), QStringLiteral("Buyer Email"), heads[2], 576, 1248, 288));
    ph.add(label(QStringLiteral("Label6"), QStringLiteral("Contact Made"), heads[3], 384, 864, 480, {}, Align::Center));
    ph.add(label(QStringLiteral("Label7"), QStringLiteral("Repsonse Received"), heads[4], 384, 1056, 480, {}, Align::Center));
    ph.add(label(QStringLiteral("Label8"), bidder ? QStringLiteral("Payment Sent") : QStringLiteral("Payment Received"), heads[5], 384, 960,
                 480, {}, Align::Center));
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Days Since Last Status Change"), heads[6], 96, 1056, 768, {}, Align::Center));

    // Grouping levels are added Contact, Response, Payment; the footers below are added in the
    // opposite order.
    for (const char* column : {"Contact", "Response", "Payment"})
        r->add_group_header(QStringLiteral("gh") + QString::fromLatin1(column), QString::fromLatin1(column), 30);
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 315);
    d.add(field(QStringLiteral("txtSeller_Item"), QStringLiteral("Item"), 0, 0, 1200, 288));
    d.add(field(QStringLiteral("txtSeller_Title"), QStringLiteral("Title"), 1245, 0, bidder ? 4419 : 4323, 288));
    const QString dollars = QStringLiteral("$###,##0.00");
    d.add(money(QStringLiteral("txtSeller_Price"), QStringLiteral("Price"), bidder ? 5664 : 5568, 0, 768, 288, dollars));
    d.add(field(QStringLiteral("Field1"), bidder ? QStringLiteral("bidder.Name") : QStringLiteral("seller.Name"), bidder ? 6528 : 6432, 0,
                1632, 288));
    d.add(field(QStringLiteral("txtSeller_Email"), bidder ? QStringLiteral("Seller_email") : QStringLiteral("Email"), bidder ? 8352 : 8160,
                0, bidder ? 2592 : 3168, 288));
    const std::array<Twips, 4> checks = bidder ? std::array<Twips, 4>{11040, 11904, 12960, 13440} : std::array<Twips, 4>{11328, 12192, 13248, 13728};
    d.add(check(QStringLiteral("chkSeller_Contact"), QStringLiteral("Contact"), checks[0], 0, 288, 288));
    d.add(check(QStringLiteral("chkSeller_Response"), QStringLiteral("Response"), checks[1], 0, 288, 288));
    d.add(check(QStringLiteral("chkSeller_Payment"), QStringLiteral("Payment"), checks[2], 0, 288, 288));
    // Unbound; the detail format hook fills it from the hidden txtStatus_date.
    d.add(field(QStringLiteral("status_change_days"), {}, checks[3], 0, 960, 288, QStringLiteral("#,##0"), {}, Align::Center));
    // Hidden, and bound only so the hook can read the row's Status_date.
    d.add(field(QStringLiteral("txtStatus_date"), QStringLiteral("Status_date"), 2400, 0, 1440, 288, {}, pt(8))).visible = false;
    d.on_format = [now](Report& rep) {
        rep.control(QStringLiteral("status_change_days")).set_value(days_since(rep.control(QStringLiteral("txtStatus_date")).value, now));
    };

    // The subtotal's Sum of Price is scoped to the ghPayment group rather than to the whole
    // report.
    Section& gf = r->add_group_footer(QStringLiteral("gfPayment"), QStringLiteral("ghPayment"), bidder ? 315 : 360);
    gf.add(label(QStringLiteral("Label11"), QStringLiteral("Sub Total"), bidder ? 4224 : 3936, 0, 1248, 288, pt(10, true)));
    // The totals carry the sign the amounts above them show.
    gf.add(summed(money(QStringLiteral("Payment_subtotal"), QStringLiteral("Price"), bidder ? 5568 : 5184, 0, bidder ? 864 : 1344, 288,
                        dollars, pt(10, true)),
                  Summary::Sum, QStringLiteral("ghPayment")));
    gf.add(line(QStringLiteral("Line5"), 96, 192, bidder ? 4032 : 3648, 192));
    gf.add(line(QStringLiteral("Line6"), bidder ? 6624 : 6912, 192, bidder ? 14400 : 14592, 192));
    // The Response and Contact footers are 30 twips high with no controls; they only close their
    // groups.
    r->add_group_footer(QStringLiteral("gfResponse"), QStringLiteral("ghResponse"), 30);
    r->add_group_footer(QStringLiteral("gfContact"), QStringLiteral("ghContact"), 30);
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    // The grand total is a Sum with no group, so it runs over every row of the report.
    Section& rf = r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 330);
    rf.add(label(QStringLiteral("Label12"), QStringLiteral("Grand Total for Report"), bidder ? 2880 : 2688, 0, 2400, 288, pt(10, true)));
    rf.add(summed(money(QStringLiteral("Grandtotal"), QStringLiteral("Price"), bidder ? 5376 : 5184, 0, bidder ? 1056 : 1440, 192,
                        dollars, pt(10, true))));
    return r;
}

// All three kinds share the title area, the captions and the days column. DaysEnded adds
// completion and reserve check boxes. The feedback kinds add an id and a name; the bidder kind
// binds Seller_id and bidder.Name.
std::unique_ptr<Report> make_days_list(DaysList kind, const QDateTime& now)
{
    auto r = std::make_unique<Report>();
    const bool days = kind == DaysList::DaysEnded;
    titled(*r, days ? QStringLiteral("Number of Days Since Auction Ended") : QStringLiteral("Feedback Not Sent"), 18, 4155, 0, 6240, 480, 765, 0,
           12960, 675);
    Section& ph = userid_header(*r, 885);
    ph.add(field(QStringLiteral("date"), {}, 5856, 0, 3648, 288));
    // The header shows now's date in the report locale's long form, the same moment the day counts
    // use.
    ph.on_format = [now](Report& rep) { rep.control(QStringLiteral("date")).set_text(rep.locale.toString(now.date(), QLocale::LongFormat)); };
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("Item #"), 300, 570, 870, 300));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("Item Title"), 1950, 570, 2985, 300));
    ph.add(label(QStringLiteral("Label4"), days ? QStringLiteral("Buyer ID") : QStringLiteral("ID"), 6336, 576, 1248, 288));
    if (days) {
        ph.add(label(QStringLiteral("Label11"), QStringLiteral("Completed"), 8928, 576, 1056, 288));
        ph.add(label(QStringLiteral("Label12"), QStringLiteral("Reserve Met"), 10080, 576, 1344, 288));
    } else {
        ph.add(label(QStringLiteral("Label11"), QStringLiteral("Name"), 9408, 576, 1728, 288));
    }
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Days Since Auction Ended"), 11616, 96, 1056, 768, {}, Align::Center));

    // Rows are grouped by Title under a header of zero height, and the footer below is hidden, so
    // the grouping adds no visible space.
    r->add_group_header(QStringLiteral("ghtitle"), QStringLiteral("Title"), 0);
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), days ? 285 : 288);
    d.add(field(QStringLiteral("txtSeller_Item"), QStringLiteral("Item"), 0, 0, 1200, 288));
    // Short of the id's column, so a saved table keeps the two apart.
    d.add(field(QStringLiteral("txtSeller_Title"), QStringLiteral("Title"), 1245, 0, 4980, 288));
    switch (kind) {
    case DaysList::DaysEnded:
        d.add(field(QStringLiteral("Field1"), QStringLiteral("Id"), 6336, 0, 2592, 288));
        d.add(check(QStringLiteral("CheckBox1"), QStringLiteral("Completed"), 9210, 0, 195, 195));
        d.add(check(QStringLiteral("CheckBox2"), QStringLiteral("Reserve_met"), 10470, 0, 180, 195));
        break;
    case DaysList::Feedback:
        d.add(field(QStringLiteral("Field1"), QStringLiteral("Id"), 6336, 0, 2880, 288));
        d.add(field(QStringLiteral("Field2"), QStringLiteral("seller.Name"), 9312, 0, 2304, 288));
        break;
    case DaysList::FeedbackBidder:
        d.add(field(QStringLiteral("txtSeller_id"), QStringLiteral("Seller_id"), 6240, 0, 2880, 288));
        d.add(field(QStringLiteral("Field1"), QStringLiteral("bidder.Name"), 9312, 0, 2304, 288));
        break;
    }
    // Unbound, like status_change_days; the hook below fills it from the hidden End field.
    d.add(field(QStringLiteral("days_ended"), {}, 11715, 0, 960, 195, QStringLiteral("#,##0"), {}, Align::Center));
    d.add(field(QStringLiteral("txtEnded"), QStringLiteral("End"), 2400, 0, 1440, 288, {}, pt(8))).visible = false;
    d.on_format = [now](Report& rep) {
        rep.control(QStringLiteral("days_ended")).set_value(days_since(rep.control(QStringLiteral("txtEnded")).value, now));
    };
    r->add_group_footer(QStringLiteral("gftitle"), QStringLiteral("ghtitle"), 330).visible = false;
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 330);
    return r;
}

// The summary form keeps the header and footer totals but hides the detail rows. It also drops the
// Item, Title, Start and End captions and date columns, and shifts the money columns left.
std::unique_ptr<Report> make_purchases(bool summary)
{
    auto r = std::make_unique<Report>();
    r->page.orientation = Orientation::Landscape;
    // running is captured by value and dereferenced in each of the three hooks below, so all of
    // them read and write one shared total.
    auto running = r->hook_state<Money>();
    if (summary)
        titled(*r, QStringLiteral("Purchase Summary Report for Period"), 20, 1680, 0, 6810, 570, 705, 96, 14880, 672);
    else
        titled(*r, QStringLiteral("Purchase Report for Period"), 20, 5325, 0, 5043, 576, 705, 96, 14880, 672);

    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1155);
    ph.add(label(QStringLiteral("lblSeller_username"), QStringLiteral("Report for Userid:"), 96, 0, 2016, 288, pt(10, true)));
    ph.add(field(QStringLiteral("txtSeller_username"), QStringLiteral("username"), 2208, 0, 1632, 288, {}, pt(10)));
    const Twips shift = summary ? 96 : 0;
    ph.add(label(QStringLiteral("Label14"), QStringLiteral("Between"), 5184 + shift, 0, 864, 288));
    ph.add(field(QStringLiteral("date1"), {}, 6240 + shift, 0, 1248, 288, {}, pt(10, true)));
    ph.add(label(QStringLiteral("Label15"), QStringLiteral("and"), 7680 + shift, 0, 480, 288));
    ph.add(field(QStringLiteral("date2"), {}, 8448 + shift, 0, 1248, 288, {}, pt(10, true)));
    const Font b9 = pt(9, true), f9 = pt(9);
    const Align right = Align::Right;
    if (!summary) {
        ph.add(label(QStringLiteral("Label1"), QStringLiteral("Item"), 0, 768, 672, 288, b9));
        ph.add(label(QStringLiteral("Label2"), QStringLiteral("Title"), 1440, 768, 672, 288, b9));
        ph.add(label(QStringLiteral("Label3"), QStringLiteral("Start"), 6816, 768, 672, 288, b9));
        ph.add(label(QStringLiteral("Label4"), QStringLiteral("End"), 7872, 768, 672, 288, b9));
    }
    ph.add(label(QStringLiteral("Label6"), QStringLiteral("Shipping Cost"), summary ? 6048 : 9150, summary ? 576 : 570, 960, 480, b9, right));
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Final Price"), summary ? 7680 : 10752, 576, 576, 480, b9, right));
    ph.add(label(QStringLiteral("Label10"), QStringLiteral("Price + Shipping"), summary ? 8640 : 11712, 480, 960, 576, b9, right));
    // format_period fills date1 and date2 from the query's period parameters, and
    // txtSeller_username from the account.
    ph.on_format = &format_period;

    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), summary ? 300 : 315);
    // The footer sums bind the same Item, Ship_cost and Price columns that the detail shows.
    d.visible = !summary;
    d.add(field(QStringLiteral("txtSeller_Item"), QStringLiteral("Item"), 0, 0, 1440, 288, {}, f9));
    if (!summary) {
        d.add(field(QStringLiteral("txtSeller_Title"), QStringLiteral("Title"), 1440, 0, 5280, 288, {}, f9));
        d.add(field(QStringLiteral("txtSeller_Start"), QStringLiteral("Start"), 6816, 0, 1056, 288, QStringLiteral("d-mmm-yy"), f9, right)).date = true;
        d.add(field(QStringLiteral("txtSeller_End"), QStringLiteral("End"), 7968, 0, 1056, 288, QStringLiteral("d-mmm-yy"), f9, right)).date = true;
    }
    d.add(money(QStringLiteral("txtSeller_Ship_cost"), QStringLiteral("Ship_cost"), summary ? 6144 : 9216, 0, summary ? 864 : 900, 288,
                QStringLiteral("$###,##0.00"), f9));
    d.add(money(QStringLiteral("txtPrice"), QStringLiteral("Price"), summary ? 7392 : 10464, 0, 864, 288, QStringLiteral("currency"), f9));
    d.add(money(QStringLiteral("price_shipping"), {}, summary ? 8736 : 11808, 0, 864, 288, QStringLiteral("currency"), f9));
    d.on_format = [running](Report& rep) {
        Control& ship = rep.control(QStringLiteral("txtSeller_Ship_cost"));
        const auto s = as_money(ship.value);
        const auto p = as_money(rep.control(QStringLiteral("txtPrice")).value);
        std::optional<Money> sum;
        // A row with either amount blank gets a blank total and adds nothing to running. For
        // example, ship 4.00 and price 20.00 show 24.00 and raise running by 24.00.
        if (s && p && !ship.value.isNull() && !rep.control(QStringLiteral("txtPrice")).value.isNull())
            sum = *s + *p;
        rep.control(QStringLiteral("price_shipping")).set_value(maybe_money(sum));
        if (sum)
            *running = *running + *sum;
        // Colours the shipping cost red when it is 0, as the RED note in the footer explains; a
        // blank stays black.
        mark_zero(ship);
    };

    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    Section& rf = r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), summary ? 1230 : 1215);
    // A Count of Item over the whole report; set_average divides by it.
    rf.add(summed(field(QStringLiteral("items_sold"), QStringLiteral("Item"), 96, 96, 768, 288, {}, pt(10, true)), Summary::Count));
    rf.add(label(QStringLiteral("Label16"), QStringLiteral("Items Purchased"), 960, 96, 1824, 288, pt(10, true)));
    rf.add(label(QStringLiteral("Label12"), summary ? QStringLiteral("Purchase Grand Totals") : QStringLiteral("Totals"), summary ? 3072 : 7200, 96,
                 summary ? 2400 : 768, 288, pt(10, true)));
    rf.add(summed(money(QStringLiteral("shipping_total"), QStringLiteral("Ship_cost"), summary ? 6048 : 9120, 96, 960, 288, QStringLiteral("currency"), b9)));
    rf.add(summed(money(QStringLiteral("price_total"), QStringLiteral("Price"), summary ? 7296 : 10368, 96, 960, 288, QStringLiteral("currency"), b9)));
    // Unbound, because no single column holds this sum; the footer hook fills it with running, the
    // sum of the per-row totals.
    rf.add(money(QStringLiteral("total_price_shipping"), {}, summary ? 8640 : 11712, 96, 960, 288, QStringLiteral("currency"), b9));
    if (!summary)
        rf.add(label(QStringLiteral("Label13"), QStringLiteral("Values in RED indicate that you may not have entered a value for this field."), 96,
                     384, 7008, 288));
    rf.add(label(QStringLiteral("Label17"), QStringLiteral("Average Price"), summary ? 5568 : 8640, 672, 1632, 288, b9));
    rf.add(money(QStringLiteral("average_price"), {}, summary ? 7296 : 10368, 672, 960, 288, QStringLiteral("currency"), b9));
    // The average is price_total over items_sold, with shipping left out, and it reads N/A when no
    // items were counted. For example, 60.00 over 3 items shows 20.00.
    rf.on_format = [running](Report& rep) {
        rep.control(QStringLiteral("total_price_shipping")).set_value(money_value(*running));
        set_average(rep.control(QStringLiteral("average_price")), rep.control(QStringLiteral("price_total")),
                    rep.control(QStringLiteral("items_sold")));
    };
    // Resets the total at the start of each run, so printing the same report twice does not double
    // it.
    r->on_report_start = [running](Report&) { *running = Money(); };
    return r;
}

}
