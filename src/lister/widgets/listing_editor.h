#pragma once

#include <QGroupBox>
#include <QPointer>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace gavelry::lister {

// The listing's own fields on the "Lister (F7)" page: title, starting bid,
// quantity, description, item location, the footer box, the two buttons of
// ctbutton and the listing toolbar's two buttons. Widgets only; the
// duration list stays in the page's "Schedule" frame.
class ListingEditor : public QGroupBox {
    Q_OBJECT
public:
    explicit ListingEditor(QWidget* parent = nullptr);

    // Buttons 1 and 2 of ctToolBar3: the browser page's own actions, so one
    // on/off state serves both places.
    void show_listing_buttons(QAction* validate, QAction* bulk);

    // Tab visits the editor's controls first, then before and what follows
    // it; set when the editor is first shown, once every page's controls exist.
    void tab_before(QWidget* before) { tab_target_ = before; }

    QLineEdit& location_txt_1() const { return *location_; }
    QCheckBox& footerdescription_chk() const { return *footer_; }
    QPushButton& ctbutton(int index) const { return index == 0 ? *load_categories_ : *preview_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* location_ = nullptr;
    QCheckBox* footer_ = nullptr;
    QPushButton* load_categories_ = nullptr;
    QPushButton* preview_ = nullptr;
    QWidget* toolbar_ = nullptr;
    // The controls in the order Tab visits them.
    std::vector<QWidget*> tab_chain_;
    QPointer<QWidget> tab_target_;
    bool tab_order_set_ = false;
};

}
