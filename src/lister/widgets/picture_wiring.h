#pragma once

#include "core/view_services.h"
#include "lister/pictures/picture_slots.h"
#include "lister/pictures/picture_toolbar.h"
#include "lister/pictures/scanner.h"

#include <QObject>
#include <memory>

namespace gavelry::core {
class FileChooser;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::lister {

class PicturePage;

// Puts the "Image (F5)" page on SSTab1 page 3 and the picture URL box on the
// Lister page (install it after the Lister page), and fills the picture
// refresh of the page refresh and the seller navigator. The window owns it.
class PictureWiring : public QObject {
    Q_OBJECT
public:
    // setup_row: the current account's setup row (setup_datacontrl).
    PictureWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row);
    ~PictureWiring() override;

    PicturePage& page() { return *page_; }
    PictureSlots& picture_slots() { return *slots_; }
    PictureToolbar& toolbar() { return *toolbar_; }
    // Tests script the dialogs; the window's own show QFileDialog.
    void set_file_chooser(core::FileChooser& files) { toolbar_->set_file_chooser(files); }

    // The bound boxes (image_loc_txt_1, image_loc_txt_2) show their rows again.
    void show_bound_boxes();
    void refresh_picture();

private:
    void bind_boxes();
    // "Select Source": the devices by vendor and model; the name of the one chosen.
    std::optional<QString> pick_scan_source(const std::vector<ScanSource>& sources, const QString& current);

    mainwindow::frmmainfrm& window_;
    PicturePage* page_;
    std::unique_ptr<core::FileChooser> file_dialogs_;
    std::unique_ptr<Scanner> scanner_;
    std::unique_ptr<PictureSlots> slots_;
    std::unique_ptr<PictureToolbar> toolbar_;
};

PictureWiring& install_pictures(mainwindow::frmmainfrm& window, db::DataControl& setup_row);

}
