/*
 * Builds the lister preferences page as a tab widget and serves its controls through the
 * PreferenceControls interface, where each check box, radio button, list or text box is addressed
 * by an enum plus an element number. The add_ helpers create the controls, and the maps below
 * record them so that the overrides can find them again. connect_rules hooks each control's change
 * notification to ListerFieldRules.
 */
#pragma once

#include "lister/preferences/preference_controls.h"

#include <QWidget>
#include <array>
#include <map>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTimeEdit;

namespace gavelry::lister {

class ListerFieldRules;

// The "Lister (F7)" page: the listing preferences on the three tabs of
// SSTab2, with every control under its own name (payby_chk_0 ...). Widgets
// only; the rules are ListerFieldRules and ListerPreferences.
class ListerPage : public QWidget, public PreferenceControls {
    Q_OBJECT
public:
    explicit ListerPage(QWidget* parent = nullptr);

    // Each control's change notification runs its rule, whoever made the change.
    void connect_rules(ListerFieldRules& rules);

    // Dereferences tabs_, which starts as null, so this holds only once the constructor has
    // created the tab widget.
    QTabWidget& SSTab2() const { return *tabs_; }

    // PreferenceControls
    bool ticked(Check array, int element) const override;
    void set_ticked(Check array, int element, bool ticked) override;
    bool check_enabled(Check array, int element) const override;
    void set_check_enabled(Check array, int element, bool enabled) override;
    bool chosen(Option array, int element) const override;
    void choose(Option array, int element) override;
    void turn_off(Option array, int element) override;
    QString list_text(List list) const override;
    void show_list_text(List list, const QString& text) override;
    void select_list_entry(List list, int index) override;
    QString text(Box box) const override;
    void set_text(Box box, const QString& text) override;
    void set_counter_image_shown(int index, bool shown) override;
    void set_instant_purchase_enabled(bool enabled) override;
    void set_schedule_enabled(bool enabled) override;
    void set_schedule_start(const QDateTime& local) override;

private:
    QWidget* display_tab();
    QWidget* schedule_tab();
    QWidget* shipping_tab();

    // Each helper creates a control with the given object name, and caption where there is one,
    // under the given parent, and records it under its enum key so later lookups find the same
    // widget.
    QCheckBox* add_check(Check array, int element, const char* name, const QString& caption, QWidget* parent);
    QRadioButton* add_option(Option array, int element, const char* name, const QString& caption, QWidget* parent);
    QComboBox* add_list(List list, const char* name, QWidget* parent);
    QLineEdit* add_box(Box box, const char* name, QWidget* parent);
    // Looks up the array first and then the element, because each is a nested std::map. Element
    // numbers can therefore be sparse, such as payby 0 and 11.
    QCheckBox* check(Check array, int element) const;
    QRadioButton* option(Option array, int element) const;

    QTabWidget* tabs_ = nullptr;
    std::map<Check, std::map<int, QCheckBox*>> checks_;
    std::map<Option, std::map<int, QRadioButton*>> options_;
    std::map<Option, QButtonGroup*> groups_;
    std::map<List, QComboBox*> lists_;
    std::map<Box, QLineEdit*> boxes_;
    // Three slots, so set_counter_image_shown takes an index from 0 to 2. The braces start every
    // slot as null.
    std::array<QLabel*, 3> counter_images_{};
    QGroupBox* instant_purchase_ = nullptr;
    QTimeEdit* schedule_time_ = nullptr;
    QDateEdit* schedule_date_ = nullptr;
};

}
