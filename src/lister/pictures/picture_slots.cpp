/*
 * Ties the six picture slot views to the seller, Bidder and setup rows. refresh_picture loads the
 * slots from the current rows: in the seller layout all six come from the pic_location fields, and
 * in the buyer layout slot 0 comes from the Bidder path box. It then reports any read that was
 * given up. A slot click records the selection and, in the seller layout, fills the detail labels,
 * the path boxes and, for slot 0, the picture URL. The selected slot is kept here for the
 * toolbar's Browse and Delete Image.
 */
#include "lister/pictures/picture_slots.h"

#include "core/app_context.h"
#include "lister/pictures/picture_file.h"
#include "platform/db/data_control.h"

#include <QUrl>

namespace gavelry::lister {

QString slot_field(int slot)
{
    // Slot 0 gives pic_location and slot 3 gives pic_location3.
    return slot == 0 ? QStringLiteral("pic_location") : QStringLiteral("pic_location%1").arg(slot);
}

QString file_name_of(const QString& path)
{
    // Paths from older books may use either separator.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // With no separator, cut is -1 and the whole path is returned. "C:\a/b.jpg" gives "b.jpg".
    return path.mid(cut + 1);
}

QString picture_url(const QVariant& web_location, const QString& file_name)
{
    const QString folder = web_location.isNull() ? QString() : web_location.toString();
    // No separator is added between folder and name, so the folder value must end with its own. A
    // name "my pic.jpg" becomes "my%20pic.jpg".
    return folder + QString::fromLatin1(QUrl::toPercentEncoding(file_name));
}

PictureSlots::PictureSlots(core::AppContext& ctx, PictureControls& controls, PictureRows rows)
    : ctx_(ctx), controls_(controls), rows_(rows)
{
}

QString PictureSlots::placeholder_path() const
{
    return ctx_.folder_file(QStringLiteral("/default.jpg"));
}

QVariant PictureSlots::current_field(db::DataControl& dc, const QString& field)
{
    // Checking for the field first means a row without that column gives Null instead of a value
    // lookup on a missing field.
    if (!dc.has_current() || dc.fields().index_of(field) < 0)
        return {};
    return dc.value(field);
}

QVariant PictureSlots::ebay_image_loc() const
{
    return current_field(rows_.setup_row, QStringLiteral("ebay_image_loc"));
}

void PictureSlots::refresh_picture()
{
    // Slot 0 is emptied before anything is loaded into it.
    controls_.load_slot(0, QString());
    if (!ctx_.selection.seller_layout()) {
        const QString path = controls_.text(PictureControls::Box::image_loc_1);
        controls_.load_slot(0, path);
        if (path.isEmpty()) {
            controls_.set_slot_visible(0, false);
            // Labels 89, 91, 92 and 93 hold width, height, file size and depth; here each says NA.
            for (int label : {89, 91, 92, 93})
                controls_.set_label(label, QStringLiteral("NA"));
        } else {
            controls_.set_slot_visible(0, true);
            show_details(0);
        }
    } else {
        for (int slot = 0; slot < slot_count; ++slot) {
            const QVariant path = current_field(rows_.seller, slot_field(slot));
            // Only a Null field brings the placeholder. A field holding a blank, which
            // delete_image writes, is loaded as it stands.
            controls_.load_slot(slot, path.isNull() ? placeholder_path() : path.toString());
        }
        controls_.set_text(PictureControls::Box::image_loc_0, QString());
    }
    // Runs after every slot has been loaded, so several given-up reads produce one message.
    tell_given_up();
    if (ctx_.views)
        ctx_.views->save_data_changed();
}

void PictureSlots::tell_given_up()
{
    QStringList paths;
    for (int slot = 0; slot < slot_count; ++slot)
        if (const PictureFile& p = controls_.slot_picture(slot); p.given_up)
            paths << controls_.slot_path(slot);
    if (paths.isEmpty())
        return;
    ctx_.prompter.critical(QStringLiteral("The picture could not be shown: reading it did not end in time.\n%1\n"
                                          "Its slot stays empty; choose another file with Browse.")
                               .arg(paths.join(QLatin1Char('\n'))),
                           QStringLiteral("Image"));
}

void PictureSlots::show_details(int slot)
{
    const PictureFile& p = controls_.slot_picture(slot);
    // A blank slot shows zeros here, because its PictureFile keeps its default values.
    controls_.set_label(89, QString::number(p.width));
    controls_.set_label(91, QString::number(p.height));
    controls_.set_label(92, QString::number(p.file_size));
    controls_.set_label(93, QString::number(p.depth));
}

void PictureSlots::set_selected_picture_slot(int slot)
{
    selected_picture_slot_ = slot;
    controls_.show_selected_slot(slot);
}

void PictureSlots::PicBuf1_Click(int slot)
{
    // An index outside 0 to 5 changes nothing, not even the selection.
    if (slot < 0 || slot >= slot_count)
        return;
    set_selected_picture_slot(slot);
    // The buyer layout shows the Bidder row's picture; the seller row's
    // details would describe a listing that is not on the screen.
    if (!ctx_.selection.seller_layout())
        return;
    const QVariant field = current_field(rows_.seller, slot_field(slot));
    // A slot with no stored path stays selected, but the labels and boxes keep what the previous
    // click put there.
    if (field.isNull())
        return;
    show_details(slot);
    const QString path = field.toString();
    controls_.set_text(PictureControls::Box::image_loc_0, path);
    controls_.set_text(PictureControls::Box::pic_name_0, file_name_of(path));
    if (slot == 0)
        set_picture_url(picture_url(ebay_image_loc(), file_name_of(path)));
}

void PictureSlots::set_picture_url(const QString& url)
{
    controls_.set_text(PictureControls::Box::image_loc_2, url);
    if (rows_.seller.has_current())
        rows_.seller.set_value(QStringLiteral("picurl"), url.isEmpty() ? QVariant() : QVariant(url));
}

void PictureSlots::set_view_mode(ViewMode mode)
{
    // All six slots are set, hidden ones included, so a slot shown later already has the mode.
    for (int slot = 0; slot < slot_count; ++slot)
        controls_.set_slot_mode(slot, mode);
}

}
