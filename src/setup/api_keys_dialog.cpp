/*
 * Builds the eBay API keys dialog from two small tables. One lists the key sets (production,
 * sandbox) and the other the fields of a set (DevID, AppID, CertID, endpoint), so the dialog has
 * eight line edits named after their pairing, plus a return page host box and a Production SDK
 * check. The constructor loads the stored entry through the editor and shows it. entry() reads the
 * boxes back into an ApiKeysEntry through member pointers, and show_entry() writes one into them.
 * accept() asks the editor for a refusal, then saves, and closes only when both pass;
 * edit_api_keys runs the dialog modally.
 */
#include "setup/api_keys_dialog.h"

#include "core/app_context.h"
#include "platform/secrets/secret_store.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace gavelry::setup {

namespace {

// Used both as the window title and as the title of the refusal box in accept().
const QString title = QStringLiteral("eBay API Keys");

// Ties a key set's name prefix and group caption to the ApiKeysEntry member that holds it, so one
// loop covers both sets.
struct SetBoxes {
    const char* prefix;
    const char* caption;
    ebayapi::KeySetEntry ebayapi::ApiKeysEntry::*set;
};

// The order here is the order of the group boxes on screen, production first.
const SetBoxes sets[] = {
    {"production", "Production Keys", &ebayapi::ApiKeysEntry::production},
    {"sandbox", "Sandbox Keys", &ebayapi::ApiKeysEntry::sandbox},
};

// One field of a key set: the name part of its box, its row caption and the KeySetEntry member it
// maps to.
struct FieldBox {
    const char* name;
    const char* caption;
    QString ebayapi::KeySetEntry::*field;
};

const FieldBox fields[] = {
    {"devid", "DevID", &ebayapi::KeySetEntry::dev_id},
    {"appid", "AppID", &ebayapi::KeySetEntry::app_id},
    {"certid", "CertID", &ebayapi::KeySetEntry::cert_id},
    {"endpoint", "Endpoint", &ebayapi::KeySetEntry::endpoint},
};

// Joins set and field into the box's object name: sandbox and certid give sandbox_certid_txt. The
// constructor, entry() and show_entry() all find a box by this same name.
QString box_name(const SetBoxes& set, const FieldBox& field)
{
    return QString::fromLatin1(set.prefix) + QLatin1Char('_') + QLatin1String(field.name) + QStringLiteral("_txt");
}

}

ApiKeysDialog::ApiKeysDialog(core::AppContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx), editor_(ctx)
{
    setObjectName(QStringLiteral("api_keys_dlg"));
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    for (const SetBoxes& set : sets) {
        auto* group = new QGroupBox(QString::fromLatin1(set.caption), this);
        auto* form = new QFormLayout(group);
        for (const FieldBox& field : fields) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(box_name(set, field));
            edit->setMinimumWidth(320);
            // A CertID is a secret: not shown while typed.
            if (field.field == &ebayapi::KeySetEntry::cert_id)
                edit->setEchoMode(QLineEdit::Password);
            // Registered under its object name, so box() and the loops in entry() and show_entry()
            // can reach it.
            boxes_[edit->objectName()] = edit;
            form->addRow(QString::fromLatin1(field.caption), edit);
        }
        layout->addWidget(group);
    }
    auto* pages = new QFormLayout;
    return_page_host_ = new QLineEdit(this);
    return_page_host_->setObjectName(QStringLiteral("return_page_host_txt"));
    return_page_host_->setToolTip(QStringLiteral("The host of the sign-in accept and reject pages"));
    // Also put in boxes_ so box() finds it by name, although entry() and show_entry() use the
    // member directly.
    boxes_[return_page_host_->objectName()] = return_page_host_;
    pages->addRow(QStringLiteral("Return Page Host"), return_page_host_);
    layout->addLayout(pages);
    production_sdk_ = new QCheckBox(QStringLiteral("Production SDK"), this);
    production_sdk_->setObjectName(QStringLiteral("production_sdk_chk"));
    production_sdk_->setToolTip(QStringLiteral("Use the production keys; unchecked, the sandbox keys"));
    layout->addWidget(production_sdk_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("api_keys_buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ApiKeysDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ApiKeysDialog::reject);
    layout->addWidget(buttons);

    // Loading runs only after every box exists, because show_entry looks each one up by name. If
    // the secret store fails, the error is shown and the dialog still opens with the empty boxes
    // of a default entry.
    try {
        show_entry(editor_.load());
    } catch (const secrets::SecretStoreError& e) {
        ctx_.prompter.critical(QString::fromUtf8(e.what()), QStringLiteral("Secret Store Error"));
        show_entry({});
    }
}

// Returns nullptr for a name that was never registered.
QLineEdit* ApiKeysDialog::box(const QString& name) const
{
    const auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

ebayapi::ApiKeysEntry ApiKeysDialog::entry() const
{
    ebayapi::ApiKeysEntry e;
    // Two sets times four fields makes eight boxes. Each is read into its slot by going through
    // the set pointer and then the field pointer.
    for (const SetBoxes& set : sets)
        for (const FieldBox& field : fields)
            (e.*set.set).*field.field = box(box_name(set, field))->text();
    e.return_page_host = return_page_host_->text();
    e.production_sdk = production_sdk_->isChecked();
    return e;
}

void ApiKeysDialog::show_entry(const ebayapi::ApiKeysEntry& e)
{
    for (const SetBoxes& set : sets)
        for (const FieldBox& field : fields)
            box(box_name(set, field))->setText((e.*set.set).*field.field);
    return_page_host_->setText(e.return_page_host);
    production_sdk_->setChecked(e.production_sdk);
}

// The refusal is checked before saving, so nothing is stored for an entry the editor rejects.
// Either failure returns without closing, which keeps what was typed in the boxes.
void ApiKeysDialog::accept()
{
    const ebayapi::ApiKeysEntry e = entry();
    if (const auto refusal = editor_.refusal(e)) {
        ctx_.prompter.critical(*refusal, title);
        return;
    }
    try {
        editor_.save(e);
    } catch (const secrets::SecretStoreError& failure) {
        ctx_.prompter.critical(QStringLiteral("The CertIDs could not be stored.\n") + QString::fromUtf8(failure.what()),
                               QStringLiteral("Secret Store Error"));
        return;
    }
    QDialog::accept();
}

// True only when accept() passed both the refusal check and the save.
bool edit_api_keys(core::AppContext& ctx, QWidget* parent)
{
    ApiKeysDialog dialog(ctx, parent);
    return dialog.exec() == QDialog::Accepted;
}

}
