/*
 * Implements the account list and the current account's setup row: it loads the list from the
 * setup table, switches accounts, begins add, rename and delete, and moves or removes per-account
 * settings. The list entries live in entries_ and reach the window through the userid_list_changed
 * link. setup_datacontrl is repointed by user id or by rowid, and show_setup_values copies its row
 * onto the Setup form. Add and rename set adding_userid or renaming_userid and leave ending them
 * to the Setup page; while either flag is set, change_user_id leaves the data control where it is.
 */
#include "core/accounts.h"

#include "core/account_secrets.h"
#include "core/app_context.h"
#include "core/setting_values.h"
#include "core/setup_form.h"
#include "core/setup_page.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QScopeGuard>

namespace gavelry::core {

namespace {

QColor colour_of(qint64 bgr)
{
    // The fixed defaults go through the same parser as stored settings, so the same number gives
    // the same colour either way.
    return *colour_from_setting(QString::number(bgr));
}

}

WindowColours default_window_colours()
{
    return {colour_of(15138522), colour_of(16709082), colour_of(8421504)};
}

WindowColours stored_window_colours(const SettingsStore& settings)
{
    WindowColours colours = default_window_colours();
    // Each colour falls back on its own: a stored odd colour with no even colour still keeps the
    // default even colour.
    if (auto c = colour_from_setting(settings.get(setting::evengrid)))
        colours.even = *c;
    if (auto c = colour_from_setting(settings.get(setting::oddgrid)))
        colours.odd = *c;
    if (auto c = colour_from_setting(settings.get(setting::listbar)))
        colours.listbar = *c;
    return colours;
}

Accounts::Accounts(AppContext& ctx, SetupForm& form, AccountLinks links)
    : setup_datacontrl(ctx.db_main), ctx_(ctx), form_(form), links_(std::move(links))
{
}

void Accounts::set_userid_entries(QStringList entries)
{
    entries_ = std::move(entries);
    list_changed();
}

void Accounts::list_changed()
{
    call(links_.userid_list_changed);
}

void Accounts::rebuild_view(bool account_changed)
{
    if (!ctx_.views)
        return;
    ctx_.views->auction_filter();
    if (account_changed)
        ctx_.views->records_returned();
    ctx_.views->sum_grid();
}

void Accounts::load_userid_list()
{
    // Emptied first: a refill after a cancelled rename must not repeat entries.
    entries_.clear();
    ctx_.rs_setup.requery();
    QList<qint64> nameless;
    // Rows with a NULL Userid are only collected during the walk and deleted afterwards, so the
    // walk is not disturbed by its own deletes.
    for (ctx_.rs_setup.move_first(); !ctx_.rs_setup.eof(); ctx_.rs_setup.move_next()) {
        const QVariant userid = ctx_.rs_setup.field(QStringLiteral("Userid"));
        if (userid.isNull())
            nameless.append(ctx_.rs_setup.rowid());
        else
            entries_.append(userid.toString());
    }
    for (const qint64 rowid : nameless)
        ctx_.db_main.execute(QStringLiteral("DELETE FROM setup WHERE rowid = ?"), {rowid});
    // The recordset is requeried only when rows were deleted, so that it no longer holds them.
    if (!nameless.isEmpty())
        ctx_.rs_setup.requery();
    list_changed();
}

void Accounts::Userid_lst_Click(const QString& picked)
{
    // The account being left has its pending edits saved before selection.userid changes to the
    // picked one.
    if (ctx_.views)
        ctx_.views->save_data_changed();
    ctx_.selection.userid = picked;
    change_user_id();
    call(links_.which_letter_icon_status_to_display);
    if (ctx_.views)
        ctx_.views->auction_filter();
    if (links_.select_page)
        links_.select_page(0);
    call(links_.tab_refresh);
    if (ctx_.views) {
        ctx_.views->records_returned();
        ctx_.views->sum_grid();
    }
    // filter_click_suppressed is true only while the untick call runs.
    filter_click_suppressed = true;
    call(links_.untick_free_filter);
    filter_click_suppressed = false;
}

void Accounts::change_user_id()
{
    // While an add or rename is under way the list shows the id being typed,
    // which has no row yet; the data control stays on the command's row (the
    // window's activation runs this after every box the page shows).
    if (adding_userid || renaming_userid)
        return;
    point_at_account(ctx_.selection.userid);
    show_account_values();
}

void Accounts::point_at_account(const QString& userid)
{
    setup_datacontrl.set_record_source(QStringLiteral("setup"), {QStringLiteral("Userid = ?"), {userid}});
    setup_datacontrl.refresh();
}

void Accounts::point_at_row(qint64 rowid)
{
    setup_datacontrl.set_record_source(QStringLiteral("setup"), {QStringLiteral("rowid = ?"), {rowid}});
    setup_datacontrl.refresh();
}

qint64 Accounts::setup_rowid()
{
    // Without a current row, for example after the row it pointed at was deleted, callers get -1.
    return setup_datacontrl.has_current() ? setup_datacontrl.rowid_at(setup_datacontrl.current_index()) : -1;
}

void Accounts::show_setup_values()
{
    // Until the page has been shown, no secret is read: null is passed, and shown_secrets is set
    // from unread_setup_page_secrets instead.
    show_setup_page_values(ctx_, form_, setup_datacontrl, secrets_wanted_ ? &shown_secrets : nullptr);
    if (!secrets_wanted_)
        shown_secrets = unread_setup_page_secrets(form_);
    // Texts kept by keep_unsaved_text are laid over the row's values on every showing, so showing
    // the page again does not lose them.
    for (const auto& [box, text] : unsaved_texts_)
        form_.set_text(box, text);
    // The Lister's bound boxes follow the same row, after the Setup boxes
    // (the Lister reads the account's address from them): a preferences
    // save then writes what it shows onto the row shown, never an older
    // account's values onto a new one. The other preferences stay as the
    // user left them: they are loaded only when the account changes.
    call(links_.show_lister_row);
}

void Accounts::keep_unsaved_text(int box, const QString& text)
{
    unsaved_texts_[box] = text;
    form_.set_text(box, text);
}

void Accounts::show_account_values()
{
    show_setup_values();
    call(links_.load_lister_settings);
}

void Accounts::setup_page_shown()
{
    if (secrets_wanted_)
        return;
    // Once this is set, later showings return at once, and show_setup_values reads the secrets
    // along with the row.
    secrets_wanted_ = true;
    // During an add or rename the boxes belong to the command.
    if (!adding_userid && !renaming_userid)
        show_setup_page_secrets(ctx_, form_, setup_datacontrl, shown_secrets);
}

void Accounts::ctToolBar5_ButtonClick(int button)
{
    switch (button) {
    case 1:
        add_userid();
        break;
    case 2:
        rename_userid();
        break;
    case 3:
        delete_userid();
        break;
    default:
        break;
    }
}

void Accounts::add_userid()
{
    // Saved at once with the table's defaults; the page's Save fills it.
    // The add is under way only once that row exists: a Cancel after a
    // refused add must not take the account shown for the add's row.
    qint64 rowid = -1;
    // The insert and the rowid read share one transaction, so last_insert_rowid gives the row just
    // inserted.
    try {
        db::Transaction t(ctx_.db_main);
        ctx_.db_main.execute(QStringLiteral("INSERT INTO setup DEFAULT VALUES"));
        rowid = ctx_.db_main.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        t.commit();
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(e.with_cause(QStringLiteral("The new User Id was not added.\nThe database was left as it was.\n") +
                                            e.message()),
                               QStringLiteral("Add Userid"));
        return;
    }
    // A second Add before the first one ends keeps the account that was shown before the first, so
    // Cancel returns there rather than to an unsaved row.
    if (!adding_userid)
        userid_before_add = ctx_.selection.userid;
    adding_userid = true;
    added_rowid = rowid;
    previous_userid = ctx_.selection.userid;
    typed_entry.clear();
    // The shared setup recordset is requeried to include the new row, and the data control moves
    // to it by rowid because the row has no user id yet.
    ctx_.rs_setup.requery();
    point_at_row(rowid);
    show_account_values();
    form_.set_box_enabled(0, true);
    form_.set_box_enabled(1, true);
    form_.focus_box(0);
}

void Accounts::rename_userid()
{
    renaming_userid = true;
    previous_userid = ctx_.selection.userid;
    previous_password = form_.text(1);
    typed_entry.clear();
    form_.set_box_enabled(0, true);
    form_.set_box_enabled(1, true);
    form_.focus_box(0);
}

void Accounts::delete_userid()
{
    previous_userid = ctx_.selection.userid;
    const qint64 accounts = ctx_.db_main.scalar(QStringLiteral("SELECT COUNT(*) FROM setup")).toLongLong();
    // Both the list and the table must hold at least two accounts; a list of 1 beside 3 table rows
    // is still refused.
    if (entries_.size() < 2 || accounts < 2) {
        ctx_.prompter.critical(QStringLiteral("You can't delete the last UserId in the Database"), QStringLiteral("Can't Delete"));
        return;
    }
    const auto answer = ctx_.prompter.message(
        PromptIcon::None, QStringLiteral("Delete User Id"),
        QStringLiteral("Deleting this User Id will also delete all auctions for this User.\nDo you want to continue"),
        PromptButtons::YesNoDefaultNo);
    if (answer != PromptAnswer::Yes)
        return;
    const qint64 rowid = setup_rowid();
    if (rowid < 0)
        return;
    const QVariant doomed = setup_datacontrl.value(QStringLiteral("Userid"));
    if (links_.set_busy)
        links_.set_busy(true);
    // Off again however the delete ends.
    const auto busy_off = qScopeGuard([this] {
        if (links_.set_busy)
            links_.set_busy(false);
    });
    const QString page_status = ctx_.status_bar.status();
    ctx_.status_bar.show_status(QStringLiteral("Deleting username and associated records"));
    try {
        db::Transaction t(ctx_.db_main);
        // Auction rows are matched by username, so a setup row with a NULL Userid deletes only
        // itself.
        if (!doomed.isNull()) {
            // The status notes of the account's queued letters go with them.
            ctx_.db_main.execute(QStringLiteral("DELETE FROM bulkstatuslog WHERE bulk_id IN (SELECT id FROM Bulk WHERE username = ?)"),
                                 {doomed});
            // Bulk is deleted after bulkstatuslog, whose rows are found through Bulk's ids.
            for (const char* table : {"seller", "Bidder", "Bulk"})
                ctx_.db_main.execute(QStringLiteral("DELETE FROM %1 WHERE username = ?").arg(QLatin1String(table)), {doomed});
        }
        ctx_.db_main.execute(QStringLiteral("DELETE FROM setup WHERE rowid = ?"), {rowid});
        t.commit();
    } catch (const db::DbError& e) {
        // Nothing was deleted: the page's own text again, not the command's.
        ctx_.status_bar.show_status(page_status);
        ctx_.prompter.critical(
            e.with_cause(QStringLiteral("The User Id %1 and its auctions were not deleted.\nThe database was left as it was.\n")
                             .arg(doomed.isNull() ? previous_userid : doomed.toString()) +
                         e.message()),
            QStringLiteral("Delete Userid"));
        return;
    }
    // Settings and secrets are removed only after the commit, so a failed delete keeps them; a
    // NULL id skips this step.
    if (!doomed.isNull()) {
        remove_account_settings(ctx_, doomed.toString());
        remove_account_secrets(ctx_, doomed.toString());
    }
    // For a NULL Userid, the list entry is looked up by the id that was selected when the delete
    // began.
    const int at = entries_.indexOf(doomed.isNull() ? previous_userid : doomed.toString());
    if (at >= 0)
        entries_.removeAt(at);
    ctx_.rs_setup.requery();

    // The first account in table order is the one shown now.
    setup_datacontrl.set_record_source(QStringLiteral("setup"));
    setup_datacontrl.refresh();
    show_account_values();
    ctx_.selection.userid = setup_datacontrl.has_current() ? setup_datacontrl.value(QStringLiteral("Userid")).toString() : QString();
    list_changed();
    rebuild_view(true);
}

void Accounts::set_default_options()
{
    const std::pair<int, const char*> samples[] = {
        {0, "Your Username here"},
        {1, "Your Password here"},
        {2, "Your emailaddress here"},
        {3, "Your name here"},
        {4, "Your address here"},
        {5, "Sign off name here"},
        {7, "mail.yourisp.com"},
        {21, "0"},
        {25, "http://www.yourwebsite.com/images/"},
    };
    for (const auto& [box, text] : samples)
        form_.set_text(box, QString::fromUtf8(text));
}

void Accounts::show_typed_userid(const QString& userid)
{
    // typed_entry tracks the one entry appended for the typing, so each keystroke replaces it
    // instead of adding another; typing "ab" after "a" leaves only "ab".
    if (!typed_entry.isNull()) {
        const int at = entries_.indexOf(typed_entry);
        if (at >= 0)
            entries_.removeAt(at);
        typed_entry = QString();
    }
    if (!userid.isEmpty()) {
        entries_.append(userid);
        typed_entry = userid;
    }
    // During a rename the old id is taken out on every call, so the list never shows both names.
    if (renaming_userid) {
        const int at = entries_.indexOf(previous_userid);
        if (at >= 0)
            entries_.removeAt(at);
    }
    ctx_.selection.userid = userid;
    list_changed();
}

bool Accounts::userid_taken(const QString& userid, qint64 except_rowid)
{
    // Both sides are trimmed and lower-cased, and leaving out except_rowid lets the row being
    // edited keep its own id.
    const QVariant found = ctx_.db_main.scalar(
        QStringLiteral("SELECT COUNT(*) FROM setup WHERE lower(trim(Userid)) = lower(trim(?)) AND rowid <> ?"), {userid, except_rowid});
    return found.toLongLong() > 0;
}

void move_account_settings(AppContext& ctx, const QString& from, const QString& to)
{
    if (from == to)
        return;
    for (const SettingKey* key : all_setting_keys()) {
        if (!key->per_account())
            continue;
        const QString name = QString::fromLatin1(key->key);
        const QString old_section = key->section_for(from);
        const QString new_section = key->section_for(to);
        // A key the old account lacks is removed from the new section, so a setting the new id
        // held before does not pass to the renamed account.
        if (ctx.settings.contains(old_section, name)) {
            ctx.settings.set(new_section, name, ctx.settings.get(old_section, name));
            ctx.settings.remove(old_section, name);
        } else {
            ctx.settings.remove(new_section, name);
        }
    }
}

void remove_account_settings(AppContext& ctx, const QString& userid)
{
    // All of the account's settings go at once, because its whole section is removed.
    ctx.settings.remove_section(SettingsStore::account_section(userid));
}

}
