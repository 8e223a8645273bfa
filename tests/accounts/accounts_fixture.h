/*
 * Test support for the account rules. MemoryForm keeps the Setup page's controls in maps and a set
 * that tests read and set directly. AccountsTest fills a temporary book with two accounts, builds
 * the real views and account rules over it, and records each hook the rules call through links(),
 * so tests can check calls as well as rows.
 */
#pragma once

#include "core/accounts.h"
#include "core/setup_form.h"
#include "core/setup_page.h"
#include "support/temp_book.h"
#include "views/auction_views.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace gavelry::test {

// The Setup page's controls as plain values.
class MemoryForm final : public core::SetupForm {
public:
    // A box never set reads as empty text; a check never set reads as false.
    QString text(int box) const override { return texts.count(box) ? texts.at(box) : QString(); }
    void set_text(int box, const QString& t) override { texts[box] = t; }
    bool checked(int e) const override { return checks.count(e) && checks.at(e); }
    void set_checked(int e, bool c) override { checks[e] = c; }
    // enabled holds only the enabled boxes, so any box missing from it reads as disabled.
    void set_box_enabled(int box, bool on) override
    {
        if (on)
            enabled.insert(box);
        else
            enabled.erase(box);
    }
    bool box_enabled(int box) const override { return enabled.count(box) > 0; }
    void focus_box(int box) override { focused = box; }
    // A box with no colour set reads as white.
    QColor colour(int box) const override { return colours.count(box) ? colours.at(box) : QColor(Qt::white); }
    void set_colour(int box, const QColor& c) override { colours[box] = c; }
    // Whatever colour is passed in, the dialog answers with what the test put in dialog_answer.
    std::optional<QColor> choose_colour(const QColor&) override { return dialog_answer; }
    int backup_interval() const override { return backup; }
    void set_backup_interval(int index) override { backup = index; }

    std::map<int, QString> texts;
    std::map<int, bool> checks;
    std::set<int> enabled;
    std::map<int, QColor> colours;
    int focused = -1;
    std::optional<QColor> dialog_answer;
    int backup = 0;
};

// A book with the accounts alice and bob (bob current), each with auctions
// in both tables, the real views over it and the account rules.
class AccountsTest : public ::testing::Test {
protected:
    AccountsTest()
    {
        auto& db = book.db();
        // Existing seller and setup rows are cleared, so counts in the tests see only the rows
        // added here.
        db.execute("DELETE FROM seller");
        db.execute("DELETE FROM setup");
        for (const char* id : {"alice", "bob"}) {
            db.execute("INSERT INTO setup (Userid, name, countrylocation, mailconnecttype) VALUES (?, ?, 0, 0)",
                       {QString::fromLatin1(id), QString::fromLatin1(id) + " Smith"});
            // Each account gets three seller rows, items "alice-0" to "alice-2", and one Bidder
            // row, "alice-b".
            for (int i = 0; i < 3; ++i)
                db.execute("INSERT INTO seller (item, username, site, Completed, pending) VALUES (?, ?, 'eBay', 0, 0)",
                           {QStringLiteral("%1-%2").arg(QLatin1String(id)).arg(i), QString::fromLatin1(id)});
            db.execute("INSERT INTO Bidder (item, username, site) VALUES (?, ?, 'eBay')", {QString::fromLatin1(id) + "-b", QString::fromLatin1(id)});
        }
        // Requery so the setup recordset sees the inserted accounts before the list is loaded.
        ctx().rs_setup.requery();
        // As the page starts: the user id, password and mail logon boxes locked.
        for (int box = 0; box <= 31; ++box)
            if (box != 0 && box != 1 && box != 8 && box != 9)
                form.enabled.insert(box);
        // The current id is set before the views are made. Then the list is loaded, change_user_id
        // runs, and auction_filter filters the views on bob.
        ctx().selection.userid = "bob";
        views = std::make_unique<views::AuctionViews>(ctx());
        accounts.load_userid_list();
        accounts.change_user_id();
        views->auction_filter();
    }

    core::AppContext& ctx() { return book.context(); }
    qint64 count(const QString& sql, const QVariantList& values = {}) { return book.db().scalar(sql, values).toLongLong(); }
    QString status() const { return book.status_bar.status(); }
    QByteArray book_bytes()
    {
        QFile f(book.path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    core::AccountLinks links()
    {
        core::AccountLinks l;
        // Each hook only counts or records its call, for the tests to check afterwards.
        l.userid_list_changed = [this] { ++list_shown; };
        l.select_page = [this](int p) { pages.push_back(p); };
        l.enable_tabs = [this] { ++tabs_enabled; };
        // The views are dereferenced only when this hook is called, after the constructor body has
        // created them.
        l.untick_free_filter = [this] { views->untick_free_filter(); };
        l.apply_colours = [this](const core::WindowColours& c) { applied = c; };
        l.set_busy = [this](bool on) { busy_calls.push_back(on); };
        return l;
    }

    TempBook book;
    MemoryForm form;
    int list_shown = 0;
    int tabs_enabled = 0;
    std::vector<bool> busy_calls;
    std::vector<int> pages;
    std::optional<core::WindowColours> applied;
    std::unique_ptr<views::AuctionViews> views;
    // Members start in declaration order, so accounts and page are built after book, form and the
    // recorders their hooks write to.
    core::Accounts accounts{ctx(), form, links()};
    core::SetupPage page{ctx(), accounts};
};

}
