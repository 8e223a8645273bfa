#pragma once

#include "core/setup_wizard.h"

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

class QPushButton;

namespace gavelry::setup {

// The form `setupwizard`, caption "Simple Setup Wizard": six boxes
// setup_txt_0 to 5 and savebtn. Only wiring; the rules are core::SetupWizard.
class SetupWizardDialog : public QDialog, public core::WizardForm {
    Q_OBJECT
public:
    SetupWizardDialog(core::AppContext& ctx, core::Accounts& accounts, QWidget* parent = nullptr);
    ~SetupWizardDialog() override;

    // core::WizardForm
    QString text(int box) const override;
    void focus_box(int box) override;
    void close_wizard() override;

    QWidget* box(int index) const { return boxes_[std::size_t(index)]; }
    // What the six boxes hold, so a wizard shown again shows it again.
    QStringList typed() const;
    void show_typed(const QStringList& texts);
    QPushButton* savebtn() const { return savebtn_; }
    core::SetupWizard& rules() { return *rules_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    core::AppContext& ctx_;
    std::array<QWidget*, 6> boxes_{};
    QPushButton* savebtn_ = nullptr;
    std::unique_ptr<core::SetupWizard> rules_;
};

}
