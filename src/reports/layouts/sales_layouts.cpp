/*
 * Builds two report layouts over seller sale rows: a landscape listing for a period, with each
 * sale's costs, fees, buyer amounts and profit plus grand totals, and a tall per-auction detail
 * block. Both layouts pass each detail row to ProfitInputs::of_sale and profit_figures. The
 * detail's on_format hook then writes the derived figures into controls that have no binding of
 * their own. The listing keeps a RunningTotals object shared through hook_state: the detail hook
 * adds to it row by row, the report footer hook reads it, and on_report_start clears it, so the
 * footer shows only the rows of the current run. All positions and sizes are in twips, where 1440
 * make an inch.
 */
#include "reports/layouts/sales_layouts.h"

#include "platform/report/value_format.h"
#include "reports/layouts/layout_kit.h"
#include "reports/layouts/profit_figures.h"

namespace gavelry::reports {

using namespace report;
using namespace kit;
using core::Money;

namespace {

// Sums that the listing's detail hook builds up for the report footer. fees takes every row's fee
// total, while cost (cost+shipping+fees) and profit take only rows where those figures are not
// blank. items counts rows that are not kept_for_fees.
struct RunningTotals {
    Money fees, cost, profit;
    qint64 items = 0;
};

}

// Sections are added from header to footer, and each Section& is used only while its controls are
// added. The detail and footer hooks capture only the shared totals handle, so none of the locals
// here has to outlive this function.
std::unique_ptr<Report> make_sale2datesfull()
{
    auto r = std::make_unique<Report>();
    r->page.orientation = Orientation::Landscape;
    // There is one RunningTotals per Report, and both hooks reach it through this handle. It is
    // cleared by on_report_start, which is set at the end of this function.
    auto totals = r->hook_state<RunningTotals>();
    const Font b8 = pt(8, true), f8 = pt(8);
    const Align right = Align::Right, centre = Align::Center;
    const QColor white = Qt::white;

    // The 705-twip height fits the 576-high title at the top and the rule drawn at 672 just under
    // it.
    Section& rh = r->add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 705);
    rh.add(label(QStringLiteral("lblReportTitle"), QStringLiteral("Sales Report for Period"), 4320, 0, 7200, 576,
                 pt(20, true, QStringLiteral("Times New Roman")), centre));
    rh.add(line(QStringLiteral("Line1"), 96, 672, 14880, 672));

    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 1575);
    ph.add(label(QStringLiteral("lblSeller_username"), QStringLiteral("Report for Userid:"), 96, 0, 2016, 288, pt(10, true)));
    ph.add(field(QStringLiteral("txtSeller_username"), QStringLiteral("username"), 2208, 0, 1632, 288, {}, pt(10)));
    ph.add(label(QStringLiteral("Label14"), QStringLiteral("Between"), 5184, 0, 864, 288));
    // date1 and date2 have no binding, so they show only what the page header's on_format hook,
    // format_period, puts into them.
    ph.add(field(QStringLiteral("date1"), {}, 6240, 0, 1248, 288, {}, pt(10, true)));
    ph.add(label(QStringLiteral("Label15"), QStringLiteral("and"), 7680, 0, 480, 288));
    ph.add(field(QStringLiteral("date2"), {}, 8448, 0, 1248, 288, {}, pt(10, true)));
    open_box(ph, QStringLiteral("Costs"), 5154, 768, 11202, 1536);
    open_box(ph, QStringLiteral("Buyer"), 11325, 765, 14065, 1536);
    ph.add(label(QStringLiteral("Label19"), QStringLiteral("Cost of Purchases"), 7428, 384, 1824, 288, pt(10, true)));
    ph.add(label(QStringLiteral("Label24"), QStringLiteral("Buyer Costs"), 11826, 384, 1632, 288, pt(10, true), centre));
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("Item"), 0, 1152, 672, 288, b8));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("Title"), 1248, 1152, 672, 288, b8));
    ph.add(label(QStringLiteral("Label4"), QStringLiteral("End"), 4482, 1152, 672, 288, b8));
    ph.add(label(QStringLiteral("Label5"), QStringLiteral("Cost Price"), 5220, 960, 570, 480, b8, right));
    ph.add(label(QStringLiteral("Label6"), QStringLiteral("Shipping"), 5916, 1152, 828, 288, b8, right));
    ph.add(label(QStringLiteral("Label18"), QStringLiteral("Insure."), 6855, 1155, 765, 285, b8, right));
    ph.add(label(QStringLiteral("Label20"), QStringLiteral("Other Costs"), 7926, 960, 642, 480, b8, right));
    ph.add(label(QStringLiteral("Label8"), QStringLiteral("Fees"), 8745, 1155, 480, 285, b8, right));
    ph.add(label(QStringLiteral("Label17"), QStringLiteral("Tax"), 9510, 1152, 480, 288, b8, right));
    ph.add(label(QStringLiteral("Label7"), QStringLiteral("Sub Total"), 10260, 1155, 870, 285, b8, centre));
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Final Price"), 11373, 960, 576, 480, pt(9, true), right));
    ph.add(label(QStringLiteral("Label21"), QStringLiteral("Shipping"), 11990, 1152, 700, 288, b8, right));
    ph.add(label(QStringLiteral("Label22"), QStringLiteral("Insure."), 12700, 1152, 700, 288, b8, right));
    // Short of the box's right edge, which would touch its last letter.
    ph.add(label(QStringLiteral("Label23"), QStringLiteral("Tax"), 13410, 1152, 590, 288, b8, right));
    ph.add(label(QStringLiteral("Label11"), QStringLiteral("Profit"), 14070, 1167, 810, 288, pt(9, true), right));
    ph.on_format = &format_period;

    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 315);
    d.add(field(QStringLiteral("txtSeller_Item"), QStringLiteral("Item"), 0, 0, 1040, 288, {}, f8));
    // The end date takes room from the title, which wraps between its words,
    // so a two-digit day and a month's name ("20-März-26") stand on one line.
    d.add(field(QStringLiteral("txtSeller_Title"), QStringLiteral("Title"), 1050, 0, 2790, 285, {}, f8));
    d.add(field(QStringLiteral("txtSeller_End"), QStringLiteral("End"), 3885, 0, 1150, 285, QStringLiteral("d-mmm-yy"), f8, right)).date = true;
    // Cost and the actual shipping cost use the fixed dollar pattern, and every other amount uses
    // the currency format. The footer totals use currency throughout.
    const QString dollars = QStringLiteral("$###,##0.00"), currency = QStringLiteral("currency");
    d.add(money(QStringLiteral("txtSeller_Cost"), QStringLiteral("Cost"), 5040, 0, 750, 285, dollars, f8));
    d.add(money(QStringLiteral("txtactual_Seller_Ship_cost"), QStringLiteral("actual_ship_cost"), 5880, 0, 855, 285, dollars, f8));
    d.add(money(QStringLiteral("txtactual_insure_cost"), QStringLiteral("actual_insure_cost"), 6795, 0, 825, 285, currency, f8));
    d.add(money(QStringLiteral("txtactual_other_cost"), QStringLiteral("actual_other_cost"), 7725, 0, 810, 285, currency, f8));
    // txttotalfees, cost_shipping_fees and profit have no binding. Their values come only from the
    // detail hook below.
    d.add(money(QStringLiteral("txttotalfees"), {}, 8595, 0, 630, 285, currency, f8));
    d.add(money(QStringLiteral("txt_tax"), QStringLiteral("actual_total_tax"), 9285, 0, 705, 285, currency, f8));
    d.add(money(QStringLiteral("cost_shipping_fees"), {}, 10035, 0, 1056, 285, currency, f8)).back_color = white;
    d.add(money(QStringLiteral("txtPrice"), QStringLiteral("Price"), 11100, 15, 880, 285, currency, f8)).back_color = white;
    d.add(money(QStringLiteral("txtSeller_Ship_cost"), QStringLiteral("ship_cost"), 11990, 0, 700, 285, currency, f8));
    d.add(money(QStringLiteral("txtinsure_cost"), QStringLiteral("insure_cost"), 12700, 0, 700, 288, currency, f8));
    d.add(money(QStringLiteral("txtseller_tax"), QStringLiteral("total_tax"), 13410, 0, 650, 285, currency, f8));
    d.add(money(QStringLiteral("profit"), {}, 14070, 0, 810, 285, currency, f8)).back_color = white;
    // Each fee field gets a hidden, zero-size control bound by the fee's own name. Three fees take
    // the lower-case txtseller_ prefix and all the others take txtSeller_, so renaming any of them
    // changes which control name that fee has.
    for (const QString& fee : fee_fields()) {
        const bool lower = fee == u"fee_bin" || fee == u"fee_scheduled" || fee == u"fee_Listing_Designer";
        d.add(money((lower ? QStringLiteral("txtseller_") : QStringLiteral("txtSeller_")) + fee, fee, 0, 0, 0, 0, dollars))
            .visible = false;
    }
    // Runs once per sale row. The same ProfitFigures both fill the row's controls and feed the
    // running totals, so the printed lines and the footer sums come from one calculation.
    d.on_format = [totals](Report& rep) {
        const ProfitFigures f = profit_figures(ProfitInputs::of_sale(rep.row()));
        rep.control(QStringLiteral("txttotalfees")).set_value(money_value(f.fee_total));
        // A missing actual shipping, insurance, other cost or tax prints 0 instead of blank, which
        // matches profit_figures counting those as 0. Cost and the buyer columns are left as
        // bound, so a missing cost price still prints blank.
        for (const char* name : {"txtactual_Seller_Ship_cost", "txtactual_insure_cost", "txtactual_other_cost", "txt_tax"}) {
            Control& c = rep.control(QString::fromLatin1(name));
            if (c.value.isNull() || !c.value.isValid())
                c.set_value(money_value(Money()));
        }
        // cost+shipping is blank when the cost price is missing. Profit is blank then too, and
        // also when the price is missing.
        rep.control(QStringLiteral("cost_shipping_fees")).set_value(maybe_money(f.cost_shipping));
        rep.control(QStringLiteral("profit")).set_value(maybe_money(f.profit));
        // Fees are added for every row, including kept_for_fees rows, which are still left out of
        // the item count. For example, three rows with fees 1.00, 2.00 and 0.50, one of them
        // kept_for_fees, give a fees total of 3.50 and 2 items sold.
        totals->fees = totals->fees + f.fee_total;
        if (!kept_for_fees(rep.row()))
            ++totals->items;
        // A row whose cost+shipping or profit is blank adds nothing. With profits of 5.00, blank
        // and 3.00, the profit total is 8.00.
        if (f.cost_shipping)
            totals->cost = totals->cost + *f.cost_shipping;
        if (f.profit)
            totals->profit = totals->profit + *f.profit;
        // mark_zero runs after the zero fill above, so for a missing actual shipping cost it sees
        // 0, not Null.
        for (const char* name : {"txtSeller_Cost", "txtactual_Seller_Ship_cost", "txtSeller_Ship_cost"})
            mark_zero(rep.control(QString::fromLatin1(name)));
    };

    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);

    // The 1440-twip (one-inch) footer holds the totals row at 96, the average row at 540 and the
    // note at 846.
    Section& rf = r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 1440);
    rf.add(field(QStringLiteral("items_sold"), {}, 0, 96, 768, 288, {}, pt(10, true)));
    rf.add(label(QStringLiteral("Label16"), QStringLiteral("Items Sold"), 864, 96, 1344, 288, pt(10, true)));
    rf.add(label(QStringLiteral("Label12"), QStringLiteral("Totals"), 3300, 96, 768, 288, b8));
    // Builds a bold currency total. With a binding it becomes a Sum summary of that field over the
    // report; without one it stays empty until the footer hook sets it. It returns the control
    // stored in the section, so callers can still set back_color on it.
    auto total = [&rf, &b8](const QString& name, const QString& binding, Twips l, Twips t, Twips w, Twips h) -> Control& {
        Control c = money(name, binding, l, t, w, h, QStringLiteral("currency"), b8);
        if (!binding.isEmpty())
            c.summary = Summary::Sum;
        return rf.add(std::move(c));
    };
    total(QStringLiteral("cost_total"), QStringLiteral("Cost"), 4830, 90, 960, 285);
    total(QStringLiteral("total_actual_shiip_cost"), QStringLiteral("actual_ship_cost"), 5856, 96, 885, 288);
    total(QStringLiteral("total_Insurance"), QStringLiteral("actual_insure_cost"), 6750, 90, 870, 285);
    total(QStringLiteral("total_other_cost"), QStringLiteral("actual_other_cost"), 7620, 90, 860, 285);
    // fees_total, fees_total_all, total_profit and average_price have no binding. fees_total_all
    // receives the summed cost+shipping, which includes the fees, not the fees alone.
    total(QStringLiteral("fees_total"), {}, 8490, 90, 715, 285);
    total(QStringLiteral("actual_total_tax"), QStringLiteral("actual_total_tax"), 9210, 90, 780, 285);
    total(QStringLiteral("fees_total_all"), {}, 10041, 96, 1056, 288).back_color = white;
    total(QStringLiteral("price_total"), QStringLiteral("Price"), 11115, 90, 870, 285).back_color = white;
    total(QStringLiteral("shipping_total"), QStringLiteral("Ship_cost"), 11990, 96, 700, 288);
    total(QStringLiteral("total_insure_cost"), QStringLiteral("insure_cost"), 12700, 90, 700, 300);
    total(QStringLiteral("total_tax"), QStringLiteral("total_tax"), 13410, 90, 650, 300).back_color = white;
    // The buyer's columns reach the header's rule, so a five-figure amount
    // fits each of them.
    total(QStringLiteral("total_profit"), {}, 14070, 90, 810, 285).back_color = white;
    rf.add(label(QStringLiteral("Label25"), QStringLiteral("Average Final Price"), 9360, 540, 1536, 288, b8));
    total(QStringLiteral("average_price"), {}, 11115, 540, 870, 285).back_color = white;
    rf.add(label(QStringLiteral("Label13"), QStringLiteral("Values in RED indicate that you may not have entered a value for this field."),
                 96, 846, 7008, 288));
    // items_sold is set first because set_average is given that control together with the summed
    // price total.
    rf.on_format = [totals](Report& rep) {
        rep.control(QStringLiteral("items_sold")).set_value(totals->items);
        rep.control(QStringLiteral("fees_total")).set_value(money_value(totals->fees));
        rep.control(QStringLiteral("fees_total_all")).set_value(money_value(totals->cost));
        rep.control(QStringLiteral("total_profit")).set_value(money_value(totals->profit));
        set_average(rep.control(QStringLiteral("average_price")), rep.control(QStringLiteral("price_total")),
                    rep.control(QStringLiteral("items_sold")));
    };
    // Clears the totals at the start of each run, so printing the same layout again does not add
    // onto the previous run's sums.
    r->on_report_start = [totals](Report&) { *totals = RunningTotals(); };
    return r;
}

// This layout has no report header or footer: a page header naming the item and title, one
// 7275-twip detail block per row, and an empty page footer. No state is kept between rows.
std::unique_ptr<Report> make_auction_detail()
{
    auto r = std::make_unique<Report>();
    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 585);
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("Details for Auction"), -3, 96, 2304, 288, pt(12, true)));
    ph.add(field(QStringLiteral("txtItem"), QStringLiteral("Item"), 2400, 90, 1395, 285, {}, pt(12, true)));
    ph.add(field(QStringLiteral("txtTitle"), QStringLiteral("Title"), 3840, 90, 6660, 300, {}, pt(12, true)));

    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 7275);
    const Font bold = pt(10, true), f9 = pt(9);
    const QString currency = QStringLiteral("currency");
    const Align left = Align::Left;
    // Wide enough for its bold caption on one line, clear of the captions below.
    d.add(label(QStringLiteral("Label12"), QStringLiteral("Actual Purchase Prices:"), 8490, 120, 2520, 270, bold));
    d.add(label(QStringLiteral("Label2"),
                QStringLiteral("Dates: Start         End                                     Lastupdated                              Status Date"),
                30, 435, 8070, 360));
    d.add(label(QStringLiteral("Label3"), QStringLiteral("Cost,        Shipping      Insurance     Other Cost     Tax     Total"), 8490, 450,
                6555, 285));
    // Stored dates print as the regional date, as the book's date boxes show them.
    d.add(field(QStringLiteral("Field1"), QStringLiteral("Start"), 135, 900, 1350, 270)).date = true;
    d.add(field(QStringLiteral("Field2"), QStringLiteral("End"), 1620, 900, 2400, 270)).date = true;
    d.add(field(QStringLiteral("Field3"), QStringLiteral("lastupdated"), 4035, 900, 2685, 270)).date = true;
    d.add(field(QStringLiteral("Field4"), QStringLiteral("Status_date"), 6810, 885, 1245, 270)).date = true;
    d.add(money(QStringLiteral("txtcost"), QStringLiteral("Cost"), 8490, 885, 855, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field8"), QStringLiteral("actual_ship_cost"), 9420, 885, 966, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field9"), QStringLiteral("actual_insure_cost"), 10740, 885, 681, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field11"), QStringLiteral("actual_other_cost"), 11880, 900, 681, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field10"), QStringLiteral("actual_total_tax"), 12750, 885, 585, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field12"), QStringLiteral("total_purchase"), 13545, 900, 681, 270, currency, {}, left));
    d.add(label(QStringLiteral("Label13"), QStringLiteral("Auction Prices:"), 8490, 1260, 1965, 270, bold));
    d.add(label(QStringLiteral("Label14"), QStringLiteral("Minimum Bid,     Reserve,     Buy it Now"), 8490, 1620, 5040, 270));
    d.add(label(QStringLiteral("Label4"),
                QStringLiteral("Auction Ended   Bidder Notified   Response Received   Payment Received   Goods Sent"), 60, 1740, 8052, 243));
    d.add(money(QStringLiteral("Field6"), QStringLiteral("Minbid"), 8490, 1965, 855, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field7"), QStringLiteral("Reserve"), 9990, 1965, 957, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field13"), QStringLiteral("buyitnow"), 11160, 1980, 957, 270, currency, {}, left));
    // Five check boxes sit in one row at top 2160, each bound to one status field beneath the
    // Label4 headings. The loop bound of 5 matches the array's five entries, and the names run
    // CheckBox1 to CheckBox5 in array order.
    const std::pair<const char*, Twips> boxes[] = {{"Completed", 810}, {"Contact", 2130}, {"Response", 3900}, {"Payment", 5745}, {"Trans_comp", 7335}};
    for (int i = 0; i < 5; ++i)
        d.add(check(QStringLiteral("CheckBox%1").arg(i + 1), QString::fromLatin1(boxes[i].first), boxes[i].second, 2160, 195, 195));
    d.add(label(QStringLiteral("Label15"), QStringLiteral("Buyer Costs:"), 8505, 2340, 1965, 270));
    d.add(label(QStringLiteral("Label16"), QStringLiteral("Final Price,     Shipping,     Insurance,        Tax          Total"), 8505, 2700,
                5517, 270));
    d.add(label(QStringLiteral("Label6"), QStringLiteral("Quantity     Bids     Reserve Met   Category"), 30, 2775, 4995, 285));
    // txtprice has no binding. The hook fills it in bold from the row's price, and it stays blank
    // when the price is missing.
    d.add(money(QStringLiteral("txtprice"), {}, 8505, 3045, 1005, 270, currency, bold, left));
    d.add(money(QStringLiteral("Field14"), QStringLiteral("Ship_cost"), 9765, 3060, 957, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field15"), QStringLiteral("Insure_cost"), 10935, 3060, 957, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field16"), QStringLiteral("total_tax"), 12105, 3060, 957, 270, currency, {}, left));
    d.add(money(QStringLiteral("Field17"), QStringLiteral("buyitnow"), 13230, 3060, 957, 270, currency, {}, left));
    d.add(check(QStringLiteral("CheckBox6"), QStringLiteral("Reserve_met"), 2160, 3240, 195, 210));
    d.add(field(QStringLiteral("txtQuantity"), QStringLiteral("Quantity"), 120, 3285, 450, 270, {}, {}, Align::Center));
    d.add(field(QStringLiteral("txtNo_bids"), QStringLiteral("No_bids"), 1065, 3285, 450, 270, {}, {}, Align::Center));
    d.add(field(QStringLiteral("txtcategory"), QStringLiteral("category"), 3060, 3285, 5148, 270, {}, f9));
    d.add(label(QStringLiteral("Label11"), QStringLiteral("Fees"), 8490, 3510, 750, 270, bold));
    d.add(label(QStringLiteral("Label7"), QStringLiteral("Auction Value   Insertion    Reserve Price     Display Fees   Other Fees"), 8490,
                3795, 6480, 240));
    // The fee group controls have no binding and always receive an amount, because profit_figures
    // counts a missing fee as 0.
    d.add(money(QStringLiteral("txtauction_value"), {}, 8490, 4125, 966, 270, currency, {}, left));
    d.add(money(QStringLiteral("txtinsertion"), {}, 9900, 4140, 861, 270, currency, {}, left));
    d.add(money(QStringLiteral("txtreserve"), {}, 10890, 4140, 921, 270, currency, {}, left));
    d.add(money(QStringLiteral("txtdisplay"), {}, 12510, 4140, 861, 270, currency, {}, left));
    d.add(money(QStringLiteral("txt_other"), {}, 13770, 4140, 801, 270, currency, {}, left));
    d.add(label(QStringLiteral("Label8"), QStringLiteral("Fee Credits   Total Fees/Credits    Profit/Loss"), 8490, 4755, 4125, 285));
    d.add(money(QStringLiteral("txtcredits"), {}, 8490, 5220, 795, 270, currency, {}, left));
    d.add(money(QStringLiteral("txttotalfees"), {}, 9810, 5220, 1017, 270, currency, {}, left));
    d.add(money(QStringLiteral("profit"), {}, 11520, 5220, 1086, 270, currency, bold));
    d.add(label(QStringLiteral("Label5"), QStringLiteral("Bidder Name, Address   Email                                  Userid "), 15, 5625, 6000, 300));
    d.add(label(QStringLiteral("Label9"), QStringLiteral("Status Log"), 6135, 5640, 1635, 270));
    d.add(field(QStringLiteral("txtstatus_log"), QStringLiteral("status_log"), 6120, 5970, 4959, 360, {}, f9));
    d.add(field(QStringLiteral("txtName"), QStringLiteral("Name"), 30, 6060, 2010, 255, {}, f9));
    d.add(field(QStringLiteral("txtEmail"), QStringLiteral("Email"), 2130, 6075, 2205, 270, {}, f9));
    d.add(field(QStringLiteral("txtId"), QStringLiteral("Id"), 4500, 6090, 1425, 270, {}, f9));
    d.add(field(QStringLiteral("txtAddress"), QStringLiteral("Address"), 30, 6375, 1935, 345, {}, f9));
    d.add(field(QStringLiteral("txtComments"), QStringLiteral("Comments"), 30, 7005, 14628, 270));
    // Every figure comes from the block's own row.
    d.on_format = [](Report& rep) {
        // in is kept for its own price as well as being passed to profit_figures.
        const ProfitInputs in = ProfitInputs::of_sale(rep.row());
        const ProfitFigures f = profit_figures(in);
        rep.control(QStringLiteral("txtprice")).set_value(maybe_money(in.price));
        const std::pair<const char*, Money> groups[] = {{"txtauction_value", f.final_value}, {"txtinsertion", f.insertion},
                                                        {"txtreserve", f.reserve},           {"txtdisplay", f.detail_display},
                                                        {"txt_other", f.detail_other},       {"txtcredits", f.credits},
                                                        {"txttotalfees", f.fee_total}};
        for (const auto& [name, amount] : groups)
            rep.control(QString::fromLatin1(name)).set_value(money_value(amount));
        // Each row, Field17's bound value is replaced with the price plus shipping, insurance and
        // tax. It is blank when the price is missing.
        rep.control(QStringLiteral("Field17")).set_value(maybe_money(f.price_shipping));
        // Profit here is not profit_figures' profit. It is the price+shipping less the fee total
        // and the row's total_purchase, and it stays blank when either of those is missing. For
        // example, 50.00 charged, 6.50 in fees and a 20.00 purchase give 23.50.
        const QVariant purchase = rep.row().value(QStringLiteral("total_purchase"));
        std::optional<Money> profit;
        if (f.price_shipping && purchase.isValid() && !purchase.isNull())
            profit = *f.price_shipping - f.fee_total - Money::from_db(purchase);
        rep.control(QStringLiteral("profit")).set_value(maybe_money(profit));
    };
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 360);
    return r;
}

}
