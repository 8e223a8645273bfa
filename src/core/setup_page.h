#pragma once

#include "core/accounts.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace gavelry::db {
class DataControl;
}

namespace gavelry::core {

class AppContext;
class Accounts;
class SetupForm;

// The Setup page's typed numbers: the sales tax rate (Null when empty) and
// the hours between eBay's clock and this computer's (Save checks their
// range); nothing for a text that is neither.
std::optional<QVariant> setup_tax_rate(const QString& text, const QLocale& locale);
std::optional<qlonglong> setup_hours(const QString& text, const QLocale& locale);

// The Setup page's boxes and check boxes show the row of `setup_row`, the
// Misc row and, given `shown_secrets`, the account's secrets (see below).
void show_setup_page_values(AppContext& ctx, SetupForm& form, db::DataControl& setup_row,
                            std::map<int, Accounts::ShownSecret>* shown_secrets);
// The password boxes show the account's secrets (eBay and mail password; an
// older book's row values while the store has none).
void show_setup_page_secrets(AppContext& ctx, SetupForm& form, db::DataControl& setup_row,
                             std::map<int, Accounts::ShownSecret>& shown_secrets);
// The password boxes emptied and marked as not read, so that Save writes only
// what is typed into them.
std::map<int, Accounts::ShownSecret> unread_setup_page_secrets(SetupForm& form);

// The saved feedback comments (Bulk rows that hold only a comment), each
// once, in ascending order: the Setup page's feedback_grid and the contact
// page's comment box both list them so.
QStringList saved_feedback_comments(AppContext& ctx);

// The Setup page's grid of saved feedback comments: a comment changes (cut
// to eBay's 80 characters; emptied, it goes) or goes, one statement each.
// A comment goes only after the user has said Yes, as with every delete.
void edit_feedback_comment(AppContext& ctx, const QString& old_text, const QString& new_text);
void delete_feedback_comment(AppContext& ctx, const QString& text);

// What Setup's boxes and check boxes hold (the colour swatches aside), to
// tell what was typed there since Setup opened.
struct SetupTyping {
    std::vector<QString> texts;
    std::vector<bool> checks;
    bool operator==(const SetupTyping&) const = default;
};
SetupTyping read_setup_typing(const SetupForm& form);
// The boxes and check boxes show `typing` again.
void show_setup_typing(SetupForm& form, const SetupTyping& typing);

// The maker's referral page, stored in Misc.refurl by every Save.
inline QString referral_address() { return QStringLiteral("https://www.gavelry.com/"); }

// The Setup page (SSTab1 page 8): Save, Set Mail Password and Cancel, the
// check boxes, the colour swatches and the user id box of an add or rename.
class SetupPage {
public:
    SetupPage(AppContext& ctx, Accounts& accounts);

    // setup_btn: 0 Save, 1 Set Mail Password, 2 Cancel.
    void setup_btn_Click(int element);
    void save();
    void set_mail_password();
    void cancel();
    void setup_chk_Click(int element);
    void setup_txt_Click(int box);
    void setup_txt_LostFocus(int box);

    // The page refresh: setup_datacontrl on the current account, shown again.
    void point_setup_datacontrl();
    // The lock: boxes 28 to 30 take the colours the window shows.
    void fill_colour_swatches();

    // The status texts of the refused checks.
    static QString userid_refusal() { return QStringLiteral("You must enter valid userid and password details before exiting"); }
    static QString name_refusal() { return QStringLiteral("You must enter your name before exiting"); }
    // A server name box whose text is no server name.
    static QString server_name_refusal(int box);

private:
    bool check_userid();
    bool check_name();
    void refuse(int box, const QString& status);
    void refuse_duplicate_add();
    void common_tail(bool finishing);
    void apply_colours();
    void end_command();

    AppContext& ctx_;
    Accounts& accounts_;
    SetupForm& form_;
};

}
