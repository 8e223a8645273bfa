#include "composed_window.h"

#include "mainwindow/pages.h"
#include "views/auction_views.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");

struct ChargesDialogCase {
    const char* name;
    const char* title;
    // Opens the dialog as a click on its box of the seller page does, shown
    // without waiting.
    void (charges::ChargesWiring::*open)(int, bool);
    int box;           // an amount box the user types in
    const char* field; // where that box's amount is stored
};

std::ostream& operator<<(std::ostream& os, const ChargesDialogCase& c) { return os << c.name; }

class ChargesKeys : public ::testing::TestWithParam<ChargesDialogCase> {
protected:
    ChargesKeys()
    {
        test::start_book(book, account);
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, Price, ship_cost, "
                                         "\"End\", name, address) VALUES ('330012447103', 'Victorian oak writing slope with brass "
                                         "corners and inkwells, key included, restored', ?, 'eBay', 1, 1, 1250000, NULL, "
                                         "'2025-11-18 19:30:00', 'Carol Meyer', ?)"),
                          {account, QStringLiteral("Carol Meyer\r\nFlat 4\r\n12 Mill Lane\r\nLeeds LS1 4AB\r\nUnited Kingdom")});
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        composed.window.set_current_page(mainwindow::auction_details_page);
        // The dialog below is shown for the test to answer, not left waiting.
        composed.no_dialogs.stop();
    }

    QDialog* open_dialog()
    {
        (composed.charges.*GetParam().open)(0, false);
        return qobject_cast<QDialog*>(QApplication::activeModalWidget());
    }
    QVariant stored() { return book.db().scalar(QStringLiteral("SELECT \"%1\" FROM seller").arg(QLatin1String(GetParam().field))); }

    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

// Neither OK nor Cancel answers Escape: the dialog stays with what was typed,
// and OK then stores it.
TEST_P(ChargesKeys, EscapeNeitherClosesTheDialogNorDropsWhatWasTyped)
{
    QDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QLatin1String(GetParam().title));
    const QVariant before = stored();

    // Escape as the dialog opens, on OK.
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
    ASSERT_TRUE(dialog->isVisible());

    auto& box = test::control<QLineEdit>(*dialog, QStringLiteral("charges_%1").arg(GetParam().box));
    box.setFocus();
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("20.00"));
    QTest::keyClick(&box, Qt::Key_Escape);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(box.text(), QStringLiteral("20.00"));
    EXPECT_EQ(stored(), before);

    auto& ok = test::control<QPushButton>(*dialog, QStringLiteral("OKButton"));
    ok.setFocus();
    QTest::keyClick(&ok, Qt::Key_Space);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored().toLongLong(), 200000);
}

// Cancel and the close box drop what was typed, text that is no amount too:
// they name no box and store nothing. Escape neither closes the dialog nor
// names the text; OK then does.
TEST_P(ChargesKeys, CancelDropsTextThatIsNoAmountWithoutABox)
{
    enum class Close { cancel_clicked, close_box };
    for (const Close close : {Close::cancel_clicked, Close::close_box}) {
        SCOPED_TRACE(close == Close::cancel_clicked ? "Cancel" : "close box");
        QDialog* dialog = open_dialog();
        ASSERT_NE(dialog, nullptr);
        const QVariant before = stored();
        auto& box = test::control<QLineEdit>(*dialog, QStringLiteral("charges_%1").arg(GetParam().box));
        QTest::mouseClick(&box, Qt::LeftButton);
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("12,5o"));
        book.prompter.shown.clear();

        QTest::keyClick(&box, Qt::Key_Escape);
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();
        EXPECT_EQ(box.text(), QStringLiteral("12,5o"));

        if (close == Close::cancel_clicked)
            QTest::mouseClick(&test::control<QPushButton>(*dialog, QStringLiteral("CancelButton")), Qt::LeftButton);
        else
            dialog->close();
        QApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();
        EXPECT_EQ(stored(), before);
    }

    // Shown again, OK names the text it cannot store.
    QDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    auto& box = test::control<QLineEdit>(*dialog, QStringLiteral("charges_%1").arg(GetParam().box));
    QTest::mouseClick(&box, Qt::LeftButton);
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("12,5o"));
    QTest::mouseClick(&test::control<QPushButton>(*dialog, QStringLiteral("OKButton")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.endsWith(QStringLiteral("must be a number."))) << book.prompter.shown[0].text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(&test::control<QPushButton>(*dialog, QStringLiteral("CancelButton")), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    BothDialogs, ChargesKeys,
    ::testing::Values(ChargesDialogCase{"taxes_and_charges", "Taxes and Charges", &charges::ChargesWiring::shipping_price_txt_Click, 1,
                                        "ship_cost"},
                      ChargesDialogCase{"purchase_and_sale_costs", "Purchase and Sale Costs", &charges::ChargesWiring::Cost_txt_Click, 0,
                                        "cost"}),
    [](const auto& info) { return std::string(info.param.name); });

}
