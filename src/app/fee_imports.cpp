/*
 * Builds the fee import menu with callbacks into the window's SSTab1 and the account fee import,
 * then sends the list bar's import_fees_period choice to that menu.
 */
#include "app/fee_imports.h"

#include "navigation/listbar_rules.h"

#include <QTabWidget>
#include <QWidget>

namespace gavelry::app {

// Initialisers follow declaration order: credentials_, then account_fees_ which takes it, then
// menu_.
FeeImports::FeeImports(core::AppContext& ctx, QWidget& window, navigation::ListBarCommands& commands)
    : credentials_(ctx), account_fees_(ctx, credentials_),
      menu_(ctx, {.show_list_page =
                      [&window] {
                          if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
                              tabs->setCurrentIndex(0);
                      },
                  .import_account_API = [this] { account_fees_.import_account_API(); },
                  .ebay_now = [this] { return account_fees_.ebay_now_before_run(); }})
{
    commands.import_fees_period = [this](int item) { menu_.chosen(item); };
}

}
