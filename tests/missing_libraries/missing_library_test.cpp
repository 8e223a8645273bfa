/*
 * Checks the messages that commands give when an optional library, loaded at run time, cannot be
 * used. Each command is a small function that makes one real call and returns the text of the
 * error it caught, or an empty string when the call ran through. The parameterised test points a
 * library's environment variable at a file that does not exist and expects a message naming the
 * library, the path and the system's reason; TearDown clears the variable afterwards. Further
 * tests cover a library that comes back for a later command, a library without a needed function,
 * and an absent keyring plugin.
 */
#include "lister/pictures/scanner.h"
#include "platform/net/ftp_client.h"
#include "platform/net/http_client.h"
#include "platform/net/mail_client.h"
#include "platform/report/report_exporters.h"
#include "platform/secrets/keychain_secret_store.h"
#include "submit/xslt_page.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>

using namespace gavelry;

namespace {

// The message a command ends with, or "" when it ran through.
using Command = std::function<QString()>;

// Runs run and returns what() of an Error it throws, or an empty string if it returns normally;
// any other exception passes on to the test.
template <class Error>
QString message_of(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

QString http_post()
{
    // With the variable pointing nowhere, the post must fail with the library's loading message,
    // caught as a TransportError.
    return message_of<net::TransportError>([] {
        net::HttpClient().post(QStringLiteral("http://127.0.0.1:9/ws/api.dll"), {}, "<GeteBayOfficialTimeRequest/>",
                               "text/xml");
    });
}

QString mail_send()
{
    net::MailMessage letter;
    letter.envelope_from = QStringLiteral("kontakt@moebel-schmidt-ankauf.de");
    letter.from_name = QStringLiteral("Möbel Schmidt");
    letter.to = QStringLiteral("hans-juergen.mueller@example.de");
    letter.subject = QStringLiteral("Ihr Kauf: Jugendstil Tischlampe, Messing, um 1910 (Artikel 225431987654)");
    letter.body = QStringLiteral("Guten Tag Herr Müller,\r\nvielen Dank für Ihren Kauf über 1.234,50 EUR.\r\n");
    return message_of<net::MailError>(
        [&] { net::MailClient().send(QStringLiteral("127.0.0.1:9"), nullptr, letter, QDateTime::currentDateTimeUtc()); });
}

QString ftp_logon()
{
    net::FtpClient client;
    QString said;
    // FtpClient reports through its error signal rather than by throwing, so the text is captured
    // through a connection made before run.
    QObject::connect(&client, &net::FtpClient::error, [&said](int, const QString& text) { said = text; });
    client.values.server_address = QStringLiteral("127.0.0.1:9");
    client.values.user_name = QStringLiteral("schmidt");
    client.values.password = QStringLiteral("Geheim!2026");
    client.run(net::FtpClient::connect_logon);
    return said;
}

QString scanner_list()
{
    return message_of<lister::ScanError>([] { lister::make_sane_scanner()->sources(); });
}

// A one-template stylesheet that copies the page title into the body, so a working library yields
// a known page.
const QByteArray page_sheet = R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/"><html><body><xsl:value-of select="/page/title"/></body></html></xsl:template>
</xsl:stylesheet>)";
const QByteArray page_document = "<page><title>Jugendstil Tischlampe, Messing, um 1910</title></page>";

QString page_made()
{
    return message_of<submit::XsltPageError>([] { submit::xslt_page(page_document, page_sheet); });
}

// A sales report's line: an 80-character title and a German seller's amount.
report::DisplayList sales_report()
{
    report::DisplayList list;
    report::DisplayPage page;
    report::DisplayItem title;
    title.rect = QRectF(0, 0, 4000, 240);
    title.text = QStringLiteral("Jugendstil Tischlampe, Messing, um 1910, original Glasschirm, sehr guter Zustand");
    report::DisplayItem amount;
    amount.rect = QRectF(4200, 0, 1200, 240);
    amount.text = QStringLiteral("$1,234.50");
    amount.number = 1234.50;
    amount.money = true;
    page.items = {title, amount};
    list.pages.push_back(page);
    return list;
}

QString spreadsheet_saved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Verkaufsbericht Dezember.xlsx"));
    // Only runtime_error is caught here; the file check below turns a leftover file into a message
    // that the prefix check will reject.
    const QString said = message_of<std::runtime_error>([&] { report::write_xlsx(sales_report(), path); });
    // Nothing is left behind when the library is not there.
    if (!said.isEmpty() && QFile::exists(path))
        return QStringLiteral("a file was written: ") + said;
    return said;
}

struct MissingCase {
    const char* name;
    const char* variable;
    const char* what;
    Command command;
};

// Lets gtest print a case by its name.
void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

class MissingLibrary : public ::testing::TestWithParam<MissingCase> {
protected:
    // Unsets the variable after each case so that it does not carry into the next one.
    void TearDown() override { qunsetenv(GetParam().variable); }
};

TEST_P(MissingLibrary, TheCommandThatNeedsItSaysWhichLibraryAndWhy)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.so.1"));
    qputenv(GetParam().variable, missing.toLocal8Bit());
    const QString said = GetParam().command();
    // For example "The page library (<dir>/gone.so.1) could not be loaded: " followed by the
    // system's reason.
    const QString expected = QStringLiteral("%1 (%2) could not be loaded: ").arg(QLatin1String(GetParam().what), missing);
    EXPECT_TRUE(said.startsWith(expected)) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("No such file"))) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MissingLibrary,
    ::testing::Values(MissingCase{"http_post", "GAVELRY_CURL_LIBRARY", "The network library", http_post},
                      MissingCase{"mail_send", "GAVELRY_CURL_LIBRARY", "The network library", mail_send},
                      MissingCase{"ftp_logon", "GAVELRY_CURL_LIBRARY", "The network library", ftp_logon},
                      MissingCase{"scanner_list", "GAVELRY_SANE_LIBRARY", "The scanner library", scanner_list},
                      MissingCase{"page_made", "GAVELRY_XSLT_LIBRARY", "The page library", page_made},
                      MissingCase{"spreadsheet_saved", "GAVELRY_XLSX_LIBRARY", "The spreadsheet library",
                                  spreadsheet_saved}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs in a child process: the child fails to load the library once, clears the variable, and
// expects the next call to open it and make the page, exiting with 0 only if both happen.
TEST(LibraryComingBack, IsOpenedAtTheNextCommand)
{
    // In a child process: once opened, a library stays open for the run, and
    // the other tests here need it missing.
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            qputenv("GAVELRY_XSLT_LIBRARY", dir.filePath(QStringLiteral("gone.so.1")).toLocal8Bit());
            const bool refused = !page_made().isEmpty();
            qunsetenv("GAVELRY_XSLT_LIBRARY");
            const QByteArray page = submit::xslt_page(page_document, page_sheet);
            std::fprintf(stderr, "refused %d, then made %s\n", int(refused), page.constData());
            std::exit(refused && page.contains("<body>Jugendstil Tischlampe, Messing, um 1910</body>") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MissingLibrary, ALibraryWithoutTheFunctionsIsRefusedByName)
{
    // libz is a real library, but not libcurl.
    qputenv("GAVELRY_CURL_LIBRARY", "libz.so.1");
    // A library that loads but lacks curl_easy_init is refused, and the message names that
    // function.
    EXPECT_EQ(http_post(), QStringLiteral("The network library (libz.so.1) lacks curl_easy_init; it is too old or not the "
                                          "one this program needs."));
    qunsetenv("GAVELRY_CURL_LIBRARY");
}

TEST(MissingKeyringPlugin, EveryCallFailsAsTheKeyringWithTheReason)
{
    // The plugin file named here does not exist, so each of the three calls must fail with the
    // keyring reason.
    secrets::KeychainSecretStore store(secrets::keyring_service(), 2000, QStringLiteral("gavelry_no_keyring.so"));
    const QString reason = QStringLiteral("The desktop keyring could not be loaded: gavelry_no_keyring.so is missing from ");
    const std::function<void()> calls[] = {
        [&] { store.read(QStringLiteral("schmidt/ebay_token")); },
        [&] { store.write(QStringLiteral("schmidt/ebay_token"), QStringLiteral("AgAAAA**AQAAAA**aAAAAA**")); },
        [&] { store.remove(QStringLiteral("schmidt/ebay_token")); },
    };
    for (const auto& call : calls) {
        const QString said = message_of<secrets::SecretStoreError>(call);
        EXPECT_TRUE(said.startsWith(reason)) << said.toStdString();
    }
    // After those failures, answers() also reports false.
    EXPECT_FALSE(store.answers());
}

}
