/*
 * Carries out the six picture toolbar commands, dispatched by 1-based button index: picking a scan
 * device, scanning, copying the current picture to a new name, opening the upload window, taking a
 * chosen file into the selected slot, and blanking that slot. Device searches and scans go through
 * background_. By default that runs the work on a thread while a nested event loop keeps the
 * window painting, with scanning_ set meanwhile so a second click is ignored. Files are written
 * through QSaveFile, so a failed write leaves the target as it was. Row writes go through the
 * seller or Bidder DataControl, and the dispatcher reports their DbError.
 */
#include "lister/pictures/picture_toolbar.h"
#include "lister/pictures/picture_file.h"

#include "core/app_context.h"
#include "core/file_chooser.h"
#include "lister/pictures/scanner.h"
#include "platform/cause/cause_words.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "platform/db/private_files.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <thread>

namespace gavelry::lister {

namespace {

// Titles of the message boxes each command shows.
const QString save_title = QStringLiteral("Image Save");
const QString source_title = QStringLiteral("Select Source");
const QString acquire_title = QStringLiteral("Acquire Image");
const QString no_device = QStringLiteral("No scanner or camera was found.");

// A whole-file copy that replaces the target only once it is complete.
QString copy_file(const QString& from, const QString& to)
{
    // An empty source means no picture has been chosen or scanned into the path box.
    if (from.isEmpty())
        return QStringLiteral("There is no current picture to save.");
    // A path an older book holds may name a pipe or a file of /proc.
    if (const QString why = PictureFile::refusal(from); !why.isEmpty())
        return cause::sentence(QStringLiteral("the picture was not copied: ") + why);
    // The file opened here is the one that passed the refusal check just before.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return cause::sentence(QStringLiteral("the picture could not be read"));
    QSaveFile target(to);
    // errno is cleared so that of_file_error sees only what this open left behind.
    errno = 0;
    if (!target.open(QIODevice::WriteOnly))
        return cause::sentence(cause::of_file_error(target.error(), errno, to));
    while (!source.atEnd()) {
        // Copies in chunks of 1 MiB, so a large file is never held whole in memory.
        const QByteArray chunk = source.read(1 << 20);
        // An empty chunk with no error is only the end being reached, and the loop condition ends
        // it.
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return cause::sentence(QStringLiteral("the picture could not be read"));
        errno = 0;
        // A short write counts as a failure. Returning here leaves the QSaveFile uncommitted, so
        // the target is left as it was.
        if (target.write(chunk) != chunk.size())
            return cause::sentence(cause::of_file_error(target.error(), errno, to));
    }
    // Only this commit replaces the target; a non-empty answer is the reason it did not.
    if (const QString why = db::commit_whole_file(target); !why.isEmpty())
        return cause::sentence(why);
    return {};
}

QString write_jpeg(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return cause::sentence(cause::of_file_error(file.error(), errno, path));
    QImageWriter writer(&file, "jpg");
    // If the file shows no error, the fault lies in encoding the image, and the message says so.
    if (!writer.write(image))
        return cause::sentence(file.error() == QFileDevice::NoError ? QStringLiteral("the picture could not be made a JPEG file")
                                                                    : cause::of_file_error(file.error(), errno, path));
    if (const QString why = db::commit_whole_file(file); !why.isEmpty())
        return cause::sentence(why);
    return {};
}

}

// Indexed by the button index minus one: index 3 gives "Save Image As". The order matches the
// switch in ctToolBar8_Click.
const QStringList PictureToolbar::captions = {QStringLiteral("Select Source"), QStringLiteral("Acquire Image"),
                                              QStringLiteral("Save Image As"), QStringLiteral("Upload Image"),
                                              QStringLiteral("Browse"),        QStringLiteral("Delete Image")};
// In the same order as captions.
const QStringList PictureToolbar::tips = {QStringLiteral("Select the Image Capture Device"),
                                          QStringLiteral("Get an image from a Twain device"),
                                          QStringLiteral("Save an jpeg image file"),
                                          QStringLiteral("Post an image to a webserver"),
                                          QStringLiteral("Find an image"),
                                          QStringLiteral("Delete Current Selected Image")};

void run_off_ui_thread(const std::function<void()>& work)
{
    QEventLoop loop;
    // Atomic, because the worker sets it while this thread reads it.
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // Any exception is carried back and rethrown on the calling thread after the join.
            failure = std::current_exception();
        }
        done = true;
        // A queued call, so the quit runs on the loop's own thread; if it is posted before exec
        // starts, the loop still takes it once it runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Skips the loop when the work has already ended.
    if (!done)
        loop.exec();
    // The lambda holds references to the locals, so joining before they go out of scope is
    // required.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// files_ is stored as a pointer. background_ starts as run_off_ui_thread.
PictureToolbar::PictureToolbar(core::AppContext& ctx, PictureControls& controls, PictureSlots& picture_slots, PictureRows rows,
                               core::FileChooser& files, Scanner& scanner)
    : ctx_(ctx), controls_(controls), slots_(picture_slots), rows_(rows), files_(&files), scanner_(scanner),
      background_(run_off_ui_thread)
{
}

void PictureToolbar::ctToolBar8_Click(int index)
{
    // A scan in progress keeps the event loop turning; the toolbar waits for it.
    if (scanning_ || index < 1 || index > captions.size())
        return;
    try {
        switch (index) {
        case 1: select_source(); break;
        case 2: acquire_image(); break;
        case 3: save_image_as(); break;
        case 4: upload_image(); break;
        case 5: browse(); break;
        case 6: delete_image(); break;
        default: break;
        }
    } catch (const db::DbError& e) {
        // A row that cannot be written (locked or read-only book) keeps what it held.
        ctx_.prompter.critical(cause::under(QStringLiteral("The picture could not be stored in the book."), e.message()),
                               captions[index - 1]);
    }
}

// Every scan is written to this one file, replacing the previous scan.
QString PictureToolbar::acquired_path() const
{
    return ctx_.folder_file(QStringLiteral("/acquiredimage.jpg"));
}

std::optional<std::vector<ScanSource>> PictureToolbar::found_sources(const QString& title)
{
    // Looking for devices may probe USB and the network: off this thread too.
    std::vector<ScanSource> found;
    QString failure;
    // The search may take several seconds; the status bar says why the page waits.
    // The earlier text comes back before any message box, which then stands alone.
    {
        const QString before = ctx_.status_bar.status();
        ctx_.status_bar.show_status(QStringLiteral("Looking for scanners\u2026"));
        // The destructor puts the earlier text back even when the work throws. It holds a
        // reference to before, which is declared first and so outlives it.
        struct Restore {
            core::StatusBar& bar;
            const QString& text;
            ~Restore() { bar.show_status(text); }
        } restore{ctx_.status_bar, before};
        in_background([&] {
            try {
                found = scanner_.sources();
            } catch (const ScanError& e) {
                // Only a ScanError is turned into a message here; any other exception goes out
                // through in_background.
                failure = QString::fromStdString(e.what());
            }
        });
    }
    if (!failure.isEmpty()) {
        ctx_.prompter.info(QStringLiteral("The scanners could not be listed.\n") + failure, title);
        // Both empty outcomes are told to the user here, so callers only return.
        return std::nullopt;
    }
    if (found.empty()) {
        ctx_.prompter.info(no_device, title);
        return std::nullopt;
    }
    return found;
}

void PictureToolbar::in_background(const std::function<void()>& work)
{
    // Sets scanning_ for the duration of the work and clears it on the way out, exceptions
    // included.
    struct Flag {
        bool& flag;
        explicit Flag(bool& f) : flag(f) { flag = true; }
        ~Flag() { flag = false; }
    } scanning(scanning_);
    background_(work);
}

void PictureToolbar::select_source()
{
    const auto found = found_sources(source_title);
    // Without a pick_source_ callback, the search still runs but nothing is chosen.
    if (!found || !pick_source_)
        return;
    const auto picked = pick_source_(*found, source_);
    // A name that is not among the devices just found leaves the earlier choice in place.
    if (picked && std::any_of(found->begin(), found->end(), [&](const ScanSource& s) { return s.name == *picked; }))
        source_ = *picked;
}

void PictureToolbar::acquire_image()
{
    QString source = source_;
    if (source.isEmpty()) {
        // Without a choice the first device found scans.
        const auto found = found_sources(acquire_title);
        if (!found)
            return;
        // front() cannot be reached on an empty list, because found_sources returns nullopt in
        // that case.
        source = found->front().name;
    }
    QImage image;
    QString failure;
    in_background([&] {
        try {
            image = scanner_.acquire(source);
        } catch (const ScanError& e) {
            failure = QString::fromStdString(e.what());
        }
    });
    // A null image with no ScanError is reported too, with an empty reason.
    if (!failure.isEmpty() || image.isNull()) {
        ctx_.prompter.info(QStringLiteral("The picture could not be scanned from %1.\n").arg(source) + failure, acquire_title);
        return;
    }
    const QString path = acquired_path();
    if (const QString error = write_jpeg(image, path); !error.isEmpty()) {
        ctx_.prompter.info(QStringLiteral("The scanned picture could not be saved as %1.\n").arg(path) + error, acquire_title);
        return;
    }
    // The name box names the file the scan is: an upload sends it under
    // that name, never over the picture clicked before.
    controls_.set_text(PictureControls::Box::image_loc_0, path);
    controls_.set_text(PictureControls::Box::pic_name_0, file_name_of(path));
}

bool PictureToolbar::shown_as_picture(const QString& file_title)
{
    const QString end = file_title.right(3);
    // Compares the last three characters exactly: "a.jpg" and "b.GIF" pass, while "c.Jpg" and
    // "d.jpeg" do not.
    return end == QLatin1String("jpg") || end == QLatin1String("JPG") || end == QLatin1String("gif") || end == QLatin1String("GIF");
}

void PictureToolbar::write_seller(const std::vector<std::pair<QString, QVariant>>& fields)
{
    // A DbError thrown here skips telling the views, and the caller reports it.
    rows_.seller.update_current(fields);
    if (ctx_.views)
        ctx_.views->current_row_written(core::ViewTable::seller);
}

void PictureToolbar::save_image_as()
{
    const QString current = controls_.text(PictureControls::Box::image_loc_0);
    const auto chosen = files_->save_file(
        {save_title, QStringLiteral("Image Files (*.jpg *.JPG *.jpeg)"), ctx_.last_dialog_file, current});
    // A cancelled dialog and an empty name both leave everything unchanged.
    if (!chosen || chosen->isEmpty())
        return;
    // A copy is written beside the name and renamed over it: a device, a
    // pipe or a folder there would be replaced by a plain file.
    if (const QFileInfo there(*chosen); there.exists() && !there.isFile()) {
        ctx_.prompter.critical(QStringLiteral("The picture could not be saved as %1.\n").arg(*chosen)
                                   + cause::sentence(QStringLiteral("that name belongs to no ordinary file (a folder, a device "
                                                                    "or a pipe), which Gavelry never replaces")),
                               save_title);
        return;
    }
    // The default answer is No, so pressing Enter keeps the existing file.
    if (QFileInfo::exists(*chosen)
        && !ctx_.prompter.ask_yes_no_default_no(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(*chosen),
                                                save_title))
        return;
    if (const QString error = copy_file(current, *chosen); !error.isEmpty()) {
        ctx_.prompter.critical(QStringLiteral("The picture could not be saved as %1.\n").arg(*chosen) + error, save_title);
        return;
    }
    const QString title = file_name_of(*chosen);
    controls_.set_text(PictureControls::Box::image_loc_0, *chosen);
    controls_.set_text(PictureControls::Box::pic_name_0, title);
    ctx_.last_dialog_file = *chosen;
    if (rows_.seller.has_current()) {
        try {
            // The copy already exists on disk when this write fails; the URL and the slot are then
            // left unchanged.
            write_seller({{QStringLiteral("pic_name"), title}});
        } catch (const db::DbError& e) {
            ctx_.prompter.critical(cause::under(QStringLiteral("The picture was saved, but its name could not be stored."),
                                                e.message()),
                                   save_title);
            return;
        }
    }
    // The URL is built from the new name under the account's web folder; for example "my pic.jpg"
    // becomes the folder followed by "my%20pic.jpg".
    slots_.set_picture_url(picture_url(slots_.ebay_image_loc(), title));
    // Only jpg and gif names are loaded into slot 0; any other kind is copied but not shown.
    if (shown_as_picture(title))
        controls_.load_slot(0, *chosen);
}

void PictureToolbar::upload_image()
{
    // Without an upload window set, the button does nothing.
    if (upload_window_)
        upload_window_();
}

std::optional<PictureFile> PictureToolbar::chosen_picture(const QString& path)
{
    PictureFile picture = read_picture(path, picture_wait_);
    // Only a refusal stops the file. A regular file that was read but held no picture passes with
    // a null image.
    if (picture.refused.isEmpty())
        return picture;
    // Said before anything is stored: a path kept on the row would be read
    // again at every visit to its pictures.
    ctx_.prompter.critical(QStringLiteral("%1 was not taken as a picture: %2\nThe auction was left as it was.")
                               .arg(path, cause::ending(picture.refused)),
                           captions[4]);
    return std::nullopt;
}

void PictureToolbar::browse()
{
    const auto chosen = files_->open_file(
        {QStringLiteral("Choose a Picture"), PictureFile::open_filter(), {}, {}});
    if (!chosen || chosen->isEmpty())
        return;
    const bool seller = ctx_.selection.seller_layout();
    // The current row of the layout's table is checked before the file is read, so no row means no
    // read and no message.
    if (!(seller ? rows_.seller : rows_.Bidder).has_current())
        return;
    const auto picture = chosen_picture(*chosen);
    if (!picture)
        return;
    const QString title = file_name_of(*chosen);
    if (!seller) {
        // The buyer's one picture: its own row only, never a listing's address.
        rows_.Bidder.update_current({{QStringLiteral("Pic_location"), *chosen}, {QStringLiteral("Pic_name"), title}});
        if (ctx_.views)
            ctx_.views->current_row_written(core::ViewTable::Bidder);
        controls_.set_text(PictureControls::Box::image_loc_1, *chosen);
        controls_.set_text(PictureControls::Box::pic_name_1, title);
        // Every kind the dialog offers is shown at once, not only jpg and gif.
        controls_.show_slot(0, *chosen, *picture);
        controls_.set_slot_visible(0, true);
        // Its details too, not the "no picture" the labels held.
        slots_.show_details(0);
        return;
    }
    const int slot = slots_.selected_picture_slot();
    // Slot 0 also stores pic_name; the other slots store only their path field.
    if (slot == 0)
        write_seller({{slot_field(0), *chosen}, {QStringLiteral("pic_name"), title}});
    else
        write_seller({{slot_field(slot), *chosen}});
    // Runs only after the row write has succeeded, because a DbError leaves this function before
    // this line.
    controls_.show_slot(slot, *chosen, *picture);
    // The picture put into the slot is the one an upload sends, under its own name.
    controls_.set_text(PictureControls::Box::image_loc_0, *chosen);
    controls_.set_text(PictureControls::Box::pic_name_0, title);
    // Browse and Delete Image then act on slot 0 until another slot is clicked.
    slots_.set_selected_picture_slot(0);
}

void PictureToolbar::delete_image()
{
    if (!ctx_.selection.seller_layout())
        return;
    // The path box is cleared even when there is no seller row to change.
    controls_.set_text(PictureControls::Box::image_loc_0, QString());
    if (!rows_.seller.has_current())
        return;
    const int slot = slots_.selected_picture_slot();
    // One blank, not Null: the slot was cleared on purpose.
    write_seller({{slot_field(slot), QStringLiteral(" ")}});
    // The slot shows the placeholder now, while the stored blank makes refresh_picture load the
    // blank instead of the placeholder.
    controls_.load_slot(slot, slots_.placeholder_path());
}

}
