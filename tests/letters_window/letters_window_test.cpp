/*
 * Drives the real main window with the accounts and letters wirings installed, over a temporary
 * book that holds one ended seller row with its reserve met and a buyer address. Each test first
 * opens the window: it loads, activates, picks the account, lists transactions in progress and
 * shows the details page (1). It then clicks buttons or status boxes and checks the mail page (6),
 * the desk's letter, the prompts that were shown and the stored row. The last test checks that
 * both wirings are destroyed while the window is still whole, and that they clear what they set in
 * the context.
 */
#include "letters/widgets/letters_wiring.h"
#include "letters/widgets/mail_page.h"

#include "core/locale_helpers.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/view_bar.h"
#include "setup/accounts_wiring.h"
#include "support/temp_book.h"
#include "support/window_controls.h"
#include "views/auction_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

const QString harbour = QStringLiteral("harbourfinds");

// The main window over a book with one ended sale, wired as the program does.
class LettersWindow : public testing::Test {
protected:
    LettersWindow()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // The locale strings are read after the locale is set, so they match it.
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        // The fixed clock gives the "11/20/25" status date that the mail-page test expects.
        book.clock.set(QDateTime(QDate(2025, 11, 20), QTime(10, 0)));
        // The launcher reports success without starting anything.
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        // Every setup row takes the harbourfinds id; rs_setup is queried again so that the context
        // sees the change.
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, UserEmail = 'sales@harbourfinds.test'"), {harbour});
        ctx().rs_setup.requery();
        // Clearing the seller table first leaves exactly one row in it.
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        // A Price of 240000 appears in the letter as "Bid Price $24.00". Completed=1 with no other
        // boxes gives table row 1, so only the winning letter is due.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, quantity_sold, Price, \"End\") "
                                         "VALUES ('330012', 'Pewter tankard', ?, 'eBay', 1, 1, 'tankard.buyer@example.org', 'tankardfan', 1, 240000, "
                                         "'2025-11-01 10:00:00')"),
                          {harbour});
    }

    // The order matters: Form_Load must succeed before Form_Activate, and the account is picked
    // before the status list is chosen and page 1 is shown.
    void open()
    {
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        test::pick_account(window, harbour);
        window.auction_views().Auction_status_lst_Click(QStringLiteral("Auctions Ended - Transaction in Progress"));
        window.set_current_page(1);
    }

    // Finds the window's child control of type W by its object name.
    template <class W>
    W& w(const QString& name)
    {
        return test::control<W>(window, name);
    }

    core::AppContext& ctx() { return book.context(); }

    // The wirings are installed after the window is built, because members are initialized in the
    // order they are declared.
    test::TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    letters::LettersWiring& letters = letters::install_letters(window);
};

}

// Row 1 shows only the winning button; clicking it fills the mail page and leaves the winning
// letter pending.
TEST_F(LettersWindow, WinningButtonOpensTheMailPageWithTheLetter)
{
    open();
    window.show();
    auto& winning = w<QPushButton>(QStringLiteral("send_winning_bid_letter_chk"));
    EXPECT_FALSE(winning.isHidden());
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("payment_received_chk")).isHidden());
    EXPECT_TRUE(w<QPushButton>(QStringLiteral("goods_sent_chk")).isHidden());
    winning.click();
    EXPECT_EQ(window.current_page(), 6);
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_1")).text(), QStringLiteral("tankard.buyer@example.org"));
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_3")).text(), QStringLiteral("Auction Item # 330012 Pewter tankard"));
    EXPECT_TRUE(w<QPlainTextEdit>(QStringLiteral("emailletter_txt_0")).toPlainText().contains(QStringLiteral("Bid Price $24.00")));
    EXPECT_TRUE(letters.desk().letter().pending.winning);
    EXPECT_EQ(w<QTabWidget>(QStringLiteral("SSTab3")).tabText(0), QStringLiteral("Send Email"));

    // What the user types is what goes out.
    w<QLineEdit>(QStringLiteral("emailletter_txt_3")).setText(QStringLiteral("x"));
    // Typed line feeds reach the letter body as CR LF.
    w<QPlainTextEdit>(QStringLiteral("emailletter_txt_0")).setPlainText(QStringLiteral("Hello\nthere"));
    EXPECT_EQ(letters.desk().letter().body, QStringLiteral("Hello\r\nthere"));

    // With check1_2 cleared, other_letters_btn_1 replaces the subject with a "Re:" subject and
    // leaves no letter pending.
    w<QCheckBox>(QStringLiteral("check1_2")).setChecked(false);
    w<QPushButton>(QStringLiteral("other_letters_btn_1")).click();
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_3")).text(), QStringLiteral("Re: Auction Item 330012 - Pewter tankard"));
    EXPECT_FALSE(letters.desk().letter().pending.any());
}

// A row whose reserve was not met cannot open the mail page: the window stays on page 1 and a
// "Warning" prompt is shown.
TEST_F(LettersWindow, RefusedRowGoesBackToTheDetailsPage)
{
    book.db().execute(QStringLiteral("UPDATE seller SET Reserve_met = 0"));
    open();
    window.set_current_page(6);
    EXPECT_EQ(window.current_page(), 1);
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Warning"));
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_1")).text(), QStringLiteral("tankard.buyer@example.org"));
}

// An address eBay gave with a line break stays in the book but is never a
// recipient: the letter is refused with the reason, and no address is filled in.
TEST_F(LettersWindow, AnAddressWithALineBreakIsRefusedAndSaysWhy)
{
    // The stored address holds a line feed; after the refusal it is still in the table unchanged,
    // and the mail page's address field stays empty.
    book.db().execute(QStringLiteral("UPDATE seller SET email = ?"), {QStringLiteral("tankard.buyer@example.org\nevil.example")});
    open();
    window.show();
    w<QPushButton>(QStringLiteral("send_winning_bid_letter_chk")).click();
    EXPECT_EQ(window.current_page(), 1);
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Unable to Mail"));
    EXPECT_TRUE(book.prompter.shown.back().text.startsWith(QStringLiteral("The buyer's e-mail address holds a line break")))
        << book.prompter.shown.back().text.toStdString();
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_1")).text(), QString());
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT email FROM seller")).toString(),
              QStringLiteral("tankard.buyer@example.org\nevil.example"));
}

// shown() joins the names of the visible letter buttons, so an empty string means none is shown.
TEST_F(LettersWindow, TickingStatusBoxesMovesTheLetterButton)
{
    open();
    window.show();
    const auto shown = [&] {
        return QStringList{w<QPushButton>(QStringLiteral("send_winning_bid_letter_chk")).isHidden() ? QString() : QStringLiteral("winning"),
                           w<QPushButton>(QStringLiteral("payment_received_chk")).isHidden() ? QString() : QStringLiteral("payment"),
                           w<QPushButton>(QStringLiteral("goods_sent_chk")).isHidden() ? QString() : QStringLiteral("goods")}
            .join(QString());
    };
    EXPECT_EQ(shown(), QStringLiteral("winning"));
    // Clicking at (6,6) lands on the box itself. Ticking contact moves the row to 2, which has no
    // letter button.
    QTest::mouseClick(&w<QCheckBox>(QStringLiteral("contact_chk_0")), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(shown(), QString());
    // Ticking response gives row 3, so the payment button appears and the payment letter is
    // pending.
    QTest::mouseClick(&w<QCheckBox>(QStringLiteral("response_chk_0")), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(shown(), QStringLiteral("payment"));
    EXPECT_TRUE(letters.desk().letter().pending.payment);
    w<QPushButton>(QStringLiteral("payment_received_chk")).click();
    EXPECT_EQ(window.current_page(), 6);
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("emailletter_txt_3")).text(), QStringLiteral("Payment received for Auction Item no. 330012 Pewter tankard"));
    EXPECT_EQ(letters.desk().letter().status_log_note, QStringLiteral("Payment received letter mailed - "));
}

// The mail page's status boxes mirror the details page's element-0 boxes in both directions, and a
// tick made on the mail page is written to the stored row.
TEST_F(LettersWindow, MailPageStatusBoxesFollowTheDetailsPage)
{
    open();
    window.show();
    EXPECT_EQ(w<QGroupBox>(QStringLiteral("status_letters_frame")).title(), QStringLiteral("Auction Status and Email Letters"));
    EXPECT_TRUE(w<QCheckBox>(QStringLiteral("auction_ended_chk1_0")).isChecked());
    // The seller layout shows element 0 only.
    EXPECT_TRUE(w<QCheckBox>(QStringLiteral("auction_ended_chk1_1")).isHidden());
    EXPECT_TRUE(w<QLineEdit>(QStringLiteral("status_date_txt_3")).isHidden());

    QTest::mouseClick(&w<QCheckBox>(QStringLiteral("contact_chk_0")), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(w<QCheckBox>(QStringLiteral("contact_chk1_0")).isChecked());

    window.set_current_page(6);
    auto& payment = w<QCheckBox>(QStringLiteral("payment_chk1_0"));
    // The click is at half the box's height, so it lands inside the box whatever height its layout
    // gives it.
    QTest::mouseClick(&payment, Qt::LeftButton, {}, QPoint(6, payment.height() / 2));
    EXPECT_TRUE(w<QCheckBox>(QStringLiteral("payment_chk_0")).isChecked());
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Payment FROM seller")).toInt(), 1);
    auto& goods = w<QCheckBox>(QStringLiteral("trans_comp_chk1_0"));
    // Ticking trans_comp on the mail page sets the status date on both pages to today under the
    // fixed clock, in short US form.
    QTest::mouseClick(&goods, Qt::LeftButton, {}, QPoint(6, goods.height() / 2));
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("status_date_txt_2")).text(), w<QLineEdit>(QStringLiteral("status_date_txt_0")).text());
    EXPECT_EQ(w<QLineEdit>(QStringLiteral("status_date_txt_2")).text(), QStringLiteral("11/20/25"));
}

// With bulkmail_page_request set, going to page 6 opens the bulk tab (index 1) and clears the
// flag, so it acts only once.
TEST_F(LettersWindow, ViewBulkmailOpensTheBulkEmailingPage)
{
    open();
    ctx().page_request_flags.bulkmail_page_request = true;
    window.set_current_page(6);
    EXPECT_EQ(window.current_page(), 6);
    EXPECT_EQ(w<QTabWidget>(QStringLiteral("SSTab3")).currentIndex(), 1);
    EXPECT_FALSE(ctx().page_request_flags.bulkmail_page_request);
}

// The wirings reach into the window as they go: they must go while it is
// still the main window, not after its destructor has run.
TEST(WindowWirings, GoWhileTheWindowIsWhole)
{
    // The window lives in the inner scope only, so the wirings are destroyed when that scope
    // closes.
    test::TempBook book;
    std::vector<std::string> seen;
    {
        mainwindow::frmmainfrm window{book.context()};
        QObject* whole = &window;
        // Once the derived destructor has finished, metaObject() no longer returns frmmainfrm's,
        // so matching it means the window was still whole when the wiring went.
        const auto note = [&seen, whole](const char* name) {
            return [&seen, whole, name] {
                seen.push_back(std::string(name) + (whole->metaObject() == &mainwindow::frmmainfrm::staticMetaObject
                                                        ? " in a whole window"
                                                        : " after the window"));
            };
        };
        QObject::connect(&setup::install_accounts(window), &QObject::destroyed, note("accounts"));
        QObject::connect(&letters::install_letters(window), &QObject::destroyed, note("letters"));
        EXPECT_EQ(book.context().letters != nullptr, true);
    }
    // The wirings go in reverse order of install, letters before accounts, both while the window
    // is whole.
    EXPECT_EQ(seen, (std::vector<std::string>{"letters in a whole window", "accounts in a whole window"}));
    // After the window is gone, the context's letters pointer is null and edit_api_keys is false.
    EXPECT_EQ(book.context().letters, nullptr);
    EXPECT_FALSE(book.context().edit_api_keys);
}
