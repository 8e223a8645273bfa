/*
 * Builds the modal "Simple Setup Wizard" form, with six text boxes and a save button, and passes
 * its events to a core::SetupWizard that holds the rules. The dialog implements core::WizardForm,
 * so the rules read box text, move focus and close the wizard through it. In the other direction,
 * the dialog calls the rules when it is shown (Form_Activate), when the first box loses focus,
 * when Save is clicked and when it closes for any reason. The rules object is created only after
 * all six boxes exist.
 */
#include "setup/setup_wizard_dialog.h"

#include "setup/text_boxes.h"

#include "core/app_context.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gavelry::setup {

SetupWizardDialog::SetupWizardDialog(core::AppContext& ctx, core::Accounts& accounts, QWidget* parent)
    : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("setupwizard"));
    setWindowTitle(QStringLiteral("Simple Setup Wizard"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Each pair is a row caption and that box's tooltip; entry i becomes setup_txt_i and
    // boxes_[i], so the loop bound of 6 must match both this array and boxes_.
    const std::pair<const char*, const char*> rows[] = {
        {"eBay User Id", "Your Ebay userid"},
        {"Email Address", "Your email address"},
        {"Your Name", "Your Name"},
        {"Address", "Your address"},
        {"Your Location", "Location for Listing Auctions"},
        {"Sign off with (Your name, nickname)", "Sign off with this salutation"},
    };
    for (int i = 0; i < 6; ++i) {
        QWidget* w = nullptr;
        // Box 3, the address, is the only multi-line box; with tab-changes-focus on, Tab moves to
        // the next box instead of typing a tab into the address.
        if (i == 3) {
            auto* address = new QPlainTextEdit(this);
            address->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            address->setTabChangesFocus(true);
            w = address;
        } else {
            auto* line = new QLineEdit(this);
            // The listing location box, box 4, takes at most 45 characters.
            if (i == 4)
                line->setMaxLength(45);
            w = line;
        }
        w->setObjectName(QStringLiteral("setup_txt_%1").arg(i));
        w->setToolTip(QString::fromLatin1(rows[i].second));
        // Every box is filtered, but eventFilter below acts only on box 0.
        w->installEventFilter(this);
        boxes_[std::size_t(i)] = w;
        form->addRow(QString::fromLatin1(rows[i].first), w);
    }
    savebtn_ = new QPushButton(QStringLiteral("Save and Exit"), this);
    savebtn_->setObjectName(QStringLiteral("savebtn"));
    savebtn_->setDefault(true);
    layout->addWidget(savebtn_);
    // The rules get this dialog as their form once boxes_ is filled, so text() and focus_box()
    // find a widget at every index.
    rules_ = std::make_unique<core::SetupWizard>(ctx, accounts, *this);
    // An exception from the save rule is shown as a critical message under the wizard's caption
    // instead of leaving the slot.
    connect(savebtn_, &QPushButton::clicked, this, [this] {
        try {
            rules_->savebtn_Click();
        } catch (const std::exception& e) {
            ctx_.prompter.critical(QString::fromUtf8(e.what()), QStringLiteral("Simple Setup Wizard"));
        }
    });
}

SetupWizardDialog::~SetupWizardDialog()
{
    // The boxes go after the rules; their last focus change reaches nothing.
    for (QWidget* w : boxes_)
        w->removeEventFilter(this);
}

QString SetupWizardDialog::text(int index) const
{
    // box() indexes the array without a check, so index must be 0 to 5.
    return box_text(box(index));
}

QStringList SetupWizardDialog::typed() const
{
    QStringList texts;
    // The list is in box order 0 to 5, which is the order show_typed writes back.
    for (QWidget* w : boxes_)
        texts << box_text(w);
    return texts;
}

void SetupWizardDialog::show_typed(const QStringList& texts)
{
    // Stops at the shorter of six boxes and the list: extra texts are dropped, and boxes beyond a
    // short list keep what they show.
    for (int i = 0; i < int(boxes_.size()) && i < texts.size(); ++i)
        set_box_text(box(i), texts[i]);
}

void SetupWizardDialog::focus_box(int index)
{
    if (QWidget* w = box(index))
        w->setFocus();
}

void SetupWizardDialog::close_wizard()
{
    // accept() ends in done() below, so a save that closes the wizard also passes the saved()
    // check there.
    accept();
}

void SetupWizardDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base show runs first, so the rules act on a form that is already shown.
    rules_->Form_Activate();
}

bool SetupWizardDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first box, the eBay user id, reports its lost focus to the rules; every event still
    // goes on to the base filter.
    if (event->type() == QEvent::FocusOut && watched == boxes_[0])
        rules_->setup_txt_LostFocus(0);
    return QDialog::eventFilter(watched, event);
}

void SetupWizardDialog::done(int result)
{
    // Closed without a save (close box, Esc): the wizard writes nothing.
    if (!rules_->saved())
        rules_->closed_without_save();
    QDialog::done(result);
}

}
