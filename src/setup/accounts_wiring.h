#pragma once

#include "core/accounts.h"
#include "core/command_start.h"
#include "core/setup_page.h"

#include "platform/ui/busy_cursor.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::setup {

class SetupPageWidget;

// Puts the Setup page on SSTab1 page 8 and connects the account rules to the
// main window: Userid_lst, the load's account list, the activation's wizard
// and account change, the page refresh and lock of the Setup page. Made
// before the window's load (which fills the page's backup interval list);
// the window owns it.
class AccountsWiring : public QObject {
    Q_OBJECT
public:
    explicit AccountsWiring(mainwindow::frmmainfrm& window);
    ~AccountsWiring() override;

    core::Accounts& accounts() { return *accounts_; }
    core::SetupPage& setup_page() { return *page_; }
    SetupPageWidget& page_widget() { return *widget_; }

    // The modal wizard of the activation while the account is "No Userid Set".
    void show_setup_wizard();
    // "eBay API Keys", from the Setup page or the "eBay Settings Missing" box.
    void show_api_keys_dialog();

private:
    core::AccountLinks links();
    // The saved comments grid edits and deletes its rows.
    void wire_feedback_grid();
    void show_userid_list();
    // What was typed in Setup since it opened, while it is open; for Quit.
    std::optional<core::Unsaved> setup_left_unsaved() const;

    mainwindow::frmmainfrm& window_;
    SetupPageWidget* widget_;
    std::unique_ptr<core::Accounts> accounts_;
    std::unique_ptr<core::SetupPage> page_;
    std::optional<ui::BusyCursor> busy_;
    std::optional<core::SetupTyping> setup_opened_with_;
    // What a wizard closed without a save held: the next one shows it again.
    QStringList wizard_typed_;
};

// The window's Setup page and account wiring, owned by the window.
AccountsWiring& install_accounts(mainwindow::frmmainfrm& window);

}
