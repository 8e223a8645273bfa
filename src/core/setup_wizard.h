#pragma once

#include <QString>
#include <QStringList>

namespace gavelry::core {

class AppContext;
class Accounts;

// What the wizard's rules do to its own form: boxes 0 to 5 of its
// `setup_txt` (user id, e-mail, name, address, location, sign-off).
class WizardForm {
public:
    virtual ~WizardForm() = default;
    virtual QString text(int box) const = 0;
    virtual void focus_box(int box) = 0;
    // Unloads the wizard after a successful save.
    virtual void close_wizard() = 0;
};

// The first-run wizard "Simple Setup Wizard": six values of the starting
// account, written into its setup row, the Setup page's boxes, the current
// seller row and the account list.
class SetupWizard {
public:
    SetupWizard(AppContext& ctx, Accounts& accounts, WizardForm& form);

    void Form_Activate();
    // Leaving box 0 shows the typed id in the account list; once the wizard
    // has closed it does nothing (its boxes are still left as it hides).
    void setup_txt_LostFocus(int box);
    void savebtn_Click();
    // The wizard closed without a save: the account list and the current
    // account are as they were, so the wizard comes again.
    void closed_without_save();

    bool saved() const { return saved_; }

private:
    QString typed_userid() const;

    AppContext& ctx_;
    Accounts& accounts_;
    WizardForm& form_;
    // The starting account's row and the account list as they were.
    qint64 setup_rowid_ = -1;
    QStringList entries_before_;
    QString userid_before_;
    bool saved_ = false;
    bool closed_ = false;
};

}
