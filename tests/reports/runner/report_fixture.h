#pragma once

#include "platform/db/data_control.h"
#include "platform/report/report_layout.h"
#include "reports/layout_registry.h"
#include "reports/report_runner.h"
#include "support/temp_book.h"

#include <QStringList>
#include <memory>

namespace gavelry::test {

// A book with the account tidewater on two sites, a second account and
// "shop'n'save", and one fixture layout registered under every layout name
// that records the rows it prints.
// The fixture rows of the accounts tidewater, other and shop'n'save.
void seed_report_book(db::Database& db);
// The fixture layout under every layout name; `printed` collects the rows read.
void register_fixture_layouts(reports::LayoutRegistry& layouts, QStringList& printed);

class ReportFixture {
public:
    ReportFixture();

    // Makes the seller row with this item current.
    void select_seller_row(const QString& item);
    // The region's settings, its short dates for the period and its form of the margins.
    void use_locale(const QLocale& locale);
    // Every column a registered layout shows as an amount holds
    // `ten_thousandths`, in every row of the tables that have it; T1 current.
    void every_amount(qint64 ten_thousandths);
    // The rows of both tables not yet on a site are put on eBay US, as
    // imported rows are: the book knows their currency, the dollar.
    void on_ebay_us();
    reports::ReportPageInput input(int node) const;
    reports::ReportRunResult run(int node);

    TempBook book;
    db::DataControl seller;
    reports::LayoutRegistry layouts;
    reports::ReportRunner runner;
    // The item (or title, for grouped rows) of every row the last report read.
    QStringList printed;
    QString start_text = QStringLiteral("02/14/2026");
    QString end_text = QStringLiteral("02/28/2026");
    std::array<QString, 4> margins{QStringLiteral("0.25"), QStringLiteral("0.25"), QStringLiteral("0.50"), QStringLiteral("0.50")};
    // The layout of the last report built, or null.
    std::shared_ptr<report::Report> last_layout;
};

}
