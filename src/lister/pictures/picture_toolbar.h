#pragma once

#include "lister/pictures/picture_reading.h"
#include "lister/pictures/picture_slots.h"

#include <QImage>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace gavelry::core {
class FileChooser;
}

namespace gavelry::lister {

class Scanner;
struct ScanSource;

// The commands of ctToolBar8: choose and use the scanner, save a copy of the
// current picture, open the upload window, put a picture file into the
// selected slot, and clear the selected slot.
class PictureToolbar {
public:
    // Picks one of the devices found by its name; nullopt when the user cancels.
    using SourcePicker = std::function<std::optional<QString>(const std::vector<ScanSource>& sources, const QString& current)>;
    // Runs work off the user-interface thread and returns once it is done.
    using Background = std::function<void(const std::function<void()>& work)>;

    PictureToolbar(core::AppContext& ctx, PictureControls& controls, PictureSlots& picture_slots, PictureRows rows,
                   core::FileChooser& files, Scanner& scanner);

    // The button with this index, counted from 1.
    void ctToolBar8_Click(int index);

    void select_source();
    void acquire_image();
    void save_image_as();
    void upload_image();
    void browse();
    void delete_image();

    void set_file_chooser(core::FileChooser& files) { files_ = &files; }
    void set_source_picker(SourcePicker picker) { pick_source_ = std::move(picker); }
    void set_background(Background background) { background_ = std::move(background); }
    // How the window waits for a picture file read off its thread.
    void set_picture_wait(PictureWait wait) { picture_wait_ = std::move(wait); }
    // The upload window; until it exists "Upload Image" does nothing.
    void set_upload_window(std::function<void()> show) { upload_window_ = std::move(show); }

    const QString& selected_source() const { return source_; }
    QString acquired_path() const;

    static const QStringList captions;
    static const QStringList tips;

private:
    // The devices, or nullopt after a box said why there are none.
    std::optional<std::vector<ScanSource>> found_sources(const QString& title);
    // Runs work through background_; the toolbar ignores clicks meanwhile.
    void in_background(const std::function<void()>& work);
    void write_seller(const std::vector<std::pair<QString, QVariant>>& fields);
    static bool shown_as_picture(const QString& file_title);
    // The chosen file read, or nullopt after a box refused it by name.
    std::optional<PictureFile> chosen_picture(const QString& path);

    core::AppContext& ctx_;
    PictureControls& controls_;
    PictureSlots& slots_;
    PictureRows rows_;
    core::FileChooser* files_;
    Scanner& scanner_;
    SourcePicker pick_source_;
    Background background_;
    PictureWait picture_wait_ = wait_sleeping;
    std::function<void()> upload_window_;
    QString source_;
    bool scanning_ = false;
};

// Runs work on a thread of its own while this thread keeps handling events.
void run_off_ui_thread(const std::function<void()>& work);

}
