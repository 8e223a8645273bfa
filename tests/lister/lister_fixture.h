/*
 * Gives the lister tests a main window over a temporary book, with the accounts page and the
 * lister installed and two setup accounts seeded. Members are built in declaration order, and the
 * wiring depends on it: first the book, then the window on the book's context, then the accounts,
 * then the lister over the accounts' setup data control. The constructor body runs after all of
 * these, so it seeds the rows and then requeries the setup recordset. Tests store fields, call
 * open_shop, work controls found by object name, save, and read rows back.
 */
#pragma once

#include "lister/widgets/lister_page.h"
#include "lister/widgets/lister_wiring.h"

#include "core/locale_helpers.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/view_bar.h"
#include "platform/db/record.h"
#include "setup/accounts_wiring.h"
#include "support/temp_book.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace gavelry::test {

inline const QString shop = QStringLiteral("bits'n'bobs");
inline const QString shop_email = QStringLiteral("orders@bitsnbobs.test");

// The main window over a fresh book with the Setup page, the accounts and
// the lister wired in as the program does it. Two accounts: the shop (with
// an apostrophe) and "plainseller", which is shown after the load.
class ListerWindow {
public:
    explicit ListerWindow(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                          TempBook::File file = TempBook::File::writable)
        : book(file)
    {
        ctx().locale = locale;
        ctx().locale_strings = core::read_locale_strings(locale);
        // The launcher reports success without running anything.
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        // With no WHERE clause, every row of the fresh book becomes the shop account.
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, UserEmail = ?"), {shop, shop_email});
        // The second account pays by cod, which later tests expect to see ticked for it.
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, UserEmail, payoption, shipfee) VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("plainseller"), QStringLiteral("plain@seller.test"), QStringLiteral("cod"), 3});
        ctx().rs_setup.requery();
    }

    // Sets the shop's stored fields (bound values) before the load.
    void store(const std::vector<std::pair<QString, QVariant>>& fields)
    {
        for (const auto& [field, value] : fields)
            book.db().execute(QStringLiteral("UPDATE setup SET \"%1\" = ? WHERE Userid = ?").arg(field), {value, shop});
    }

    // The load and the first activation, then the shop picked in Userid_lst.
    void open_shop()
    {
        // A failing ASSERT here returns from open_shop only; the calling test carries on.
        ASSERT_TRUE(window.Form_Load());
        window.Form_Activate();
        pick(shop);
    }

    void pick(const QString& account) { pick_account(window, account); }

    bool save() { return window.seams.save_bulk_listing_values(); }

    db::Record row(const QString& account)
    {
        const auto rows = book.db().rows(QStringLiteral("SELECT * FROM setup WHERE Userid = ?"), {account});
        EXPECT_EQ(rows.size(), 1u);
        // Returning an empty record on a count mismatch keeps callers from reading past an empty
        // result.
        return rows.empty() ? db::Record() : rows.front();
    }
    QVariant stored(const QString& field) { return row(shop).value(field); }

    template <class W>
    W& w(const QString& name)
    {
        return test::control<W>(window, name);
    }
    // Controls of an array are named array_element, for example payby_chk_3.
    QCheckBox& check(const char* array, int element) { return w<QCheckBox>(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(element)); }
    QRadioButton& option(const char* array, int element) { return w<QRadioButton>(QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(element)); }
    QComboBox& list(const char* name) { return w<QComboBox>(QLatin1String(name)); }
    QLineEdit& box(const char* name) { return w<QLineEdit>(QLatin1String(name)); }

    core::AppContext& ctx() { return book.context(); }

    TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    lister::ListerWiring& lister = lister::install_lister(window, accounts.accounts().setup_datacontrl);
};

}
