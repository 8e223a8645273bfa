/*
 * Builds three report layouts in code: an invoice, a mail label and an envelope. Each function
 * makes a Report, adds its sections in order, and places controls at twip positions using the kit
 * helpers. Format callbacks then rewrite text or values as each section is formatted. The invoice
 * groups rows by Payment, sums the money columns in each group's footer and adds those sums into
 * one total. The invoice and the mail label both run show_quantity_bought when data is fetched.
 */
#include "reports/layouts/document_layouts.h"

#include "platform/report/value_format.h"
#include "reports/layouts/layout_kit.h"

namespace gavelry::reports {

using namespace report;
using namespace kit;

std::unique_ptr<Report> make_invoice(const QDate& today)
{
    auto r = std::make_unique<Report>();
    // Margins and positions are in twips, so 700 is just under half an inch.
    r->page.left_margin = 700;
    Section& rh = r->add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 750);
    // A field without a binding in the design: a fixed text the callers reword.
    rh.add(label(QStringLiteral("lblReportTitle"), QStringLiteral("Auction Invoice from user id:"), 75, 90, 3744, 285, pt(14)));
    // The field arguments are the control name, the bound column, x, y, width, height, format and
    // font.
    rh.add(field(QStringLiteral("txtUserid"), QStringLiteral("Userid"), 3960, 90, 2880, 285, {}, pt(14)));
    // Four lines at y 450 to 453, one twip apart, draw a thick rule 9360 twips wide.
    for (int i = 0; i < 4; ++i)
        rh.add(line(QStringLiteral("Line%1").arg(i + 1), 0, 450 + i, 9360, 450 + i));

    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 2610);
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("From:"), 180, 90, 1080, 270));
    ph.add(field(QStringLiteral("Field1"), QStringLiteral("Setup.Name"), 1440, 90, 2790, 270));
    ph.add(field(QStringLiteral("Field2"), QStringLiteral("Setup.Address"), 1440, 450, 2790, 270));
    // The date field has no binding; on_report_start fills it with `today`, shown as "d-mmm-yyyy".
    ph.add(field(QStringLiteral("date"), {}, 8460, 90, 1350, 270, QStringLiteral("d-mmm-yyyy")));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("To:"), 180, 1080, 1080, 270));
    ph.add(field(QStringLiteral("Field3"), QStringLiteral("Seller.Name"), 1440, 1080, 2790, 270));
    ph.add(field(QStringLiteral("Field4"), QStringLiteral("Seller.Address"), 1440, 1440, 2790, 270));
    ph.add(label(QStringLiteral("Label3"), QStringLiteral("Email:"), 4410, 1080, 1080, 270));
    ph.add(field(QStringLiteral("Field5"), QStringLiteral("Email"), 5760, 1080, 3510, 270));
    ph.add(label(QStringLiteral("Label4"), QStringLiteral("Id:"), 4410, 1440, 1080, 270));
    ph.add(field(QStringLiteral("Field6"), QStringLiteral("Id"), 5760, 1440, 2700, 270));
    // Shape1 frames the column headings from y 1800 to 2520, and the vertical rules below span the
    // same height.
    ph.add(box(QStringLiteral("Shape1"), 0, 1800, 10890, 720));
    ph.add(label(QStringLiteral("Label5"), QStringLiteral("Auction Item #"), 180, 1890, 990, 540));
    ph.add(label(QStringLiteral("Label6"), QStringLiteral("Description Title"), 1350, 2070, 3240, 360));
    ph.add(label(QStringLiteral("Label7"), QStringLiteral("Qty"), 6615, 2070, 360, 360));
    ph.add(label(QStringLiteral("Label8"), QStringLiteral("Status Date"), 7290, 1980, 630, 450));
    ph.add(label(QStringLiteral("Label9"), QStringLiteral("Shipped"), 8190, 2070, 810, 360));
    ph.add(label(QStringLiteral("Label10"), QStringLiteral("Paid"), 9090, 2070, 540, 360));
    ph.add(label(QStringLiteral("Label11"), QStringLiteral("Amount"), 9900, 2070, 810, 360));
    const char* rules[] = {"Line5", "Line6", "Line7", "Line8", "Line9", "Line10", "Shape2", "Shape3"};
    // Doubled rules set the money column off, as the item columns are.
    const Twips rule_x[] = {1260, 6480, 6570, 7020, 8100, 9000, 9720, 9765};
    // rules and rule_x pair up by index, giving eight vertical lines. The pairs 6480/6570 and
    // 9720/9765 are the doubled rules.
    for (int i = 0; i < 8; ++i)
        ph.add(line(QString::fromLatin1(rules[i]), rule_x[i], 1800, rule_x[i], 2520));

    // Grouping on Payment gives paid rows and unpaid rows their own group, each with its own
    // footer and totals.
    Section& gh = r->add_group_header(QStringLiteral("ghPayment"), QStringLiteral("Payment"), 210);
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 390);
    d.add(field(QStringLiteral("txtSeller_Item"), QStringLiteral("Item"), 0, 90, 1260, 270));
    d.add(field(QStringLiteral("txtSeller_Title"), QStringLiteral("Title"), 1350, 90, 5040, 270));
    d.add(field(QStringLiteral("txtSeller_Quantity"), QStringLiteral("Quantity"), 6480, 90, 450, 270, {}, {}, Align::Right));
    // The date flag marks Status_date to be handled as a date.
    d.add(field(QStringLiteral("txtStatus_date"), QStringLiteral("Status_date"), 7020, 90, 1170, 270, {}, {}, Align::Center)).date = true;
    d.add(field(QStringLiteral("txtTrans_comp"), QStringLiteral("Trans_comp"), 8370, 90, 540, 270));
    d.add(field(QStringLiteral("txtPayment"), QStringLiteral("Payment"), 9180, 90, 540, 270));
    d.add(money(QStringLiteral("txtSeller_Price"), QStringLiteral("Price"), 9990, 90, 810, 270));
    // The shipped and paid flags print as "Yes" or "No" according to is_yes, not as their stored
    // values.
    d.on_format = [](Report& rep) {
        for (const char* name : {"txtTrans_comp", "txtPayment"}) {
            Control& c = rep.control(QString::fromLatin1(name));
            c.set_text(is_yes(c.value) ? QStringLiteral("Yes") : QStringLiteral("No"));
        }
    };

    // The footer is tied to ghPayment by name, so its summed fields cover that group's rows.
    Section& gf = r->add_group_footer(QStringLiteral("gfPayment"), QStringLiteral("ghPayment"), 2250);
    const Font b12 = pt(12, true);
    const QString group = QStringLiteral("ghPayment"), currency = QStringLiteral("Currency");
    gf.add(line(QStringLiteral("Line11"), 9615, 75, 10812, 75));
    gf.add(label(QStringLiteral("Label15"), QStringLiteral("Subtotal"), 7650, 180, 1038, 270, b12));
    // Each summed field adds up its column over the ghPayment group. Subtotal is bound to Price,
    // and the others to Ship_cost, insure_cost and total_tax.
    gf.add(summed(money(QStringLiteral("subtotal"), QStringLiteral("Price"), 9540, 180, 1260, 270, currency, pt(10, true)), Summary::Sum, group));
    gf.add(label(QStringLiteral("Label12"), QStringLiteral("Quantity"), 5400, 270, 990, 270));
    // The Quantity total is not a money field and is not part of invoice_total.
    gf.add(summed(field(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 6480, 270, 630, 270), Summary::Sum, group));
    gf.add(label(QStringLiteral("Label14"), QStringLiteral("Shipping"), 7650, 630, 1038, 270, b12));
    gf.add(summed(money(QStringLiteral("ship_subtotal"), QStringLiteral("Ship_cost"), 9540, 630, 1260, 270, currency, pt(10, true)), Summary::Sum, group));
    gf.add(label(QStringLiteral("Label16"), QStringLiteral("Insurance"), 7650, 990, 1134, 270, b12));
    gf.add(summed(money(QStringLiteral("insure_subtotal"), QStringLiteral("insure_cost"), 9540, 990, 1260, 270, currency, pt(10, true)), Summary::Sum, group));
    gf.add(label(QStringLiteral("Label17"), QStringLiteral("Tax"), 7650, 1350, 1134, 270, b12));
    gf.add(summed(money(QStringLiteral("tax_subtotal"), QStringLiteral("total_tax"), 9540, 1350, 1260, 270, currency, pt(10, true)), Summary::Sum, group));
    gf.add(label(QStringLiteral("Label13"), QStringLiteral("Amount Due"), 7650, 1815, 1902, 270, b12));
    // invoice_total has no binding; only gf.on_format sets its value.
    gf.add(money(QStringLiteral("invoice_total"), {}, 9795, 1830, 1005, 255, QStringLiteral("currency"), pt(10, true)));

    gh.on_format = [](Report& rep) {
        // Label13 is in the footer, but it is set when the group header formats. Because rows are
        // grouped on Payment, the row current at that point decides for the whole group, e.g.
        // "Amount Paid" when it reads as yes.
        const bool paid = is_yes(rep.row().value(QStringLiteral("Payment")));
        rep.control(QStringLiteral("Label13")).set_text(paid ? QStringLiteral("Amount Paid") : QStringLiteral("Amount Owed"));
    };
    // The group's total is the sum of its rows, paid or not.
    gf.on_format = [](Report& rep) {
        // This starts from a default Money, and a subtotal that as_money cannot read adds nothing.
        // For example, 40.00 + 6.50 + 2.00 + 3.60 gives 52.10.
        core::Money sum;
        for (const char* name : {"subtotal", "ship_subtotal", "insure_subtotal", "tax_subtotal"})
            sum = sum + as_money(rep.control(QString::fromLatin1(name)).value).value_or(core::Money());
        rep.control(QStringLiteral("invoice_total")).set_value(money_value(sum));
    };
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 360);
    r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 200);
    // `today` is captured by value when the layout is made, so every run of this instance prints
    // that date.
    r->on_report_start = [today](Report& rep) { rep.control(QStringLiteral("date")).set_value(today); };
    r->on_fetch_data = show_quantity_bought;
    return r;
}

std::unique_ptr<Report> make_maillabelreport()
{
    auto r = std::make_unique<Report>();
    // A report header of height 0 prints nothing.
    r->add_section(SectionKind::ReportHeader, QStringLiteral("ReportHeader"), 0);
    Section& ph = r->add_section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 3825);
    ph.add(label(QStringLiteral("Label1"), QStringLiteral("From:"), 1440, 768, 2208, 288));
    ph.add(field(QStringLiteral("Field3"), QStringLiteral("Setup.Name"), 1440, 1152, 2880, 288, {}, pt(12)));
    ph.add(field(QStringLiteral("Field4"), QStringLiteral("Setup.Address"), 1440, 1440, 2880, 288, {}, pt(12)));
    ph.add(label(QStringLiteral("Label2"), QStringLiteral("To:"), 3072, 1824, 480, 384, pt(12)));
    ph.add(field(QStringLiteral("Field5"), QStringLiteral("Seller.Name"), 4224, 1824, 5184, 384, {}, pt(16)));
    ph.add(field(QStringLiteral("Field6"), QStringLiteral("Seller.Address"), 4224, 2208, 5184, 480, {}, pt(16)));
    ph.add(field(QStringLiteral("txtemail"), QStringLiteral("email"), 4224, 2976, 5184, 384, {}, pt(16)));
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 315);
    d.add(field(QStringLiteral("txtitem"), QStringLiteral("item"), 0, 0, 1890, 270));
    d.add(field(QStringLiteral("txttitle"), QStringLiteral("title"), 2016, 0, 4512, 288));
    d.add(field(QStringLiteral("Field7"), QStringLiteral("Quantity"), 6624, 0, 576, 288));
    d.add(label(QStringLiteral("paid_lbl"), QStringLiteral("paid"), 7296, 0, 1056, 288));
    // txtpayment is hidden; it only supplies the value that on_format reads to word paid_lbl.
    d.add(field(QStringLiteral("txtpayment"), QStringLiteral("payment"), 9120, 0, 288, 288)).visible = false;
    d.on_format = [](Report& rep) {
        // A yes value prints "- Paid"; any other prints "- Not Paid".
        const bool paid = is_yes(rep.control(QStringLiteral("txtpayment")).value);
        rep.control(QStringLiteral("paid_lbl")).set_text(paid ? QStringLiteral("- Paid") : QStringLiteral("- Not Paid"));
    };
    r->on_fetch_data = show_quantity_bought;
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 360);
    r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 200);
    return r;
}

std::unique_ptr<Report> make_envelopereport()
{
    auto r = std::make_unique<Report>();
    // Fed as an envelope whatever the country's sheet.
    r->page.paper = PaperSize::EnvelopeDL;
    r->page.paper_fixed = true;
    // Both headers are added with height 0, so each envelope holds only its detail.
    for (auto kind : {SectionKind::ReportHeader, SectionKind::PageHeader})
        r->add_section(kind, kind == SectionKind::ReportHeader ? QStringLiteral("ReportHeader") : QStringLiteral("PageHeader"), 0);
    // The detail is 1620 twips tall, with the name at y 1080 and the address one line below at
    // 1350.
    Section& d = r->add_section(SectionKind::Detail, QStringLiteral("Detail"), 1620);
    d.add(field(QStringLiteral("txtName"), QStringLiteral("Name"), 1440, 1080, 3600, 270, {}, pt(12)));
    d.add(field(QStringLiteral("txtAddress"), QStringLiteral("Address"), 1440, 1350, 3600, 270, {}, pt(12)));
    r->add_section(SectionKind::PageFooter, QStringLiteral("PageFooter"), 0);
    r->add_section(SectionKind::ReportFooter, QStringLiteral("ReportFooter"), 0);
    return r;
}

}
