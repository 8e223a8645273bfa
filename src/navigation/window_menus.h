#pragma once

#include <QString>
#include <span>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::navigation {

class NavigationWindow;

// One item of the "Tab Views" menu: the page it shows and its function key.
struct TabShortcut {
    const char* object_name;
    const char* caption;
    int function_key; // 2 for F2; F10 is not used
    int page;
};

// The "Tab Views" menu, Help "Contents" and the status bar click.
class WindowMenus {
public:
    WindowMenus(core::AppContext& ctx, NavigationWindow& window);

    static std::span<const TabShortcut> tab_shortcuts();
    static QString help_file_name() { return QStringLiteral("/GAVELRY V3.chm"); }

    // tab_shortcuts_N_mnu, N from 1 to 9.
    void tab_shortcut_click(int n);
    // getstart_menu: the help file beside the book; a missing file is no failure.
    void getstart_menu_Click();
    // Any panel of Status_bar: the first panel's text goes to the clipboard.
    void Status_bar_PanelClick();

private:
    core::AppContext& ctx_;
    NavigationWindow& window_;
};

}
