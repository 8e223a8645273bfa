#pragma once

#include <QString>

namespace gavelry::lister {

struct PictureFile;

inline constexpr int slot_count = 6;

// View modes of the slot views.
enum class ViewMode : int { buyer = 1, fit_to_width = 2, best_fit = 4, actual_size = 5 };

// The controls of the "Image (F5)" page that the picture rules use. The
// boxes bound to a field (image_loc_1, image_loc_2) only show text here; the
// rules take a value into its row themselves.
class PictureControls {
public:
    enum class Box {
        image_loc_0, // image_loc_txt_0: path of the selected picture
        image_loc_1, // image_loc_txt_1: Bidder.Pic_location
        image_loc_2, // image_loc_txt_2: seller.picurl, on the Lister page
        pic_name_0,  // pic_name_txt_0: file name of the selected picture
        pic_name_1,  // pic_name_txt_1: Bidder.Pic_name
    };

    virtual ~PictureControls() = default;

    // Loads the file into slot view k; a path that names no picture leaves it blank.
    virtual void load_slot(int slot, const QString& path) = 0;
    // Shows a file already read in slot view k.
    virtual void show_slot(int slot, const QString& path, const PictureFile& picture) = 0;
    // What slot view k shows: size, file size and depth; zeros when blank.
    virtual const PictureFile& slot_picture(int slot) const = 0;
    // The file slot view k was last given.
    virtual QString slot_path(int slot) const = 0;
    virtual void set_slot_mode(int slot, ViewMode mode) = 0;
    virtual void set_slot_visible(int slot, bool visible) = 0;
    // Marks the slot that "Browse" and "Delete Image" act on.
    virtual void show_selected_slot(int slot) = 0;

    virtual QString text(Box box) const = 0;
    virtual void set_text(Box box, const QString& text) = 0;
    // Label1_89 .. Label1_93.
    virtual void set_label(int element, const QString& text) = 0;
};

}
