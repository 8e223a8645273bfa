#include "app/ftp_commands.h"

#include "browser/browser_page.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/startup.h"
#include "platform/ui/busy_cursor.h"
#include "setup/accounts_wiring.h"
#include "setup/setup_page_widget.h"

#include <QAction>
#include <QMenu>

namespace gavelry::app {

FtpCommands::FtpCommands(core::AppContext& ctx, mainwindow::frmmainfrm& window, setup::AccountsWiring& accounts)
{
    upload_ = std::make_unique<lister::UploadWiring>(ctx, accounts.accounts().setup_datacontrl, ftp_, &window);
    auto view_update_page = [&window] {
        if (browser::BrowserPage* page = window.browser())
            page->rules().view_gavelry_update_page();
    };
    update_check_ = std::make_unique<core::UpdateCheck>(ctx, ftp_, accounts.page_widget(), view_update_page,
                                                        mainwindow::program_version);
    if (QMenu* help = window.menu(QStringLiteral("help_menu"))) {
        if (auto* item = help->findChild<QAction*>(QStringLiteral("Servername_mnu")))
            QObject::connect(item, &QAction::triggered, upload_.get(), [this] { check_for_update(); });
    }
}

FtpCommands::~FtpCommands() = default;

void FtpCommands::check_for_update()
{
    ui::BusyCursor busy;
    update_check_->check_for_update();
}

}
