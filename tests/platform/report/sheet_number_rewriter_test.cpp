/*
 * Checks that a saved xlsx workbook is rewritten so that only the number cells of its worksheet
 * change, each to its shortest text, while every other zip entry stays byte for byte.
 * ShortestNumberText is fed sheet XML split at every point and also one byte at a time.
 * SheetNumberRewriter::write is given real workbooks saved through xlsx_calls, and its output is
 * read back by a Python script that checks each checksum, each local header and the compressed
 * bytes. Further cases feed it broken zips, a size limit and a zip whose entries use data
 * descriptors. In each of these the chosen file must stay untouched and no stray file may be left
 * beside it.
 */
#include "platform/report/sheet_number_rewriter.h"
#include "platform/report/xlsx_calls.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace gavelry::report {
namespace {

// What the sheet text becomes, fed whole or cut anywhere, under a French C
// library too (a comma for the decimal point).
TEST(ShortestNumberText, NumberCellsTakeTheirShortestFormAndEverythingElseStays)
{
    // The current C locale is kept as a string so that restore's destructor can set it back even
    // when an ASSERT ends the test early. Restore holds a reference to before, which is declared
    // first and so outlives it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    struct Restore {
        const std::string& locale;
        ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
    } restore{before};
    // Under this locale the C library's own number parsing and printing use a comma. Every
    // expected text here uses a point, so the rewriter's output must not follow the locale.
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // Only the <v> text of cells with no t attribute, or with t="n", is expected to shorten.
    // Inline strings, shared-string indices, formula strings, values with a leading space or a
    // trailing letter, attributes such as a column width and empty cells must pass unchanged, and
    // so must the untyped date serial.
    const struct {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"tax", R"(<c r="J2" s="3"><v>0.07000000000000001</v></c>)", R"(<c r="J2" s="3"><v>0.07</v></c>)"},
        {"loss", R"(<c r="O2" s="3"><v>-0.07000000000000001</v></c>)", R"(<c r="O2" s="3"><v>-0.07</v></c>)"},
        {"typed number", R"(<c r="A1" t="n"><v>8.949999999999999</v></c>)", R"(<c r="A1" t="n"><v>8.95</v></c>)"},
        {"high in its decade", R"(<c r="B1"><v>99.98999999999999</v></c>)", R"(<c r="B1"><v>99.99</v></c>)"},
        {"already short", R"(<c r="C1" s="1"><v>1234567.89</v></c>)", R"(<c r="C1" s="1"><v>1234567.89</v></c>)"},
        {"a date and time", R"(<c r="D1" s="2"><v>46073.77083333334</v></c>)", R"(<c r="D1" s="2"><v>46073.77083333334</v></c>)"},
        {"exponent", R"(<c r="E1"><v>1.000000000000000e-05</v></c>)", R"(<c r="E1"><v>1e-05</v></c>)"},
        {"inline string", R"(<c r="F1" t="inlineStr"><is><t>0.07000000000000001</t></is></c>)",
         R"(<c r="F1" t="inlineStr"><is><t>0.07000000000000001</t></is></c>)"},
        {"shared string", R"(<c r="G1" t="s"><v>12</v></c>)", R"(<c r="G1" t="s"><v>12</v></c>)"},
        {"formula text", R"(<c r="H1" t="str"><f>"0.07000000000000001"</f><v>0.07000000000000001</v></c>)",
         R"(<c r="H1" t="str"><f>"0.07000000000000001"</f><v>0.07000000000000001</v></c>)"},
        {"no number whole", R"(<c r="I1"><v> 0.07000000000000001</v></c><c r="I2"><v>0.07000000000000001x</v></c>)",
         R"(<c r="I1"><v> 0.07000000000000001</v></c><c r="I2"><v>0.07000000000000001x</v></c>)"},
        {"after a string cell", R"(<c r="A1" t="inlineStr"><is><t>x</t></is></c><c r="B1"><v>0.07000000000000001</v></c>)",
         R"(<c r="A1" t="inlineStr"><is><t>x</t></is></c><c r="B1"><v>0.07</v></c>)"},
        {"columns and an empty cell", R"(<cols><col min="1" max="1" width="10.7109375"/></cols><c r="A1"/><c r="B1"><v>0.56</v></c>)",
         R"(<cols><col min="1" max="1" width="10.7109375"/></cols><c r="A1"/><c r="B1"><v>0.56</v></c>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is wrapped in the sheetData and row elements that surround cells in a real
        // sheet.
        const std::string sheet = "<sheetData><row r=\"1\">" + c.in + "</row></sheetData>";
        const std::string expected = "<sheetData><row r=\"1\">" + c.out + "</row></sheetData>";
        // Every split from 0 to the full length is tried, including an empty first or second
        // piece, so a tag, attribute or number cut anywhere must come out the same. A fresh
        // rewriter for each cut keeps state from carrying over between tries.
        for (size_t cut = 0; cut <= sheet.size(); ++cut) {
            ShortestNumberText text;
            std::string out;
            text.feed(std::string_view(sheet).substr(0, cut), out);
            text.feed(std::string_view(sheet).substr(cut), out);
            // In every use here finish comes after the last feed, and the output is compared only
            // after it.
            text.finish(out);
            ASSERT_EQ(out, expected) << "cut at " << cut;
        }
        // One byte per feed is the finest split: every tag and number spans many calls.
        ShortestNumberText bytewise;
        std::string out;
        for (const char ch : sheet)
            bytewise.feed(std::string_view(&ch, 1), out);
        bytewise.finish(out);
        EXPECT_EQ(out, expected);
    }
}

// The entries of a zip as Python's zipfile reads them (it checks each
// checksum), with each local header checked against the directory.
QJsonObject zip_entries(const QString& file)
{
    // For each entry the script reads the 30-byte local header itself. h[6:9] are the CRC,
    // compressed size and uncompressed size, and h[9] and h[10] are the name and extra lengths
    // that locate the data. header is true only when the signature is a local header's and those
    // three values match the central directory. raw hashes the compressed bytes, and bad is the
    // first name testzip fails on, or null.
    const char* script = R"py(
import hashlib, json, struct, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
f = open(sys.argv[1], 'rb')
entries = []
for i in z.infolist():
    f.seek(i.header_offset)
    h = struct.unpack('<IHHHHHIIIHH', f.read(30))
    f.seek(i.header_offset + 30 + h[9] + h[10])
    raw = f.read(i.compress_size)
    entries.append({'name': i.filename, 'method': i.compress_type, 'crc': i.CRC, 'packed': i.compress_size,
                    'header': h[0] == 0x04034b50 and list(h[6:9]) == [i.CRC, i.compress_size, i.file_size],
                    'raw': hashlib.sha256(raw).hexdigest(), 'text': z.read(i).decode('utf-8')})
print(json.dumps({'bad': z.testzip(), 'entries': entries}))
)py";
    // If Python cannot start or does not finish within 60 seconds, an empty object comes back and
    // the tests skip. A nonzero exit is a failure that shows the script's stderr.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    if (!py.waitForFinished(60000))
        return {};
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// An absent or unreadable file reads as an empty array.
QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Each test gets its own QTemporaryDir, so no file carries over from one test to the next; path
// names a file inside it.
class SheetNumberRewriterFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A workbook as the library saves it: amounts it prints long, a date
    // and time, and texts that look like those numbers, held as strings.
    void save_workbook(const QString& file, bool constant_memory, int rows = 1)
    {
        const XlsxCalls& x = xlsx_calls();
        lxw_workbook_options options{};
        // With constant_memory the library writes strings inline as <t> text. Without it they go
        // to the shared string table and the cell holds only an index; the first test runs both
        // ways.
        options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
        lxw_workbook* book = x.workbook_new_opt(file.toLocal8Bit().constData(), &options);
        ASSERT_NE(book, nullptr);
        lxw_worksheet* sheet = x.workbook_add_worksheet(book, nullptr);
        lxw_format* amount = x.workbook_add_format(book);
        x.format_set_num_format(amount, "#,##0.00");
        lxw_format* day = x.workbook_add_format(book);
        x.format_set_num_format(day, "dd.mm.yyyy hh:mm");
        // The library prints amounts such as 0.07 in long forms like 0.07000000000000001, which
        // the tests below expect shortened. 1234567.89 is already short and must stay.
        const double amounts[] = {0.07, -0.07, 8.95, 99.99, 8192.03, 1234567.89, 0.56};
        for (int r = 0; r < rows; ++r) {
            lxw_col_t c = 0;
            for (const double a : amounts)
                x.worksheet_write_number(sheet, lxw_row_t(r), c++, a, amount);
            // 18:30 is 18.5/24 ≈ 0.7708333 of a day, so the serial written is 46073.77083333334,
            // which the tests expect to be kept exactly.
            lxw_datetime when{2026, 2, 20, 18, 30, 0};
            x.worksheet_write_datetime(sheet, lxw_row_t(r), c++, &when, day);
            // These texts look like the amounts, one of them even like a <v> element, so that a
            // rewrite of text rather than of cell values would show. The long one adds bulk to
            // every row.
            x.worksheet_write_string(sheet, lxw_row_t(r), c++, "0.07000000000000001", nullptr);
            x.worksheet_write_string(sheet, lxw_row_t(r), c++, "<v>-0.07000000000000001</v>", nullptr);
            x.worksheet_write_string(sheet, lxw_row_t(r), c++, "Meissen Zwiebelmuster Kaffeeservice für 6 Personen, 1. Wahl", nullptr);
        }
        // Widths as the exporter sets them (their text stays as it is).
        x.worksheet_set_column(sheet, 0, 6, 14.5, nullptr);
        // Zero-based column 9 is the sheet's tenth column, written as <col min="10" max="10"
        // width="63" ...>, which a check below expects to find.
        x.worksheet_set_column(sheet, 9, 9, 62.3, nullptr);
        // Only after workbook_close succeeds is saved.xlsx a complete file.
        ASSERT_EQ(x.workbook_close(book), LXW_NO_ERROR);
    }

    QTemporaryDir dir;
};

TEST_F(SheetNumberRewriterFiles, OnlyTheNumbersOfTheSheetsChange)
{
    for (const bool constant_memory : {true, false}) {
        SCOPED_TRACE(constant_memory ? "rows written as they come" : "strings shared");
        save_workbook(path("saved.xlsx"), constant_memory);
        SheetNumberRewriter::write(path("saved.xlsx"), path("report.xlsx"));
        const QJsonObject before = zip_entries(path("saved.xlsx")), after = zip_entries(path("report.xlsx"));
        // Python is needed to read both zips independently; an empty result means it is absent or
        // did not finish.
        if (before.isEmpty())
            GTEST_SKIP() << "no Python here (scripts/install-deps installs it)";
        // bad is null only when testzip found every CRC right.
        EXPECT_TRUE(after.value(QStringLiteral("bad")).isNull());
        const QJsonArray was = before.value(QStringLiteral("entries")).toArray(), is = after.value(QStringLiteral("entries")).toArray();
        // Entries must keep their count, order, names and compression method.
        ASSERT_EQ(is.size(), was.size());
        int sheets = 0;
        for (qsizetype i = 0; i < is.size(); ++i) {
            const QJsonObject a = was[i].toObject(), b = is[i].toObject();
            const QString name = a.value(QStringLiteral("name")).toString();
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(b.value(QStringLiteral("name")).toString(), name);
            EXPECT_EQ(b.value(QStringLiteral("method")), a.value(QStringLiteral("method")));
            // The rewritten sheet's new CRC and sizes must be in its local header as well as in
            // the directory.
            EXPECT_TRUE(b.value(QStringLiteral("header")).toBool()) << "the local header disagrees with the directory";
            // Every entry other than the sheet must have the very same compressed bytes, which
            // rules out decompressing and recompressing it.
            if (name != QLatin1String("xl/worksheets/sheet1.xml")) {
                EXPECT_EQ(b.value(QStringLiteral("raw")), a.value(QStringLiteral("raw")));
                continue;
            }
            ++sheets;
            // The expected sheet is the saved text with each long number replaced by its short
            // form. Asserting first that each long form is present keeps the test from passing
            // should the library ever print the number short itself.
            QString expected = a.value(QStringLiteral("text")).toString();
            for (const auto& [long_form, short_form] : {std::pair{"<v>0.07000000000000001</v>", "<v>0.07</v>"},
                                                        std::pair{"<v>-0.07000000000000001</v>", "<v>-0.07</v>"},
                                                        std::pair{"<v>8.949999999999999</v>", "<v>8.95</v>"},
                                                        std::pair{"<v>99.98999999999999</v>", "<v>99.99</v>"},
                                                        std::pair{"<v>8192.030000000001</v>", "<v>8192.03</v>"},
                                                        std::pair{"<v>0.5600000000000001</v>", "<v>0.56</v>"}}) {
                EXPECT_TRUE(expected.contains(QLatin1String(long_form))) << long_form;
                expected.replace(QLatin1String(long_form), QLatin1String(short_form));
            }
            const QString text = b.value(QStringLiteral("text")).toString();
            EXPECT_EQ(text.toStdString(), expected.toStdString());
            // The date keeps the very serial number the library wrote; the texts stay texts.
            EXPECT_TRUE(text.contains(QLatin1String("<v>46073.77083333334</v>")));
            // The width 63 is a number in the sheet too, but as an attribute rather than a cell
            // value it must stay.
            EXPECT_TRUE(text.contains(QLatin1String("<col min=\"10\" max=\"10\" width=\"63\" customWidth=\"1\"/>")));
            // In constant memory the look-alike text is inline and must keep its long form.
            // Otherwise the cell holds only shared-string index 0, which must not change either.
            EXPECT_TRUE(text.contains(constant_memory ? QLatin1String("<t>0.07000000000000001</t>") : QLatin1String(" t=\"s\"><v>0</v>")));
        }
        // The workbook has one worksheet, and this confirms it was found and checked.
        EXPECT_EQ(sheets, 1);
    }
}

// A sheet longer than the pieces it is read in, and much smaller written.
TEST_F(SheetNumberRewriterFiles, ALongSheetGoesThroughPieceByPiece)
{
    // 20000 rows of eleven cells each: every row's numbers must be shortened wherever the piece
    // borders fall.
    save_workbook(path("saved.xlsx"), true, 20000);
    SheetNumberRewriter::write(path("saved.xlsx"), path("report.xlsx"));
    const QJsonObject after = zip_entries(path("report.xlsx"));
    if (after.isEmpty())
        GTEST_SKIP() << "no Python here (scripts/install-deps installs it)";
    EXPECT_TRUE(after.value(QStringLiteral("bad")).isNull());
    for (const QJsonValue& e : after.value(QStringLiteral("entries")).toArray()) {
        EXPECT_TRUE(e.toObject().value(QStringLiteral("header")).toBool());
        if (e.toObject().value(QStringLiteral("name")).toString() != QLatin1String("xl/worksheets/sheet1.xml"))
            continue;
        const QString text = e.toObject().value(QStringLiteral("text")).toString();
        // Each row adds one 0.07, one -0.07 and one inline look-alike text, so each count equals
        // the row count.
        EXPECT_EQ(text.count(QLatin1String("<v>0.07</v>")), 20000);
        EXPECT_EQ(text.count(QLatin1String("<v>-0.07</v>")), 20000);
        EXPECT_EQ(text.count(QLatin1String("<t>0.07000000000000001</t>")), 20000);
        // No value may keep a run of seven zeros or nines, the mark of a long binary-to-decimal
        // form.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("<v>[^<]*(0000000|9999999)[^<]*</v>"))));
    }
}

// A workbook cut short or spoilt is an error that names the chosen file,
// which stays as it was; nothing is left beside it.
TEST_F(SheetNumberRewriterFiles, AWorkbookNotWholeIsAnErrorAndTheChosenFileStays)
{
    save_workbook(path("whole.xlsx"), true, 200);
    const QByteArray whole = contents(path("whole.xlsx"));
    ASSERT_GT(whole.size(), 1000);
    // Into the sheet's compressed data, past its local header's name.
    const qsizetype sheet_data = whole.indexOf("xl/worksheets/sheet1.xml") + 24 + 16;
    QByteArray spoilt = whole;
    for (qsizetype i = sheet_data; i < sheet_data + 64; ++i)
        spoilt[i] = char(spoilt[i] ^ 0x5A);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"a few bytes", whole.left(10)},
        {"half", whole.left(whole.size() / 2)},
        {"without its last byte", whole.chopped(1)},
        {"without its end record", whole.chopped(22)},
        {"a sheet spoilt", spoilt},
        {"a piece cut out of a sheet", whole.left(sheet_data) + whole.mid(sheet_data + 40)},
        {"no zip", QByteArray(4000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(path("saved.xlsx"), c.bytes);
        // A report already at the chosen path must survive a failed write.
        put(path("report.xlsx"), "the seller's old report");
        try {
            SheetNumberRewriter::write(path("saved.xlsx"), path("report.xlsx"));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("The workbook the spreadsheet library saved is not whole ("))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral(")."))) << e.what();
        }
        EXPECT_EQ(contents(path("report.xlsx")), "the seller's old report");
        // Hidden files are listed too, so any temporary file left behind, even a dot file, would
        // show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"report.xlsx", "saved.xlsx", "whole.xlsx"}));
    }
}

// A full disk: the error says so, and the chosen file stays as it was.
TEST_F(SheetNumberRewriterFiles, AFullDiskIsAnErrorAndTheChosenFileStays)
{
    save_workbook(path("saved.xlsx"), true, 200);
    put(path("report.xlsx"), "the seller's old report");
    {
        // The limit lasts only for this block, so the reads and the listing after it run without
        // it.
        const test::FileSizeLimit limit(1000);
        try {
            SheetNumberRewriter::write(path("saved.xlsx"), path("report.xlsx"));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The cause in the program's words; the box above it names the file.
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("The disk is full.")) << e.what();
        }
    }
    EXPECT_EQ(contents(path("report.xlsx")), "the seller's old report");
    // The failed write must leave neither a partial report nor a temporary file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"report.xlsx", "saved.xlsx"}));
}

// Sizes written after the data (which the library does not write) are left
// alone: the workbook is copied as it is.
TEST_F(SheetNumberRewriterFiles, AZipThisDoesNotRewriteIsCopiedAsItIs)
{
    save_workbook(path("saved.xlsx"), true);
    QByteArray odd = contents(path("saved.xlsx"));
    // Flag bit 3 on the first entry, in its local header and its directory record.
    odd[6] = char(odd[6] | 8);
    // PK\x01\x02 is the signature of a central directory record, whose flag lies 8 bytes in.
    const qsizetype record = odd.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(record, 0);
    odd[record + 8] = char(odd[record + 8] | 8);
    put(path("saved.xlsx"), odd);
    SheetNumberRewriter::write(path("saved.xlsx"), path("report.xlsx"));
    // A zip the rewriter does not handle must come out equal to its input, byte for byte.
    EXPECT_EQ(contents(path("report.xlsx")), odd);
}

}
}
