#pragma once

#include "platform/db/data_control.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

namespace gavelry::core {

class AppContext;
class SettingsStore;
class SetupForm;

// The starting account that sends the first run through the setup wizard.
inline QString no_userid_set() { return QStringLiteral("No Userid Set"); }

// The grids' row colours and the list bar's colour.
struct WindowColours {
    QColor even;
    QColor odd;
    QColor listbar;
};

// The default colours of "Set Default" (decimal BGR 15138522, 16709082, 8421504).
WindowColours default_window_colours();
// The colours the settings keep ("Screen" Evengrid, Oddgrid, Listbar); the
// default where a key is empty or holds no colour.
WindowColours stored_window_colours(const SettingsStore& settings);

// What the account and Setup page rules need of the main window and the
// other subsystems. An unset link does nothing.
struct AccountLinks {
    // Userid_lst shows Accounts::userid_entries() and ctx.selection.userid again.
    std::function<void()> userid_list_changed;
    // The whole listing preferences load: at an account change only.
    std::function<void()> load_lister_settings;
    // The Lister's bound boxes and location follow the row read again.
    std::function<void()> show_lister_row;
    std::function<void()> which_letter_icon_status_to_display;
    // SSTab1: shows a page; its refresh runs when the page changes.
    std::function<void(int page)> select_page;
    std::function<void()> tab_refresh;
    // Unticks Apply_flt_chk without running its click handler.
    std::function<void()> untick_free_filter;
    // Unlocks the window and shows the list page.
    std::function<void()> enable_tabs;
    // The grids' rows and the list bar take these colours at once.
    std::function<void(const WindowColours&)> apply_colours;
    // The colours the grids and the list bar show now.
    std::function<WindowColours()> shown_colours;
    // The hourglass on (true) and off again.
    std::function<void(bool busy)> set_busy;
};

// The accounts: the account list Userid_lst, the current account's setup
// row (setup_datacontrl), the switch between accounts and the account
// toolbar's add, rename and delete. An add or a rename is only begun here;
// the Setup page's Save or Cancel ends it (SetupPage).
class Accounts {
public:
    Accounts(AppContext& ctx, SetupForm& form, AccountLinks links);

    // Userid_lst: its entries in order; its text is ctx.selection.userid.
    const QStringList& userid_entries() const { return entries_; }
    void set_userid_entries(QStringList entries);

    // Fills Userid_lst afresh from the setup rows, in table order. Rows
    // without a user id are deleted.
    void load_userid_list();
    // A pick in Userid_lst.
    void Userid_lst_Click(const QString& picked);
    // Points setup_datacontrl at the account of Userid_lst, shows its values
    // on the Setup page and loads its listing preferences.
    void change_user_id();

    // ctToolBar5, buttons counted from 1.
    void ctToolBar5_ButtonClick(int button);
    void add_userid();
    void rename_userid();
    void delete_userid();
    // Sample texts in the Setup page's boxes; nothing is saved.
    void set_default_options();

    // setup_datacontrl: pointed at an account, or at the row an add made.
    void point_at_account(const QString& userid);
    void point_at_row(qint64 rowid);
    // The rowid of setup_datacontrl's row, or -1 without one.
    qint64 setup_rowid();
    // The Setup page's boxes and check boxes show the current row, the Misc
    // row and the account's secrets; the Lister's bound boxes show the row too.
    void show_setup_values();
    // An account change: show_setup_values and the whole listing preferences.
    void show_account_values();
    // The password boxes stay empty (and Save leaves the store alone for
    // them) until setup_page_shown: reading a secret may open the desktop
    // keyring, which a start need not wait for.
    void read_secrets_when_page_shown() { secrets_wanted_ = false; }
    void setup_page_shown();
    // A box a command filled while the page was closed (the update check's
    // server names): an edit like a typed one, shown over the stored value
    // whenever the page is shown again, until Save writes it or Cancel drops it.
    void keep_unsaved_text(int box, const QString& text);
    void drop_unsaved_texts() { unsaved_texts_.clear(); }

    // The entry an add or a rename has put in Userid_lst for the user id
    // typed so far: replaced by `userid` (none when empty). A rename also
    // takes the previous user id out of the list.
    void show_typed_userid(const QString& userid);
    // Another setup row (not `except_rowid`) already has this user id,
    // compared trimmed and without regard to case.
    bool userid_taken(const QString& userid, qint64 except_rowid);
    // Runs when the account list or its text changed.
    void list_changed();
    // The view is rebuilt for the account now shown, never text-replaced,
    // with its own Total; another account's view also gets its own count
    // and starts at its top.
    void rebuild_view(bool account_changed = false);

    const AccountLinks& links() const { return links_; }
    AppContext& context() { return ctx_; }
    SetupForm& form() { return form_; }

    db::DataControl setup_datacontrl;

    // The command under way and what it began from.
    bool adding_userid = false;
    bool renaming_userid = false;
    QString previous_userid;
    // The row an add made and the account shown before it: Cancel of the
    // add deletes that row only and shows that account again.
    qint64 added_rowid = -1;
    QString userid_before_add;
    QString previous_password;
    bool filter_click_suppressed = false;
    // The entry show_typed_userid appended, while an add or rename lasts.
    QString typed_entry;

    // What the secret store held for the password boxes when they were
    // shown, so that Save writes only what the user changed, and never
    // clears a secret the store could not read at that moment.
    struct ShownSecret {
        std::optional<QString> stored;
        bool unreadable = false;
    };
    std::map<int, ShownSecret> shown_secrets;

private:
    bool secrets_wanted_ = true;
    void call(const std::function<void()>& f) const
    {
        if (f)
            f();
    }

    AppContext& ctx_;
    SetupForm& form_;
    AccountLinks links_;
    QStringList entries_;
    std::map<int, QString> unsaved_texts_;
};

// Moves the per-account settings (import windows and the like) to the
// renamed account's section.
void move_account_settings(AppContext& ctx, const QString& from, const QString& to);
void remove_account_settings(AppContext& ctx, const QString& userid);

}
