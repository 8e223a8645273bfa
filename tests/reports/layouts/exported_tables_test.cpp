/*
 * Saves reports as text tables and as workbooks and reads the files back through a python3
 * subprocess, using the csv module or openpyxl, to check what a spreadsheet program sees.
 * ExportedTables and SavedWorkbook seed the fixture's seller table with sales of listing M1,
 * select that row and run a catalogue entry with export turned on. The old file is removed before
 * each run, so a stale one cannot pass. read_back and read_workbook print the file as JSON on
 * standard output, and the tests skip when openpyxl is missing.
 */
#include "../runner/report_fixture.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace gavelry::reports {
namespace {

// Every report of the list saved as a text table and as a spreadsheet, read
// back as a seller's spreadsheet program reads it: each column heading in a
// cell of its own, amounts and dates as numbers and dates, never as text.
class ExportedTables : public ::testing::Test {
protected:
    ExportedTables()
    {
        // The M1 listing row has transactionid 0 and carries the fees (0.35 insertion and 1.76
        // final value). The two sale rows each have price 10.00, cost 3.00 and shipping 4.00.
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        // Sales of a fixed-price listing beside the fixture's rows: the
        // listing row, kept for its fees, and two sale rows.
        f.book.db().execute(QStringLiteral(
            "INSERT INTO seller (item, username, site, Title, \"End\", Price, Completed, Reserve_met, Trans_comp, transactionid, "
            "email, Id, Name, Address, Cost, fee_insertion, fee_final_value, Ship_cost, status_date) VALUES "
            "('M1', 'tidewater', 'eBay', 'Stoneware mug', '2026-02-20 10:00:00', 100000, 1, 1, 0, 0, '', '2 Fixed Price Sales', '', '', "
            "NULL, 3500, 17600, NULL, NULL), "
            "('M1', 'tidewater', 'eBay', 'Stoneware mug', '2026-02-20 10:00:00', 100000, 1, 1, 0, 5001, 'erin@example.com', 'erin_k', "
            "'Erin Kowalczyk', '42 Southeast Ash Street', 30000, 0, 0, 40000, '2026-02-28'), "
            "('M1', 'tidewater', 'eBay', 'Stoneware mug', '2026-02-20 10:00:00', 100000, 1, 1, 0, 5002, 'finn@example.com', "
            "'finn_potter', 'Finn Abernathy', '9 Northeast Alberta Court', 30000, 0, 0, 40000, '2026-02-28')"));
        // Sets the fixture's selected row to the US eBay site, so amounts print with $, which the
        // amount checks rely on.
        f.on_ebay_us();
        f.seller.refresh();
    }

    // The saved file as rows of [kind, text] cells: "n" number, "d" date, "s" text.
    QJsonArray read_back(ExportType type, const QString& path)
    {
        // The csv branch marks every cell "s", since a text file has no types. The openpyxl branch
        // marks datetimes "d" with only their date, numbers "n" and empty cells as empty text.
        const char* script =
            type == ExportType::Text
                ? "import csv, json, sys\n"
                  "rows = [[['s', c] for c in r] for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'))]\n"
                  "print(json.dumps(rows))"
                : "import json, sys, datetime, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                  "def v(c):\n"
                  "    if c is None: return ['s', '']\n"
                  "    if isinstance(c, datetime.datetime): return ['d', c.date().isoformat()]\n"
                  "    if isinstance(c, (int, float)): return ['n', str(c)]\n"
                  "    return ['s', str(c)]\n"
                  "print(json.dumps([[v(c) for c in r] for r in ws.iter_rows(values_only=True)]))";
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
        // A run that does not end within a minute yields an empty array, and the callers then fail
        // on it.
        if (!py.waitForFinished(60000))
            return {};
        const QByteArray err = py.readAllStandardError();
        // The import error of a missing module is the only failure treated as a reason to skip;
        // its stdout is still parsed and is usually empty.
        if (err.contains("ModuleNotFoundError"))
            missing_reader = true;
        return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    }

    // The report saved from the mug listing's row and read back; nullopt
    // when it found nothing to print.
    std::optional<QJsonArray> export_of(int node, ExportType type)
    {
        f.select_seller_row(QStringLiteral("M1"));
        f.runner.export_requested = true;
        f.runner.export_type = type;
        f.runner.export_path = f.book.folder() + QStringLiteral("/report%1.%2").arg(node).arg(type == ExportType::Text ? u"txt" : u"xlsx");
        // Removing the file first means the existence check below proves this run wrote it.
        QFile::remove(f.runner.export_path);
        const ReportRunResult r = f.run(node);
        // Returns nullopt when the report found no rows to print or wrote no file. Callers either
        // count that as nothing to check or fail on it.
        if (!r.pages || !QFile::exists(f.runner.export_path))
            return std::nullopt;
        return read_back(type, f.runner.export_path);
    }

    // The column headings: the captions of the page header's line that
    // stands right above the detail lines.
    static QStringList headings(const report::Report& layout)
    {
        const report::Section* header = nullptr;
        // Keeps the last page header section if there are several.
        for (const report::Section& s : layout.sections())
            if (s.kind == report::SectionKind::PageHeader)
                header = &s;
        QStringList out;
        if (!header)
            return out;
        // In twips. For example, labels ending at 600, 1000 and 1250 give lowest 1250 and a cut of
        // 950, so the labels ending at 1000 and 1250 count as headings and the one at 600, a title
        // above them, does not.
        report::Twips lowest = 0;
        for (const report::Control& c : header->controls)
            if (c.kind == report::ControlKind::Label && c.visible && !c.text.trimmed().isEmpty())
                lowest = std::max(lowest, c.top + c.height);
        for (const report::Control& c : header->controls)
            if (c.kind == report::ControlKind::Label && c.visible && !c.text.trimmed().isEmpty() && c.top + c.height > lowest - 300)
                out << c.text.trimmed();
        return out;
    }

    test::ReportFixture f;
    bool missing_reader = false;
};

TEST_F(ExportedTables, EveryReportSavesAColumnPerHeadingWithNumbersAndDatesTyped)
{
    const QRegularExpression amount(QStringLiteral("^\\(?-?\\$?[0-9][0-9,]*\\.[0-9]{2}\\)?$"));
    const QRegularExpression date(QStringLiteral("^[0-9]{1,2}[-/][A-Za-z0-9]{1,3}[-/][0-9]{2,4}$"));
    int saved = 0;
    for (int node = 0; node < int(report_tree_entries().size()); ++node) {
        const CatalogueEntry* entry = catalogue_entry(node);
        if (!entry || entry->layout.isEmpty())
            continue;
        for (const ExportType type : {ExportType::Text, ExportType::Excel}) {
            const bool text = type == ExportType::Text;
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(report_tree_entries()[size_t(node)].caption, text ? u"txt" : u"xlsx").toStdString());
            const std::optional<QJsonArray> saved_rows = export_of(node, type);
            if (!saved_rows)
                continue;  // nothing found to print
            const QJsonArray& rows = *saved_rows;
            if (missing_reader)
                GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
            ASSERT_FALSE(rows.isEmpty());
            ++saved;
            // The heading row: the one holding the first heading.
            const QStringList captions = headings(*f.last_layout);
            qsizetype width = -1;
            for (const QJsonValue& row : rows) {
                const QJsonArray cells = row.toArray();
                QStringList texts;
                for (const QJsonValue& c : cells)
                    texts << c.toArray()[1].toString().trimmed();
                // The width is fixed by the first row holding the first heading; rows above it,
                // such as titles, are not held to it.
                if (width < 0 && !captions.isEmpty() && texts.contains(captions.first()))
                    width = cells.size();
                // A text file parts its pages with a line ";".
                if (text && texts == QStringList{QStringLiteral(";")})
                    continue;
                if (width >= 0) {
                    EXPECT_EQ(cells.size(), width) << texts.join(u'|').toStdString();
                }
                // A heading in a cell of its own.
                for (const QString& t : texts)
                    for (const QString& caption : captions)
                        EXPECT_FALSE(t != caption && t.startsWith(caption + u' ') && captions.contains(t.mid(caption.size() + 1).section(u' ', 0, 0)))
                            << "\"" << t.toStdString() << "\" holds the heading \"" << caption.toStdString() << "\" and the next";
                for (const QJsonValue& c : cells) {
                    const QString kind = c.toArray()[0].toString(), value = c.toArray()[1].toString().trimmed();
                    // In a workbook, text that looks like an amount or a date is a failure. In a
                    // text table every cell is text, so only the dollar sign of an unbracketed
                    // amount is checked.
                    if (!text) {
                        EXPECT_FALSE(kind == u"s" && amount.match(value).hasMatch()) << "an amount as text: " << value.toStdString();
                        EXPECT_FALSE(kind == u"s" && date.match(value).hasMatch()) << "a date as text: " << value.toStdString();
                    } else if (amount.match(value).hasMatch() && !value.startsWith(u'(')) {
                        // Amounts show as the report shows them, with their sign.
                        EXPECT_TRUE(value.contains(u'$')) << "an amount without its sign: " << value.toStdString();
                    }
                }
            }
            EXPECT_GE(width, 0) << "no heading row: " << captions.join(u'|').toStdString();
        }
    }
    // Counts report-and-format pairs that produced rows, so both formats of each printing report
    // add to it.
    EXPECT_GT(saved, 20);
}

// Values the Top 100 layouts print for the fixture's book, each with the
// heading it must stand under in a saved table; a row is found by the
// text in its first named cell.
struct UnderHeading {
    const char* row;
    const char* heading;
    const char* text;    // as the .txt has it
    const char* number;  // as the .xlsx has it, if a number
};

struct Top100Table {
    int node;
    const char* name;
    std::vector<UnderHeading> cells;
};

const Top100Table top100_tables[] = {
    {8, "individual",
     {{"Stoneware mug", "Rank", "3", "3"},
      {"Stoneware mug", "Title", "Stoneware mug", nullptr},
      {"Erin Kowalczyk", "Buyer Name", "Erin Kowalczyk", nullptr},
      {"Erin Kowalczyk", "Item#", "M1", nullptr},
      {"Erin Kowalczyk", "Cost Price", "$3.00", "3"},
      {"Erin Kowalczyk", "Final Price", "$10.00", "10"},
      {"Erin Kowalczyk", "Profit", "$11.00", "11"},
      {"$19.89", "Fees", "$2.11", "2.11"},
      {"$19.89", "Final Price", "$20.00", "20"},
      {"$19.89", "Profit", "$19.89", "19.89"}}},
    {9, "combined",
     {{"Stoneware mug", "Rank", "3", "3"},
      {"Stoneware mug", "Title", "Stoneware mug", nullptr},
      {"$19.89", "Title", "2 Items Sold", "2"},
      {"$19.89", "Cost Price", "$6.00", "6"},
      {"$19.89", "Fees", "$2.11", "2.11"},
      {"$19.89", "Final Price", "$20.00", "20"},
      {"$19.89", "Profit", "$19.89", "19.89"}}},
};

TEST_F(ExportedTables, TopHundredSavesEachValueUnderItsHeading)
{
    for (const Top100Table& table : top100_tables) {
        for (const ExportType type : {ExportType::Text, ExportType::Excel}) {
            const bool text = type == ExportType::Text;
            SCOPED_TRACE(std::string(table.name) + (text ? " txt" : " xlsx"));
            const std::optional<QJsonArray> rows = export_of(table.node, type);
            ASSERT_TRUE(rows);
            if (missing_reader)
                GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
            std::vector<QStringList> texts;
            for (const QJsonValue& row : *rows) {
                QStringList cells;
                for (const QJsonValue& c : row.toArray())
                    cells << c.toArray()[1].toString().trimmed();
                texts.push_back(cells);
            }
            // The row holding "Rank" is taken as the heading row, and every row from there down
            // must be exactly as wide as it.
            const auto heading_row = std::find_if(texts.begin(), texts.end(), [](const QStringList& r) { return r.contains(u"Rank"); });
            ASSERT_NE(heading_row, texts.end());
            const QStringList headings = *heading_row;
            // A heading over every column, and no row wider than the headings.
            EXPECT_FALSE(headings.contains(QString())) << headings.join(u'|').toStdString();
            for (auto r = heading_row; r != texts.end(); ++r)
                EXPECT_EQ(r->size(), headings.size()) << r->join(u'|').toStdString();
            for (const UnderHeading& u : table.cells) {
                const QString wanted = QString::fromUtf8(!text && u.number ? u.number : u.text);
                const QString row_text = QString::fromUtf8(u.row);
                const auto row = std::find_if(heading_row, texts.end(), [&](const QStringList& r) {
                    // In a workbook the total row holds 19.89 as a number without its sign, so a
                    // "$"-led key also matches without the "$".
                    return r.contains(row_text) || (!text && row_text.startsWith(u'$') && r.contains(row_text.mid(1)));
                });
                ASSERT_NE(row, texts.end()) << u.row;
                const qsizetype column = headings.indexOf(QString::fromUtf8(u.heading));
                ASSERT_GE(column, 0) << u.heading;
                // QStringList::value gives an empty string for a column past the row's end, so a
                // short row fails here instead of crashing.
                EXPECT_EQ(row->value(column), wanted) << u.heading << " in " << row->join(u'|').toStdString();
            }
        }
    }
}

}
}

namespace gavelry::reports {
namespace {

// A saved workbook as openpyxl reads it: each cell's kind ("n" number, "d"
// date-time, "s" text), value, number format and whether its text is red,
// and the width of each column that has one.
struct Workbook {
    struct Cell {
        QString kind, value, format;
        bool red = false;
    };
    std::vector<std::vector<Cell>> rows;
    std::map<int, double> widths;  // by column, from 0
    bool missing_reader = false;

    // Returns the first cell in row order whose text equals the value, or null when none does.
    const Cell* find(const QString& value) const
    {
        for (const auto& row : rows)
            for (const Cell& c : row)
                if (c.value == value)
                    return &c;
        return nullptr;
    }
    // The cells under a heading, from the row that holds it down.
    std::vector<Cell> column_under(const QString& heading) const
    {
        std::vector<Cell> out;
        std::optional<size_t> column;
        for (const auto& row : rows) {
            if (column && *column < row.size() && !row[*column].value.isEmpty())
                out.push_back(row[*column]);
            for (size_t i = 0; !column && i < row.size(); ++i)
                if (row[i].value == heading)
                    column = i;
        }
        return out;
    }
};

Workbook read_workbook(const QString& path)
{
    // Red means the font colour's ARGB is exactly FFFF0000. Numbers go through repr, datetimes
    // keep their time with a space separator, and only columns with a custom width are reported,
    // their letters turned into 0-based indices.
    const char* script = R"(
import datetime, json, sys, openpyxl
from openpyxl.utils import column_index_from_string
ws = openpyxl.load_workbook(sys.argv[1]).active
def cell(c):
    v = c.value
    red = bool(c.font and c.font.color is not None and c.font.color.rgb == 'FFFF0000')
    if v is None: return ['s', '', c.number_format, red]
    if isinstance(v, datetime.datetime): return ['d', v.isoformat(sep=' '), c.number_format, red]
    if isinstance(v, (int, float)): return ['n', repr(v), c.number_format, red]
    return ['s', str(v), c.number_format, red]
widths = {column_index_from_string(k) - 1: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
print(json.dumps({'rows': [[cell(c) for c in r] for r in ws.iter_rows()], 'widths': widths}))
)";
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    Workbook book;
    // On timeout the book is empty and missing_reader stays false, so a test fails on its
    // assertions instead of skipping.
    if (!py.waitForFinished(60000))
        return book;
    const QByteArray err = py.readAllStandardError();
    book.missing_reader = err.contains("ModuleNotFoundError");
    // Any other output on stderr is a failure, since openpyxl wrote a warning or an error.
    EXPECT_TRUE(err.isEmpty() || book.missing_reader) << err.toStdString();
    const QJsonObject all = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
    for (const QJsonValue& r : all[QStringLiteral("rows")].toArray()) {
        auto& row = book.rows.emplace_back();
        for (const QJsonValue& c : r.toArray()) {
            const QJsonArray a = c.toArray();
            row.push_back({a[0].toString(), a[1].toString(), a[2].toString(), a[3].toBool()});
        }
    }
    const QJsonObject widths = all[QStringLiteral("widths")].toObject();
    for (auto w = widths.begin(); w != widths.end(); ++w)
        book.widths[w.key().toInt()] = w.value().toDouble();
    return book;
}

class SavedWorkbook : public ::testing::Test {
protected:
    SavedWorkbook()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        // Both rows have the 80-character title and the same start and end times. Erin's row has
        // cost 0 and carries the fees, while Finn's has cost 3.00.
        f.book.db().execute(QStringLiteral(
            "INSERT INTO seller (item, username, site, Title, Start, \"End\", Price, Completed, Reserve_met, Trans_comp, transactionid, "
            "email, Id, Name, Address, Cost, fee_insertion, fee_final_value, Ship_cost, actual_ship_cost, status_date) VALUES "
            "('M1', 'tidewater', 'eBay', ?, '2026-02-13 15:47:00', '2026-02-20 10:00:00', 100000, 1, 1, 0, 5001, 'erin@example.com', "
            "'erin_k', 'Erin Kowalczyk', '42 Southeast Ash Street', 0, 3500, 17600, 40000, 35000, '2026-02-28'), "
            "('M1', 'tidewater', 'eBay', ?, '2026-02-13 15:47:00', '2026-02-20 10:00:00', 100000, 1, 1, 0, 5002, 'finn@example.com', "
            "'finn_potter', 'Finn Abernathy', '9 Northeast Alberta Court', 30000, 0, 0, 40000, 35000, '2026-02-28')"),
            {title, title});
        f.seller.refresh();
    }

    // The report of the mug's sale saved as a workbook and read back.
    Workbook saved(int node)
    {
        f.select_seller_row(QStringLiteral("M1"));
        f.runner.export_requested = true;
        f.runner.export_type = ExportType::Excel;
        f.runner.export_path = f.book.folder() + QStringLiteral("/report%1.xlsx").arg(node);
        QFile::remove(f.runner.export_path);
        f.run(node);
        EXPECT_TRUE(QFile::exists(f.runner.export_path));
        return read_workbook(f.runner.export_path);
    }

    // Declared before f, so it is initialised first and is ready when the constructor binds it to
    // the insert.
    const QString title = QStringLiteral("Hand-thrown stoneware coffee mug, celadon glaze, 12 oz, signed by the maker 2025");
    test::ReportFixture f;
};

TEST_F(SavedWorkbook, RanksAreNumbersAndColumnsAreAsWideAsTheirContents)
{
    const Workbook book = saved(8);
    if (book.missing_reader)
        GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
    const auto ranks = book.column_under(QStringLiteral("Rank"));
    ASSERT_FALSE(ranks.empty());
    for (const auto& rank : ranks)
        EXPECT_EQ(rank.kind, "n") << "the rank " << rank.value.toStdString() << " is a text";
    // The title is asserted to be 80 characters long, so the width check below means the column
    // fits it. Every custom width must also stay at or under 102.
    ASSERT_EQ(title.size(), 80);
    for (size_t r = 0; r < book.rows.size(); ++r)
        for (size_t c = 0; c < book.rows[r].size(); ++c)
            if (book.rows[r][c].value == title) {
                ASSERT_TRUE(book.widths.count(int(c)));
                EXPECT_GE(book.widths.at(int(c)), 80) << "the title's column";
            }
    for (const auto& [column, width] : book.widths)
        EXPECT_LE(width, 102) << "column " << column;
}

TEST_F(SavedWorkbook, AuctionDetailsKeepTheTimeOfDayAsThePageShowsIt)
{
    const Workbook book = saved(12);
    if (book.missing_reader)
        GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
    for (const char* when : {"2026-02-13 15:47:00", "2026-02-20 10:00:00"}) {
        const Workbook::Cell* cell = book.find(QString::fromLatin1(when));
        ASSERT_TRUE(cell) << when << " is not in the workbook as a date and time";
        EXPECT_EQ(cell->kind, "d");
        // openpyxl may return the format with backslash escapes, which are stripped before
        // comparing it with the form the page prints.
        EXPECT_EQ(QString(cell->format).remove(u'\\').toStdString(), "m/d/yy hh:mm:ss") << "as the page shows it";
    }
}

TEST_F(SavedWorkbook, CellsPrintedRedAreRedInTheWorkbook)
{
    const Workbook book = saved(4);
    if (book.missing_reader)
        GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
    ASSERT_TRUE(book.find(QStringLiteral("Values in RED indicate that you may not have entered a value for this field.")));
    // Erin's cost was entered as 0: red on the page; Finn's $3.00 is black.
    const auto costs = book.column_under(QStringLiteral("Cost Price"));
    std::vector<std::pair<QString, bool>> shown;
    for (const auto& c : costs)
        shown.emplace_back(c.value, c.red);
    // Erin's 0 cost must come out red and Finn's 3 black, and exactly one cost cell in the column
    // is red.
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::pair(QStringLiteral("0"), true)), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::pair(QStringLiteral("3"), false)), shown.end());
    EXPECT_EQ(std::count_if(costs.begin(), costs.end(), [](const auto& c) { return c.red; }), 1);
}

}
}

namespace gavelry::reports {
namespace {

// A saved workbook keeps an amount a number, and its format says what the
// page says: a Top 100 line in its row's currency, a line or total over
// dollars and euros with its note.
TEST_F(SavedWorkbook, AmountsKeepTheFormAndTheNoteTheirPageShows)
{
    const QLocale french(QLocale::French, QLocale::France);
    f.book.context().locale = french;
    f.book.context().locale_strings = core::read_locale_strings(french);
    // Starts from an empty seller table, so only these four sales feed the Top 100 reports.
    f.book.db().execute(QStringLiteral("DELETE FROM seller"));
    const QString service = QStringLiteral("Meissen Zwiebelmuster Kaffeeservice für 6 Personen, 1. Wahl, unbenutzt, mit OVP!");
    const QString camera = QStringLiteral("Vintage Leica M3 rangefinder camera body, chrome, serviced 2025, w/ leather case");
    // Prices in units: 12345678900 is 1,234,567.89 on site 77, read as euros, and 6543210000 is
    // 654,321.00 on site 0, in dollars. The two cameras are 12,345.67 and 9,876.54, both in
    // dollars.
    const struct {
        const char* item;
        const QString* title;
        qint64 price;
        int site;
    } sales[] = {{"230977651402", &service, 12345678900, 77},
                 {"110588204417", &service, 6543210000, 0},
                 {"110588204418", &camera, 123456700, 0},
                 {"110588204419", &camera, 98765400, 0}};
    for (const auto& s : sales)
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Name, Address, Price, Cost, actual_ship_cost, "
                                           "Ship_cost, insure_cost, total_tax, siteid, Completed, Reserve_met) VALUES (?,'tidewater',?,"
                                           "'Margarethe Vogelsang',?,?,150000,45000,69000,0,0,?,1,1)"),
                            {QString::fromLatin1(s.item), *s.title,
                             QStringLiteral("Margarethe Vogelsang\nc/o Antiquariat Vogelsang GmbH\nHauptstraße 117, Hinterhaus 3. OG\n"
                                            "80331 München\nGermany"),
                             s.price, s.site});
    f.seller.refresh();
    // The service's two sales are 1234567.89 + 654321.00 = 1888888.89, a total over euros and
    // dollars whose format must carry the note and no "$". The camera's 12345.67 + 9876.54 =
    // 22222.21 stays in dollars.
    const struct {
        int node;
        const char* amount;  // as the workbook holds it
        const char* shown;   // in its format: the sign or the note
        const char* not_shown;
    } cells[] = {{8, "654321", "$", "several"},
                 {8, "1234567.89", "€", "several"},
                 {8, "22222.21", "$", "several"},
                 {8, "1888888.89", "(several currencies)", "$"},
                 {9, "22222.21", "$", "several"},
                 {9, "1888888.89", "(several currencies)", "$"}};
    for (int node : {8, 9}) {
        const Workbook book = saved(node);
        if (book.missing_reader)
            GTEST_SKIP() << "no openpyxl here (scripts/install-deps installs it)";
        QStringList numbers;
        // Gathers every number with its format only to show in the message when an expected amount
        // is missing.
        for (const auto& row : book.rows)
            for (const Workbook::Cell& n : row)
                if (n.kind == "n")
                    numbers << n.value + QStringLiteral(" ") + n.format;
        for (const auto& c : cells) {
            if (c.node != node)
                continue;
            SCOPED_TRACE(std::to_string(c.node) + " " + c.amount);
            const Workbook::Cell* cell = book.find(QString::fromLatin1(c.amount));
            ASSERT_TRUE(cell) << numbers.join(u'\n').toStdString();
            EXPECT_EQ(cell->kind, "n");
            EXPECT_TRUE(cell->format.contains(QString::fromUtf8(c.shown))) << cell->format.toStdString();
            EXPECT_FALSE(cell->format.contains(QString::fromUtf8(c.not_shown))) << cell->format.toStdString();
        }
    }
}

}
}
