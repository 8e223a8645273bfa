#pragma once

#include "browser/browser_page_rules.h"
#include "support/temp_book.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

// Failures show texts, not bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace gavelry::test {

// Keeps what the rules did to the browser page's controls.
class RecordingControls final : public browser::BrowserControls {
public:
    void navigate(const QString& address) override { navigated << address; }
    void go_back() override { moves << "back"; }
    void go_forward() override { moves << "forward"; }
    void reload() override { moves << "reload"; }
    void add_address(const QString& address) override { addresses << address; }
    void set_bid_label(const QString& caption) override { bid_label = caption; }
    void set_meter(int maximum, int value) override
    {
        meter_max = maximum;
        meter_value = value;
    }
    void set_listing_buttons_enabled(bool enabled) override { listing_buttons_enabled = enabled; }
    void set_busy(bool b) override { busy = b; }

    QStringList navigated;
    QStringList moves;
    QStringList addresses;
    QString bid_label;
    int meter_max = -1;
    int meter_value = -1;
    bool listing_buttons_enabled = true;
    bool busy = false;
};

// A book with one account "alice", the browser rules over recorded
// controls, and the links a main window would give them.
class BrowserRulesTest : public ::testing::Test {
protected:
    BrowserRulesTest()
    {
        ctx().db_main.execute("UPDATE setup SET Userid = 'alice'");
        ctx().selection.userid = "alice";
        ctx().selection.site = "eBay";
        ctx().selection.auction_type = "Seller";
        book.settings.set("eBayAPI", "ReturnPageHost", "www.example.net");
    }

    core::AppContext& ctx() { return book.context(); }

    browser::BrowserLinks links()
    {
        browser::BrowserLinks l;
        l.select_page = [this](int page) { pages.push_back(page); };
        l.set_navigators_and_filter = [this](bool on) { navigators_on = on; };
        l.current_item = [this](bool bidder) -> std::optional<QString> {
            const auto& item = bidder ? bidder_item : seller_item;
            return item;
        };
        l.focus_setup_tabs = [this] { setup_focused = true; };
        l.api_keys = [this] {
            return production ? browser::ApiKeyChoice{true, production_app_id, "[eBay] production_app_id"}
                              : browser::ApiKeyChoice{false, "SandboxApp456789012", "[eBay] sandbox_app_id"};
        };
        l.store_token = [this](const QString& userid, const QString& token) {
            if (!secret_store_works)
                throw std::runtime_error("the desktop keyring did not answer");
            secrets[userid] = token;
        };
        return l;
    }

    QString tknexp() { return ctx().db_main.scalar("SELECT tknexp FROM setup WHERE Userid = 'alice'").toString(); }

    const QString accept_page = "https://www.example.net/~gavelry/ebay/accept.htm";

    TempBook book;
    RecordingControls controls;
    std::vector<int> pages;
    bool navigators_on = false;
    bool setup_focused = false;
    bool production = true;
    QString production_app_id = "ProdApp123";
    bool secret_store_works = true;
    std::optional<QString> seller_item = QString("1234");
    std::optional<QString> bidder_item = QString("5678");
    std::map<QString, QString> secrets;
    browser::BrowserPageRules rules{book.context(), controls, links()};
};

}
