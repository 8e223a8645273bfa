/*
 * Builds the main window's two FTP users, the upload wiring and the update check, and hands both
 * ftp_. ftp_ is declared before them, so it exists when the body passes it on. The constructor
 * hooks Help's Servername_mnu item to check_for_update. serve_picture_toolbar later gives the
 * picture toolbar a callback into the upload wiring, and the destructor clears that callback.
 */
#include "app/ftp_commands.h"

#include "browser/browser_page.h"
#include "core/app_context.h"
#include "lister/picture_page/picture_page.h"
#include "lister/widgets/picture_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/startup.h"
#include "platform/ui/busy_cursor.h"
#include "setup/accounts_wiring.h"

#include <QAction>
#include <QMenu>

namespace gavelry::app {

FtpCommands::FtpCommands(core::AppContext& ctx, mainwindow::frmmainfrm& window, setup::AccountsWiring& accounts)
{
    upload_ = std::make_unique<lister::UploadWiring>(ctx, accounts.accounts().setup_datacontrl, ftp_, &window);
    // The browser page is looked up at call time, so a window without one makes viewing the update
    // page do nothing.
    auto view_update_page = [&window] {
        if (browser::BrowserPage* page = window.browser())
            page->rules().view_gavelry_update_page();
    };
    update_check_ = std::make_unique<core::UpdateCheck>(ctx, ftp_, accounts.accounts(), view_update_page,
                                                        mainwindow::program_version);
    // A missing Help menu or Servername_mnu item leaves the update check unwired, with no error.
    if (QMenu* help = window.menu(QStringLiteral("help_menu"))) {
        if (auto* item = help->findChild<QAction*>(QStringLiteral("Servername_mnu")))
            ctx.commands.wire(item, &QAction::triggered, core::CommandKind::stores, [this] { check_for_update(); });
    }
}

FtpCommands::~FtpCommands()
{
    // The toolbar callback captures this, so it is cleared here to keep a later click from
    // reaching a destroyed object; it is set only after serve_picture_toolbar ran.
    if (picture_toolbar_)
        picture_toolbar_->set_upload_window({});
}

void FtpCommands::serve_picture_toolbar(lister::PictureWiring& pictures)
{
    lister::PicturePage& page = pictures.page();
    picture_toolbar_ = &pictures.toolbar();
    // Both boxes are read when the button is clicked, so the upload uses whatever path and file
    // name they hold then.
    picture_toolbar_->set_upload_window([this, &page] {
        using Box = lister::PictureControls::Box;
        upload_->open_upload_window(page.text(Box::image_loc_0), page.text(Box::pic_name_0));
    });
}

void FtpCommands::check_for_update()
{
    // The busy cursor lasts for the whole check and goes when busy leaves scope.
    ui::BusyCursor busy;
    update_check_->check_for_update();
}

}
