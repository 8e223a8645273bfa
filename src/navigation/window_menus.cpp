/*
 * Handles the Tab Views menu, Help Contents and the status bar click for the navigation window. A
 * fixed table maps menu items 1 to 9 to pages, and a click moves to a page only while that page is
 * enabled. The guide's path is set once from the program folder, set_user_guide can replace it,
 * and each Contents click checks again that the file is there.
 */
#include "navigation/window_menus.h"

#include "core/app_context.h"
#include "navigation/navigation_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace gavelry::navigation {

namespace {

// The table's order is the item number: tab_shortcuts_N_mnu is entry N-1, so n=9 reads entry 8,
// the Setup page.
constexpr TabShortcut shortcuts[] = {
    {"tab_shortcuts_1_mnu", "Mutiple List", 2, list_page},
    {"tab_shortcuts_2_mnu", "Auction Details", 3, details_page},
    {"tab_shortcuts_3_mnu", "Contact Details", 4, contact_page},
    {"tab_shortcuts_4_mnu", "Image", 5, image_page},
    {"tab_shortcuts_5_mnu", "Browser", 6, browser_page},
    {"tab_shortcuts_6_mnu", "Lister", 7, listing_page},
    {"tab_shortcuts_7_mnu", "Email", 8, mail_page},
    {"tab_shortcuts_8_mnu", "Reports", 9, reports_page},
    {"tab_shortcuts_9_mnu", "Setup", 11, setup_page},
};

}

WindowMenus::WindowMenus(core::AppContext& ctx, NavigationWindow& window)
    : ctx_(ctx), window_(window), user_guide_(user_guide_path(QCoreApplication::applicationDirPath()))
{
}

QString WindowMenus::user_guide_path(const QString& program_folder)
{
    // cleanPath folds the "/..": a program in /usr/bin gives /usr/share/gavelry/guide/index.html.
    return QDir::cleanPath(program_folder + QStringLiteral("/../share/gavelry/guide/index.html"));
}

std::span<const TabShortcut> WindowMenus::tab_shortcuts()
{
    return shortcuts;
}

void WindowMenus::tab_shortcut_click(int n)
{
    // A greyed tab is as closed to its key as to a click.
    if (n >= 1 && n <= static_cast<int>(std::size(shortcuts)) && window_.page_enabled(shortcuts[n - 1].page))
        window_.set_current_page(shortcuts[n - 1].page);
}

void WindowMenus::getstart_menu_Click()
{
    if (!QFileInfo(user_guide_).isFile()) {
        ctx_.prompter.info(QStringLiteral("The user guide was not found. It was looked for here:\n") + user_guide_,
                           QStringLiteral("Contents"));
        return;
    }
    window_.open_help_file(user_guide_);
}

void WindowMenus::Status_bar_PanelClick()
{
    window_.copy_to_clipboard(ctx_.status_bar.status());
}

}
