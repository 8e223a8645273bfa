/*
 * Tests the Top 100 layouts, which the tests run as report-tree entries 8 and 9, with entry 10
 * used once, over sales that each test inserts into an emptied seller table. Each test runs an
 * entry through the fixture and reads the printed lines through lines_of, whose cells the expected
 * strings join with " | ". Tests then look for whole lines, totals and ranks, or inspect display
 * items directly for page feet, headings kept with their first line, and text kept clear of box
 * lines. Prices are stored in ten-thousandths of a unit, which is why add_sale multiplies its
 * cents by 100.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "core/money.h"
#include "reports/layouts/report_layouts.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace gavelry::reports {
namespace {

using test::lines_of;

// Holds one report fixture for each test. Its constructor registers the layouts and empties
// seller, and the helpers then add only the rows a test needs.
class Top100Layouts : public ::testing::Test {
protected:
    Top100Layouts()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        // Emptying seller means every rank and total a test checks comes only from the rows that
        // test adds.
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
    }
    // price_cents is stored multiplied by 100: 5000 becomes 500000 and prints as $50.00. cost is
    // passed already in ten-thousandths, so 100000 is $10.00, and a null QVariant leaves Cost
    // NULL. Shipping, insurance and tax are all zero.
    void add_sale(const QString& item, const QString& title, qint64 price_cents, const QVariant& cost = qint64(0))
    {
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Price, Cost, actual_ship_cost, Ship_cost, "
                                           "insure_cost, total_tax, Completed, Reserve_met) VALUES (?,'tidewater',?,'Ivy',?,?,0,0,0,0,1,1)"),
                            {item, title, price_cents * 100, cost});
    }
    // A fixed-price listing of two sold as eBay's transactions leave it: the
    // listing row and a sale row per transaction, insurance not reported.
    void add_fixed_price_listing()
    {
        const QString title = QStringLiteral("Victorian brass carriage clock with key, working, 8-day movement, c. 1890, boxed");
        // The listing row has price 400000 ($40.00), NULL cost, transactionid 0 and quantity_sold
        // 2; the tests expect it to add no sale of its own.
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Id, Price, Cost, transactionid, quantity_sold, "
                                           "Completed, Reserve_met) VALUES ('110987654321','tidewater',?,'2 Fixed Price Sales',400000,"
                                           "NULL,0,2,1,1)"),
                            {title});
        // n++ gives the two sale rows distinct transaction ids ending 001 and 002. Each has cost
        // $15.00, shipping $6.90, actual shipping $4.50 and insurance NULL.
        int n = 0;
        for (const char* buyer : {"Margarethe Vogelsang", "Bartholomew Okonkwo"})
            f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Price, Cost, actual_ship_cost, Ship_cost, "
                                               "insure_cost, total_tax, transactionid, Completed, Reserve_met) "
                                               "VALUES ('110987654321','tidewater',?,?,400000,150000,45000,69000,NULL,0,?,1,1)"),
                                {title, QString::fromLatin1(buyer), qint64(2765409001 + n++)});
    }
    test::ReportFixture f;
};

TEST_F(Top100Layouts, FixedPriceListingCountsItsSalesNotItsListingRow)
{
    add_fixed_price_listing();
    // Both entries must count two sales. A total of $120.00 would be three times $40, meaning the
    // listing row was counted as a sale.
    for (int node : {8, 9}) {
        SCOPED_TRACE(node);
        f.on_ebay_us();
        const ReportRunResult r = f.run(node);
        ASSERT_TRUE(r.pages);
        const QStringList lines = lines_of(*r.pages);
        const QString text = lines.join(u'\n');
        EXPECT_TRUE(text.contains(QStringLiteral("2 | Items Sold"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("3 | Items Sold"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("$120.00"))) << text.toStdString();
        // Price 40 + shipping 6.90 (insurance not reported counts as 0) less
        // cost 15 + shipping 4.50: 27.40 a sale.
        EXPECT_TRUE(text.contains(QStringLiteral("$54.80"))) << text.toStdString();
    }
    // Entry 8 prints each sale on its own line. Cost 15 + actual shipping 4.50 + insurance 0 gives
    // 19.50, and price 40 + shipping 6.90 gives 46.90. The profit is then 46.90 - 19.50 = 27.40.
    const QStringList lines = lines_of(*f.run(8).pages);
    EXPECT_TRUE(lines.contains(QStringLiteral("Margarethe Vogelsang | 110987654321 | $15.00 | $4.50 | $0.00 | $19.50 | "
                                              "$40.00 | $46.90 | $27.40")))
        << lines.join(u'\n').toStdString();
}

TEST_F(Top100Layouts, IndividualSalesRankTheHundredHighestPrices)
{
    // Sales are priced from $1 to $105, with titles zero-padded to three digits so that "Lot 005"
    // matches only its own line. The hundred highest run from Lot 105 down to Lot 006, leaving
    // Lots 001 to 005 out.
    for (int i = 1; i <= 105; ++i)
        add_sale(QStringLiteral("I%1").arg(i), QStringLiteral("Lot %1").arg(i, 3, 10, QLatin1Char('0')), i * 100);
    const ReportRunResult r = f.run(8);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Lot 105"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("100 | Lot 006"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("Lot 005")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("Profit Report Top 100 Sales")));
}

TEST_F(Top100Layouts, RunOfOneTitleSharesARankAndItsGroupTotals)
{
    // The two Clock sales, A at $50 with a $10 cost and B at $40 with no cost, come first in price
    // and share rank 1 as one run of a title; the $10 Kettle with zero cost takes rank 2.
    add_sale(QStringLiteral("A"), QStringLiteral("Clock"), 5000, qint64(100000));
    add_sale(QStringLiteral("B"), QStringLiteral("Clock"), 4000, QVariant());
    add_sale(QStringLiteral("C"), QStringLiteral("Kettle"), 1000, qint64(0));
    f.on_ebay_us();
    const ReportRunResult r = f.run(8);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Clock"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Kettle"))) << text.toStdString();
    // A sale without a cost leaves its sub total and profit blank and out of the totals.
    EXPECT_TRUE(lines.contains(QStringLiteral("Ivy | B | $0.00 | $0.00 | $40.00 | $40.00"))) << text.toStdString();
    // Clock's total line takes only A's cost, $10, and A's profit, $50 - $10 = $40, while both
    // price columns add the two sales to $90. Kettle's profit is its whole $10 price.
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Items Sold | Totals | $10.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $10.00 | $90.00 | "
                                              "$90.00 | $40.00")))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Items Sold | Totals | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $0.00 | $10.00 | "
                                              "$10.00 | $10.00")))
        << text.toStdString();
}

TEST_F(Top100Layouts, CombinedTitlesRankByTheirTotal)
{
    // A single $250 Tea set is set against three Kilim rugs at $80 each. Entry 9 ranks titles by
    // their summed $240, so the rug comes second, with a total line of three sales.
    add_sale(QStringLiteral("T"), QStringLiteral("Tea set"), 25000);
    for (int i = 0; i < 3; ++i)
        add_sale(QStringLiteral("K%1").arg(i), QStringLiteral("Kilim rug"), 8000);
    const ReportRunResult r = f.run(9);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("1 | Tea set"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("2 | Kilim rug"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("3 | Items Sold | $0.00 | $0.00 | $0.00 | $0.00 | $240.00 | $240.00 | $240.00")))
        << text.toStdString();
}

// Titles that differ only in the case of a letter beyond A-Z ("über",
// "Über") are one title, as the free filter's "=" finds them: Top 100
// Combined sums them on one line, and Sales for Individual Item prints both.
TEST_F(Top100Layouts, TitlesDifferingInCaseAloneAreOneTitle)
{
    // The two spellings sum to $50 + $30 = $80, beside a $10 Kettle under a different title.
    add_sale(QStringLiteral("110000000201"), QStringLiteral("Über lamp brass"), 5000);
    add_sale(QStringLiteral("110000000202"), QStringLiteral("über lamp brass"), 3000);
    add_sale(QStringLiteral("110000000203"), QStringLiteral("Kettle"), 1000);
    const ReportRunResult combined = f.run(9);
    ASSERT_TRUE(combined.pages);
    const QStringList lines = lines_of(*combined.pages);
    const QString text = lines.join(u'\n');
    // "ber lamp brass" leaves out the first letter, so it matches either spelling; a single
    // matching line means the two titles were merged.
    EXPECT_EQ(lines.filter(QStringLiteral("ber lamp brass")).size(), 1) << text.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("2 | Items Sold")).size(), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("80.00"))) << text.toStdString();
    // Re-reads seller so that the row just inserted can be selected; entry 10 is then expected to
    // print every sale of that title.
    f.seller.refresh();
    f.select_seller_row(QStringLiteral("110000000202"));
    const ReportRunResult one = f.run(10);
    ASSERT_TRUE(one.pages);
    const QString sales = lines_of(*one.pages).join(u'\n');
    for (const char* item : {"110000000201", "110000000202"})
        EXPECT_TRUE(sales.contains(QLatin1String(item))) << item << "\n" << sales.toStdString();
    EXPECT_FALSE(sales.contains(QStringLiteral("110000000203"))) << sales.toStdString();
}

// A Top 100 line or group total over sales of two currencies says so; one
// of a single currency (a title sold only on eBay US, or on eBay Germany and
// eBay France) keeps the user's regional form with no note. A book of one
// currency has no note.
TEST_F(Top100Layouts, SumsOverTwoCurrenciesSaySoAndOneShowsItsCurrency)
{
    // Sets the book's locale and its strings to French, so the expected numbers and currency texts
    // below are built with the same locale the report uses.
    const QLocale french(QLocale::French, QLocale::France);
    f.book.context().locale = french;
    f.book.context().locale_strings = core::read_locale_strings(french);
    const QString camera = QStringLiteral("Vintage Leica M3 rangefinder camera body, chrome, serviced 2025, w/ leather case");
    const QString service = QStringLiteral("Meissen Zwiebelmuster Kaffeeservice für 6 Personen, 1. Wahl, unbenutzt, mit OVP!");
    const QString lamp = QStringLiteral("Lampe de bureau Art déco chrome et bakélite, abat-jour d'origine, recâblée, 1935");
    // Each row names its site either in siteid or, when siteid is NULL, in Bulk_list_siteid;
    // currency holds the currency the test expects for that row.
    struct Sale {
        const char* item;
        const QString* title;
        qint64 price;  // in 1/10000
        QVariant site, listed;
        const char* currency;
    };
    const QVariant none;
    // Priced so that each title's sales follow each other in the ranking.
    const std::vector<Sale> sales{
        {"230977651402", &service, 12345678900, 77, none, "EUR"},
        {"110588204417", &service, 6543210000, 0, none, "USD"},
        {"110588204418", &camera, 123456700, none, 0, "USD"},
        {"110588204419", &camera, 98765400, 0, 0, "USD"},
        {"171234567890", &lamp, 8500000, 71, none, "EUR"},
        {"171234567891", &lamp, 4205000, none, 77, "EUR"},
    };
    // Three books are built over the same sales: all of them, euros only, and dollars only. Only
    // the service title has sales in two currencies, and only in the first book.
    const struct {
        const char* name;
        std::vector<const char*> currencies;  // of the sales in the book
    } books[] = {{"dollars and euros", {"USD", "EUR"}}, {"euros only", {"EUR"}}, {"dollars only", {"USD"}}};
    for (const auto& book : books) {
        // Each book starts from an empty table, and sales in other currencies are skipped below.
        f.book.db().execute(QStringLiteral("DELETE FROM seller"));
        std::map<QString, std::pair<core::Money, std::set<QString>>> titles;
        for (const Sale& s : sales) {
            const QString currency = QString::fromLatin1(s.currency);
            if (std::find_if(book.currencies.begin(), book.currencies.end(), [&](const char* c) { return currency == QLatin1String(c); })
                == book.currencies.end())
                continue;
            f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Address, Email, Price, Cost, actual_ship_cost, "
                                               "Ship_cost, insure_cost, total_tax, siteid, Bulk_list_siteid, Completed, Reserve_met) "
                                               "VALUES (?,'tidewater',?,'Margarethe Vogelsang',?,'m.vogelsang@example.de',?,150000,45000,"
                                               "69000,0,0,?,?,1,1)"),
                                {QString::fromLatin1(s.item), *s.title,
                                 QStringLiteral("Margarethe Vogelsang\nc/o Antiquariat Vogelsang GmbH\nHauptstraße 117, Hinterhaus 3. OG\n"
                                                "80331 München\nGermany"),
                                 s.price, s.site, s.listed});
            // titles mirrors the rows actually inserted: each title's expected sum and the set of
            // currencies of its sales.
            auto& [sum, currencies] = titles[*s.title];
            sum = sum + core::Money::from_units(s.price);
            currencies.insert(currency);
        }
        for (int node : {8, 9}) {
            SCOPED_TRACE(std::string(book.name) + ", entry " + std::to_string(node));
            const ReportRunResult r = f.run(node);
            ASSERT_TRUE(r.pages);
            const QStringList lines = lines_of(*r.pages);
            const QString text = lines.join(u'\n');
            // The lines of a title: from its heading to its total.
            const auto block_of = [&lines](const QString& title) {
                QStringList block;
                for (const QString& line : lines)
                    if (!block.isEmpty() || line.contains(title)) {
                        block << line;
                        if (line.contains(QStringLiteral("Items Sold")))
                            break;
                    }
                return block;
            };
            bool several_anywhere = false;
            for (const auto& [title, sum_and_currencies] : titles) {
                SCOPED_TRACE(title.toStdString());
                const auto& [sum, currencies] = sum_and_currencies;
                const QStringList block = block_of(title);
                ASSERT_FALSE(block.isEmpty()) << text.toStdString();
                // The last line of the block is taken as the title's total line.
                const QString total = block.back();
                if (currencies.size() > 1) {
                    several_anywhere = true;
                    // Over two currencies the total is the bare number in French form, followed by
                    // the note and no currency sign.
                    EXPECT_TRUE(total.contains(sum.to_number_string(french) + QStringLiteral(" (several currencies)"))) << text.toStdString();
                } else {
                    // A total over one currency shows that currency.
                    EXPECT_TRUE(total.contains(sum.to_currency_string(french, core::currency_sign(*currencies.begin()))))
                        << text.toStdString();
                    const QString joined = block.join(u'\n');
                    EXPECT_FALSE(joined.contains(QStringLiteral("several currencies"))) << text.toStdString();
                }
            }
            // Each sale's own line: its amount in its row's currency, no note.
            if (node == 8)
                for (const Sale& s : sales) {
                    const QStringList line = lines.filter(QString::fromLatin1(s.item));
                    if (line.isEmpty())
                        continue;
                    SCOPED_TRACE(s.item);
                    ASSERT_EQ(line.size(), 1);
                    EXPECT_TRUE(line.front().contains(
                        core::Money::from_units(s.price).to_currency_string(french, core::currency_sign(QString::fromLatin1(s.currency)))))
                        << text.toStdString();
                    EXPECT_FALSE(line.front().contains(QStringLiteral("several currencies"))) << text.toStdString();
                }
            // The note appears somewhere exactly when some title mixes currencies, and that
            // happens only in the two-currency book.
            EXPECT_EQ(text.contains(QStringLiteral("several currencies")), several_anywhere) << text.toStdString();
            EXPECT_EQ(several_anywhere, book.currencies.size() > 1);
            // The notes wrap in their boxes, a point at least clear of the text beside.
            const report::DisplayList list = r.pages->whole();
            for (const report::DisplayPage& page : list.pages) {
                std::vector<std::pair<QRectF, const report::DisplayItem*>> inked;
                for (const report::DisplayItem& item : page.items)
                    if (item.kind == report::ItemKind::Text && !item.text.trimmed().isEmpty())
                        inked.push_back({report::ink_of(item).adjusted(-10, 0, 10, 0), &item});
                for (size_t a = 0; a < inked.size(); ++a) {
                    const auto& [ink, item] = inked[a];
                    // The box is widened by 11 twips sideways and 1 twip up and down, and it must
                    // still hold the widened ink. So the ink reaches at most 1 twip past the box
                    // on any side.
                    EXPECT_TRUE(item->rect.adjusted(-11, -1, 11, 1).contains(ink)) << '"' << item->text.toStdString() << "\" is cut by its box";
                    // Each pair of texts is checked once, with b always after a.
                    for (size_t b = a + 1; b < inked.size(); ++b)
                        EXPECT_FALSE(ink.intersects(inked[b].first))
                            << '"' << item->text.toStdString() << "\" prints over \"" << inked[b].second->text.toStdString() << '"';
                }
            }
        }
    }
}

// A hundred and twenty sales, one to three of a title running, over several
// pages: each rank's heading prints on the page of its first line.
TEST_F(Top100Layouts, ARanksHeadingPrintsOnThePageOfItsFirstLine)
{
    for (int i = 0; i < 120; ++i) {
        // For i = 0 to 13 the titles trace as 0,0,1,1,2,2,2,2,3,3,4,4,4,4, so runs of one title
        // cover two or four sales.
        const int title = i / 2 - i / 6;  // runs of 2, 1, 2, 1, ...
        // Prices start at $1000 and fall by $1 a sale, so the ranking follows insertion order;
        // each sale costs $12.50.
        add_sale(QStringLiteral("3300124%1").arg(i, 5, 10, QLatin1Char('0')),
                 QStringLiteral("Art Deco chrome and bakelite desk lamp, original shade, rewired, tested, lot %1").arg(title, 3, 10, QLatin1Char('0')),
                 100000 - i * 100, qint64(125000));
    }
    for (int node : {8, 9}) {
        SCOPED_TRACE(node);
        const ReportRunResult r = f.run(node);
        ASSERT_TRUE(r.pages);
        // More than two pages are needed so that headings meet page breaks.
        ASSERT_GT(r.pages->page_count(), 2);
        // No item may reach below the paper height less the bottom margin; half a twip of slack is
        // allowed.
        const report::Twips foot = r.pages->page.paper_height() - r.pages->page.bottom_margin;
        QStringList ranks;
        for (int p = 0; p < r.pages->page_count(); ++p) {
            SCOPED_TRACE(p + 1);
            const report::DisplayPage& page = *r.pages->at(p);
            // The band of each heading, then the bands of the lines under it.
            std::map<int, report::Twips> headings;
            std::map<int, report::Twips> lines;
            for (const report::DisplayItem& item : page.items) {
                EXPECT_LE(item.rect.bottom(), foot + 0.5) << item.text.toStdString();
                if (item.section == report::SectionKind::GroupHeader) {
                    // Group-header items within 200 twips of the left margin are taken as the rank
                    // column, collected over all pages in page order.
                    headings[item.band] = item.rect.top();
                    if (item.rect.left() < r.pages->page.left_margin + 200)
                        ranks << item.text;
                } else if (item.section == report::SectionKind::Detail) {
                    lines[item.band] = item.rect.top();
                }
            }
            // A heading's band must be followed on the same page by a detail band numbered one
            // higher, so no heading is left at a page foot without its first line.
            for (const auto& [band, top] : headings)
                EXPECT_TRUE(lines.contains(band + 1)) << "the heading at " << top << " twips has no line under it on its page";
        }
        // Every rank once, in order.
        ASSERT_FALSE(ranks.isEmpty());
        // The collected ranks must read 1, 2, 3 and so on, with no gap and no heading printed
        // twice across pages.
        for (int i = 0; i < ranks.size(); ++i)
            EXPECT_EQ(ranks[i], QString::number(i + 1));
    }
}

}
}

namespace gavelry::reports {
namespace {

// The two-line headings over the sums stand inside their boxes, as clear of
// the box's right line as the other headings are.
TEST_F(Top100Layouts, SumHeadingsKeepClearOfTheirBoxesRightLine)
{
    // The reopened unnamed namespace is the same one in this file, so the Top100Layouts fixture is
    // in scope. A sale of $12,345.67 with a cost of $11,234.56 makes the sums under these headings
    // wide.
    add_sale(QStringLiteral("264810357902"), QStringLiteral("Meissen Zwiebelmuster Kaffeeservice für 6 Personen, 1. Wahl, unbenutzt"), 1234567,
             qint64(112345600));
    // The minimum gap, in twips, between the heading and the box's right line.
    constexpr report::Twips padding = 96;
    const struct {
        int node;
        const char* heading;
    } headings[] = {{8, "Cost + Shipping + Insurance + Fees +Tax"},
                    {8, "Final Price + Shipping + Insurance + Tax"},
                    {9, "Cost + Shipping + Insurance + Fees +Tax"},
                    {9, "Final Price + Shipping + Insurance + Tax"}};
    for (const auto& h : headings) {
        SCOPED_TRACE(std::to_string(h.node) + " " + h.heading);
        const ReportRunResult r = f.run(h.node);
        ASSERT_TRUE(r.pages);
        const report::DisplayList list = r.pages->whole();
        const report::DisplayPage& page = list.pages.front();
        // Headings are looked up by exact text, on the first page only.
        const auto item = std::find_if(page.items.begin(), page.items.end(), [&h](const auto& i) { return i.text == QLatin1String(h.heading); });
        ASSERT_NE(item, page.items.end());
        // The box's right line: the nearest upright line right of the heading's left edge, beside it.
        std::optional<double> right_line;
        for (const report::DisplayItem& line : page.items)
            if (line.kind == report::ItemKind::Line && line.rect.width() == 0 && line.rect.left() > item->rect.left()
                && line.rect.top() <= item->rect.top() && line.rect.bottom() >= item->rect.top() && (!right_line || line.rect.left() < *right_line))
                right_line = line.rect.left();
        ASSERT_TRUE(right_line);
        // Both the heading's layout box and its drawn ink must stop at least 96 twips short of the
        // line.
        EXPECT_LE(item->rect.right(), *right_line - padding);
        EXPECT_LE(report::ink_of(*item).right(), *right_line - padding);
    }
}

}
}
