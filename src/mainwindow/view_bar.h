#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace gavelry::mainwindow {

// The row above SSTab1 with the four view lists (Auction_type_lst,
// Userid_lst, Auction_status_lst, site_lst), and the free-filter bar
// (field_lst, compare_lst, Filter_value_txt, Apply_flt_chk). Only controls:
// the window connects them to the views.
class ViewBar : public QWidget {
    Q_OBJECT
public:
    explicit ViewBar(QWidget* parent = nullptr);

    QComboBox* Auction_type_lst = nullptr;
    QComboBox* Userid_lst = nullptr;
    QComboBox* Auction_status_lst = nullptr;
    QComboBox* site_lst = nullptr;
    QComboBox* field_lst = nullptr;
    QComboBox* compare_lst = nullptr;
    QLineEdit* Filter_value_txt = nullptr;
    QCheckBox* Apply_flt_chk = nullptr;
    // Prints the list as the view shows it.
    QToolButton* print_filter_btn = nullptr;

    // Room at the right end of the filter row (the time-left box goes there).
    QHBoxLayout& extra() { return *extra_; }

signals:
    // A key typed into Filter_value_txt, as a character code (13 for Enter).
    void filter_key_pressed(int character_code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* extra_ = nullptr;
};

// Shows `text` in a list: the entry with that text when there is one, else
// (an editable list) the text itself, else nothing selected with the text as
// the prompt.
void show_list_text(QComboBox& box, const QString& text);
// Fills the list with these entries unless it holds them already.
void set_list_entries(QComboBox& box, const QStringList& entries);
// What a list shows: its current text, or the prompt while nothing is selected.
QString shown_list_text(const QComboBox& box);

}
