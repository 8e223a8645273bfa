#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "reports/layouts/report_layouts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace gavelry::reports {
namespace {

// A saved workbook as a reader takes it: per cell its kind ("n", "s", "d"),
// the value as Python writes it back, its number format, the text the file
// holds for it and the shortest text that Python reads as the same number.
struct SheetCell {
    QString kind, value, format, stored, shortest;
};
struct Sheet {
    std::vector<std::vector<SheetCell>> rows;
    bool missing_reader = false;

    // The cells under a heading, from the row that holds it down; the
    // `nth` heading of that caption.
    std::vector<SheetCell> column_under(const QString& heading, int nth = 1) const
    {
        std::vector<SheetCell> out;
        std::optional<size_t> column;
        for (const auto& row : rows) {
            if (column && *column < row.size() && !row[*column].value.isEmpty())
                out.push_back(row[*column]);
            for (size_t i = 0; !column && i < row.size(); ++i)
                if (row[i].value == heading && --nth == 0)
                    column = i;
        }
        return out;
    }
};

Sheet read_sheet(const QString& path)
{
    const char* script = R"py(
import datetime, json, re, sys, zipfile, openpyxl
xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode('utf-8')
stored = dict(re.findall(r'<c r="([A-Z]+[0-9]+)"[^>]*><v>([^<]*)</v>', xml))
ws = openpyxl.load_workbook(sys.argv[1]).active
def shortest(text):
    try:
        s = repr(float(text))
    except ValueError:
        return ''
    return s[:-2] if s.endswith('.0') else s
def cell(c):
    v = c.value
    kind = 's' if v is None or isinstance(v, str) else 'd' if isinstance(v, datetime.datetime) else 'n'
    text = stored.get(c.coordinate, '')
    return [kind, '' if v is None else repr(v) if kind == 'n' else str(v), c.number_format, text, shortest(text)]
print(json.dumps([[cell(c) for c in r] for r in ws.iter_rows()]))
)py";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    Sheet sheet;
    if (!py.waitForFinished(60000))
        return sheet;
    const QByteArray err = py.readAllStandardError();
    sheet.missing_reader = err.contains("ModuleNotFoundError");
    EXPECT_TRUE(err.isEmpty() || sheet.missing_reader) << err.toStdString();
    for (const QJsonValue& r : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
        auto& row = sheet.rows.emplace_back();
        for (const QJsonValue& c : r.toArray()) {
            const QJsonArray a = c.toArray();
            row.push_back({a[0].toString(), a[1].toString(), a[2].toString(), a[3].toString(), a[4].toString()});
        }
    }
    return sheet;
}

// A seller's book in euros: a sale whose buyer paid 0.07 of tax and that
// lost 0.07, a second sale of the title, and a purchase; the C library's
// numbers as a French desktop sets them.
class RegionalAmounts : public ::testing::Test {
protected:
    RegionalAmounts()
    {
        std::setlocale(LC_ALL, "fr_FR.UTF-8");
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        db::Database& db = f.book.db();
        // Price, buyer's shipping and tax; cost, own shipping and tax; insertion and final value fees.
        const QVariantList loss{title, qint64(123456700), qint64(125000), qint64(700), qint64(112345600), qint64(125000), qint64(700),
                                qint64(3500), qint64(11108300)};
        db.execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, Name, Email, Id, \"End\", Price, Ship_cost, total_tax, "
                                  "Cost, actual_ship_cost, actual_total_tax, fee_insertion, fee_final_value, transactionid, Completed, "
                                  "Reserve_met, Trans_comp, status_date) VALUES ('264810357902', 'tidewater', 'eBay', ?, "
                                  "'Amélie Lefèvre-Dubois', 'amelie.lefevre@exemple.fr', 'amelie_ld', '2026-02-20 18:30:00', ?, ?, ?, ?, ?, "
                                  "?, ?, ?, 2765409001, 1, 1, 0, '2026-02-21')"),
                   loss);
        db.execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, Name, Email, Id, \"End\", Price, Ship_cost, Cost, "
                                  "actual_ship_cost, fee_final_value, transactionid, Completed, Reserve_met, Trans_comp, status_date) "
                                  "VALUES ('264810357903', 'tidewater', 'eBay', ?, 'Margarethe Vogelsang-Okonkwo', "
                                  "'m.vogelsang@beispiel.de', 'margarethe_vo', '2026-02-22 09:15:00', 104500000, 249000, 98000000, "
                                  "189000, 9405000, 2765409002, 1, 1, 0, '2026-02-23')"),
                   {title});
        db.execute(QStringLiteral("INSERT INTO Bidder (Item, username, Id, Title, \"End\", Start, Price, Ship_cost, Completed, Trans_comp, "
                                  "Feedback, Payment) VALUES ('253300112233', 'tidewater', 'tidewater', "
                                  "'Biedermeier Sekretär, Kirschbaum furniert, um 1830, restauriert, mit Schlüssel und Gutachten', "
                                  "'2026-02-24 20:00:00', '2026-02-17 20:00:00', 114500000, 249000, 1, 0, 0, 1)"));
        f.seller.refresh();
        f.start_text = QStringLiteral("01.02.2026");
        f.end_text = QStringLiteral("28.02.2026");
    }
    ~RegionalAmounts() override { std::setlocale(LC_ALL, before.c_str()); }

    void use(const QLocale& locale)
    {
        f.book.context().locale = locale;
        f.book.context().locale_strings.locale_short_date_format = locale.dateFormat(QLocale::ShortFormat);
        f.start_text = locale.toString(QDate(2026, 2, 1), QLocale::ShortFormat);
        f.end_text = locale.toString(QDate(2026, 2, 28), QLocale::ShortFormat);
        for (QString& m : f.margins)
            m = locale.toString(0.5, 'f', 2);
    }

    // The report as printed, and saved as a workbook and read back.
    std::pair<QString, Sheet> run(int node)
    {
        f.select_seller_row(QStringLiteral("264810357902"));
        f.runner.export_requested = true;
        f.runner.export_type = ExportType::Excel;
        f.runner.export_path = f.book.folder() + QStringLiteral("/rapport%1.xlsx").arg(node);
        QFile::remove(f.runner.export_path);
        const ReportRunResult r = f.run(node);
        EXPECT_TRUE(r.pages);
        EXPECT_TRUE(QFile::exists(f.runner.export_path));
        return {r.pages ? test::lines_of(*r.pages).join(u'\n') : QString(), read_sheet(f.runner.export_path)};
    }

    const std::string before = std::setlocale(LC_ALL, nullptr);
    const QString title = QStringLiteral("Meissen Zwiebelmuster Kaffeeservice für 6 Personen, 1. Wahl, unbenutzt, im Originalkarton");
    test::ReportFixture f;
};

const QLocale german(QLocale::German, QLocale::Germany), french(QLocale::French, QLocale::France);

// Every amount prints in the user's currency form, whatever sign the layout
// was drawn with, and the workbook shows it alike: a number in the locale's
// currency format.
TEST_F(RegionalAmounts, AmountsShowInTheRegionalCurrencyFormOnThePageAndInTheWorkbook)
{
    struct Shown {
        int node;
        const char* heading;
        int nth;          // which heading of that caption
        const char* row;  // the value as the workbook holds it
        const char16_t* printed_de;
        const char16_t* printed_fr;
    };
    const Shown shown[] = {
        {4, "Cost Price", 1, "11234.56", u"11.234,56\u00a0€", u"11\u202f234,56\u00a0€"},
        {4, "Shipping", 1, "12.5", u"12,50\u00a0€", u"12,50\u00a0€"},
        {4, "Final Price", 1, "12345.67", u"12.345,67\u00a0€", u"12\u202f345,67\u00a0€"},
        {9, "Cost Price", 1, "21034.56", u"21.034,56\u00a0€", u"21\u202f034,56\u00a0€"},
        {9, "Final Price", 1, "22795.67", u"22.795,67\u00a0€", u"22\u202f795,67\u00a0€"},
        {15, "Price", 1, "12345.67", u"12.345,67\u00a0€", u"12\u202f345,67\u00a0€"},
        {23, "Shipping Cost", 1, "24.9", u"24,90\u00a0€", u"24,90\u00a0€"},
    };
    const struct {
        const QLocale& locale;
        const char16_t* sheet_format;
    } regions[] = {{german, u"#,##0.00\"\u00a0€\";\"-\"#,##0.00\"\u00a0€\""}, {french, u"#,##0.00\"\u00a0€\";\"(\"#,##0.00\"\u00a0€)\""}};
    for (const auto& region : regions) {
        use(region.locale);
        for (const Shown& s : shown) {
            SCOPED_TRACE(region.locale.name().toStdString() + " " + std::to_string(s.node) + " " + s.heading);
            const auto [page, sheet] = run(s.node);
            const QString printed = QString::fromUtf16(&region.locale == &german ? s.printed_de : s.printed_fr);
            EXPECT_TRUE(page.contains(printed)) << page.toStdString();
            EXPECT_FALSE(page.contains(u'$')) << page.toStdString();
            if (sheet.missing_reader)
                GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
            const std::vector<SheetCell> cells = sheet.column_under(QString::fromLatin1(s.heading), s.nth);
            const auto cell = std::find_if(cells.begin(), cells.end(), [&s](const SheetCell& c) { return c.value == QLatin1String(s.row); });
            ASSERT_NE(cell, cells.end()) << "no " << s.row << " under " << s.heading;
            EXPECT_EQ(cell->kind, "n");
            EXPECT_EQ(cell->format.toStdString(), QString::fromUtf16(region.sheet_format).toStdString());
            for (const auto& row : sheet.rows)
                for (const SheetCell& c : row)
                    EXPECT_FALSE(c.format.contains(u'$')) << c.value.toStdString() << " " << c.format.toStdString();
        }
    }
}

// The workbook holds each amount as its cents: the tax of 0.07 and the loss
// of 0.07 read "0.07" and "-0.07" in the file, not the library's sixteen
// digits ("0.07000000000000001"), with a point under a French C library.
TEST_F(RegionalAmounts, AnAmountCellHoldsTheAmountRoundedToItsCents)
{
    use(french);
    const auto [page, sheet] = run(4);
    if (sheet.missing_reader)
        GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
    const struct {
        const char* heading;
        int nth;
        const char* stored;
    } amounts[] = {{"Tax", 1, "0.07"}, {"Tax", 2, "0.07"}, {"Profit", 1, "-0.07"}, {"Profit", 1, "-284.57"}, {"Fees", 1, "1111.18"}};
    for (const auto& a : amounts) {
        SCOPED_TRACE(std::string(a.heading) + " " + std::to_string(a.nth) + " " + a.stored);
        // The cell a reader takes for that amount holds that text.
        const std::vector<SheetCell> cells = sheet.column_under(QString::fromLatin1(a.heading), a.nth);
        const auto cell = std::find_if(cells.begin(), cells.end(), [&a](const SheetCell& c) { return c.value == QLatin1String(a.stored); });
        ASSERT_NE(cell, cells.end());
        EXPECT_EQ(cell->kind, "n");
        EXPECT_EQ(cell->stored.toStdString(), a.stored);
    }
    int numbers = 0;
    for (const auto& row : sheet.rows)
        for (const SheetCell& c : row)
            if (c.kind != "s") {
                ++numbers;
                EXPECT_EQ(c.stored.toStdString(), c.shortest.toStdString());
            }
    EXPECT_GT(numbers, 20);
}

}
}
