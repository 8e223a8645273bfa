#pragma once

#include "lister/pictures/picture_controls.h"

#include <QString>
#include <QVariant>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
}

namespace gavelry::lister {

// The rows the pictures read and write: the current seller and Bidder rows
// of the views and the current account's setup row.
struct PictureRows {
    db::DataControl& seller;
    db::DataControl& Bidder;
    db::DataControl& setup_row;
};

// The seller field that holds slot k's path: pic_location, pic_location1 .. 5.
QString slot_field(int slot);
// The last component of a path, as typed ("C:\a\b.jpg" gives "b.jpg").
QString file_name_of(const QString& path);
// The web location followed directly by the file name, percent-encoded
// outside A-Z a-z 0-9 . _ - ~ ; a Null location gives the file name alone.
QString picture_url(const QVariant& web_location, const QString& file_name);

// The six picture slots of a listing: which one is selected, loading the
// current row's pictures, the slot click and the three view buttons.
class PictureSlots {
public:
    PictureSlots(core::AppContext& ctx, PictureControls& controls, PictureRows rows);

    // The file default.jpg beside the book, shown by a slot without a picture.
    QString placeholder_path() const;

    // Loads the current row's pictures (seller: six slots; buyer: slot 0).
    void refresh_picture();
    void PicBuf1_Click(int slot);
    void image_btn1_Click() { set_view_mode(ViewMode::best_fit); }
    void image_btn2_Click() { set_view_mode(ViewMode::fit_to_width); }
    void image_btn3_Click() { set_view_mode(ViewMode::actual_size); }

    int selected_picture_slot() const { return selected_picture_slot_; }
    void set_selected_picture_slot(int slot);

    // The picture URL box shows url and the seller row takes it when next saved.
    void set_picture_url(const QString& url);
    // The account's web folder for pictures (setup.ebay_image_loc); Null without a row.
    QVariant ebay_image_loc() const;

    // A field of the current row, Null when there is no row.
    static QVariant current_field(db::DataControl& dc, const QString& field);

    // The detail labels describe the picture the slot shows.
    void show_details(int slot);

private:
    void set_view_mode(ViewMode mode);
    // One box naming the files whose read was given up, so a page that
    // shows none of them says why.
    void tell_given_up();

    core::AppContext& ctx_;
    PictureControls& controls_;
    PictureRows rows_;
    int selected_picture_slot_ = 0;
};

}
