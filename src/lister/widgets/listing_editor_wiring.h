#pragma once

#include "lister/editor/listing_check.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace gavelry::db {
class DataControl;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::lister {

class ListerPage;
class ListingEditor;

// The listing editor's commands on the main window: a new listing row
// ("Add Auction"), the mandatory checks, the preview page and the category
// button. The fields are bound to the current seller row by the record
// panel; the item location to the account's setup row here.
class ListingEditorWiring : public QObject {
    Q_OBJECT
public:
    ListingEditorWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row, ListerPage& page);

    ListingEditor& editor() const { return *editor_; }

    // The list bar's "Add Auction".
    void add_new_auction();
    // Leaves its verdict in AppContext::listing_check_failed; a failure is
    // shown and its control takes the focus.
    void check_essential_listing_data();
    // escaped_title and escaped_location from the title and location boxes.
    void remove_special_characters();
    const QString& escaped_title() const { return escaped_title_; }
    const QString& escaped_location() const { return escaped_location_; }
    // Writes sellitem.htm; false (and shown) when it could not be written.
    bool create_sell_page();
    // Element 0 "Load Category Numbers", 1 "Preview Auction"; others do nothing.
    void ctbutton_Click(int index);

    // The account's item location into location_txt_1 (after an account
    // change); a box holding a location not yet stored keeps it.
    void show_location();
    // location_txt_1 into the account's row; false when the book refused it
    // (said in a box, or without `say_refusal` in the status bar), which
    // keeps the box modified for the next command.
    bool store_location(bool say_refusal = true);
    // Run when the location box is left modified, instead of storing it into
    // the account's row (the Lister decides whose location it is).
    std::function<void()> location_left;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The number boxes bound to the row are read in the user's locale; a
    // text that is no number is refused, not dropped.
    void read_numbers_in_locale();
    ListingTexts listing_texts() const;
    QString text_of(const QString& control) const;
    void focus_control(const QString& control);
    void left_location();
    void preview_auction();
    void load_category_numbers();

    mainwindow::frmmainfrm& window_;
    db::DataControl& setup_row_;
    ListerPage& page_;
    ListingEditor* editor_;
    // The watched location box: compared by address, as events reach the
    // filter while the page is torn down.
    QLineEdit* location_ = nullptr;
    QString escaped_title_;
    QString escaped_location_;
};

}
