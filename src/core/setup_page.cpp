/*
 * Runs the Setup page: it fills the page's boxes from the account's setup row, the Misc row and
 * the secret store, and it writes them back on Save. The BoundField and BoundSecret tables below
 * pair each box or check box with a column, and the same tables drive both the showing and the
 * saving, so an entry added there is shown and saved alike. Save checks its input in a fixed order
 * and stops at the first refusal. It writes the secrets first, then updates the book in one
 * transaction, and moves a renamed account's secrets back if either step fails. common_tail stores
 * the Misc server names, the backup interval and the colour settings, and it ends an add or rename
 * only when it is called with finishing set. The file also edits the saved feedback comments and
 * snapshots what is typed on the page.
 */
#include "core/setup_page.h"

#include "core/account_secrets.h"
#include "core/app_context.h"
#include "core/ebay_time.h"
#include "core/setting_values.h"
#include "core/setup_form.h"
#include "core/typed_numbers.h"
#include "core/update_check.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QStringList>
#include <limits>

namespace gavelry::core {

namespace {

// Pairs a form element number with the column name used both in SELECT results and in the UPDATE
// that Save builds.
struct BoundField {
    int index;
    const char* field;
};

// setup_txt elements bound to text fields of the account's setup row.
constexpr BoundField setup_texts[] = {
    {0, "Userid"},           {2, "UserEmail"},        {3, "name"},
    {4, "address"},          {5, "Signiture"},        {31, "Location"},
    {7, "smtphost"},         {8, "emailusername"},    {25, "ebay_image_loc"},
    {24, "description_footer"}, {15, "Sale_conditions"}, {16, "Rec_payment_comment"},
    {17, "Goods_sent_comment"}, {23, "feedback_request"}, {18, "Bidder_comments"},
    {19, "Sent_payment_comment"}, {20, "Goods_received_comment"},
};
// Kept out of setup_texts because it is shown through number_text and saved as the parsed rate
// rather than as raw text.
constexpr int taxrate_box = 27;

// setup_chk elements bound to yes/no fields of the setup row.
constexpr BoundField setup_checks[] = {
    {0, "mapi_compliant"}, {3, "taxprice"}, {4, "taxshipping"}, {5, "taxinsurance"}, {7, "referralenabled"},
};
// Saved as mailconnecttype 2 when checked and 0 when not, rather than as a yes/no value.
constexpr int esmtp_check = 1;
// Stored in the Misc row, not in the account's setup row.
constexpr int fontsizing_check = 2;
// Not stored anywhere; checking it resets the three swatches to the default colours.
constexpr int set_default_check = 6;

// setup_txt elements bound to the Misc row.
constexpr BoundField misc_texts[] = {
    {6, "servername_import"}, {10, "servername_import1"}, {11, "servername_desc"}, {12, "servername_email"},
    {13, "servername_dutch"}, {26, "servername_ebaymotors"}, {14, "servername_fees"},
};
// Shown from and saved to Misc.Ebay_hour_difference, and only whole hours within the clock range
// are accepted.
constexpr int hour_difference_box = 21;

// The password boxes: their values live in the secret store; an older
// book's row field is shown while the store has none.
struct BoundSecret {
    int box;
    AccountSecret which;
    const char* field;
};
constexpr BoundSecret secret_boxes[] = {
    {1, AccountSecret::ebay_password, "password"},
    {9, AccountSecret::mail_password, "emailpassword"},
};
// Older books keep these in the row too; Save moves them to the store.
constexpr BoundSecret row_secrets[] = {
    {-1, AccountSecret::ebay_token, "ebaytkn"},
    {-1, AccountSecret::ftp_password, "ftplogonpass"},
};

// These swatches hold colours, not text, so read_setup_typing and show_setup_typing skip them.
constexpr int swatch_even = 28;
constexpr int swatch_odd = 29;
constexpr int swatch_listbar = 30;

// Finds two spaces in a row, so "a  b" is refused as a user id while "a b" passes.
bool has_double_blank(const QString& text)
{
    return text.contains(QLatin1String("  "));
}

}

// Returns three outcomes: a blank or all-space text gives an engaged null QVariant, which Save
// writes as NULL; an unreadable text gives nullopt, which Save refuses; any other text gives the
// amount as a double.
std::optional<QVariant> setup_tax_rate(const QString& text, const QLocale& locale)
{
    if (text.trimmed().isEmpty())
        return QVariant();
    const auto rate = typed_amount(text, locale);
    return rate ? std::optional<QVariant>(rate->to_double()) : std::nullopt;
}

std::optional<qlonglong> setup_hours(const QString& text, const QLocale& locale)
{
    // Any whole number reads; Save tells an offset beyond the clock's range apart.
    return typed_whole_number(text, locale, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

namespace {

// Folds an unreadable text and an out-of-range offset into a single nullopt, so Save refuses both
// with the same message.
std::optional<qlonglong> whole_hours(const QString& text, const QLocale& locale)
{
    const auto hours = setup_hours(text, locale);
    if (!hours || !clock_offset_in_range(*hours))
        return std::nullopt;
    return hours;
}

}

// The map is cleared first, so a data control with no current row leaves no stale entries behind.
// Each entry records what was shown in its box, which Save later uses to tell an unchanged box
// from an edited one.
void show_setup_page_secrets(AppContext& ctx, SetupForm& form, db::DataControl& setup_row,
                             std::map<int, Accounts::ShownSecret>& shown_secrets)
{
    shown_secrets.clear();
    if (!setup_row.has_current())
        return;
    const db::Record row = setup_row.current();
    const QString userid = row.value(QStringLiteral("Userid")).toString();
    for (const BoundSecret& s : secret_boxes) {
        Accounts::ShownSecret shown;
        try {
            // With an empty user id the store is not read, stored stays empty, and the row's own
            // field is shown.
            if (!userid.isEmpty())
                shown.stored = read_account_secret(ctx, userid, s.which);
        } catch (const std::runtime_error&) {
            // Shown empty; Save then leaves the store's value alone.
            shown.unreadable = true;
        }
        // A value from the store takes precedence; otherwise the older book's row field is shown,
        // and Save then moves it into the store.
        form.set_text(s.box, shown.stored ? *shown.stored : row.value(QLatin1String(s.field)).toString());
        shown_secrets[s.box] = shown;
    }
}

// Every box ends up empty and unreadable, and Save skips an unreadable box that is still empty, so
// only what the user types afterwards is written.
std::map<int, Accounts::ShownSecret> unread_setup_page_secrets(SetupForm& form)
{
    std::map<int, Accounts::ShownSecret> unread;
    for (const BoundSecret& s : secret_boxes) {
        form.set_text(s.box, QString());
        unread[s.box].unreadable = true;
    }
    return unread;
}

// The Misc part runs even when the data control has no current row, and secrets are shown only
// when a map is passed in.
void show_setup_page_values(AppContext& ctx, SetupForm& form, db::DataControl& setup_row,
                            std::map<int, Accounts::ShownSecret>* shown_secrets)
{
    if (setup_row.has_current()) {
        const db::Record row = setup_row.current();
        for (const BoundField& b : setup_texts)
            form.set_text(b.index, row.value(QLatin1String(b.field)).toString());
        form.set_text(taxrate_box, number_text(row.value(QStringLiteral("taxrate")), ctx.locale));
        for (const BoundField& b : setup_checks)
            form.set_checked(b.index, row.value(QLatin1String(b.field)).toLongLong() != 0);
        const QVariant connect_type = row.value(QStringLiteral("mailconnecttype"));
        // A null mailconnecttype leaves the box unchecked; only the value 2 checks it.
        form.set_checked(esmtp_check, !connect_type.isNull() && connect_type.toLongLong() == 2);
    }
    if (shown_secrets)
        show_setup_page_secrets(ctx, form, setup_row, *shown_secrets);
    // Only the first Misc row is shown; with no Misc row those boxes keep whatever they held
    // before.
    const std::vector<db::Record> misc = ctx.db_main.rows(QStringLiteral("SELECT * FROM Misc LIMIT 1"));
    if (!misc.empty()) {
        const db::Record& m = misc.front();
        for (const BoundField& b : misc_texts)
            form.set_text(b.index, m.value(QLatin1String(b.field)).toString());
        form.set_text(hour_difference_box, number_text(m.value(QStringLiteral("Ebay_hour_difference")), ctx.locale));
        form.set_checked(fontsizing_check, m.value(QStringLiteral("fontsizing")).toLongLong() != 0);
    }
}

SetupPage::SetupPage(AppContext& ctx, Accounts& accounts)
    : ctx_(ctx), accounts_(accounts), form_(accounts.form())
{
}

// Element 0 saves, 1 runs Set Mail Password and 2 cancels; any other element is ignored.
void SetupPage::setup_btn_Click(int element)
{
    switch (element) {
    case 0:
        save();
        break;
    case 1:
        set_mail_password();
        break;
    case 2:
        cancel();
        break;
    default:
        break;
    }
}

// The caption's first letter is lowered so that it reads mid-sentence. Box 14 asks for an https
// address, and every other box asks for a host name.
QString SetupPage::server_name_refusal(int box)
{
    QString caption = server_name_caption(box);
    caption[0] = caption[0].toLower();
    return box == 14 ? QStringLiteral("You must enter an https address on an eBay domain as the %1 before exiting").arg(caption)
                     : QStringLiteral("You must enter a host name such as cgi.ebay.com as the %1 before exiting").arg(caption);
}

// The message goes to the status bar, and focus moves only to an enabled box.
void SetupPage::refuse(int box, const QString& status)
{
    ctx_.status_bar.show_status(status);
    if (form_.box_enabled(box))
        form_.focus_box(box);
}

// An empty user id is refused, and so is one containing two adjacent spaces.
bool SetupPage::check_userid()
{
    const QString userid = form_.text(0);
    if (!userid.isEmpty() && !has_double_blank(userid))
        return true;
    refuse(0, userid_refusal());
    return false;
}

bool SetupPage::check_name()
{
    if (!form_.text(3).isEmpty())
        return true;
    refuse(3, name_refusal());
    return false;
}

// Clears the add and rename state; an added_rowid of -1 tells cancel that there is no added row to
// delete.
void SetupPage::end_command()
{
    accounts_.added_rowid = -1;
    accounts_.adding_userid = false;
    accounts_.renaming_userid = false;
    accounts_.typed_entry = QString();
}

void SetupPage::refuse_duplicate_add()
{
    ctx_.prompter.critical(QStringLiteral("You can't add this Userid.\nThere is already a Userid with this name."),
                           QStringLiteral("Can't Add Userid"));
    cancel();
}

// Only box 0 is handled, and only during an add or rename. During an add the text is lowercased,
// written back to the box, and checked against every other setup row; a duplicate cancels the
// whole add. During a rename the typed case is kept.
void SetupPage::setup_txt_LostFocus(int box)
{
    // The view is rebuilt from the account at Save and Cancel; no other box
    // changes the view's filter.
    if (box != 0 || (!accounts_.adding_userid && !accounts_.renaming_userid))
        return;
    QString userid = form_.text(0);
    if (accounts_.adding_userid && !accounts_.renaming_userid) {
        userid = userid.toLower();
        form_.set_text(0, userid);
        if (accounts_.userid_taken(userid, accounts_.setup_rowid())) {
            refuse_duplicate_add();
            return;
        }
    }
    accounts_.show_typed_userid(userid);
}

// The checks run in this order: user id, duplicate, name, hours, tax rate, server names. The first
// one that fails stops Save and leaves the book untouched.
void SetupPage::save()
{
    if (!check_userid())
        return;
    // Only a new account's id is lowercased; a rename keeps the case as typed.
    const bool adding = accounts_.adding_userid && !accounts_.renaming_userid;
    const QString userid = adding ? form_.text(0).toLower() : form_.text(0);
    const qint64 rowid = accounts_.setup_rowid();
    // With no setup row, Save returns without a message.
    if (rowid < 0)
        return;
    // The account's own row is excluded, so saving an unchanged id does not count as a duplicate.
    if (accounts_.userid_taken(userid, rowid)) {
        if (adding) {
            refuse_duplicate_add();
        } else {
            ctx_.prompter.critical(QStringLiteral("You can't rename this Userid.\nThere is already a Userid with this name."),
                                   QStringLiteral("Can't Rename Userid"));
        }
        return;
    }
    if (!check_name())
        return;
    const auto hours = whole_hours(form_.text(hour_difference_box), ctx_.locale);
    if (!hours) {
        refuse(hour_difference_box, QStringLiteral("You must enter the time difference in whole hours before exiting"));
        return;
    }
    const auto rate = setup_tax_rate(form_.text(taxrate_box), ctx_.locale);
    if (!rate) {
        refuse(taxrate_box, QStringLiteral("You must enter a number for the sales tax rate before exiting"));
        return;
    }
    // The update check takes only real server names; a typed one is held to the same rule.
    // An empty box (an older book's) stays allowed.
    for (const int box : update_name_boxes) {
        const QString name = form_.text(box);
        if (!name.isEmpty() && !is_server_name(box, name)) {
            refuse(box, server_name_refusal(box));
            return;
        }
    }

    const QString previous = accounts_.previous_userid;
    // A rename with no previous id is saved as a plain edit, so no auctions or secrets are moved.
    const bool renaming = accounts_.renaming_userid && !previous.isEmpty();
    // Read afresh: what the page showed may be older than the row.
    const std::vector<db::Record> fresh = ctx_.db_main.rows(QStringLiteral("SELECT * FROM setup WHERE rowid = ?"), {rowid});
    // If the row has vanished since it was shown, Save returns without a message.
    if (fresh.empty())
        return;
    const db::Record& row = fresh.front();

    // The secrets first: when the store cannot take them the book is untouched.
    bool secrets_moved = false;
    // If anything in this block throws, the catch below undoes the secrets move and reports the
    // error, and the book is not touched.
    try {
        if (renaming) {
            move_account_secrets(ctx_, previous, userid);
            secrets_moved = true;
        }
        for (const BoundSecret& s : secret_boxes) {
            const QString text = form_.text(s.box);
            const Accounts::ShownSecret shown = accounts_.shown_secrets[s.box];
            // An unreadable box left empty is skipped, so the store's value is kept.
            if (shown.unreadable && text.isEmpty())
                continue;
            // An unchanged box is skipped. When the store held nothing, only an empty box counts
            // as unchanged. For example, an old row password "x" shown and saved as "x" has no
            // stored value, so it is written to the store.
            if (!shown.unreadable && text == shown.stored.value_or(QString()) && (shown.stored || text.isEmpty()))
                continue;
            write_account_secret(ctx_, userid, s.which, text);
        }
        // Copies the token and FTP password from the fresh row into the store, but only when the
        // store has none yet; these fields are then cleared below.
        for (const BoundSecret& s : row_secrets) {
            const QString old_value = row.value(QLatin1String(s.field)).toString();
            if (!old_value.isEmpty() && !read_account_secret(ctx_, userid, s.which))
                write_account_secret(ctx_, userid, s.which, old_value);
        }
    } catch (const std::runtime_error& e) {
        // Moves the secrets back under the previous id, so the old account keeps them.
        if (secrets_moved) {
            try {
                move_account_secrets(ctx_, userid, previous);
            } catch (const std::runtime_error&) {
                // The first message already says the store fails.
            }
        }
        ctx_.prompter.critical(QStringLiteral("The passwords could not be stored.\n") + QString::fromUtf8(e.what()),
                               QStringLiteral("Setup Not Saved"));
        return;
    }

    try {
        // An older book's secrets are overwritten in the file, not just unlinked.
        ctx_.db_main.execute(QStringLiteral("PRAGMA secure_delete = ON"));
        // Nothing is written unless commit is reached; a DbError thrown earlier leaves the book
        // unchanged.
        db::Transaction t(ctx_.db_main);
        if (renaming) {
            // A rename carries the account's auctions, bidders and bulk rows over to the new id.
            for (const char* table : {"seller", "Bidder", "Bulk"})
                ctx_.db_main.execute(QStringLiteral("UPDATE %1 SET username = ? WHERE username = ?").arg(QLatin1String(table)),
                                     {userid, previous});
        }
        QStringList sets;
        QVariantList values;
        for (const BoundField& b : setup_texts) {
            sets << QLatin1String(b.field) + QStringLiteral(" = ?");
            // Box 0 is saved as the normalised id, which is lowercased for an add, rather than as
            // the raw box text.
            values << (b.index == 0 ? userid : form_.text(b.index));
        }
        sets << QStringLiteral("taxrate = ?");
        values << *rate;
        for (const BoundField& b : setup_checks) {
            sets << QLatin1String(b.field) + QStringLiteral(" = ?");
            values << (form_.checked(b.index) ? 1 : 0);
        }
        sets << QStringLiteral("mailconnecttype = ?");
        values << (form_.checked(esmtp_check) ? 2 : 0);
        // The book keeps no secret (a copy of it carries none).
        for (const BoundSecret& s : secret_boxes)
            sets << QLatin1String(s.field) + QStringLiteral(" = NULL");
        for (const BoundSecret& s : row_secrets)
            sets << QLatin1String(s.field) + QStringLiteral(" = NULL");
        // The rowid is bound last because it fills the WHERE placeholder that follows every SET.
        values << rowid;
        ctx_.db_main.execute(QStringLiteral("UPDATE setup SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                             values);
        // This statement has no WHERE, so every Misc row gets these values; box 14 is
        // servername_fees and box 26 is servername_ebaymotors.
        ctx_.db_main.execute(
            QStringLiteral("UPDATE Misc SET Ebay_hour_difference = ?, servername_fees = ?, servername_ebaymotors = ?, fontsizing = ?"),
            {*hours, form_.text(14), form_.text(26), form_.checked(fontsizing_check) ? 1 : 0});
        t.commit();
    } catch (const db::DbError& e) {
        if (secrets_moved) {
            try {
                move_account_secrets(ctx_, userid, previous);
            } catch (const std::runtime_error&) {
            }
        }
        // A book that can never be written is not said to store it later.
        const bool never = e.lasting() || ctx_.db_main.write_bar() != db::Database::WriteBar::None;
        ctx_.prompter.critical(e.with_cause(QStringLiteral("The setup could not be saved.\n")
                                            + (never ? QStringLiteral("What you typed is kept on screen, but this book cannot store it.\n")
                                                     : QStringLiteral("What you typed is kept; Save stores it when pressed again.\n"))
                                            + e.message()),
                               QStringLiteral("Setup Not Saved"));
        return;
    }
    // Runs only after the commit, so the settings follow the new id only when the book took the
    // rename.
    if (renaming)
        move_account_settings(ctx_, previous, userid);

    if (accounts_.adding_userid || accounts_.renaming_userid)
        accounts_.show_typed_userid(userid);
    accounts_.typed_entry = QString();
    ctx_.selection.userid = userid;
    ctx_.rs_setup.requery();
    accounts_.point_at_account(userid);
    accounts_.list_changed();
    if (accounts_.links().enable_tabs)
        accounts_.links().enable_tabs();
    common_tail(true);
    accounts_.drop_unsaved_texts();
    // The boxes show what is stored now (secrets included), the Lister's
    // bound boxes too, so a preferences save never writes an older value back.
    accounts_.show_setup_values();
}

// Boxes 8 and 9 are enabled only on Yes. common_tail(false) runs either way, so the Misc row and
// settings are stored and any add or rename under way continues.
void SetupPage::set_mail_password()
{
    const auto answer = ctx_.prompter.message(
        PromptIcon::Warning, QStringLiteral("Mail Username and Password"),
        QStringLiteral("Normally it's not necessary to enter your Username and Password to send mail.\n"
                       "But if you experience problems in sending mail enter them now.\n \n"
                       "Do you want to enter your POP3 Username and Password"),
        PromptButtons::YesNo);
    if (answer == PromptAnswer::Yes) {
        form_.set_box_enabled(8, true);
        form_.set_box_enabled(9, true);
        form_.focus_box(8);
    }
    common_tail(false);
}

// Writes the Misc server names other than 14 and 26, which Save writes inside its transaction, and
// writes them at once, outside any transaction.
void SetupPage::common_tail(bool finishing)
{
    ctx_.db_main.execute(QStringLiteral("UPDATE Misc SET servername_import = ?, servername_desc = ?, servername_email = ?, "
                                        "servername_dutch = ?, servername_import1 = ?, refurl = ?"),
                         {form_.text(6), form_.text(11), form_.text(12), form_.text(13), form_.text(10), referral_address()});
    // A backup interval of -1 means nothing is selected, and the stored setting is then left
    // alone.
    const int interval = form_.backup_interval();
    if (interval >= 0)
        ctx_.settings.set(setting::backupevery, QString::number(interval));
    ctx_.settings.set(setting::evengrid, colour_setting_text(form_.colour(swatch_even)));
    ctx_.settings.set(setting::oddgrid, colour_setting_text(form_.colour(swatch_odd)));
    ctx_.settings.set(setting::listbar, colour_setting_text(form_.colour(swatch_listbar)));
    // A renamed account keeps its auctions, and the same one stays current.
    const bool account_changed = finishing && accounts_.adding_userid;
    // An add or rename under way ends only with Save or Cancel: ending it
    // here would leave a renamed account's auctions under the old id.
    if (finishing) {
        form_.set_box_enabled(0, false);
        form_.set_box_enabled(1, false);
        end_command();
    }
    // Requeried after the Misc writes above, so the record set holds them before calculate_time
    // and rebuild_view run.
    ctx_.rs_misc.requery();
    calculate_time(ctx_);
    accounts_.rebuild_view(account_changed);
}

// An add deletes only its own row and restores the previous selection. A rename puts the old id
// and password text back. A plain cancel first needs a valid user id and name, and stays on the
// page when either is refused.
void SetupPage::cancel()
{
    Accounts& a = accounts_;
    if (a.adding_userid) {
        // Only the row the add made goes, whatever row the page points at.
        if (a.added_rowid >= 0)
            ctx_.db_main.execute(QStringLiteral("DELETE FROM setup WHERE rowid = ?"), {a.added_rowid});
        ctx_.rs_setup.requery();
        ctx_.selection.userid = a.userid_before_add;
        a.load_userid_list();
    } else if (a.renaming_userid) {
        ctx_.selection.userid = a.previous_userid;
        form_.set_text(0, a.previous_userid);
        form_.set_text(1, a.previous_password);
        a.load_userid_list();
    } else {
        if (!check_userid() || !check_name())
            return;
    }
    // Edits not saved are dropped: the page shows the account's row again.
    a.drop_unsaved_texts();
    // A cancelled add goes back to the account before it: its preferences too.
    a.point_at_account(ctx_.selection.userid);
    // adding_userid still holds here because end_command only runs further down.
    if (a.adding_userid)
        a.show_account_values();
    else
        a.show_setup_values();
    a.list_changed();
    form_.set_box_enabled(0, false);
    form_.set_box_enabled(1, false);
    // Taken before end_command clears both flags; otherwise rebuild_view would never run.
    const bool account_changed = a.adding_userid || a.renaming_userid;
    end_command();
    if (a.links().enable_tabs)
        a.links().enable_tabs();
    if (account_changed)
        a.rebuild_view(true);
}

// Element 0 and esmtp_check exclude each other, since each unchecks the other. Clicking
// esmtp_check shows its message and enables boxes 8 and 9 whether it becomes checked or unchecked.
void SetupPage::setup_chk_Click(int element)
{
    switch (element) {
    case 0:
        form_.set_checked(esmtp_check, false);
        break;
    case esmtp_check:
        ctx_.prompter.message(PromptIcon::Warning, QStringLiteral("Enter Userid and Password"),
                              QStringLiteral("You must enter you mail logon Userid and Password\nfor this option."),
                              PromptButtons::Ok);
        form_.set_box_enabled(8, true);
        form_.set_box_enabled(9, true);
        form_.focus_box(8);
        form_.set_checked(0, false);
        break;
    case set_default_check:
        // Only checking the box resets the colours; unchecking it leaves the swatches as they are.
        if (form_.checked(set_default_check)) {
            const WindowColours d = default_window_colours();
            form_.set_colour(swatch_even, d.even);
            form_.set_colour(swatch_odd, d.odd);
            form_.set_colour(swatch_listbar, d.listbar);
            apply_colours();
        }
        break;
    default:
        break;
    }
}

// Only the three swatches open the colour dialog. A cancelled dialog, or an invalid colour, leaves
// the swatch and the window as they were.
void SetupPage::setup_txt_Click(int box)
{
    if (box != swatch_even && box != swatch_odd && box != swatch_listbar)
        return;
    const auto chosen = form_.choose_colour(form_.colour(box));
    if (!chosen || !chosen->isValid())
        return;
    form_.set_colour(box, *chosen);
    apply_colours();
}

// When no apply_colours link is set, the swatches change but the window does not.
void SetupPage::apply_colours()
{
    if (accounts_.links().apply_colours)
        accounts_.links().apply_colours({form_.colour(swatch_even), form_.colour(swatch_odd), form_.colour(swatch_listbar)});
}

void SetupPage::point_setup_datacontrl()
{
    accounts_.point_at_account(ctx_.selection.userid);
    accounts_.show_setup_values();
}

// Clears set_default_check, so a later click on it resets the colours again.
void SetupPage::fill_colour_swatches()
{
    // Without a window: the colours the settings keep.
    const WindowColours shown =
        accounts_.links().shown_colours ? accounts_.links().shown_colours() : stored_window_colours(ctx_.settings);
    form_.set_colour(swatch_even, shown.even);
    form_.set_colour(swatch_odd, shown.odd);
    form_.set_colour(swatch_listbar, shown.listbar);
    form_.set_checked(set_default_check, false);
}

// Lists each distinct non-empty feedback_comment from every Bulk row, sorted by the query's ORDER
// BY.
QStringList saved_feedback_comments(AppContext& ctx)
{
    QStringList comments;
    for (const db::Record& r : ctx.db_main.rows(
             QStringLiteral("SELECT DISTINCT feedback_comment FROM Bulk WHERE feedback_comment IS NOT NULL AND feedback_comment <> '' "
                            "ORDER BY feedback_comment")))
        comments << r.value(QStringLiteral("feedback_comment")).toString();
    return comments;
}

// The text is trimmed, then cut to 80 characters, so "  Great buyer  " becomes "Great buyer". A
// text that is empty afterwards leads to the delete prompt, and an unchanged text writes nothing.
void edit_feedback_comment(AppContext& ctx, const QString& old_text, const QString& new_text)
{
    const QString text = new_text.trimmed().left(80);
    if (text.isEmpty()) {
        delete_feedback_comment(ctx, old_text);
        return;
    }
    if (text == old_text)
        return;
    // Saved comments are the rows that hold nothing but the comment.
    ctx.db_main.execute(QStringLiteral("UPDATE Bulk SET feedback_comment = ? WHERE feedback_comment = ? AND username IS NULL"),
                        {text, old_text});
}

// The prompt defaults to No; only a Yes removes the rows that hold this comment with no username.
void delete_feedback_comment(AppContext& ctx, const QString& text)
{
    if (!ctx.prompter.ask_yes_no_default_no(QStringLiteral("Do you want to delete the feedback comment \"") + text + QStringLiteral("\"?"),
                                            QStringLiteral("Delete Feedback Comment")))
        return;
    ctx.db_main.execute(QStringLiteral("DELETE FROM Bulk WHERE feedback_comment = ? AND username IS NULL"), {text});
}

namespace {

// Setup's text boxes: 0 to 31, but for 22 (none) and the swatches 28 to 30.
bool typed_box(int box)
{
    // Box 22 and the swatches 28 to 30 are the only boxes excluded.
    return box != 22 && (box < swatch_even || box > swatch_listbar);
}
constexpr int setup_boxes = 32;
constexpr int setup_check_count = 8;

}

// Gives 32 texts, with empty strings for boxes that are not typed so that each index equals its
// box number, and 8 check states; the struct's == then tells whether anything was typed since the
// snapshot.
SetupTyping read_setup_typing(const SetupForm& form)
{
    SetupTyping t;
    for (int box = 0; box < setup_boxes; ++box)
        t.texts.push_back(typed_box(box) ? form.text(box) : QString());
    for (int check = 0; check < setup_check_count; ++check)
        t.checks.push_back(form.checked(check));
    return t;
}

void show_setup_typing(SetupForm& form, const SetupTyping& typing)
{
    // Bounded by both the page's counts and the snapshot's sizes, so a shorter snapshot restores
    // only its leading boxes.
    for (int box = 0; box < setup_boxes && box < int(typing.texts.size()); ++box)
        if (typed_box(box))
            form.set_text(box, typing.texts[std::size_t(box)]);
    for (int check = 0; check < setup_check_count && check < int(typing.checks.size()); ++check)
        form.set_checked(check, typing.checks[std::size_t(check)]);
}

}
