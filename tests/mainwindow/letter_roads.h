#pragma once

#include "composed_window.h"

#include "mainwindow/pages.h"
#include "support/mail_peer.h"
#include "views/auction_views.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

#include <vector>

// The roads a winning-bid letter takes to an SMTP server on loopback (Send
// Now, the bulk queue) and what the server and the book show after each.
namespace gavelry::test {

// Asked before a letter whose answer was lost goes again.
inline const QString send_again_question =
    QStringLiteral("The mail server did not answer when this letter was last sent; it may already have gone. Send it again?");

// An ended sale whose winning-bid letter is due.
struct DueLetter {
    QString item;
    QString title;
    QString buyer;  // the winner's address
    QString bidder; // the winner's eBay name
    int price = 0;
};

// The book of `account` (already started) sends from `own_address` through
// `smtp_server` and holds these sales only.
inline void hold_due_letters(TempBook& book, const QString& account, const QString& own_address, const QString& smtp_server,
                             const std::vector<DueLetter>& sales)
{
    book.db().execute(QStringLiteral("UPDATE setup SET UserEmail = ?, emailusername = '', mailconnecttype = 0, mapi_compliant = 0, "
                                     "smtphost = ?"),
                      {own_address, smtp_server});
    book.db().execute(QStringLiteral("DELETE FROM seller"));
    for (const DueLetter& s : sales)
        book.db().execute(
            QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, email, Id, quantity_sold, "
                           "Price, \"End\") VALUES (?, ?, ?, 'eBay', 1, 1, ?, ?, 1, ?, '2026-12-01 10:00:00')"),
            {s.item, s.title, account, s.buyer, s.bidder, s.price});
    book.context().rs_setup.requery();
}

// The window opened on `account`, shown and active, every auction listed, on `page`.
inline void open_on_all_auctions(ComposedWindow& composed, const QString& account, int page = mainwindow::list_page)
{
    composed.open();
    pick_account(composed.window, account);
    composed.window.show();
    QApplication::setActiveWindow(&composed.window);
    composed.window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    composed.window.set_current_page(page);
}

inline void click_action(QToolBar& toolbar, int action)
{
    QTest::mouseClick(toolbar.widgetForAction(toolbar.actions().at(action)), Qt::LeftButton);
}

// F8 on the current sale shows its letter to `buyer`; "Send CC to myself" ticked.
inline void write_letter_with_copy(ComposedWindow& composed, const QString& buyer)
{
    QTest::keyClick(&composed.window, Qt::Key_F8);
    ASSERT_EQ(composed.window.current_page(), mainwindow::email_page);
    ASSERT_EQ(composed.w<QLineEdit>(QLatin1String("emailletter_txt_1")).text(), buyer);
    auto& cc = composed.w<QCheckBox>(QLatin1String("check1_0"));
    cc.setFocus();
    if (!cc.isChecked())
        QTest::keyClick(&cc, Qt::Key_Space);
    ASSERT_TRUE(cc.isChecked());
}

inline void press_send_now(ComposedWindow& composed) { click_action(composed.w<QToolBar>(QLatin1String("ctToolBar4")), 0); }
inline void press_bulk_mail_send(ComposedWindow& composed) { click_action(composed.w<QToolBar>(QLatin1String("ctToolBar4")), 1); }
// Send Bulk Mail Now, on the Bulk Emailing sub-page.
inline void press_send_bulk_mail_now(ComposedWindow& composed)
{
    composed.window.set_current_page(mainwindow::email_page);
    composed.w<QTabWidget>(QLatin1String("SSTab3")).setCurrentIndex(1);
    click_action(composed.w<QToolBar>(QLatin1String("ctToolBar7")), 0);
}

inline qint64 queued_letters(db::Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Bulk WHERE bulkmail <> 0")).toLongLong();
}

// The boxes shown so far with this icon.
inline std::vector<ScriptedPrompter::Shown> shown_with(const ScriptedPrompter& prompter, core::PromptIcon icon)
{
    std::vector<ScriptedPrompter::Shown> out;
    for (const auto& s : prompter.shown)
        if (s.icon == icon)
            out.push_back(s);
    return out;
}

}
