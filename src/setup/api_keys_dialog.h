#pragma once

#include "ebayapi/api_keys_editor.h"

#include <QDialog>
#include <map>

class QCheckBox;
class QLineEdit;

namespace gavelry::core {
class AppContext;
}

namespace gavelry::setup {

// "eBay API Keys": DevID, AppID, CertID and endpoint of the production and
// sandbox key sets, the sign-in pages' host and the "Production SDK" choice. Only wiring; the rules
// are ebayapi::ApiKeysEditor.
class ApiKeysDialog : public QDialog {
    Q_OBJECT
public:
    ApiKeysDialog(core::AppContext& ctx, QWidget* parent = nullptr);

    // A box by object name: production_devid_txt, sandbox_certid_txt, ...
    QLineEdit* box(const QString& name) const;
    QCheckBox* production_sdk() const { return production_sdk_; }

    void accept() override;

private:
    ebayapi::ApiKeysEntry entry() const;
    void show_entry(const ebayapi::ApiKeysEntry& entry);

    core::AppContext& ctx_;
    ebayapi::ApiKeysEditor editor_;
    std::map<QString, QLineEdit*> boxes_;
    QLineEdit* return_page_host_ = nullptr;
    QCheckBox* production_sdk_ = nullptr;
};

// Shows the dialog over parent; true when keys were saved.
bool edit_api_keys(core::AppContext& ctx, QWidget* parent);

}
