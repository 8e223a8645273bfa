/*
 * Wires bulk mail into the mail window. The constructor adds a "Bulk Mail Send" action to an
 * existing toolbar, then builds a group box on the second page of SSTab3 that holds its own
 * toolbar and a grid showing `model_`. Every command runs inside `guarded`, which turns a thrown
 * error into a critical box. Commands that change the queue, and showing the page, reload the
 * model afterwards. `run_` does the sending; its callbacks turn the busy cursor on and off and
 * reload the model.
 */
#include "mail/widgets/bulk_mail_wiring.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

namespace gavelry::mail {

namespace {

// A book that fails under a command shows in a box, in the program's words,
// and leaves the handler; `not_done` says what the command did not do.
template <typename F>
void guarded(core::AppContext& ctx, const QString& not_done, F&& command)
{
    try {
        command();
    } catch (const db::DbError& e) {
        // A non-empty cause follows a colon; otherwise the sentence just ends. For example, "The
        // letter was not deleted." with cause "disk full" shows "The letter was not deleted.\nThe
        // book was left as it was: disk full."
        const QString cause = e.cause();
        ctx.prompter.critical(not_done + QStringLiteral("\nThe book was left as it was")
                                  + (cause.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + cause + QLatin1Char('.')),
                              QStringLiteral("Bulk Mail"));
    } catch (const std::exception& e) {
        // Any other standard exception shows its what() text on the second line, without the
        // sentence about the book.
        ctx.prompter.critical(not_done + QLatin1Char('\n') + QString::fromUtf8(e.what()), QStringLiteral("Bulk Mail"));
    }
}

// The tab-change handler and the Show filter both report a failed reload with this one text.
QString list_not_read()
{
    return QStringLiteral("The Bulk Mailing List could not be read.");
}

}

BulkMailWiring::BulkMailWiring(core::AppContext& ctx, QWidget& window, std::function<letters::ComposedLetter*()> letter)
    : QObject(&window), ctx_(ctx), window_(window), letter_(std::move(letter)), queue_(ctx), model_(queue_, this),
      run_(ctx, BulkRunLinks{[this](bool on) {
                                 // Keeping the BusyCursor in an optional ties its lifetime to the
                                 // on/off calls. Emplacing into an engaged optional destroys the
                                 // old cursor first.
                                 if (on)
                                     busy_.emplace();
                                 else
                                     busy_.reset();
                             },
                             [this] { model_.reload(); }})
{
    // Without ctToolBar4 no queuing action is added, but the sub-page below is still built.
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("ctToolBar4"))) {
        QAction* bulk = toolbar->addAction(QStringLiteral("Bulk Mail Send"));
        bulk->setToolTip(QStringLiteral("Send as part of a bulk mail posting"));
        bulk->setObjectName(QStringLiteral("bulk_mail_send"));
        ctx_.commands.wire(bulk, &QAction::triggered, core::CommandKind::stores,
                           [this] {
                               guarded(ctx_, QStringLiteral("The letter was not added to the Bulk Mailing List."), [this] { set_bulk_mail(); });
                           });
    }
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab3"));
    // The sub-page is SSTab3's page 1. If the tab widget, that page or a box layout on it is
    // missing, the constructor returns here. `grid_` then stays null, so delete_current_letter
    // does nothing, and no event filter is installed.
    bulk_tab_ = tabs ? tabs->widget(1) : nullptr;
    auto* layout = bulk_tab_ ? qobject_cast<QBoxLayout*>(bulk_tab_->layout()) : nullptr;
    if (!layout)
        return;
    auto* frame = new QGroupBox(QStringLiteral("Scheduled Bulk Mail"), bulk_tab_);
    auto* inside = new QVBoxLayout(frame);
    auto* toolbar = new QToolBar(frame);
    toolbar->setObjectName(QStringLiteral("ctToolBar7"));
    const struct {
        const char* caption;
        const char* tip;
        void (BulkMailWiring::*command)();
        const char* not_done;
    } buttons[] = {{"Send Bulk Mail Now", "Start sending displayed email", &BulkMailWiring::send_bulk_mail_now, "The bulk mail was not sent."},
                   {"Refresh List", "Update displayed list", nullptr, "The Bulk Mailing List could not be read."},
                   {"Delete All", "Delete all bulk mail", &BulkMailWiring::delete_all, "The queued letters were not deleted."}};
    // Numbering starts at 1, so the actions are named ctToolBar7_button_1 to _3 in table order.
    int number = 1;
    for (const auto& b : buttons) {
        QAction* action = toolbar->addAction(QLatin1String(b.caption));
        action->setToolTip(QLatin1String(b.tip));
        action->setObjectName(QStringLiteral("ctToolBar7_button_%1").arg(number++));
        // `buttons` is a local array that ends with the constructor, so the member pointer and the
        // text are copied into the lambda by value.
        const auto command = b.command;
        const QString not_done = QLatin1String(b.not_done);
        // Only "Refresh List" has no member function. It is wired as a `shows` command, and its
        // lambda falls back to reloading the model.
        const core::CommandKind kind = command ? core::CommandKind::stores : core::CommandKind::shows;
        ctx_.commands.wire(action, &QAction::triggered, kind, [this, command, not_done] {
            guarded(ctx_, not_done, [this, command] {
                if (command)
                    (this->*command)();
                else
                    model_.reload();
            });
        });
    }
    inside->addWidget(toolbar);
    grid_ = new QTableView(frame);
    grid_->setObjectName(QStringLiteral("TDBGrid1"));
    grid_->setModel(&model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideRight);
    // The row height is the font's line height plus 8 pixels; a 16-pixel font gives 24-pixel rows.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // These are only starting widths: sections stay user-resizable, and the last one stretches to
    // fill the grid.
    grid_->setColumnWidth(0, 70);
    grid_->setColumnWidth(1, 70);
    grid_->setColumnWidth(2, 220);
    grid_->setColumnWidth(3, 260);
    auto* remove = new QAction(QStringLiteral("Delete"), grid_);
    remove->setShortcut(QKeySequence::Delete);
    // With WidgetShortcut, Delete fires only while the grid has focus, so the Delete key in other
    // boxes on the page is left alone.
    remove->setShortcutContext(Qt::WidgetShortcut);
    grid_->addAction(remove);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    remove->setObjectName(QStringLiteral("TDBGrid1_delete"));
    ctx_.commands.wire(remove, &QAction::triggered, core::CommandKind::stores,
                       [this] { guarded(ctx_, QStringLiteral("The letter was not deleted."), [this] { delete_current_letter(); }); });
    inside->addWidget(grid_, 1);
    layout->addWidget(frame, 1);
    // `tabs` is non-null here, because a layout was found only through its page.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { guarded(ctx_, list_not_read(), [this, index] { email_tab_click(index); }); });
    // Reaching the page with the sub-page already shown lists the queue too.
    bulk_tab_->installEventFilter(this);
}

bool BulkMailWiring::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bulk_tab_ && event->type() == QEvent::Show)
        guarded(ctx_, list_not_read(), [this] { model_.reload(); });
    // The base result is returned, so the Show event still reaches the page.
    return QObject::eventFilter(watched, event);
}

QString BulkMailWiring::current_address() const
{
    // With no views or no current row the address is empty. Seller layout reads "email" from the
    // seller view; otherwise "Seller_email" is read from the Bidder view.
    if (!ctx_.views)
        return {};
    const bool seller = ctx_.selection.seller_layout();
    db::DataControl& rows = seller ? ctx_.views->seller() : ctx_.views->Bidder();
    if (!rows.has_current())
        return {};
    return rows.value(seller ? QStringLiteral("email") : QStringLiteral("Seller_email")).toString();
}

void BulkMailWiring::set_bulk_mail()
{
    // With no provider or no composed letter, the default-constructed `none` is queued instead.
    letters::ComposedLetter* letter = letter_ ? letter_() : nullptr;
    letters::ComposedLetter none;
    const auto ticked = [this](const char* name) {
        auto* box = window_.findChild<QCheckBox*>(QLatin1String(name));
        return box && box->isChecked();
    };
    bool queued = false;
    // A database error is caught here rather than in `guarded`, so its box is titled "Bulk Mail
    // Send" and carries the error's own message. It returns before the subject box is touched.
    try {
        queued = queue_.set_bulk_mail(letter ? *letter : none, {ticked("check1_0"), ticked("check1_1")}, current_address());
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(e.with_cause(QStringLiteral("The letter was not added to the Bulk Mailing List.\n"
                                                           "The book was left as it was.\n") +
                                            e.message()),
                               QStringLiteral("Bulk Mail Send"));
        return;
    }
    // The subject box shows the letter's subject even when nothing was queued.
    if (auto* subject = window_.findChild<QLineEdit*>(QStringLiteral("emailletter_txt_3")); subject && letter)
        subject->setText(letter->subject);
    if (!queued)
        return;
    // Said once the list page has written its own text.
    core::Outcome added;
    // The outcome carries the status bar's current text.
    added.status = ctx_.status_bar.status();
    ctx_.outcome.report(added);
    if (auto* tabs = window_.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
        tabs->setCurrentIndex(0);
}

void BulkMailWiring::email_tab_click(int index)
{
    if (index == 1)
        model_.reload();
}

void BulkMailWiring::send_bulk_mail_now()
{
    // Each send gets a 90-second timeout and the CAFile value from the Mail settings.
    run_.send_bulk_mail_now(net::MailClient::Options{std::chrono::milliseconds(90000),
                                                     ctx_.settings.get(QStringLiteral("Mail"), QStringLiteral("CAFile"))});
}

void BulkMailWiring::delete_all()
{
    // When delete_all reports false, the grid keeps its rows unreloaded.
    if (queue_.delete_all())
        model_.reload();
}

void BulkMailWiring::delete_current_letter()
{
    if (!grid_)
        return;
    // The id is taken from the grid's current row; an id of 0 stops before anything is deleted.
    const qint64 id = model_.letter_id(grid_->currentIndex().row());
    if (id == 0)
        return;
    queue_.delete_letter(id);
    model_.reload();
}

}
