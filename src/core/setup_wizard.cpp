#include "core/setup_wizard.h"

#include "core/accounts.h"
#include "core/app_context.h"
#include "core/setup_form.h"
#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

namespace gavelry::core {

namespace {

constexpr int box_count = 6;
// The Setup page's box for each wizard box.
constexpr int page_box[box_count] = {0, 2, 3, 4, 31, 5};

}

SetupWizard::SetupWizard(AppContext& ctx, Accounts& accounts, WizardForm& form)
    : ctx_(ctx), accounts_(accounts), form_(form), entries_before_(accounts.userid_entries()), userid_before_(ctx.selection.userid)
{
    // The row setup_datacontrl holds, the starting account's; found by its
    // user id when the data control holds none yet.
    setup_rowid_ = accounts_.setup_rowid();
    if (setup_rowid_ < 0) {
        const QVariant rowid = ctx_.db_main.scalar(QStringLiteral("SELECT rowid FROM setup WHERE Userid = ? ORDER BY rowid LIMIT 1"),
                                                   {ctx_.selection.userid});
        setup_rowid_ = rowid.isNull() ? -1 : rowid.toLongLong();
    }
}

QString SetupWizard::typed_userid() const
{
    return form_.text(0).trimmed().toLower();
}

void SetupWizard::Form_Activate()
{
    form_.focus_box(0);
}

void SetupWizard::setup_txt_LostFocus(int box)
{
    if (box != 0 || closed_)
        return;
    // Counted from the list as the wizard found it: leaving the box again
    // replaces the same entry.
    const QString userid = typed_userid();
    QStringList entries = entries_before_;
    ctx_.selection.userid = userid;
    if (!entries.isEmpty())
        entries.removeFirst();
    entries.append(userid);
    accounts_.set_userid_entries(entries);
}

void SetupWizard::savebtn_Click()
{
    for (int box = 0; box < box_count; ++box) {
        const QString text = form_.text(box);
        if (text.isEmpty() || text == QLatin1String(" ")) {
            ctx_.prompter.warning(QStringLiteral("You need to enter data into this box to proceed."), QStringLiteral("Information Required"));
            form_.focus_box(box);
            return;
        }
    }
    if (!form_.text(1).contains(QLatin1Char('@'))) {
        ctx_.prompter.warning(QStringLiteral("You need to enter a valid email address to proceed."), QStringLiteral("Information Required"));
        form_.focus_box(1);
        return;
    }
    const QString userid = typed_userid();

    try {
        db::Transaction t(ctx_.db_main);
        ctx_.db_main.execute(QStringLiteral("UPDATE setup SET Userid = ?, UserEmail = ?, name = ?, address = ?, Location = ?, "
                                            "Signiture = ? WHERE rowid = ?"),
                             {userid, form_.text(1), form_.text(2), form_.text(3), form_.text(4), form_.text(5), setup_rowid_});
        // The current seller row of the first view; without one, the
        // starting account's first row.
        qint64 seller_rowid = -1;
        if (ctx_.views && ctx_.views->seller().has_current())
            seller_rowid = ctx_.views->seller().rowid_at(ctx_.views->seller().current_index());
        if (seller_rowid < 0) {
            const QVariant first = ctx_.db_main.scalar(
                QStringLiteral("SELECT rowid FROM seller WHERE username = ? ORDER BY rowid LIMIT 1"), {userid_before_});
            seller_rowid = first.isNull() ? -1 : first.toLongLong();
        }
        if (seller_rowid >= 0)
            ctx_.db_main.execute(QStringLiteral("UPDATE seller SET username = ? WHERE rowid = ?"), {userid, seller_rowid});
        t.commit();
    } catch (const db::DbError& e) {
        // The book was left as it was; the wizard stays open for another Save.
        ctx_.prompter.critical(cause::under(QStringLiteral("Your settings were not saved; what you typed stays in the wizard."),
                                            e.message()),
                               QStringLiteral("Simple Setup Wizard"));
        return;
    }
    saved_ = true;

    // The Setup page shows what the wizard stored.
    SetupForm& page = accounts_.form();
    page.set_text(page_box[0], userid);
    for (int box = 1; box < box_count; ++box)
        page.set_text(page_box[box], form_.text(box));

    // The list holds the new id in place of the starting one.
    setup_txt_LostFocus(0);
    closed_ = true;
    ctx_.rs_setup.requery();
    accounts_.point_at_account(userid);
    accounts_.rebuild_view();

    ctx_.prompter.info(QStringLiteral("Simple Setup Wizard is complete\nMore advanced setup options can be changed on the Setup Screen"),
                       QStringLiteral("Simple Setup Wizard Complete"));
    form_.close_wizard();
}

void SetupWizard::closed_without_save()
{
    if (saved_)
        return;
    closed_ = true;
    ctx_.selection.userid = userid_before_;
    accounts_.set_userid_entries(entries_before_);
}

}
