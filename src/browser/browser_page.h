#pragma once

#include "browser/browser_controls.h"
#include "browser/browser_page_rules.h"
#include "platform/ui/busy_cursor.h"

#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QToolBar;

namespace gavelry::web {
class BrowserView;
}

namespace gavelry::browser {

// Page 4 of the main window: the browser toolbar ctToolBar1, the address box
// ctCombo1, the browser WebBrowser1, the meter ctMeter1, the listing toolbar
// ctToolBar3 and the bid label. It only wires these to BrowserPageRules.
class BrowserPage : public QWidget, private BrowserControls {
    Q_OBJECT
public:
    BrowserPage(core::AppContext& ctx, BrowserLinks links, QWidget* parent = nullptr);
    ~BrowserPage() override;

    BrowserPageRules& rules() { return rules_; }
    // Called by the page refresh when page 4 is shown.
    void refresh_for_requests() { rules_.refresh_for_requests(); }

    web::BrowserView& browser() { return *browser_; }
    // The page refresh shows and hides the meter.
    QProgressBar& meter() { return *meter_; }
    // Buttons 1 "Validate/Post Listing" and 2 "Bulk Listing Item" of ctToolBar3;
    // the listing submission connects to them.
    QAction* listing_button(int button) const;
    // Beside bid_auction_no_lbl, for the bid controls.
    QHBoxLayout& bid_controls() { return *bid_row_; }

private:
    void navigate(const QString& address) override;
    void go_back() override;
    void go_forward() override;
    void reload() override;
    void add_address(const QString& address) override;
    void set_bid_label(const QString& caption) override;
    void set_meter(int maximum, int value) override;
    void set_listing_buttons_enabled(bool enabled) override;
    void set_busy(bool busy) override;
    QString unavailable_text() const override;

    QToolBar* toolbar_ = nullptr;
    QComboBox* address_box_ = nullptr;
    web::BrowserView* browser_ = nullptr;
    QProgressBar* meter_ = nullptr;
    QToolBar* listing_toolbar_ = nullptr;
    QLabel* bid_label_ = nullptr;
    QHBoxLayout* bid_row_ = nullptr;
    std::optional<ui::LoadingPointer> busy_;
    BrowserPageRules rules_;
};

}
