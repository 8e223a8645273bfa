/*
 * Connects the contact-details page's feedback controls to a FeedbackDesk. The first two actions
 * of ctToolBar2 call the desk's button handler with the comment, kind and address read from the
 * window at click time. Turning SSTab1 to page 2 repopulates the desk's combo, and text typed into
 * Combo1_0 is passed through the desk. The context's feedback_comments_changed hook is set here
 * and cleared in the destructor, so it never calls a destroyed wiring.
 */
#include "mail/widgets/feedback_wiring.h"

#include "core/app_context.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

namespace gavelry::mail {

namespace {

// A line edit is tried first, then a plain-text edit; a name matching neither gives an empty
// string.
QString text_of(const QWidget& window, const QString& name)
{
    if (auto* line = window.findChild<QLineEdit*>(name))
        return line->text();
    if (auto* plain = window.findChild<QPlainTextEdit*>(name))
        return plain->toPlainText();
    return {};
}

}

FeedbackWiring::FeedbackWiring(core::AppContext& ctx, QWidget& window)
    : ctx_(ctx), window_(window), credentials_(ctx), desk_(ctx, credentials_, [this](bool on) {
          if (on)
              busy_.emplace();
          else
              busy_.reset();
      })
{
    ctx.feedback_comments_changed = [this] {
        try {
            desk_.reload_feedback_comments();
        } catch (const std::exception&) {
            // The box keeps its list; the Setup page has said what failed.
        }
        // This runs even after a failed reload; fill_comment_list leaves the combo alone when the
        // list is unchanged.
        fill_comment_list();
    };
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("ctToolBar2"))) {
        const QList<QAction*> actions = toolbar->actions();
        // Only buttons 1 and 2 are wired, and only as many as the toolbar holds. A name is given
        // only where the action has none.
        for (int button = 1; button <= 2 && button <= actions.size(); ++button) {
            if (actions[button - 1]->objectName().isEmpty())
                actions[button - 1]->setObjectName(QStringLiteral("ctToolBar2_button_%1").arg(button));
            ctx_.commands.wire(actions[button - 1], &QAction::triggered, core::CommandKind::stores, [this, button] {
                desk_.ctToolBar2_ButtonClick(button, form(), panel());
                fill_comment_list();
            });
        }
        if (!actions.isEmpty())
            actions[0]->setToolTip(QStringLiteral("Send feedback to buyer or seller"));
        if (actions.size() > 1)
            actions[1]->setToolTip(QStringLiteral("Copy displayed address to all other people with the same email address"));
    }
    if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
        QObject::connect(tabs, &QTabWidget::currentChanged, &window, [this](int page) {
            if (page == 2) {
                desk_.populate_feedback_combo();
                fill_comment_list();
            }
        });
    if (auto* combo = window.findChild<QComboBox*>(QStringLiteral("Combo1_0")))
        QObject::connect(combo, &QComboBox::editTextChanged, &window, [this, combo](const QString& text) {
            const QString kept = desk_.Combo1_Change(text);
            // When the desk keeps different text, it is written back under a blocker, so
            // editTextChanged does not fire again for the replacement.
            if (kept != text) {
                const QSignalBlocker quiet(combo);
                combo->setEditText(kept);
            }
        });
}

FeedbackForm FeedbackWiring::form() const
{
    FeedbackForm f;
    if (auto* combo = window_.findChild<QComboBox*>(QStringLiteral("Combo1_0")))
        f.comment = combo->currentText();
    const auto checked = [this](const char* name) {
        auto* option = window_.findChild<QRadioButton*>(QLatin1String(name));
        return option && option->isChecked();
    };
    // Option 0 gives positive and option 1 gives negative; with neither checked the kind is
    // neutral.
    f.kind = checked("SSOption1_0")   ? FeedbackKind::positive
             : checked("SSOption1_1") ? FeedbackKind::negative
                                      : FeedbackKind::neutral;
    return f;
}

AddressPanel FeedbackWiring::panel() const
{
    const bool seller = ctx_.selection.seller_layout();
    // The suffix follows the layout: in bidder layout the name is read from hi_bidder_name_txt_1
    // and the address from seller_email_txt.
    const QString n = seller ? QStringLiteral("_0") : QStringLiteral("_1");
    return {text_of(window_, seller ? QStringLiteral("email_pnl_0") : QStringLiteral("seller_email_txt")),
            text_of(window_, QStringLiteral("hi_bidder_name_txt") + n), text_of(window_, QStringLiteral("hi_bidder_address_txt") + n)};
}

FeedbackWiring::~FeedbackWiring()
{
    ctx_.feedback_comments_changed = nullptr;
}

void FeedbackWiring::fill_comment_list()
{
    auto* combo = window_.findChild<QComboBox*>(QStringLiteral("Combo1_0"));
    if (!combo)
        return;
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i)
        listed << combo->itemText(i);
    // Returning early on an identical list keeps the typed text and cursor untouched.
    if (listed == desk_.comment_list())
        return;
    const QSignalBlocker quiet(combo);
    // The typed text is saved before clear() and put back afterwards, so refilling never loses
    // what the user was writing.
    const QString typed = combo->currentText();
    combo->clear();
    combo->addItems(desk_.comment_list());
    combo->setEditText(typed);
}

}
