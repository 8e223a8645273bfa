#pragma once

#include "composed_window.h"

#include "browser/browser_page.h"
#include "core/account_secrets.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace gavelry::test {

// The window main composes for one seller account whose eBay is the fake
// server on loopback, shown and active at the size of a small laptop's
// screen, so the keyboard leaves a box as it does for a user.
class SellerWindow : public ::testing::Test {
protected:
    SellerWindow(const QString& account, const std::string& token)
    {
        start_book(book, account);
        book.db().execute(QStringLiteral("UPDATE setup SET countrylocation = 0, Location = 'Hudson, New York'"));
        ctx().rs_setup.requery();
        point_production_keys_at(book.settings, ebay);
        ebay.add_token(token);
        core::write_account_secret(ctx(), account, core::AccountSecret::ebay_token, QString::fromStdString(token));
        composed.window.resize(1366, 768);
        composed.open();
        pick_account(composed.window, account);
        window().show();
        QApplication::setActiveWindow(&window());
    }

    core::AppContext& ctx() { return book.context(); }
    mainwindow::frmmainfrm& window() { return composed.window; }
    template <class W>
    W& w(const char* name)
    {
        return composed.w<W>(QLatin1String(name));
    }
    QAction& listing_button(int n) { return *window().browser()->listing_button(n); }
    void show_page(int page) { window().SSTab1().setCurrentIndex(page); }
    std::vector<ScriptedPrompter::Shown>& shown() { return book.prompter.shown; }

    TempBook book;
    fake_ebay::FakeEbayServer ebay;
    ComposedWindow composed{ctx()};
};

}
