/*
 * Exercises the sales report layouts through a ReportFixture. Each test writes rows into the
 * seller table, runs a report node, and reads the result back in one of several forms: text lines,
 * display items with positions and colours, a PDF passed through pdftotext, or exported text and
 * Excel files read by Python. The SalesLayouts fixture registers the layouts for each test and
 * sets a January 2026 period written month-first. add_sale fills a fixed column list in order, and
 * c() turns decimal amounts into the stored integer form.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"

#include "platform/report/page_painter.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using report::DisplayList;
using test::cell;
using test::lines_of;

class SalesLayouts : public ::testing::Test {
protected:
    // The registered layouts read the time from the fixture's clock, so any dates they stamp
    // follow the test's clock. The default period is written month-first and covers every January
    // sale below.
    SalesLayouts()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        f.start_text = QStringLiteral("01/01/2026");
        f.end_text = QStringLiteral("01/31/2026");
    }
    // values must hold seventeen entries in column-list order: item, title, end, price, buyer's
    // shipping, insurance, tax, cost, the four actual costs and then the five fees. username,
    // Completed and Reserve_met are fixed.
    void add_sale(const QVariantList& values)
    {
        f.book.db().execute(QStringLiteral(
                                "INSERT INTO seller (item, username, Title, \"End\", Price, Ship_cost, insure_cost, total_tax, Cost, "
                                "actual_ship_cost, actual_insure_cost, actual_other_cost, actual_total_tax, fee_insertion, "
                                "fee_featured_plus, fee_bold, fee_final_value, fee_credit_insertion, Completed, Reserve_met) "
                                "VALUES (?,'tidewater',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1,1)"),
                            values);
    }
    // Scales to ten-thousandths and rounds half away from zero, so c(7.20) is 72000 and c(-0.60)
    // is -6000. The added half stops a product that lands just below a whole number, as binary
    // fractions can, from truncating one unit short.
    static QVariant c(double amount) { return QVariant(qint64(amount * 10000 + (amount < 0 ? -0.5 : 0.5))); }
    test::ReportFixture f;
};

TEST_F(SalesLayouts, FullReportShowsFeesSubTotalProfitAndTotals)
{
    const QVariant null;
    // Oak box fees: 0.60 + 1.95 + 1 + 10.20 - 0.60 = 13.15. Costs: 45 + 9.50 + 2 + 3.60 + 13.15 +
    // 2.70 = 75.95. The buyer paid 120 + 12 + 2 + 7.20 = 141.20, so profit is 141.20 - 75.95 =
    // 65.25.
    add_sale({QStringLiteral("7711201"), QStringLiteral("Oak jewellery box"), QStringLiteral("2026-01-10 12:00:00"), c(120), c(12), c(2),
              c(7.20), c(45), c(9.50), c(2), c(3.60), c(2.70), c(0.60), c(1.95), c(1), c(10.20), c(-0.60)});
    add_sale({QStringLiteral("7711388"), QStringLiteral("Pine shelf"), QStringLiteral("2026-01-20 12:00:00"), c(30), c(0), null, null,
              null, c(0), null, null, null, c(0.35), null, null, null, null});
    f.on_ebay_us();
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const DisplayList list = r.pages->whole();
    const QStringList lines = lines_of(list);
    EXPECT_TRUE(lines.contains(QStringLiteral("Sales Report for Period"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Report for Userid: | tidewater | Between | 1/1/26 | and | 1/31/26")).size() == 1)
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("7711201 | Oak jewellery box | 10-Jan-26 | $45.00 | $9.50 | $2.00 | $3.60 | $13.15 | $2.70 | "
                                              "$75.95 | $120.00 | $12.00 | $2.00 | $7.20 | $65.25")))
        << lines.join(u'\n').toStdString();
    // The cost is blank, so are the sub total and the profit; the defaulted costs show 0.
    EXPECT_TRUE(lines.contains(QStringLiteral("7711388 | Pine shelf | 20-Jan-26 | $0.00 | $0.00 | $0.00 | $0.35 | $0.00 | $30.00 | $0.00")))
        << lines.join(u'\n').toStdString();
    // The assert comes first so the colour checks never dereference a null cell. The pine shelf's
    // cells at these positions print red and the oak box's print black, as the legend on the
    // totals line explains.
    ASSERT_NE(cell(list, QStringLiteral("Pine shelf"), 5880), nullptr);
    EXPECT_EQ(cell(list, QStringLiteral("Pine shelf"), 5880)->color, QColor(Qt::red));
    EXPECT_EQ(cell(list, QStringLiteral("Pine shelf"), 11990)->color, QColor(Qt::red));
    EXPECT_EQ(cell(list, QStringLiteral("Oak jewellery box"), 5040)->color, QColor(Qt::black));
    EXPECT_EQ(cell(list, QStringLiteral("Oak jewellery box"), 11990)->color, QColor(Qt::black));
    // These two cells hold empty text, not a zero amount.
    EXPECT_TRUE(cell(list, QStringLiteral("Pine shelf"), 10035)->text.isEmpty());
    EXPECT_TRUE(cell(list, QStringLiteral("Pine shelf"), 14070)->text.isEmpty());
    // Fees total 13.15 + 0.35 = 13.50, and final prices total 120 + 30 = 150, averaged over 2
    // sales to 75.00. Sub total and profit stay 75.95 and 65.25 because the pine shelf's blank
    // cells add nothing.
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Items Sold | Totals | $45.00 | $9.50 | $2.00 | $3.60 | $13.50 | $2.70 | $75.95 | "
                                              "$150.00 | $12.00 | $2.00 | $7.20 | $65.25 | Average Final Price | $75.00 | "
                                              "Values in RED indicate that you may not have entered a value for this field.")))
        << lines.join(u'\n').toStdString();
    // The wide row layout is placed on a landscape page.
    EXPECT_EQ(list.page.orientation, report::Orientation::Landscape);

    // The printed page reads the same.
    QTemporaryDir dir;
    // The PDF goes into a temporary directory that is removed when dir leaves scope. pdftotext
    // must be on the PATH; -layout keeps each row's figures on one line.
    report::write_pdf(list, dir.filePath(QStringLiteral("sales.pdf")));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dir.filePath(QStringLiteral("sales.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    // simplified() collapses the column gaps to single spaces, so the expected strings put one
    // space between figures.
    const QString printed = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(printed.contains(QStringLiteral("$13.15 $2.70 $75.95 $120.00 $12.00 $2.00 $7.20 $65.25"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Items Sold"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Average Final Price $75.00"))) << printed.toStdString();
}

// A sales report's totals over sales of two currencies say so; over sales
// of one currency (eBay Germany and eBay France) they do not. Each line
// keeps the regional form.
TEST_F(SalesLayouts, TotalsOverSeveralCurrenciesSaySo)
{
    const QVariant null;
    // Prices 1250 and 85 total 1,335.00. The other fields are filled so each row prints in full.
    add_sale({QStringLiteral("110588204417"), QStringLiteral("Vintage Leica M3 rangefinder body, chrome, serviced 2025, with original leather case"),
              QStringLiteral("2026-01-10 12:00:00"), c(1250), c(25), c(10), c(0), c(800), c(20), c(8), c(0), c(0), c(1.20), null, null,
              c(160), null});
    add_sale({QStringLiteral("230977651402"), QStringLiteral("Meissen Zwiebelmuster Kaffeetasse mit Untertasse, 1. Wahl, unbenutzt"),
              QStringLiteral("2026-01-20 12:00:00"), c(85), c(6.99), c(0), c(0), c(30), c(6.99), c(0), c(0), c(0), c(0.35), null, null,
              c(10.20), null});
    const struct {
        const char* name;
        int first_site, second_site;
        bool several;
    } cases[] = {{"eBay US and eBay Germany", 0, 77, true}, {"eBay Germany and eBay France", 77, 71, false}};
    // Both cases reuse the same two rows. Each pass sets both site ids anew, so the second pass
    // inherits nothing from the first.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        f.book.db().execute(QStringLiteral("UPDATE seller SET siteid = ? WHERE item = '110588204417'"), {k.first_site});
        f.book.db().execute(QStringLiteral("UPDATE seller SET siteid = ? WHERE item = '230977651402'"), {k.second_site});
        const ReportRunResult r = f.run(4);
        ASSERT_TRUE(r.pages);
        const QStringList lines = lines_of(r.pages->whole());
        // Only the totals line carries the words Items Sold, so this filter isolates it. The
        // assert stops an empty filter from letting the false case pass vacuously.
        const QString totals = lines.filter(QStringLiteral("Items Sold")).join(u'\n');
        ASSERT_FALSE(totals.isEmpty()) << lines.join(u'\n').toStdString();
        EXPECT_EQ(totals.contains(QStringLiteral("1,335.00 (several currencies)")), k.several) << totals.toStdString();
        EXPECT_EQ(totals.contains(QStringLiteral("several currencies")), k.several) << totals.toStdString();
        // The lines of both items are joined so that one check covers every row line.
        const QString rows = lines.filter(QStringLiteral("110588204417")).join(u'\n') + lines.filter(QStringLiteral("230977651402")).join(u'\n');
        EXPECT_FALSE(rows.contains(QStringLiteral("several currencies"))) << rows.toStdString();
    }
}

// A fixed-price listing of five with two sold, as an import leaves it: the
// listing row (no transaction, the price of one) and a sale row per
// transaction. The sales are the sale rows; the listing row is no third sale.
TEST_F(SalesLayouts, FixedPriceListingCountsItsSalesNotItsListingRow)
{
    const QString title = QStringLiteral("Victorian brass carriage clock with key, working, 8-day movement, c. 1890, boxed");
    // The listing row has transactionid 0, Completed 0 and Price 400000, which is $40.00. Counted
    // as a sale, it would lift the final price total to $120.00, which the last check rules out.
    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Id, \"End\", Price, Cost, transactionid, quantity, "
                                       "Completed, Reserve_met) VALUES ('110987654321','tidewater',?,'2 Fixed Price Sales',"
                                       "'2026-01-25 18:30:00',400000,NULL,0,2,0,1)"),
                        {title});
    // n++ gives the two sale rows distinct transaction ids, 2765409001 and 2765409002.
    int n = 0;
    for (const char* buyer : {"Margarethe Vogelsang", "Bartholomew Okonkwo"})
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, \"End\", Price, Cost, actual_ship_cost, "
                                           "Ship_cost, insure_cost, total_tax, transactionid, Completed, Reserve_met) "
                                           "VALUES ('110987654321','tidewater',?,?,'2026-01-25 18:30:00',400000,150000,45000,69000,"
                                           "NULL,NULL,?,1,1)"),
                            {title, QString::fromLatin1(buyer), qint64(2765409001 + n++)});
    // The full and summary reports, with and without bids, must all count the same two sales.
    for (int node : {4, 5, 6, 7}) {
        SCOPED_TRACE(node);
        f.on_ebay_us();
        const ReportRunResult r = f.run(node);
        ASSERT_TRUE(r.pages);
        const QString text = lines_of(*r.pages).join(u'\n');
        // Two sales of $40.00, each $46.90 with shipping, less $19.50 of cost: $27.40 profit each.
        EXPECT_TRUE(text.contains(QStringLiteral("2 | Items Sold"))) << text.toStdString();
        // $80.00 is two prices of 40, $13.80 is twice the 6.90 shipping charged, and $54.80 is
        // twice the 27.40 profit. The two zeros come from the NULL insurance and tax.
        EXPECT_TRUE(text.contains(QStringLiteral("$80.00 | $13.80 | $0.00 | $0.00 | $54.80"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("$120.00"))) << text.toStdString();
    }
}

TEST_F(SalesLayouts, TaxTotalAndTotalProfitDoNotRunIntoEachOther)
{
    const QVariant null;
    // Profit is 15000 + 1234.56 - 1000 - 2.50 = 15232.06. That wide figure sits right beside the
    // wide tax total.
    add_sale({QStringLiteral("7719001"), QStringLiteral("Walnut dresser"), QStringLiteral("2026-01-12 12:00:00"), c(15000), c(0), c(0),
              c(1234.56), c(1000), c(0), c(0), c(0), c(0), c(2.50), c(0), c(0), c(0), c(0)});
    f.on_ebay_us();
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const report::DisplayList list = r.pages->whole();
    // The tax total is found by its position on the Items Sold line.
    const report::DisplayItem* tax = cell(list, QStringLiteral("Items Sold"), 13410);
    const report::DisplayItem* profit = nullptr;
    ASSERT_NE(tax, nullptr);
    // The rightmost figure of the totals line.
    for (const report::DisplayItem& item : list.pages.back().items)
        if (item.kind == report::ItemKind::Text && item.band == tax->band && qAbs(item.rect.top() - tax->rect.top()) < 100
            && (!profit || item.rect.right() > profit->rect.right()))
            profit = &item;
    ASSERT_NE(profit, nullptr);
    EXPECT_EQ(tax->text, QStringLiteral("$1,234.56"));
    EXPECT_TRUE(profit->text.startsWith(QStringLiteral("$15,"))) << lines_of(list).join(u'\n').toStdString();
    // Separate boxes are not enough if text is drawn beyond its box, so the painted extents from
    // ink_of are compared as well.
    EXPECT_FALSE(tax->rect.intersects(profit->rect));
    EXPECT_LT(report::ink_of(*tax).right(), report::ink_of(*profit).left()) << profit->text.toStdString();
    // The profit total fits its box, which ends with the header's rule.
    EXPECT_GE(report::ink_of(*profit).left(), profit->rect.left());
    EXPECT_LE(profit->rect.right(), r.pages->page.left_margin + 14880);
}

TEST_F(SalesLayouts, AverageOfNoSalesIsNA)
{
    // No sale is added, so an average would divide by zero. The report prints N/A instead, and
    // every total is $0.00.
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    EXPECT_TRUE(lines.filter(QStringLiteral("0 | Items Sold | Totals | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | "
                                            "$0.00 | $0.00 | $0.00 | $0.00 | Average Final Price | N/A")).size() == 1)
        << lines.join(u'\n').toStdString();
}

TEST_F(SalesLayouts, AuctionDetailShowsEachRowsOwnFeeGroupsAndProfit)
{
    // Nine amounts fill the placeholders in order: price 50, shipping 5 and purchase 20, then fees
    // of insertion 0.35, bin 0.05, reserve 1, gallery 0.25, final value 4, and a no-sale credit of
    // -0.35.
    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Price, Ship_cost, Insure_cost, total_tax, total_purchase, "
                                       "fee_insertion, fee_bin, fee_reserve, fee_gallery, fee_final_value, fee_nosale_credit, Name) "
                                       "VALUES ('AD1', 'tidewater', 'Brass lamp', ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, 'Ivy')"),
                        {c(50), c(5), c(20), c(0.35), c(0.05), c(1), c(0.25), c(4), c(-0.35)});
    // Refresh and then select: node 12 reports the selected seller row.
    f.seller.refresh();
    f.select_seller_row(QStringLiteral("AD1"));
    const ReportRunResult r = f.run(12);
    ASSERT_TRUE(r.pages);
    const QString text = lines_of(*r.pages).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Details for Auction | AD1 | Brass lamp"))) << text.toStdString();
    // Final value, insertion, reserve, display, other; credits, total, profit (55.00 - 5.30 - 20.00).
    EXPECT_TRUE(text.contains(QStringLiteral("$4.00 | $0.35 | $1.00 | $0.25 | $0.05"))) << text.toStdString();
    // Fees total 4 + 0.35 + 1 + 0.25 + 0.05 - 0.35 = 5.30, and the credit is shown in parentheses.
    EXPECT_TRUE(text.contains(QStringLiteral("($0.35) | $5.30 | $29.70"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("$50.00 | $5.00 | $0.00 | $0.00 | $55.00"))) << text.toStdString();
}


// A fixed-price listing of five at 37.45 with three sales, as an import
// leaves it: the listing's details print its own row, not the zeros the
// sales reports take for it.
TEST_F(SalesLayouts, AuctionDetailPrintsAListingWithSalesAsItStands)
{
    const QString title = QStringLiteral("Meissen Zwiebelmuster Kaffeetasse mit Untertasse, 1. Wahl, unbenutzt, Originalkarton");
    // The listing row carries transactionid 0 and its own amounts. The three sale rows below have
    // Cost NULL and only a price and shipping.
    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Id, \"End\", quantity, quantity_sold, No_bids, Price, "
                                       "Ship_cost, insure_cost, total_tax, Cost, actual_ship_cost, actual_insure_cost, actual_other_cost, "
                                       "actual_total_tax, total_purchase, transactionid, Completed, Reserve_met) "
                                       "VALUES ('264810357902','tidewater',?,'3 Fixed Price Sales','2026-01-25 18:30:00',5,3,3,?,?,?,?,?,?,?,?,?,?,0,1,1)"),
                        {title, c(37.45), c(4.90), c(1.50), c(7.12), c(12480), c(3.85), c(24), c(16.50), c(12.30), c(12536.65)});
    int n = 0;
    for (const char* buyer : {"Margarethe Vogelsang", "Amélie Lefèvre-Dubois", "Bartholomew Okonkwo"})
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, \"End\", quantity_sold, Price, Ship_cost, Cost, "
                                           "transactionid, Completed, Reserve_met) "
                                           "VALUES ('264810357902','tidewater',?,?,'2026-01-25 18:30:00',1,?,?,NULL,?,1,1)"),
                            {title, QString::fromUtf8(buyer), c(37.45), c(4.90), qint64(2765409001 + n++)});
    f.seller.refresh();
    f.select_seller_row(QStringLiteral("264810357902"));
    const ReportRunResult r = f.run(12);
    ASSERT_TRUE(r.pages);
    const DisplayList list = r.pages->whole();
    // The listing's block comes first (the rows print in the book's order).
    std::optional<int> band;
    // origin sits 120 twips above the heading, so each top in shown is an offset from just above
    // the listing's block.
    double origin = 0;
    for (const report::DisplayPage& page : list.pages)
        for (const report::DisplayItem& item : page.items)
            if (!band && item.text == u"Actual Purchase Prices:") {
                band = item.band;
                origin = item.rect.top() - 120;
            }
    ASSERT_TRUE(band);
    // A figure too wide for its box grows its line downwards and moves the
    // lines under it: the text at that place across, at the top given or
    // the nearest under it.
    auto at = [&](report::Twips left, report::Twips top) {
        const report::DisplayItem* found = nullptr;
        for (const report::DisplayPage& page : list.pages)
            for (const report::DisplayItem& item : page.items)
                if (item.kind == report::ItemKind::Text && item.band == *band && qAbs(item.rect.left() - (list.page.left_margin + left)) < 0.5
                    && item.rect.top() > origin + top - 0.5 && (!found || item.rect.top() < found->rect.top()))
                    found = &item;
        // The "(nothing)" text makes a miss readable in the failure message, where an empty string
        // would not be.
        return found ? found->text : QStringLiteral("(nothing)");
    };
    struct Shown {
        const char* what;
        report::Twips left, top;
        const char* text;
    };
    // Total is 37.45 + 4.90 + 1.50 + 7.12 = 50.97. Lefts are offsets from the left margin and tops
    // are offsets from origin, both matched within half a twip.
    const Shown shown[] = {
        {"Id", 4500, 6090, "3 Fixed Price Sales"},
        {"Quantity", 120, 3285, "5"},
        {"Bids", 1065, 3285, "3"},
        {"Final Price", 8505, 3045, "$37.45"},
        {"Shipping", 9765, 3060, "$4.90"},
        {"Insurance", 10935, 3060, "$1.50"},
        {"Tax", 12105, 3060, "$7.12"},
        {"Total", 13230, 3060, "$50.97"},
        {"Cost", 8490, 885, "$12,480.00"},
        {"Actual shipping", 9420, 885, "$3.85"},
        {"Actual total", 13545, 900, "$12,536.65"},
    };
    for (const Shown& s : shown)
        EXPECT_EQ(at(s.left, s.top).toStdString(), s.text) << s.what << "\n" << lines_of(list).join(u'\n').toStdString();
}

// A report of several pages saved as text parts its pages with ";", on a
// line of its own between the last line of a page and the first of the next.
TEST_F(SalesLayouts, SavedTextPartsItsPagesWithASemicolon)
{
    // One transaction wraps the 150 inserts and is committed before the run, so the report reads
    // every row.
    db::Transaction t(f.book.db());
    // Item numbers 264810357000 to 264810357149 all begin with 2648103, the prefix used below to
    // pick item cells. Days cycle from 1 to 28, so every sale ends inside January, and %1 is
    // padded to three digits.
    for (int i = 0; i < 150; ++i)
        add_sale({QString::number(264810357000LL + i),
                  QStringLiteral("Art-déco Bronzefigur, Tänzerin auf Marmorsockel, signiert, um 1925, Höhe 38 cm, Los %1").arg(i, 3, 10, QChar(u'0')),
                  QDateTime(QDate(2026, 1, 1 + i % 28), QTime(20, 15)).toString(Qt::ISODate), c(12450 + i), c(24.90), QVariant(), c(0.07),
                  c(9800), c(18.90), QVariant(), QVariant(), QVariant(), c(0.35), QVariant(), QVariant(), c(1120.50), QVariant()});
    t.commit();
    f.runner.export_requested = true;
    f.runner.export_type = ExportType::Text;
    f.runner.export_path = f.book.folder() + QStringLiteral("/Verkäufe Januar.txt");
    const ReportRunResult r = f.run(4);
    ASSERT_TRUE(r.pages);
    const DisplayList list = r.pages->whole();
    // Six or more pages give several page breaks to check.
    ASSERT_GE(list.pages.size(), 6u);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import csv, json, sys\nprint(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))"),
              f.runner.export_path});
    ASSERT_TRUE(py.waitForFinished(60000));
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_FALSE(rows.isEmpty()) << py.readAllStandardError().toStdString();
    // The items each page prints, in the order of the text's pages.
    std::vector<QStringList> printed(1);
    for (const QJsonValue& row : rows) {
        const QJsonArray cells = row.toArray();
        if (cells.size() == 1 && cells[0].toString() == u";")
            printed.emplace_back();
        else if (cells.first().toString().startsWith(u"2648103"))
            printed.back() << cells.first().toString();
    }
    // The number of separators plus one must equal the page count; then each page's items must
    // match in order.
    ASSERT_EQ(printed.size(), list.pages.size());
    for (size_t p = 0; p < list.pages.size(); ++p) {
        QStringList on_page;
        for (const report::DisplayItem& item : list.pages[p].items)
            if (item.text.startsWith(u"2648103"))
                on_page << item.text;
        EXPECT_EQ(printed[p], on_page) << "page " << p + 1;
    }
}

// The report saved as a table, as a seller opens it: sales as an import
// leaves them (insurance not reported on any), read back by Python's csv
// module and openpyxl. Every heading stands over its own column, the totals
// are numbers under them, the end dates are dates.
TEST_F(SalesLayouts, SavedTablesKeepAColumnForAFieldNoSaleFilledIn)
{
    const QVariant null;
    // Both sales leave insurance NULL. The clock's profit is 40 + 18.75 - 15 - 16.40 = 27.35, the
    // lamp's is 24.50 + 3.50 - 8.75 - 4.20 = 15.05, and together they make 42.40.
    add_sale({QStringLiteral("110000000001"), QStringLiteral("Brass desk lamp"), QStringLiteral("2026-01-08 10:00:00"), c(24.50), c(3.50),
              null, c(0), c(8.75), c(4.20), null, null, null, null, null, null, null, null});
    add_sale({QStringLiteral("110000000002"), QStringLiteral("Mantel clock, walnut"), QStringLiteral("2026-01-15 18:30:00"), c(40), c(18.75),
              null, c(0), c(15), c(16.40), null, null, null, null, null, null, null, null});
    struct Saved {
        ExportType type;
        const char* name;
        const char* script;
        QString zero, profit, total_profit;  // as the reader gives them back
    };
    // The csv reader returns text, so the text export reads back as formatted dollars. openpyxl
    // returns numbers, which json prints as 0, 27.35 and 42.4; v() turns datetimes into ISO dates
    // and empty cells into "".
    const Saved saved[] = {
        {ExportType::Text, "sales.txt",
         "import csv, json, sys\nprint(json.dumps({'rows': list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))}))",
         QStringLiteral("$0.00"), QStringLiteral("$27.35"), QStringLiteral("$42.40")},
        {ExportType::Excel, "sales.xlsx",
         "import json, sys, datetime, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
         "def v(c):\n    if isinstance(c, datetime.datetime): return c.date().isoformat()\n    return '' if c is None else c\n"
         "print(json.dumps({'rows': [[v(c) for c in r] for r in ws.iter_rows(values_only=True)]}))",
         QStringLiteral("0"), QStringLiteral("27.35"), QStringLiteral("42.4")},
    };
    for (const Saved& s : saved) {
        SCOPED_TRACE(s.name);
        f.runner.export_requested = true;
        f.runner.export_type = s.type;
        f.runner.export_path = f.book.folder() + u'/' + QLatin1String(s.name);
        f.on_ebay_us();
        ASSERT_TRUE(f.run(4).pages);
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(s.script), f.runner.export_path});
        ASSERT_TRUE(py.waitForFinished(60000));
        const QByteArray err = py.readAllStandardError();
        if (err.contains("ModuleNotFoundError"))
            continue;  // no openpyxl here (scripts/install-deps installs it)
        // Any other failure of the script, such as an unreadable file, stops this case here.
        ASSERT_EQ(py.exitCode(), 0) << err.toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).object().value(QStringLiteral("rows")).toArray();
        // Returns the first row whose first cell reads as the given text, or an empty list if none
        // does.
        auto row_starting = [&rows](const QString& first) {
            for (const QJsonValue& r : rows)
                if (r.toArray().first().toVariant().toString() == first)
                    return r.toArray().toVariantList();
            return QVariantList();
        };
        const QVariantList heading = row_starting(QStringLiteral("Item"));
        ASSERT_FALSE(heading.isEmpty()) << QJsonDocument(rows).toJson().toStdString();
        // Returns the index of the nth heading with that name, or -1 if there are fewer than n.
        const auto column = [&heading](const QString& name, int nth = 1) {
            for (int i = 0; i < heading.size(); ++i)
                if (heading[i].toString() == name && --nth == 0)
                    return i;
            return -1;
        };
        // The buyer's columns: Final Price, Shipping, Insure., Tax, each on its own.
        const int insure = column(QStringLiteral("Insure."), 2), tax = column(QStringLiteral("Tax"), 2), profit = column(QStringLiteral("Profit"));
        ASSERT_GT(insure, 0) << heading.size();
        // Adjacent indexes show that no column was dropped, even though insurance is empty on
        // every row.
        ASSERT_EQ(tax, insure + 1);
        ASSERT_EQ(profit, tax + 1);
        const QVariantList clock = row_starting(QStringLiteral("110000000002"));
        // Equal lengths mean each cell lines up under its heading.
        ASSERT_EQ(clock.size(), heading.size());
        EXPECT_EQ(clock[profit].toString(), s.profit);
        if (s.type == ExportType::Excel) {
            EXPECT_EQ(clock[column(QStringLiteral("End"))].toString(), QStringLiteral("2026-01-15"));
        }
        // The totals row begins with the count of items sold, 2.
        const QVariantList totals = row_starting(QStringLiteral("2"));
        ASSERT_EQ(totals.size(), heading.size()) << QJsonDocument(rows).toJson().toStdString();
        EXPECT_EQ(totals[insure].toString(), s.zero);
        EXPECT_EQ(totals[tax].toString(), s.zero);
        EXPECT_EQ(totals[profit].toString(), s.total_profit);
    }
}
}
}

namespace gavelry::reports {
namespace {

// The heading's period is the dates the query used, written as the user's
// short dates: December's report under three regional settings, with a
// January sale a month-first reading of "01/12/2026" would take.
TEST_F(SalesLayouts, ThePrintedPeriodIsTheQuerysDatesInEveryLocale)
{
    const QVariant null;
    // Only the 1 December sale falls in the period. The 12 January sale is the one a month-first
    // reading of the UK start date would include.
    add_sale({QStringLiteral("110000000301"), QStringLiteral("Walnut mantel clock"), QStringLiteral("2026-12-01 09:00:00"), c(40), c(8),
              null, null, c(15), c(3), null, null, null, c(0.35), null, null, c(3.50), null});
    add_sale({QStringLiteral("110000000302"), QStringLiteral("Brass desk lamp"), QStringLiteral("2026-01-12 09:00:00"), c(24.50), c(3.50),
              null, null, c(8.75), c(4.20), null, null, null, c(0.35), null, null, c(2.14), null});
    const struct {
        QLocale locale;
        const char* start;
        const char* end;
    } regions[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "12/01/2026", "12/31/2026"},
                   {QLocale(QLocale::English, QLocale::UnitedKingdom), "01/12/2026", "31/12/2026"},
                   {QLocale(QLocale::German, QLocale::Germany), "01.12.2026", "31.12.2026"}};
    for (const auto& r : regions) {
        SCOPED_TRACE(r.locale.name().toStdString());
        f.book.context().locale = r.locale;
        // The short date format is set together with the locale, so the typed dates follow that
        // region's form.
        f.book.context().locale_strings.locale_short_date_format = r.locale.dateFormat(QLocale::ShortFormat);
        f.start_text = QString::fromLatin1(r.start);
        f.end_text = QString::fromLatin1(r.end);
        // The margins are rewritten with the region's decimal separator, which is a comma under
        // German settings.
        for (QString& m : f.margins)
            m = r.locale.toString(m.toDouble(), 'f', 2);
        const ReportRunResult run = f.run(4);
        ASSERT_TRUE(run.pages);
        const QString text = lines_of(*run.pages).join(u'\n');
        // The expected period is built from QLocale's short form of the first and last of
        // December, not from the typed text. This checks the query's dates as the report prints
        // them.
        const QString period = QStringLiteral("Between | %1 | and | %2")
                                   .arg(r.locale.toString(QDate(2026, 12, 1), QLocale::ShortFormat),
                                        r.locale.toString(QDate(2026, 12, 31), QLocale::ShortFormat));
        EXPECT_TRUE(text.contains(period)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Walnut mantel clock"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Brass desk lamp"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Report for Userid: | tidewater"))) << text.toStdString();
    }
}

}
}
