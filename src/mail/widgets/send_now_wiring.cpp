/*
 * Adds a "Send Now" toolbar named ctToolBar4 above the mail page's letter body and sends the
 * composed letter through `sender_`. send() copies the body, recipient and subject boxes into the
 * letter, then hands it over with the two check boxes. The sender calls back with the item so
 * view_back can bring its auction into view on page 0, and it also turns the busy cursor on and
 * off. watch() gives a LetterDesk a check that settles waiting letters before it looks up a row's
 * waiting text.
 */
#include "mail/widgets/send_now_wiring.h"

#include "core/app_context.h"
#include "mail/sent_now_journal.h"
#include "platform/db/data_control.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

namespace gavelry::mail {

SendNowWiring::SendNowWiring(core::AppContext& ctx, QWidget& window, std::function<letters::ComposedLetter*()> letter)
    : ctx_(ctx), window_(window), letter_(std::move(letter)),
      sender_(ctx, SendLinks{[this](const QString& item) { view_back(item); },
                                   [this](bool on) {
                                       if (on)
                                           busy_.emplace();
                                       else
                                           busy_.reset();
                                   }},
              net::MailClient::Options{std::chrono::milliseconds(90000),
                                       ctx.settings.get(QStringLiteral("Mail"), QStringLiteral("CAFile"))})
{
    // The toolbar heads the nearest box layout around the body: the body
    // itself may sit in a form inside a frame.
    auto* body = window.findChild<QPlainTextEdit*>(QStringLiteral("emailletter_txt_0"));
    // The search climbs from the body's parent until a widget has a box layout. A missing body, or
    // no such ancestor, means no toolbar is added.
    QWidget* page = body ? body->parentWidget() : nullptr;
    while (page && !qobject_cast<QBoxLayout*>(page->layout()))
        page = page->parentWidget();
    if (!page)
        return;
    auto* layout = qobject_cast<QBoxLayout*>(page->layout());
    auto* toolbar = new QToolBar(page);
    toolbar->setObjectName(QStringLiteral("ctToolBar4"));
    QAction* send_now = toolbar->addAction(QStringLiteral("Send Now"));
    send_now->setToolTip(QStringLiteral("Send Mail Now"));
    // Index 0 puts the toolbar first in that layout, above the letter boxes.
    layout->insertWidget(0, toolbar);
    send_now->setObjectName(QStringLiteral("send_now"));
    ctx_.commands.wire(send_now, &QAction::triggered, core::CommandKind::stores, [this] { send(); });
}

void SendNowWiring::send()
{
    letters::ComposedLetter* letter = letter_ ? letter_() : nullptr;
    // With no composed letter nothing is read or sent.
    if (!letter)
        return;
    // The boxes as the user left them.
    if (auto* body = window_.findChild<QPlainTextEdit*>(QStringLiteral("emailletter_txt_0")))
        letter->body = body->toPlainText();
    if (auto* to = window_.findChild<QLineEdit*>(QStringLiteral("emailletter_txt_1")))
        letter->recipient = to->text();
    if (auto* subject = window_.findChild<QLineEdit*>(QStringLiteral("emailletter_txt_3")))
        letter->subject = subject->text();
    const auto ticked = [this](const char* name) {
        auto* box = window_.findChild<QCheckBox*>(QLatin1String(name));
        return box && box->isChecked();
    };
    // The letter and both check-box states go to the sender as button 1 of ctToolBar4.
    sender_.ctToolBar4_ButtonClick(1, *letter, {ticked("check1_0"), ticked("check1_1")});
}

void SendNowWiring::watch(letters::LetterDesk& desk)
{
    desk.set_sent_letter_check([this](const letters::CurrentAuction& row) -> std::optional<QString> {
        // The next chance to write what waited; the row is shown again with it.
        if (settle_sent_now_letters(ctx_) && ctx_.views)
            ctx_.views->refresh_grids();
        return waiting_letter_text(ctx_, row.item, row.key_email);
    });
}

void SendNowWiring::view_back(const QString& item)
{
    if (ctx_.views) {
        // The auction the letter was written from stays current; only
        // without one does the letter's first auction become current.
        db::DataControl& rows = ctx_.selection.seller_layout() ? ctx_.views->seller() : ctx_.views->Bidder();
        // When no row is current, the view is queried again and the layout's own table is searched
        // by item. The first rowid the control can move to becomes current.
        if (!rows.has_current()) {
            ctx_.views->do_query();
            const QString table = ctx_.selection.seller_layout() ? QStringLiteral("seller") : QStringLiteral("Bidder");
            for (const auto& r : ctx_.db_main.rows(QStringLiteral("SELECT rowid FROM %1 WHERE item = ?").arg(table), {item}))
                if (rows.move_to_rowid(r.value_at(0).toLongLong())) {
                    // It stays current through the re-read that ends the command.
                    ctx_.views->command_chose_row(ctx_.selection.layout(), r.value_at(0).toLongLong());
                    break;
                }
        }
        ctx_.views->refresh_grids();
    }
    // The window returns to page 0 whether or not views exist.
    if (auto* tabs = window_.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
        tabs->setCurrentIndex(0);
}

}
