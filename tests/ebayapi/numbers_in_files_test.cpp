/*
 * Checks that every file the program writes with numbers in it uses a point for decimals, even
 * under a C locale that prints a comma. Each parameter is a desktop locale, which DesktopLocale
 * switches LC_ALL to for the test and then restores. The test first proves the switch took effect
 * by formatting 0.5. Each NumberWriter then writes its file through the fixture's book or fake
 * eBay, and python3 parses it back with the usual reader for that format. A comma shows up as a
 * failed parse or a different printed value.
 */
#include "ebayapi/ebay_fixture.h"

#include "core/saved_view_file.h"
#include "core/setting_values.h"
#include "ebayapi/add_item_call.h"
#include "ebayapi/api_context.h"
#include "platform/report/report_exporters.h"

#include <QProcess>
#include <QSaveFile>

#include <clocale>
#include <functional>
#include <string>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

// The C library's locale of a desktop in that language, as the application
// object sets it from LANG, for the life of the object.
class DesktopLocale {
public:
    // The name setlocale returns may be overwritten by the next call, so it is copied into a
    // std::string before switching.
    explicit DesktopLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr))
    {
        set_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restores the recorded locale; if the switch failed, the locale was never changed.
    ~DesktopLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    bool set() const { return set_; }

private:
    std::string before_;
    bool set_ = false;
};

class NumbersInFiles : public test::EbayFixture, public ::testing::WithParamInterface<const char*> {
public:
    QString path(const char* name) const { return book.folder() + QLatin1Char('/') + QLatin1String(name); }

    // What python3 prints reading the file with `script` (the file is sys.argv[1]).
    QString python_reads(const char* script, const QString& file)
    {
        QProcess py;
        // The script follows -c and the file path becomes sys.argv[1].
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
        // After a minute the result is a message that matches no expected reading.
        if (!py.waitForFinished(60000))
            return QStringLiteral("python3 did not finish");
        const QByteArray err = py.readAllStandardError();
        // Stderr is appended so a Python traceback shows up in the failed comparison.
        return QString::fromUtf8(py.readAllStandardOutput()).trimmed() + QString::fromUtf8(err).trimmed();
    }
};

// Only the start price differs between the writers that use this listing.
NewListing german_lamp(QStringView start_price)
{
    NewListing l;
    l.site = QStringLiteral("Germany");
    l.currency = QStringLiteral("EUR");
    l.country = QStringLiteral("DE");
    l.title = QStringLiteral("Jugendstil Messing-Tischlampe mit Glasschirm, um 1910, neu verkabelt, funktionsfähig");
    l.location = QStringLiteral("Leipzig");
    l.primary_category = QStringLiteral("1234");
    l.quantity = QStringLiteral("1");
    l.listing_type = QStringLiteral("Chinese");
    l.listing_duration = QStringLiteral("Days_7");
    l.start_price = core::Money::parse_plain(start_price);
    l.ship_to_locations = {QStringLiteral("DE")};
    l.payment_methods = {QStringLiteral("PayPal")};
    return l;
}

// A file the program writes with numbers in it, what it writes, the real
// reader that reads them back and what that reader must find.
struct NumberWriter {
    const char* name;
    std::function<QString(NumbersInFiles&)> write;  // the file's path
    const char* reader;                             // python3, printing what it read
    const char* read;
};

// Each writer returns the path it wrote; the expected text is Python's repr of the floats,
// space-separated, so 12345.67 must come back exactly.
const NumberWriter writers[] = {
    {"workbook",
     [](NumbersInFiles& t) {
         report::DisplayList list;
         auto& items = list.pages.emplace_back().items;
         report::DisplayItem amount;
         amount.text = QStringLiteral("$12,345.67");
         amount.number = 12345.67;
         amount.money = true;
         // The copy is moved right into its own column and becomes a plain number rather than
         // money.
         report::DisplayItem share = amount;
         share.rect.moveLeft(2000);
         share.text = QStringLiteral("0.125");
         share.number = 0.125;
         share.money = false;
         items = {amount, share};
         report::write_xlsx(list, t.path("sales.xlsx"));
         return t.path("sales.xlsx");
     },
     "import openpyxl, sys\n"
     "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
     "print(' '.join(repr(c.value) for r in ws.iter_rows() for c in r if c.value is not None))",
     "12345.67 0.125"},
    {"request",
     [](NumbersInFiles& t) {
         const ApiContext context = prepare_api_context(t.ctx(), t.credentials);
         const NewListing l = german_lamp(u"12345.67");
         VerifyAddItemCall(context).Execute(l);
         const auto sent = t.production.requests_for("VerifyAddItem");
         QSaveFile file(t.path("request.xml"));
         // Unless exactly one VerifyAddItem was sent, no file is written and the Python read
         // fails.
         if (sent.size() == 1 && file.open(QIODevice::WriteOnly)) {
             file.write(sent[0].body.data(), qint64(sent[0].body.size()));
             file.commit();
         }
         return t.path("request.xml");
     },
     "import sys, xml.etree.ElementTree as ET\n"
     "e = ET.parse(sys.argv[1]).getroot().find('.//{urn:ebay:apis:eBLBaseComponents}StartPrice')\n"
     "print(repr(float(e.text)))",
     "12345.67"},
    {"reply",
     [](NumbersInFiles& t) {
         // The fake's fees have decimals; writing them back with to_plain tests both reading the
         // reply and formatting Money.
         t.production.edit([](fake_ebay::State& s) { s.listing_fees["VerifyAddItem"] = {{"InsertionFee", "1234.56"}, {"SubtitleFee", "0.5"}}; });
         const ApiContext context = prepare_api_context(t.ctx(), t.credentials);
         const NewListing l = german_lamp(u"0.99");
         const ListingCallResult result = VerifyAddItemCall(context).Execute(l);
         // The fees as the program read them, in a file of its own for the reader.
         QSaveFile file(t.path("fees.txt"));
         if (file.open(QIODevice::WriteOnly)) {
             for (const auto& fee : result.fees)
                 file.write(fee.amount.to_plain().toUtf8() + '\n');
             file.commit();
         }
         return t.path("fees.txt");
     },
     "import sys\nprint(' '.join(repr(float(l)) for l in open(sys.argv[1])))", "1234.56 0.5"},
    {"settings",
     [](NumbersInFiles& t) {
         // sync() flushes the store so Python reads the new width.
         core::set_grid_column_width(t.book.settings, core::GridSection::Seller, 3, 1234.5);
         t.book.settings.sync();
         return t.book.settings.file_name();
     },
     "import configparser, sys\n"
     "c = configparser.ConfigParser(interpolation=None)\n"
     "c.read(sys.argv[1])\n"
     "print(repr(float(c['Sellergrid']['3'])))",
     "1234.5"},
    {"gy.ini",
     [](NumbersInFiles& t) {
         // The reader picks the fourth CRLF-separated line and the number after "> " in it.
         core::write_gy_ini(t.path("gy.ini"), {QStringLiteral("Seller"), QStringLiteral("tidewater"), QStringLiteral("All Auctions"),
                                               core::gy_ini_query_line(QStringLiteral("select * from seller where Price > 12345.67")),
                                               QStringLiteral("eBay")});
         return t.path("gy.ini");
     },
     "import re, sys\nline = open(sys.argv[1], newline='').read().split('\\r\\n')[3]\n"
     "print(repr(float(re.search(r'> (\\S+)', line).group(1))))",
     "12345.67"},
};

TEST_P(NumbersInFiles, EveryFileHoldsNumbersInTheCFormWhateverTheDesktopsLanguage)
{
    const DesktopLocale desktop(GetParam());
    ASSERT_TRUE(desktop.set()) << GetParam() << " is not installed: scripts/install-deps generates it";
    char formatted[32];
    // Guard: under a comma locale %.2f gives 0,50, so the checks below are not passing by default.
    std::snprintf(formatted, sizeof formatted, "%.2f", 0.5);
    ASSERT_STREQ(formatted, "0,50") << "the C library writes numbers as that desktop does";
    for (const NumberWriter& w : writers) {
        SCOPED_TRACE(w.name);
        const QString file = w.write(*this);
        EXPECT_EQ(python_reads(w.reader, file).toStdString(), w.read);
    }
}

// Test names keep the first five characters of the locale, for example fr_FR.
INSTANTIATE_TEST_SUITE_P(Desktops, NumbersInFiles, ::testing::Values("fr_FR.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 5); });

}
