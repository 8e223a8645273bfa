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
    // Where the user guide is installed for a program in `program_folder`:
    // share/gavelry/guide beside bin/, both in /usr and in the build folder.
    static QString user_guide_path(const QString& program_folder);

    // tab_shortcuts_N_mnu, N from 1 to 9.
    void tab_shortcut_click(int n);
    // getstart_menu: the user guide in the desktop's browser; a missing guide
    // says where it was looked for.
    void getstart_menu_Click();
    void set_user_guide(const QString& path) { user_guide_ = path; }
    // Any panel of Status_bar: the first panel's text goes to the clipboard.
    void Status_bar_PanelClick();

private:
    core::AppContext& ctx_;
    NavigationWindow& window_;
    QString user_guide_;
};

}
