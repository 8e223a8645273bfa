#include "navigation/window_menus.h"

#include "core/app_context.h"
#include "navigation/navigation_window.h"

namespace gavelry::navigation {

namespace {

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

WindowMenus::WindowMenus(core::AppContext& ctx, NavigationWindow& window) : ctx_(ctx), window_(window) {}

std::span<const TabShortcut> WindowMenus::tab_shortcuts()
{
    return shortcuts;
}

void WindowMenus::tab_shortcut_click(int n)
{
    if (n >= 1 && n <= static_cast<int>(std::size(shortcuts)))
        window_.set_current_page(shortcuts[n - 1].page);
}

void WindowMenus::getstart_menu_Click()
{
    window_.open_help_file(ctx_.folder_file(help_file_name()));
}

void WindowMenus::Status_bar_PanelClick()
{
    window_.copy_to_clipboard(ctx_.status_bar.status());
}

}
