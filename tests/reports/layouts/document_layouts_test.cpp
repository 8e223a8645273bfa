#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "platform/report/paginator.h"
#include "reports/layouts/document_layouts.h"
#include "reports/layouts/report_layouts.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using test::lines_of;

class DocumentLayouts : public ::testing::Test {
protected:
    DocumentLayouts() { register_report_layouts(f.layouts, [this] { return f.book.clock.now(); }); }
    void add_sale(const char* item, const char* email, int payment, double price, double ship, double insure, double tax,
                  const char* status_date)
    {
        auto c = [](double amount) { return QVariant(qint64(amount * 10000 + 0.5)); };
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Email, Id, Name, Address, Payment, Trans_comp, "
                                           "Price, Ship_cost, insure_cost, total_tax, Status_date, Quantity, Completed, Reserve_met) "
                                           "VALUES (?,'tidewater',?,?,'buyer9','Ivy Buyer','9 Elm Row',?,1,?,?,?,?,?,1,1,1)"),
                            {QString::fromLatin1(item), QStringLiteral("Title ") + QString::fromLatin1(item), QString::fromLatin1(email),
                             payment, c(price), c(ship), c(insure), c(tax), QString::fromLatin1(status_date)});
    }
    test::ReportFixture f;
};

TEST_F(DocumentLayouts, InvoiceStampsTheRowAndTotalsThePaidGroupFromItsRows)
{
    const char* buyer = "invoice.buyer@example.com";
    add_sale("W1", buyer, 1, 22, 3, 1, 1.5, "2026-01-05");
    add_sale("W2", buyer, 1, 15, 2, 0, 0, "2026-02-28");
    add_sale("X1", "other.buyer@example.com", 1, 99, 0, 0, 0, "2026-02-28");
    f.seller.refresh();
    f.select_seller_row(QStringLiteral("W1"));
    const ReportRunResult r = f.run(2);
    ASSERT_TRUE(r.pages);
    EXPECT_EQ(f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'W1'")).toString().left(10),
              QStringLiteral("2026-02-28"));
    const QString text = lines_of(*r.pages).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Auction Invoice from user id: | tidewater"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("28-Feb-2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W1 | Title W1 | 1 | 2/28/26 | Yes | Yes | $22.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W2 | Title W2 | 1 | 2/28/26 | Yes | Yes | $15.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Amount Paid | $44.50"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Amount Owed")));
    EXPECT_FALSE(text.contains(QStringLiteral("Amount Due")));
    EXPECT_FALSE(text.contains(QStringLiteral("X1")));
}

TEST_F(DocumentLayouts, LabelMarksPaidAndNotPaidRows)
{
    std::vector<db::Record> rows;
    auto fields = std::make_shared<db::FieldList>(QStringList{QStringLiteral("item"), QStringLiteral("title"), QStringLiteral("payment"),
                                                              QStringLiteral("Seller.Name")});
    rows.emplace_back(fields, std::vector<QVariant>{QStringLiteral("L1"), QStringLiteral("Lamp"), 1, QStringLiteral("Ivy")});
    rows.emplace_back(fields, std::vector<QVariant>{QStringLiteral("L2"), QStringLiteral("Vase"), QVariant(), QStringLiteral("Ivy")});
    auto label = make_maillabelreport();
    const QString text = lines_of(report::Paginator::run(*label, rows)).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("L1 | Lamp | - Paid"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("L2 | Vase | - Not Paid"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("To: | Ivy"))) << text.toStdString();
}

}
}
