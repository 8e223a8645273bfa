#include "import_fixture.h"
#include "platform/report/paginator.h"
#include "reports/layouts/layout_lines.h"
#include "reports/layouts/list_layouts.h"
#include "reports/report_catalogue.h"
#include "sellerimport/seller_listing_import.h"
#include "sellerimport/transactions_import.h"

using namespace gavelry;
using fake_ebay::TransactionSpec;

namespace {

// A fixed-price listing of five, three sold and none paid, as the listing
// and transaction imports leave it: the listing's own row beside a sale row
// per buyer. The summaries of what buyers owe list the three sales only.
class OwedSummaries : public test::ImportTest {
protected:
    OwedSummaries()
    {
        if (book.db().scalar(QStringLiteral("SELECT count(*) FROM setup WHERE Userid = 'alice'")).toInt() == 0)
            book.db().execute(QStringLiteral("INSERT INTO setup (Userid) VALUES ('alice')"));
        fake_ebay::ItemSpec listing{.item_id = item.toStdString(), .title = title.toStdString(), .listing_type = "FixedPriceItem",
                                    .start_price = "19.99", .current_price = "19.99", .quantity = 5, .quantity_sold = 3};
        production.add_items({listing});
        sellerimport::SellerListingImport(ctx(), credentials).import_sellerlisting_API();
        const auto sale = [this](const char* transaction, std::pair<const char*, const char*> buyer, const char* name) {
            return TransactionSpec{.item_id = item.toStdString(), .transaction_id = transaction, .title = title.toStdString(),
                                   .price = "19.99", .buyer_id = buyer.first, .buyer_email = buyer.second, .ship_to_name = name,
                                   .street1 = "Lindenstraße 14", .city = "Frankfurt am Main", .state = "Hessen", .postal_code = "60325",
                                   .country = "Germany", .checkout_status = "CheckoutIncomplete", .complete_status = "Incomplete"};
        };
        add_transactions({sale("918273645001", buyers[0], "Margarethe Vogelsang-Okonkwo"), sale("918273645002", buyers[1], "Tobias Brenner"),
                          sale("918273645003", buyers[2], "Joan Whitcombe")});
        sellerimport::import_seller_transactions_API(ctx(), credentials);
    }

    static reports::ReportValues values()
    {
        reports::ReportValues v;
        v.account = QStringLiteral("alice");
        return v;
    }

    // The printed lines of an entry of the report list.
    QStringList printed(int entry, std::unique_ptr<report::Report> layout)
    {
        const reports::CatalogueEntry& e = *reports::catalogue_entry(entry);
        for (const reports::Adjustment& a : e.adjustments)
            a.apply(*layout);
        const reports::ReportQuery q = e.query(values(), book.db());
        layout->query_sql = q.sql;
        layout->query_values = q.values;
        layout->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        return test::lines_of(report::Paginator::run(*layout, book.db()));
    }

    const QString item = QStringLiteral("110000000077");
    const QString title = QStringLiteral("Art Deco brass table lamp, opaline glass shade, rewired, 1930s, working, 42 cm tall");
    const std::pair<const char*, const char*> buyers[3] = {{"linden_margarethe", "margarethe@example.de"},
                                                           {"harbour_finds", "harbour.finds@example.com"},
                                                           {"quay_curios", "quay.curios@example.co.uk"}};
};

TEST_F(OwedSummaries, ListTheThreeSalesOfAListingOfFiveAndNotTheListingItself)
{
    // The book as the imports fill it: the listing row, completed and not
    // paid like its sales, and three sale rows.
    ASSERT_EQ(rows(QStringLiteral("item = '110000000077' AND IFNULL(transactionid, 0) = 0 AND Completed = 1 AND Trans_comp = 0")).size(), 1u);
    ASSERT_EQ(rows(QStringLiteral("item = '110000000077' AND transactionid <> 0 AND Completed = 1 AND Trans_comp = 0")).size(), 3u);

    const QDateTime now = book.clock.now();
    const struct {
        int entry;
        std::function<std::unique_ptr<report::Report>()> layout;
    } summaries[] = {{15, [&] { return reports::make_contactsummary(false, now); }},
                     {16, [&] { return reports::make_days_list(reports::DaysList::DaysEnded, now); }},
                     {17, [&] { return reports::make_days_list(reports::DaysList::DaysEnded, now); }}};
    for (const auto& s : summaries) {
        SCOPED_TRACE(s.entry);
        const QStringList lines = printed(s.entry, s.layout());
        const QString text = lines.join(u'\n');
        const QStringList listed = lines.filter(item);
        EXPECT_EQ(listed.size(), 3) << text.toStdString();
        // A line for each buyer: named by e-mail in the contact summary, by id in the days lists.
        for (const auto& [id, email] : buyers)
            EXPECT_EQ(listed.filter(QLatin1String(s.entry == 15 ? email : id)).size(), 1) << id << "\n" << text.toStdString();
        // The list the report leaves in the window holds the same rows.
        const db::SqlCondition listed_rows = reports::catalogue_entry(s.entry)->records_query(values()).where;
        EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE ") + listed_rows.sql, listed_rows.values), QVariant(qint64(3)));
        if (s.entry == 15) {
            EXPECT_TRUE(lines.contains(QStringLiteral("Grand Total for Report | $59.97"))) << text.toStdString();
            EXPECT_TRUE(lines.contains(QStringLiteral("Sub Total | $59.97"))) << text.toStdString();
        }
    }
}


// Feedback Not Sent lists the sales whose feedback is due, one a buyer: the
// listing's own row, marked complete with its sales, has no buyer to leave it for.
TEST_F(OwedSummaries, FeedbackNotSentListsTheSalesOfAListingAndNotTheListingItself)
{
    book.db().execute(QStringLiteral("UPDATE seller SET Trans_comp = 1, Feedback = 0, Reserve_met = 1 WHERE item = ?"), {item});
    ASSERT_EQ(rows(QStringLiteral("item = '110000000077' AND Trans_comp = 1 AND Price > 0")).size(), 4u);

    const QStringList lines = printed(18, reports::make_days_list(reports::DaysList::Feedback, book.clock.now()));
    const QString text = lines.join(u'\n');
    const QStringList listed = lines.filter(item);
    EXPECT_EQ(listed.size(), 3) << text.toStdString();
    for (const auto& [id, email] : buyers)
        EXPECT_EQ(listed.filter(QLatin1String(id)).size(), 1) << id << "\n" << text.toStdString();
    const db::SqlCondition listed_rows = reports::catalogue_entry(18)->records_query(values()).where;
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE ") + listed_rows.sql, listed_rows.values), QVariant(qint64(3)));
}

}
