/*
 * Drives the seller's window with every question answered by its default button, as Return does.
 * The test takes four roads to deleting auctions: two to Delete Auction and two to a purge of
 * completed auctions. Each road must show exactly one question, with Yes and No and No as the
 * default. It must also leave the seller table exactly as it was.
 */
#include "three_accounts_window.h"

#include <QAction>
#include <functional>

using namespace gavelry;

namespace {

// The seller's window where each question is answered as Return answers
// the real box: with its default button.
class ReturnKeepsRows : public test::ThreeAccountsWindow {
protected:
    // Set in the constructor, so every prompt in every test of this fixture is answered this way.
    ReturnKeepsRows() { book.prompter.answer_as_return = true; }

    QString all_rows()
    {
        // Username, item and Trans_comp of each row joined in rowid order, so a deleted row or a
        // changed completion flag changes the string.
        return book.db()
            .scalar(QStringLiteral("SELECT group_concat(username || ':' || item || ':' || Trans_comp, ' ') FROM "
                                   "(SELECT username, item, Trans_comp FROM seller ORDER BY rowid)"))
            .toString();
    }
};

// Return on a question whose Yes deletes rows answers No: every row stays,
// on every road to the delete and the purge.
TEST_F(ReturnKeepsRows, ReturnOnADeleteQuestionKeepsEveryRow)
{
    // Item number of the row that both Delete Auction roads select.
    const QString sold = QStringLiteral("660000000054");
    // The trace label, the clicks that reach the question, and the exact text the question must
    // show.
    const struct Road {
        const char* name;
        std::function<void()> press;
        QString question;
    } roads[] = {
        {"Database menu, Delete Auction",
         [&] {
             // A cell of the row is clicked first, so Delete has a current row to act on.
             click_cell(rowid_of(sold), column("Title"));
             composed.window.findChild<QAction*>(QStringLiteral("del_mnu"))->trigger();
         },
         QStringLiteral("Do you want to delete this auction?")},
        {"list bar, Delete Auction",
         [&] {
             click_cell(rowid_of(sold), column("Title"));
             composed.click_list_bar(2, 4);
         },
         QStringLiteral("Do you want to delete this auction?")},
        {"Purge Database, completed auctions of this user",
         [&] { choose_menu_item("d", {QStringLiteral("Purge_db_mnu"), QStringLiteral("purge_complete_3_mnu")}); },
         QStringLiteral("You are about to delete multiple auctions from the database.\n"
                        "Doing so will also remove auction fees that will affect Profit/Tax reports. \n"
                        "Once deleted the data is not recoverable.\n"
                        "Do you want to continue?")},
        {"Purge Database, completed auctions of every user, its menu item",
         [&] { composed.window.findChild<QAction*>(QStringLiteral("purge_complete_1_mnu"))->trigger(); },
         QStringLiteral("You are about to delete multiple auctions from the database.\n"
                        "Doing so will also remove auction fees that will affect Profit/Tax reports. \n"
                        "Once deleted the data is not recoverable.\n"
                        "Do you want to continue?")},
    };
    // Taken once before any road, so one road's deletion would also fail every road after it.
    const QString before = all_rows();
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Cleared so the count below sees only this road's boxes.
        book.prompter.shown.clear();
        road.press();
        QApplication::processEvents();
        // ASSERT stops this road when the count is not one, so shown[0] below always exists.
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, road.question);
        EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo);
        EXPECT_EQ(all_rows(), before);
    }
}

}
