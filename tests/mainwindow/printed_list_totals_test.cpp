/*
 * Checks that the list printed from the filter frame has the same final-price total as the
 * window's status bar. The fixture fills a French-locale book with a listing row, three sale rows
 * for that listing and one auction, then opens the composed window on the seller's account. The
 * test reads the status bar total and presses the print button. It then looks for that total among
 * the text items in the report footer on the last printed page.
 */
#include "composed_window.h"

#include "mainwindow/pages.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"

#include <QAbstractButton>
#include <QTest>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("lavande_brocante");

// A French seller's book: a listing of five enamel signs at 37,45 € whose
// three sales came in as rows of their own, and a single auction.
class PrintedListTotals : public ::testing::Test {
protected:
    PrintedListTotals()
    {
        test::start_book(book, account, QLocale(QLocale::French, QLocale::France));
        const QString title = QStringLiteral("Plaque émaillée publicitaire Chocolat Menier, 40 x 60 cm, années 1930, bel état d'usage");
        db::Database& db = book.db();
        const QString insert = QStringLiteral(
            "INSERT INTO seller (item, username, site, Title, transactionid, quantity, quantity_sold, Price, Ship_cost, \"End\", Completed, "
            "Reserve_met, Trans_comp, Name, Email, Id, fee_insertion, fee_final_value) VALUES (?, ?, 'eBay', ?, ?, ?, ?, ?, ?, ?, 1, 1, 0, "
            "?, ?, ?, ?, ?)");
        // The listing's own row has transactionid 0, five offered and three sold, and it carries
        // the insertion fee.
        db.execute(insert, {QStringLiteral("334455667788"), account, title, 0, 5, 3, qint64(374500), qint64(0), QStringLiteral("2026-11-20 18:00:00"),
                            QString(), QString(), QString(), qint64(3500), qint64(0)});
        const struct {
            qint64 transaction;
            qint64 price;
            const char* name;
            const char* email;
        } sales[] = {{2765409001, 374500, "Amélie Lefèvre-Dubois", "amelie.lefevre@exemple.fr"},
                     {2765409002, 374500, "Jean-Baptiste Rousseau", "jb.rousseau@exemple.fr"},
                     {2765409003, 374500, "Margarethe Vogelsang-Okonkwo", "m.vogelsang@beispiel.de"}};
        // Each sale is a row of its own under the same item: quantity NULL, one sold, shipping and
        // a final-value fee, and a buyer Id taken from the part of the email before '@'.
        for (const auto& s : sales)
            db.execute(insert, {QStringLiteral("334455667788"), account, title, s.transaction, QVariant(), 1, s.price, qint64(45000),
                                QStringLiteral("2026-11-21 10:00:00"), QString::fromUtf8(s.name), QString::fromUtf8(s.email),
                                QString::fromUtf8(s.email).section(u'@', 0, 0), qint64(0), qint64(37500)});
        // A single auction that sold its one item at 1 600,65, with both fees.
        db.execute(insert, {QStringLiteral("334455667799"), account,
                            QStringLiteral("Moulin à café Peugeot Frères, fonte et bois, tiroir d'origine, fonctionne parfaitement"), 0, 1, 1,
                            qint64(16006500), qint64(89000), QStringLiteral("2026-11-25 20:30:00"), QStringLiteral("Claire Fontaine"),
                            QStringLiteral("claire.fontaine@exemple.fr"), QStringLiteral("claire_f"), qint64(3500), qint64(1600600)});
        // The account is picked only after the window is open, so the status bar total is already
        // that seller's when the test body runs.
        composed.open();
        test::pick_account(composed.window, account);
    }

    test::TempBook book;
    // Members are built in declaration order, so book exists before its context is handed to the
    // window.
    test::ComposedWindow composed{book.context()};
};

// The filter frame's print button prints the list with the totals the
// window shows: the listing's own price is not counted beside its sales.
TEST_F(PrintedListTotals, ThePrintedFinalPriceTotalIsTheWindowsTotal)
{
    const QString window_total = book.status_bar.total();
    ASSERT_TRUE(window_total.startsWith(QStringLiteral("Total: "))) << window_total.toStdString();
    // Seven characters are the "Total: " prefix that the assertion above checks for.
    const QString total = window_total.mid(7);
    // 3 × 37,45 + 1 600,65, of rows whose site the book does not know: no sign.
    EXPECT_EQ(total, QStringLiteral("1\u202f713,00"));

    auto& print = composed.w<QAbstractButton>(QStringLiteral("print_filter_btn"));
    print.setFocus();
    // Space on the focused button presses it the way the keyboard would, which switches the window
    // to the reports page.
    QTest::keyClick(&print, Qt::Key_Space);
    auto& page = *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page));
    ASSERT_EQ(composed.window.current_page(), mainwindow::reports_page);
    const auto pages = page.arv->pages();
    ASSERT_TRUE(pages);
    QStringList footer;
    const report::DisplayList whole = pages->whole();
    // Totals are printed in the report footer, which appears on the last page.
    for (const report::DisplayItem& item : whole.pages.back().items)
        if (item.section == report::SectionKind::ReportFooter && !item.text.isEmpty())
            footer << item.text;
    EXPECT_TRUE(footer.contains(total)) << footer.join(QStringLiteral(" | ")).toStdString();
    // The listing's fees still count: its line stays, its price reads 0.
    EXPECT_FALSE(footer.contains(QStringLiteral("1\u202f750,45"))) << footer.join(QStringLiteral(" | ")).toStdString();
}

}
