#include "../runner/report_fixture.h"
#include "core/money.h"
#include "reports/layouts/report_layouts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace gavelry::reports {
namespace {

// The sales of one buyer on the sites named (-1: a site the book does not
// know), in the order their ends run.
struct Book {
    const char* name;
    std::vector<int> sites;
    // The form every total over all the rows takes.
    enum class Total { one_dollar, several, no_sign } total;
};

const Book books[] = {
    {"one currency", {0, 0, 0}, Book::Total::one_dollar},
    {"several", {0, 77, 3}, Book::Total::several},
    {"several, a row of no known site first", {-1, 0, 77}, Book::Total::several},
    {"several, a row of no known site last", {0, 77, -1}, Book::Total::several},
    {"rows of no known site alone", {-1, -1, -1}, Book::Total::no_sign},
};

// 1 234 567,89 + 85,00 + 12,34
const qint64 prices[] = {12345678900, 850000, 123400};
const core::Money sum = core::Money::from_units(prices[0] + prices[1] + prices[2]);

const struct {
    int node;
    const char* entry;
} entries[] = {{3, "Print Statement"}, {4, "Sales between 2 Dates - Full Report"}, {15, "Contact Summary - All Incomplete Auctions"}};

const char* const kinds[] = {"", "html", "xlsx", "txt", "pdf"};

// Blanks of every width taken out: a figure the page breaks between its
// groups of digits, or sets apart from its note, reads whole.
QString without_blanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption));
    return text;
}

// What a reader of the file sees: its texts in the order they are drawn, without blanks.
QString file_text(const QString& path, ExportType type)
{
    QString text;
    if (type == ExportType::Pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
        if (!p.waitForFinished(60000))
            return {};
        text = QString::fromUtf8(p.readAllStandardOutput());
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        text = QString::fromUtf8(f.readAll());
        if (type == ExportType::Html) {
            text.remove(QRegularExpression(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"),
                                           QRegularExpression::DotMatchesEverythingOption));
            text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" ")).replace(QStringLiteral("&#160;"), QStringLiteral(" "));
        }
    }
    return without_blanks(text);
}

// The number formats of the cells holding `value`; nullopt when openpyxl is missing.
std::optional<QStringList> formats_of(const QString& path, double value)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json, sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "v = float(sys.argv[2])\n"
                             "print(json.dumps([c.number_format for r in ws.iter_rows() for c in r "
                             "if isinstance(c.value, (int, float)) and abs(c.value - v) < 0.001]))"),
              path, QString::number(value, 'f', 2)});
    if (!py.waitForFinished(60000) || py.readAllStandardError().contains("ModuleNotFoundError"))
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(py.readAllStandardOutput()).array())
        out << v.toString();
    return out;
}

class TotalForms : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        before_ = std::setlocale(LC_ALL, nullptr);
        if (*GetParam() && !std::setlocale(LC_ALL, GetParam()))
            GTEST_SKIP() << GetParam() << " is not generated here (scripts/install-deps generates it)";
    }
    void TearDown() override { std::setlocale(LC_ALL, before_.c_str()); }

private:
    std::string before_;
};

// A report's totals over rows of one currency, several, several with a row
// of no known site, and such rows alone: on the page and in every file
// saved of it (HTML, spreadsheet, text, PDF), and in the spreadsheet's
// number format, each total in one form: that currency's; the sum and
// " (several currencies)" with no sign; the sum with no sign. Never the
// region's sign over amounts it is not the sign of.
TEST_P(TotalForms, EveryFormOfATotalFollowsOneRule)
{
    const QString title = QStringLiteral("Vintage Leica M3 rangefinder camera body, chrome, serviced 2025, w/ leather case");
    const QString address = QStringLiteral("Margarethe Vogelsang\nc/o Antiquariat Vogelsang GmbH\nHauptstraße 117, Hinterhaus 3. OG\n"
                                           "80331 München\nGermany");
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)})
        for (const Book& book : books) {
            test::ReportFixture f;
            register_report_layouts(f.layouts, [&f] { return f.book.clock.now(); });
            f.use_locale(locale);
            f.book.db().execute(QStringLiteral("DELETE FROM seller"));
            for (size_t i = 0; i < book.sites.size(); ++i)
                f.book.db().execute(
                    QStringLiteral("INSERT INTO seller (item, username, Title, Name, Address, Email, Id, \"End\", Price, Cost, Ship_cost, "
                                   "insure_cost, total_tax, Quantity, Payment, Trans_comp, siteid, Completed, Reserve_met) VALUES "
                                   "(?,'tidewater',?,'Margarethe Vogelsang',?,'m.vogelsang@example.de','vogelsang_antik',?,?,150000,0,0,"
                                   "0,1,0,0,?,1,1)"),
                    {QString::number(110588204417LL + qint64(i)), title, address,
                     QStringLiteral("2026-02-%1 12:00:00").arg(18 + int(i)), prices[i],
                     book.sites[i] < 0 ? QVariant() : QVariant(book.sites[i])});
            f.seller.refresh();
            f.select_seller_row(QStringLiteral("110588204417"));
            const QString number = without_blanks(sum.to_number_string(locale));
            const QString regional = without_blanks(sum.to_currency_string(locale));
            const QString dollars = without_blanks(sum.to_currency_string(locale, QStringLiteral("$")));
            for (const auto& e : entries)
                for (const ExportType type : {ExportType::Html, ExportType::Excel, ExportType::Text, ExportType::Pdf}) {
                    const char* kind = kinds[int(type)];
                    SCOPED_TRACE(locale.name().toStdString() + ", " + book.name + ", " + e.entry + ", " + kind);
                    f.runner.export_requested = true;
                    f.runner.export_type = type;
                    f.runner.export_path = f.book.folder() + QStringLiteral("/report.") + QLatin1String(kind);
                    QFile::remove(f.runner.export_path);
                    const ReportRunResult r = f.run(e.node);
                    ASSERT_TRUE(r.pages);
                    ASSERT_TRUE(QFile::exists(f.runner.export_path));
                    if (type == ExportType::Excel) {
                        const auto formats = formats_of(f.runner.export_path, sum.to_double());
                        if (!formats)
                            GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
                        ASSERT_FALSE(formats->isEmpty()) << "no total of all the rows";
                        for (const QString& form : *formats) {
                            EXPECT_EQ(form.contains(QStringLiteral("several currencies")), book.total == Book::Total::several)
                                << form.toStdString();
                            EXPECT_EQ(form.contains(u'$'), book.total == Book::Total::one_dollar) << form.toStdString();
                            EXPECT_FALSE(form.contains(QChar(0x20AC)) || form.contains(QChar(0x00A3))) << form.toStdString();
                        }
                        continue;
                    }
                    const QString text = file_text(f.runner.export_path, type);
                    ASSERT_FALSE(text.isEmpty());
                    switch (book.total) {
                    case Book::Total::one_dollar:
                        EXPECT_TRUE(text.contains(dollars)) << text.toStdString();
                        EXPECT_FALSE(text.contains(QStringLiteral("severalcurrencies"))) << text.toStdString();
                        break;
                    case Book::Total::several:
                        EXPECT_TRUE(text.contains(number + QStringLiteral("(severalcurrencies)"))) << text.toStdString();
                        EXPECT_FALSE(text.contains(regional)) << text.toStdString();
                        break;
                    case Book::Total::no_sign:
                        EXPECT_TRUE(text.contains(number)) << text.toStdString();
                        EXPECT_FALSE(text.contains(regional)) << text.toStdString();
                        EXPECT_FALSE(text.contains(QStringLiteral("severalcurrencies"))) << text.toStdString();
                        break;
                    }
                }
        }
}

// "": the program's own C locale; the others are desktops' whose numbers
// write a decimal comma, which the saved files must not take.
INSTANTIATE_TEST_SUITE_P(CLocales, TotalForms, ::testing::Values("", "fr_FR.UTF-8"),
                         [](const auto& info) { return std::string(*info.param ? "French" : "Program"); });

}
}
