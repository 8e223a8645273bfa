#pragma once

#include "core/setup_form.h"

#include <QWidget>
#include <map>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace gavelry::core {
class Accounts;
class SetupPage;
}

namespace gavelry::setup {

// SSTab1 page 8: the sub-tabs SSTab4, the boxes setup_txt_N, the check
// boxes setup_chk_N, the buttons setup_btn_0 to 2, the account toolbar
// ctToolBar5, the backup interval Combo1_1 and feedback_grid. It only
// wires its controls to the rules (connect_rules).
class SetupPageWidget : public QWidget, public core::SetupForm {
    Q_OBJECT
public:
    explicit SetupPageWidget(QWidget* parent = nullptr);

    void connect_rules(core::Accounts& accounts, core::SetupPage& page);

    // core::SetupForm
    QString text(int box) const override;
    void set_text(int box, const QString& text) override;
    bool checked(int element) const override;
    void set_checked(int element, bool checked) override;
    void set_box_enabled(int box, bool enabled) override;
    bool box_enabled(int box) const override;
    void focus_box(int box) override;
    QColor colour(int box) const override;
    void set_colour(int box, const QColor& colour) override;
    std::optional<QColor> choose_colour(const QColor& initial) override;
    int backup_interval() const override;
    void set_backup_interval(int index) override;

    QWidget* box(int index) const;
    QCheckBox* check(int element) const;
    QTabWidget* SSTab4() const { return SSTab4_; }
    QToolBar* ctToolBar5() const { return toolbar_; }
    QTableWidget* feedback_grid() const { return feedback_grid_; }
    // General Properties: opens the "eBay API Keys" dialog.
    QAbstractButton* api_keys_button() const { return api_keys_btn_; }

    // The saved feedback comments (Bulk rows with only a comment).
    void show_feedback_comments(const QStringList& comments);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* add_box(QWidget* parent, int index, bool multi_line = false);
    QCheckBox* add_check(QWidget* parent, int element, const QString& caption);
    void build_user_properties(QWidget* tab);
    void build_letters(QWidget* tab, std::initializer_list<std::pair<int, const char*>> boxes);
    void build_general_properties(QWidget* tab);

    QTabWidget* SSTab4_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QComboBox* Combo1_1_ = nullptr;
    QTableWidget* feedback_grid_ = nullptr;
    QAbstractButton* api_keys_btn_ = nullptr;
    QLabel* password_label_ = nullptr;
    std::map<int, QWidget*> boxes_;
    std::map<int, QCheckBox*> checks_;
    std::map<int, QAbstractButton*> buttons_;
    core::Accounts* accounts_ = nullptr;
    core::SetupPage* page_ = nullptr;
};

}
