/*
 * Builds the two top-100 profit layouts. Both are landscape, capped at top_rows rows and grouped
 * on Title with a running rank in the group header. make_profit100 lists each sale under its
 * ranked title, computes fees, cost+shipping, price+shipping and profit with profit_figures, and
 * adds them to a GroupTotals object; the group footer prints that object and then clears it.
 * make_profit100combined takes rows already summed per title through ProfitInputs::of_title and
 * prints one line per title with no running totals. The shared helpers add the title header, the
 * ranked group header and the empty rank and title columns used by saved tables.
 */
#include "reports/layouts/top100_layouts.h"

#include "reports/layouts/layout_kit.h"
#include "reports/layouts/profit_figures.h"

namespace gavelry::reports {

using namespace report;
using namespace kit;
using core::Money;

namespace {

// Both layouts take this as their max_rows.
constexpr qint64 top_rows = 100;

// The title and the rule above the page header of both layouts.
void title_header(Report& r)
{
    // The 705-twip height fits the 576-high title and the rule drawn at 672.
    Section& rh = r.add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 705);
    rh.add(label(QStringLiteral("lblReportTitle"), QStringLiteral("Profit Report Top 100 Sales"), 5325, 0, 5235, 576,
                 pt(20, true, QStringLiteral("Times New Roman")), Align::Center));
    rh.add(line(QStringLiteral("Line1"), 96, 672, 14880, 672));
}

// The rank counts groups, so consecutive sales of one title share it.
Section& ranked_group(Report& r, Twips height, Twips rank_left, Twips rank_width, Twips title_left, const Font& font)
{
    // The rank counter lives in the report's hook state and starts at 0. The header hook
    // increments it before printing, so the first group shows 1; with titles A, A, B in that
    // order, the headers show 1 for A and 2 for B.
    auto rank = r.hook_state<qint64>(0);
    Section& gh = r.add_group_header(QStringLiteral("GroupHeader1"), QStringLiteral("Title"), height);
    gh.keep_with_first_detail = true;
    // The rank field is 192 high when it sits at the left edge, as in profit100, and 288
    // otherwise, as in profit100combined, where it starts at 96.
    gh.add(field(QStringLiteral("lineitem_txt"), {}, rank_left, 0, rank_width, rank_left == 0 ? 192 : 288, {}, font));
    gh.add(field(QStringLiteral("txtTitle"), QStringLiteral("Title"), title_left, 0, 4416, 288, {}, font)).table_cell = TableCell::WhereItStarts;
    gh.on_format = [rank](Report& rep) { rep.control(QStringLiteral("lineitem_txt")).set_value(++*rank); };
    return gh;
}

// Empty detail fields under the rank and title headings: a saved table
// gives each heading a column of its own, though the group header prints them.
void rank_and_title_columns(Section& detail, Twips rank_left, Twips rank_width, Twips title_left, Twips title_width)
{
    // When title_width is 0, as in the combined layout, only the rank column is added.
    detail.add(field(QStringLiteral("rank_column"), {}, rank_left, 0, rank_width, 288));
    if (title_width > 0)
        detail.add(field(QStringLiteral("title_column"), {}, title_left, 0, title_width, 288));
}

// Per-group sums that the detail hook adds up and the group footer prints and then clears. items
// counts rows that are not kept_for_fees.
struct GroupTotals {
    Money fees, cost, price_shipping, profit;
    qint64 items = 0;
};

}

// Each title group lists its sales with running per-group totals. GroupTotals is shared by the
// detail and group footer hooks, and is cleared at report start and after every group footer.
std::unique_ptr<Report> make_profit100()
{
    auto r = std::make_unique<Report>();
    r->page.orientation = Orientation::Landscape;
    r->max_rows = top_rows;
    auto totals = r->hook_state<GroupTotals>();
    const Font b8 = pt(8, true), f8 = pt(8);
    const Align right = Align::Right, centre = Align::Center;
    title_header(*r);

    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1650);
    ph.add(label(QStringLiteral("lblSeller_username"), QStringLiteral("Report for Userid:"), 96, 0, 2016, 288, pt(10, true)));
    ph.add(field(QStringLiteral("txtSeller_username"), QStringLiteral("username"), 2208, 0, 1632, 288, {}, pt(10)));
    open_box(ph, QStringLiteral("Costs"), 5664, 576, 11424, 1632);
    open_box(ph, QStringLiteral("Buyer"), 11520, 576, 13728, 1632);
    ph.add(label(QStringLiteral("Label23"), QStringLiteral("Cost of Purchases"), 7008, 192, 2592, 192, pt(10, true), centre));
    ph.add(label(QStringLiteral("Label24"), QStringLiteral("Buyer Costs"), 11328, 192, 2592, 288, pt(10, true), centre));
    ph.add(label(QStringLiteral("Label7"), QStringLiteral("Cost + Shipping + Insurance + Fees +Tax"), 10368, 768, 960, 768, b8)).back_color = Qt::white;
    ph.add(label(QStringLiteral("Label10"), QStringLiteral("Final Price + Shipping + Insurance + Tax"), 12576, 768, 1056, 768, b8, right)).back_color = Qt::white;
    ph.add(label(QStringLiteral("Label5"), QStringLiteral("Cost Price"), 5856, 1056, 672, 480, b8, right));
    ph.add(label(QStringLiteral("Label6"), QStringLiteral("Shipping Cost"), 6528, 1056, 960, 480, b8, right));
    ph.add(label(QStringLiteral("Label19"), QStringLiteral("Insurance Cost"), 7488, 1056, 960, 384, b8, right));
    ph.add(label(QStringLiteral("Label22"), QStringLiteral("Other Costs"), 8448, 1056, 576, 480, b8, right));
    ph.add(label(QStringLiteral("Label21"), QStringLiteral("Rank"), 0, 1248, 672, 288, b8));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("Title"), 864, 1248, 672, 288, b8));
    ph.add(label(QStringLiteral("Label18"), QStringLiteral("Buyer Name"), 1824, 1248, 1344, 288, b8));
    ph.add(label(QStringLiteral("Label17"), QStringLiteral("Item#"), 4416, 1248, 768, 288, b8));
    ph.add(label(QStringLiteral("Label8"), QStringLiteral("Fees"), 9120, 1248, 576, 288, b8, right));
    ph.add(label(QStringLiteral("Label20"), QStringLiteral("Tax"), 9792, 1248, 480, 288, b8, right));
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Final Price"), 11520, 1344, 960, 192, b8, right)).back_color = Qt::white;
    ph.add(label(QStringLiteral("Label11"), QStringLiteral("Profit"), 13728, 1344, 672, 192, b8, right)).back_color = Qt::white;

    // The rank sits at 0 and is 576 wide, and the title starts at 576, both in 8 point. The rank
    // field is therefore 192 high.
    ranked_group(*r, 315, 0, 576, 576, f8);

    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 300);
    d.add(field(QStringLiteral("txtname"), QStringLiteral("Name"), 1824, 0, 2496, 288, {}, f8));
    d.add(field(QStringLiteral("txtItem"), QStringLiteral("Item"), 4416, 0, 1152, 288, {}, f8));
    d.add(money(QStringLiteral("txtSeller_Cost"), QStringLiteral("Cost"), 5664, 0, 864, 288, QStringLiteral("currency"), f8));
    d.add(money(QStringLiteral("txtSeller_Ship_cost"), QStringLiteral("actual_ship_cost"), 6720, 0, 864, 288, QStringLiteral("currency"), f8));
    d.add(money(QStringLiteral("txtinsure_cost"), QStringLiteral("actual_insure_cost"), 7776, 0, 672, 288, QStringLiteral("currency"), f8));
    d.add(money(QStringLiteral("other"), QStringLiteral("actual_other_cost"), 8544, 0, 576, 288, QStringLiteral("currency"), f8));
    d.add(money(QStringLiteral("txttotalfees"), {}, 9120, 0, 672, 288, QStringLiteral("currency"), f8));
    d.add(money(QStringLiteral("txt_tax"), QStringLiteral("actual_total_tax"), 9792, 0, 672, 288, QStringLiteral("currency"), f8));
    d.add(money(QStringLiteral("cost_shipping_fees"), {}, 10464, 0, 864, 288, QStringLiteral("currency"), f8)).back_color = grey;
    d.add(money(QStringLiteral("txtPrice"), QStringLiteral("Price"), 11520, 0, 960, 288, QStringLiteral("currency"), f8)).back_color = Qt::white;
    d.add(money(QStringLiteral("price_shipping"), {}, 12576, 0, 864, 288, QStringLiteral("currency"), f8)).back_color = grey;
    d.add(money(QStringLiteral("profit"), {}, 13536, 0, 864, 288, QStringLiteral("currency"), f8)).back_color = grey;
    // Hidden controls bound to the buyer's tax, shipping and insurance. profit_figures reads these
    // amounts from the row itself, not from these controls.
    d.add(money(QStringLiteral("txttotal_tax"), QStringLiteral("total_tax"), 8256, 1440, 864, 288, {})).visible = false;
    d.add(money(QStringLiteral("txtShip_cost"), QStringLiteral("Ship_cost"), 9216, 1440, 960, 288, {})).visible = false;
    d.add(money(QStringLiteral("Insure_costtxt"), QStringLiteral("Insure_cost"), 10272, 1440, 1248, 288, {})).visible = false;
    // Here every fee uses the txtSeller_ prefix, unlike the three lower-case names in the sales
    // listing.
    for (const QString& fee : fee_fields())
        d.add(money(QStringLiteral("txtSeller_") + fee, fee, 0, 0, 0, 0, QStringLiteral("$###,##0.00"))).visible = false;
    // Adds the rank column from 0 (576 wide) and the title column from 600 (1200 wide).
    rank_and_title_columns(d, 0, 576, 600, 1200);
    // Missing derived figures print blank on the row but count as 0 in the group sums. For
    // example, a blank profit prints empty and adds 0 to total_profit, while the fee total always
    // prints and always adds.
    d.on_format = [totals](Report& rep) {
        const ProfitFigures f = profit_figures(ProfitInputs::of_sale(rep.row()));
        rep.control(QStringLiteral("txttotalfees")).set_value(money_value(f.fee_total));
        rep.control(QStringLiteral("cost_shipping_fees")).set_value(maybe_money(f.cost_shipping));
        rep.control(QStringLiteral("price_shipping")).set_value(maybe_money(f.price_shipping));
        rep.control(QStringLiteral("profit")).set_value(maybe_money(f.profit));
        totals->fees = totals->fees + f.fee_total;
        totals->cost = totals->cost + f.cost_shipping.value_or(Money());
        totals->price_shipping = totals->price_shipping + f.price_shipping.value_or(Money());
        totals->profit = totals->profit + f.profit.value_or(Money());
        if (!kept_for_fees(rep.row()))
            ++totals->items;
        // Only the cost and the actual shipping cost are passed to mark_zero in this layout.
        mark_zero(rep.control(QStringLiteral("txtSeller_Cost")));
        mark_zero(rep.control(QStringLiteral("txtSeller_Ship_cost")));
    };

    // Footer of the title group. Bound totals sum over the group opened by GroupHeader1, and the
    // controls without a binding take their values from GroupTotals.
    Section& gf = r->add_group_footer(QStringLiteral("GroupFooter1"), QStringLiteral("GroupHeader1"), 330);
    const QString group = QStringLiteral("GroupHeader1");
    gf.add(field(QStringLiteral("items_sold"), {}, 960, 0, 768, 288, {}, b8));
    gf.add(label(QStringLiteral("Label16"), QStringLiteral("Items Sold"), 1632, 0, 1344, 288, b8));
    gf.add(label(QStringLiteral("Label12"), QStringLiteral("Totals"), 4800, 0, 768, 288, b8));
    // With a binding, summed rebuilds the control as a Sum over the group; without one, the
    // control stays empty for the hook to fill. The lambda captures by reference and is only
    // called below, while gf, b8 and group are still in scope.
    auto total = [&gf, &b8, &group](const QString& name, const QString& binding, Twips l, Twips w) -> Control& {
        Control c = money(name, binding, l, 0, w, 288, QStringLiteral("currency"), b8);
        if (!binding.isEmpty())
            c = summed(c, Summary::Sum, group);
        return gf.add(std::move(c));
    };
    total(QStringLiteral("cost_total"), QStringLiteral("Cost"), 5568, 960);
    total(QStringLiteral("shipping_total"), QStringLiteral("actual_ship_cost"), 6624, 960);
    total(QStringLiteral("Insurance"), QStringLiteral("actual_insure_cost"), 7776, 672);
    total(QStringLiteral("othertotal"), QStringLiteral("actual_other_cost"), 8448, 672);
    total(QStringLiteral("fees_total"), {}, 9120, 672);
    total(QStringLiteral("tax_total"), QStringLiteral("actual_total_tax"), 9792, 672);
    total(QStringLiteral("fees_total_all"), {}, 10464, 864).back_color = grey;
    total(QStringLiteral("price_total"), QStringLiteral("Price"), 11520, 960).back_color = Qt::white;
    total(QStringLiteral("total_price_shipping"), {}, 12576, 864).back_color = grey;
    total(QStringLiteral("total_profit"), {}, 13536, 864).back_color = grey;
    // Writes the group's sums and then clears them, so each title's footer covers only its own
    // sales. For example, profits of 4.00 and 2.50 under one title print 6.50 there, and the next
    // title starts again from 0.
    gf.on_format = [totals](Report& rep) {
        rep.control(QStringLiteral("items_sold")).set_value(totals->items);
        rep.control(QStringLiteral("fees_total")).set_value(money_value(totals->fees));
        rep.control(QStringLiteral("fees_total_all")).set_value(money_value(totals->cost));
        rep.control(QStringLiteral("total_price_shipping")).set_value(money_value(totals->price_shipping));
        rep.control(QStringLiteral("total_profit")).set_value(money_value(totals->profit));
        *totals = GroupTotals();
    };

    Section& pf = r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 300);
    pf.add(label(QStringLiteral("Label13"), QStringLiteral("Values in RED indicate that you may not have entered a value for this field."), 0, 0,
                 7008, 288));
    // An empty report footer, so there are no grand totals across titles.
    r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 675);
    // Clears the totals when a run starts, so a new run does not start from the previous run's
    // sums.
    r->on_report_start = [totals](Report&) { *totals = GroupTotals(); };
    return r;
}

// Each row is one title's summed sales, so no totals are kept in hook state: the row already
// carries the sums.
std::unique_ptr<Report> make_profit100combined()
{
    auto r = std::make_unique<Report>();
    r->page.orientation = Orientation::Landscape;
    r->max_rows = top_rows;
    const Font b8 = pt(8, true), f8 = pt(8);
    const Align right = Align::Right, centre = Align::Center;
    title_header(*r);

    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1860);
    ph.add(label(QStringLiteral("lblSeller_username"), QStringLiteral("Report for Userid:"), 96, 0, 2016, 288, pt(9, true)));
    ph.add(field(QStringLiteral("txtSeller_username"), QStringLiteral("username"), 2208, 0, 1632, 288, {}, pt(9)));
    open_box(ph, QStringLiteral("Costs"), 5376, 960, 11232, 1824);
    open_box(ph, QStringLiteral("Buyer"), 11328, 960, 13440, 1824);
    ph.add(label(QStringLiteral("Label24"), QStringLiteral("Cost of Purchases"), 7392, 576, 2112, 192, pt(10, true), centre));
    ph.add(label(QStringLiteral("Label25"), QStringLiteral("Buyer Costs"), 11616, 576, 1536, 288, pt(10, true), centre));
    // Clear of the box's right line by as much as the buyer's heading is,
    // and wide enough for "Insurance +" so that it keeps to four lines.
    ph.add(label(QStringLiteral("Label7"), QStringLiteral("Cost + Shipping + Insurance + Fees +Tax"), 10176, 1056, 960, 768, b8, right)).back_color = Qt::white;
    ph.add(label(QStringLiteral("Label21"), QStringLiteral("Final Price + Shipping + Insurance + Tax"), 12288, 1056, 1056, 768, b8, right)).back_color = Qt::white;
    ph.add(label(QStringLiteral("Label5"), QStringLiteral("Cost Price"), 5472, 1344, 672, 480, b8, right));
    ph.add(label(QStringLiteral("Label6"), QStringLiteral("Shipping Cost"), 6048, 1344, 960, 480, b8, right));
    ph.add(label(QStringLiteral("Label19"), QStringLiteral("Insurance Cost"), 7104, 1440, 960, 384, b8, right));
    ph.add(label(QStringLiteral("Label23"), QStringLiteral("Other Cost"), 8064, 1440, 768, 384, b8, right));
    ph.add(label(QStringLiteral("Label22"), QStringLiteral("Rank"), 0, 1536, 672, 288, pt(9, true)));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("Title"), 960, 1536, 672, 288, pt(9, true)));
    ph.add(label(QStringLiteral("Label8"), QStringLiteral("Fees"), 9024, 1536, 576, 288, b8, right));
    ph.add(label(QStringLiteral("Label20"), QStringLiteral("Tax"), 9696, 1536, 480, 288, b8, right));
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Final Price"), 11328, 1536, 960, 288, b8, right)).back_color = light_grey;
    ph.add(label(QStringLiteral("Label11"), QStringLiteral("Profit"), 13536, 1536, 672, 288, b8, right));

    // The rank sits at 96 and is 480 wide, which makes its field 288 high. The title starts at
    // 864, and both are in 9 point.
    ranked_group(*r, 360, 96, 480, 864, pt(9));

    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 330);
    // items_sold has no binding. The hook fills it each row from the title's count_of_seller
    // field.
    d.add(field(QStringLiteral("items_sold"), {}, 768, 0, 768, 288, {}, pt(9, true)));
    d.add(label(QStringLiteral("Label16"), QStringLiteral("Items Sold"), 1536, 0, 1344, 288, pt(9, true))).table_cell = TableCell::BesideItsValue;
    const QString currency = QStringLiteral("currency");
    d.add(money(QStringLiteral("txtSeller_Cost"), {}, 5184, 0, 864, 288, currency, f8));
    d.add(money(QStringLiteral("txtSeller_Ship_cost"), {}, 6144, 0, 864, 288, currency, f8));
    d.add(money(QStringLiteral("Insurance"), {}, 7392, 0, 672, 288, currency, f8));
    d.add(money(QStringLiteral("other"), {}, 8160, 0, 576, 288, currency, f8));
    d.add(money(QStringLiteral("txttotalfees"), {}, 8736, 0, 864, 288, currency, f8));
    d.add(money(QStringLiteral("txttax_total"), {}, 9600, 0, 672, 288, currency, f8));
    d.add(money(QStringLiteral("cost_shipping_fees"), {}, 10368, 0, 864, 288, QStringLiteral("currency"), f8)).back_color = grey;
    d.add(money(QStringLiteral("txtPrice"), {}, 11328, 0, 960, 288, currency, f8)).back_color = light_grey;
    // title_width is 0, so only an empty rank column is added; the group header's title stands in
    // for the title column.
    rank_and_title_columns(d, 0, 672, 0, 0);
    d.add(money(QStringLiteral("price_shipping"), {}, 12384, 0, 864, 288, QStringLiteral("currency"), f8)).back_color = grey;
    d.add(money(QStringLiteral("profit"), {}, 13344, 0, 864, 288, QStringLiteral("currency"), f8)).back_color = grey;
    // Every money control in this detail has no binding, and this hook fills them from the summed
    // inputs and the derived figures. A Null sum prints blank, while the fee total always prints,
    // because missing fees count as 0.
    d.on_format = [](Report& rep) {
        const ProfitInputs in = ProfitInputs::of_title(rep.row());
        const ProfitFigures f = profit_figures(in);
        // Pointers into in, which lives for the whole hook and so outlives the loop below.
        const std::pair<const char*, const std::optional<Money>*> sums[] = {
            {"txtPrice", &in.price}, {"txtSeller_Cost", &in.cost}, {"Insurance", &in.insure},
            {"other", &in.other},    {"txttax_total", &in.tax},    {"txtSeller_Ship_cost", &in.ship}};
        for (const auto& [name, sum] : sums)
            rep.control(QString::fromLatin1(name)).set_value(maybe_money(*sum));
        rep.control(QStringLiteral("items_sold")).set_value(rep.row().value(QStringLiteral("count_of_seller")));
        rep.control(QStringLiteral("txttotalfees")).set_value(money_value(f.fee_total));
        rep.control(QStringLiteral("cost_shipping_fees")).set_value(maybe_money(f.cost_shipping));
        rep.control(QStringLiteral("price_shipping")).set_value(maybe_money(f.price_shipping));
        rep.control(QStringLiteral("profit")).set_value(maybe_money(f.profit));
    };
    // A zero-height group footer with no controls. It only closes GroupHeader1.
    r->add_group_footer(QStringLiteral("GroupFooter1"), QStringLiteral("GroupHeader1"), 0);
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 45);
    r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 630);
    return r;
}

}
