/*
 * Runs a new seller's first Import Wizard over four euro listings from eBay Germany, once for each
 * locale, and checks what the seller grid shows afterwards. The fixture constructor hands the
 * case's locale to `SellerWindow` and loads the listings into the fake eBay before the test body
 * runs. The test imports from the list bar and reads every currency cell of the grid's model: each
 * must carry the euro sign, and the Price cells must match the locale's spelling. It then grabs
 * the viewport from the screen, repaints it and grabs it again; the two pictures must match.
 */
#include "seller_window.h"

#include "views/grid_columns.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

using namespace gavelry;
using namespace gavelry::test::seller_list_bar;

namespace {

const QString seller = QStringLiteral("spreewald_antik");
const std::string ebay_token = "AgAAAA**spreewald&antik==";

struct FirstImportCase {
    const char* name;
    QLocale locale;
    // How a euro amount of the rows reads there.
    QString euro_amount;
};

// A new book's first Import Wizard over listings of eBay Germany, in euros.
class FirstImportGrid : public test::SellerWindow, public ::testing::WithParamInterface<FirstImportCase> {
protected:
    // `GetParam()` is already usable here, so the book is read in the case's locale from the
    // start.
    FirstImportGrid() : SellerWindow(seller, ebay_token, GetParam().locale)
    {
        const std::vector<std::pair<const char*, const char*>> listings = {
            {"Meissener Porzellan Kaffeekanne, Zwiebelmuster, 1. Wahl, um 1900, Höhe 24 cm, ohne Chips", "161.88"},
            {"Jugendstil Messing Tischlampe mit Glasschirm, Original um 1910, funktionsfähig, neu verkabelt", "161.88"},
            {"WMF Art Déco Tafelaufsatz, versilbert, gemarkt, 38 cm, schöne Patina, sehr guter Zustand", "161.88"},
            {"Rosenthal Studio Linie Vase von Tapio Wirkkala, weiß, signiert, 1960er Jahre, makellos", "161.88"},
        };
        std::vector<fake_ebay::ItemSpec> items;
        int n = 0;
        for (const auto& [title, price] : listings) {
            fake_ebay::ItemSpec spec;
            // Gives the ids 190000007710 to 190000007713, since `n` runs 0 to 3.
            spec.item_id = "1900000077" + std::to_string(10 + n++);
            spec.title = title;
            spec.site = "Germany";
            spec.currency = "EUR";
            spec.start_price = "99.00";
            // Every row has the same current price, so the single `euro_amount` of the case checks
            // each Price cell.
            spec.current_price = price;
            spec.bid_count = 7;
            spec.high_bidder = "k.mueller";
            spec.high_bidder_email = "k.mueller@example.de";
            items.push_back(spec);
        }
        ebay.add_items(items);
    }

    // What the seller grid's viewport holds on screen now, as painted.
    QImage viewport_on_screen()
    {
        QWidget& viewport = *grid().viewport();
        // `grabWindow` takes its rectangle in the window's coordinates, so the viewport's corner
        // is mapped onto the window first.
        const QPoint at = viewport.mapTo(&window(), QPoint(0, 0));
        QScreen* screen = window().windowHandle()->screen();
        return screen->grabWindow(window().winId(), at.x(), at.y(), viewport.width(), viewport.height()).toImage();
    }
};

}

// Right after the first import every amount beside a euro row shows the
// euro sign, in the model and on screen: what was painted while the rows
// were read is painted again once they are.
TEST_P(FirstImportGrid, ShowsEveryEuroRowInEurosWithoutAClick)
{
    show_page(mainwindow::list_page);
    QApplication::processEvents();
    click_list_bar(import_wizard_item);
    // Several turns of the loop let queued reading and painting after the import finish before the
    // model is checked.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();

    ASSERT_EQ(window().auction_views().seller().record_count(), 4) << shown_texts();
    QAbstractItemModel& model = *grid().model();
    const auto columns = views::grid_columns(views::ViewTable::seller);
    int amounts = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column) {
            // A model column is matched to the entry at the same position in `grid_columns`; only
            // currency columns are checked.
            if (columns[size_t(column)].format != views::ColumnFormat::currency)
                continue;
            const QString text = model.index(row, column).data(Qt::DisplayRole).toString();
            // Empty cells are not counted, so `amounts` counts only cells that show a number.
            if (text.isEmpty())
                continue;
            ++amounts;
            SCOPED_TRACE(std::string(columns[size_t(column)].caption) + " of row " + std::to_string(row));
            EXPECT_FALSE(text.contains(QLatin1Char('$'))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("€"))) << text.toStdString();
            if (QLatin1String(columns[size_t(column)].field) == QLatin1String("Price")) {
                EXPECT_EQ(text, GetParam().euro_amount);
            }
        }
    // At least four amounts means the four imported rows do show currency cells.
    EXPECT_GE(amounts, 4);

    // The screen holds what the grid paints now: nothing painted before the
    // rows were known was left standing.
    const QImage shown = viewport_on_screen();
    ASSERT_FALSE(shown.isNull()) << "the screen gave no picture";
    // `repaint` paints at once, so the second grab holds what the grid paints from its current
    // rows.
    grid().viewport()->repaint();
    QApplication::processEvents();
    const QImage painted_now = viewport_on_screen();
    EXPECT_TRUE(shown == painted_now) << "the grid showed cells painted before their rows were read";
}

// The German case writes the amount with a decimal comma and a no-break space before the euro
// sign, for example "161,88 €".
INSTANTIATE_TEST_SUITE_P(Locales, FirstImportGrid,
                         ::testing::Values(FirstImportCase{"en_US", QLocale(QLocale::English, QLocale::UnitedStates),
                                                           QStringLiteral("€161.88")},
                                           FirstImportCase{"de_DE", QLocale(QLocale::German, QLocale::Germany),
                                                           QStringLiteral("161,88\u00a0€")}),
                         [](const auto& info) { return std::string(info.param.name); });
