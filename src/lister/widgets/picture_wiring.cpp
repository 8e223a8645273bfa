/*
 * Installs the picture page in the main window and wires it to the rows it shows. The constructor
 * puts the page in the image slot and the URL frame on the Lister page. It then builds
 * PictureSlots and PictureToolbar over the same page and the seller, Bidder and setup rows, and
 * routes the page's buttons and actions to them. bind_boxes keeps three line edits and their row
 * fields in step in both directions. The navigation and the record panel call refresh_picture,
 * which shows the bound boxes again and then refreshes the slots.
 */
#include "lister/widgets/picture_wiring.h"

#include "core/app_context.h"
#include "lister/picture_page/picture_page.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/file_chooser_dialog.h"
#include "platform/ui/painting_wait.h"
#include "views/auction_views.h"
#include "views/record_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QVBoxLayout>

namespace gavelry::lister {

namespace {

// What a title bar takes besides its text: the icon and three buttons.
constexpr int title_bar_room = 160;

// Each call builds a fresh PictureRows from the window's seller and Bidder views plus the given
// setup row, so the slots and the toolbar each get their own value.
PictureRows rows_of(mainwindow::frmmainfrm& window, db::DataControl& setup_row)
{
    return {window.auction_views().seller(), window.auction_views().Bidder(), setup_row};
}

}

// Members are built in declaration order and destroyed in reverse, so toolbar_ goes before the
// slots, scanner and file dialogs it holds references to.
PictureWiring::PictureWiring(mainwindow::frmmainfrm& window, db::DataControl& setup_row)
    : QObject(&window), window_(window), page_(new PicturePage),
      file_dialogs_(std::make_unique<ui::FileChooserDialog>(&window)), scanner_(make_sane_scanner())
{
    core::AppContext& ctx = window.context();
    window.set_page(mainwindow::image_page, page_);
    // With no Lister page, or a layout that is not a QVBoxLayout, no URL frame is added.
    if (QWidget* lister = window.page(mainwindow::lister_page)) {
        if (auto* column = qobject_cast<QVBoxLayout*>(lister->layout())) {
            // Above the page's closing stretch.
            QWidget* frame = page_->make_picture_url_frame();
            frame->setParent(lister);
            // With three widgets and a closing stretch, count is 4 and the frame goes in at index
            // 3, before the stretch; an empty layout gives max(0, -1) = 0.
            column->insertWidget(std::max(0, column->count() - 1), frame);
        }
    }

    slots_ = std::make_unique<PictureSlots>(ctx, *page_, rows_of(window, setup_row));
    toolbar_ = std::make_unique<PictureToolbar>(ctx, *page_, *slots_, rows_of(window, setup_row), *file_dialogs_, *scanner_);
    toolbar_->set_source_picker([this](const std::vector<ScanSource>& sources, const QString& current) {
        return pick_scan_source(sources, current);
    });
    toolbar_->set_picture_wait(ui::wait_painting);
    // busy is declared before waiting, so on exit the page is enabled again before the cursor is
    // restored. The destructor re-enables the page even if the work throws.
    toolbar_->set_background([this](const std::function<void()>& work) {
        // The page waits for the scanner; the rest of the window goes on.
        const ui::BusyCursor busy;
        struct Disabled {
            QWidget& page;
            explicit Disabled(QWidget& p) : page(p) { page.setEnabled(false); }
            ~Disabled() { page.setEnabled(true); }
        } waiting(*page_);
        run_off_ui_thread(work);
    });

    connect(page_, &PicturePage::slot_clicked, this, [this](int slot) { slots_->PicBuf1_Click(slot); });
    // The picture commands write the row's pictures: each passes the command start.
    for (int index = 1; index <= 6; ++index)
        if (auto* action = page_->findChild<QAction*>(QStringLiteral("ctToolBar8_%1").arg(index)))
            ctx.commands.wire(action, &QAction::triggered, core::CommandKind::stores,
                              [this, index] { toolbar_->ctToolBar8_Click(index); });
    // Only buttons 1 to 3 are looked up, so the default case here is button 3.
    for (int button = 1; button <= 3; ++button)
        if (auto* fit = page_->findChild<QAbstractButton*>(QStringLiteral("image_btn%1").arg(button)))
            ctx.commands.wire(fit, &QAbstractButton::clicked, core::CommandKind::shows, [this, button] {
                switch (button) {
                case 1: slots_->image_btn1_Click(); break;
                case 2: slots_->image_btn2_Click(); break;
                default: slots_->image_btn3_Click(); break;
                }
            });
    bind_boxes();

    window.navigation().page_links().refresh_picture = [this] { refresh_picture(); };
    window.record_panel().set_refresh_picture([this] { refresh_picture(); });
    // The page's record panels show the current row from now on.
    window.record_panel().set_window(&window);
}

PictureWiring::~PictureWiring() = default;

// Captions keep the order of sources. The one whose name equals current is preselected, else the
// first. If several share that name, the last one wins.
std::optional<QString> PictureWiring::pick_scan_source(const std::vector<ScanSource>& sources, const QString& current)
{
    QStringList captions;
    int shown = 0;
    for (const ScanSource& s : sources) {
        if (s.name == current)
            shown = int(captions.size());
        captions << s.caption();
    }
    QInputDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("select_source_dialog"));
    dialog.setWindowTitle(QStringLiteral("Select Source"));
    dialog.setLabelText(QStringLiteral("Image capture device:"));
    dialog.setComboBoxItems(captions);
    dialog.setComboBoxEditable(false);
    // With no sources, captions.value(0) gives an empty string rather than failing.
    dialog.setTextValue(captions.value(shown));
    // Wide enough for the title bar to show the whole title with the
    // program's name and its buttons.
    const QString title = QStringLiteral("Select Source \u2014 ") + QGuiApplication::applicationDisplayName();
    // The width is the title's pixel advance plus 160 for the icon and buttons.
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(title) + title_bar_room);
    const ui::PointerForQuestion pointer;
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // indexOf finds the first equal caption, so two sources with the same caption both resolve to
    // the earlier one. A cancel or an unmatched text gives nullopt.
    const qsizetype picked = captions.indexOf(dialog.textValue());
    if (picked < 0)
        return std::nullopt;
    return sources[size_t(picked)].name;
}

// The boxes are shown again before the slots are refreshed.
void PictureWiring::refresh_picture()
{
    show_bound_boxes();
    slots_->refresh_picture();
}

void PictureWiring::bind_boxes()
{
    views::AuctionViews& views = window_.auction_views();
    // What the user types waits in the row until it is saved, as in any bound box.
    struct Binding {
        PictureControls::Box box;
        db::DataControl* dc;
        const char* field;
    };
    for (const Binding& b : {Binding{PictureControls::Box::image_loc_1, &views.Bidder(), "Pic_location"},
                             Binding{PictureControls::Box::pic_name_1, &views.Bidder(), "Pic_name"},
                             Binding{PictureControls::Box::image_loc_2, &views.seller(), "picurl"}}) {
        // A box the page does not have gets no binding.
        if (QLineEdit* edit = page_->box(b.box))
            connect(edit, &QLineEdit::textEdited, this, [dc = b.dc, field = QLatin1String(b.field)](const QString& text) {
                // Typing with no current row is dropped. Empty text is stored as a null value,
                // which show_bound_boxes turns back into empty text.
                if (dc->has_current())
                    dc->set_value(field, text.isEmpty() ? QVariant() : QVariant(text));
            });
    }
    // Refreshing, moving, saving or showing a layout all bring the three boxes back to the rows'
    // values.
    connect(&views, &views::AuctionViews::view_refreshed, this, &PictureWiring::show_bound_boxes);
    connect(&views, &views::AuctionViews::current_row_changed, this, &PictureWiring::show_bound_boxes);
    connect(&views, &views::AuctionViews::row_saved, this, &PictureWiring::show_bound_boxes);
    connect(&views, &views::AuctionViews::layout_shown, this, &PictureWiring::show_bound_boxes);
}

void PictureWiring::show_bound_boxes()
{
    views::AuctionViews& views = window_.auction_views();
    const QVariant location = PictureSlots::current_field(views.Bidder(), QStringLiteral("Pic_location"));
    const QVariant name = PictureSlots::current_field(views.Bidder(), QStringLiteral("Pic_name"));
    const QVariant url = PictureSlots::current_field(views.seller(), QStringLiteral("picurl"));
    // Only a change is set, so a box being typed in keeps its cursor.
    auto show = [this](PictureControls::Box box, const QVariant& value) {
        // A null field shows as empty text, the reverse of the mapping used when typing.
        const QString text = value.isNull() ? QString() : value.toString();
        if (page_->text(box) != text)
            page_->set_text(box, text);
    };
    show(PictureControls::Box::image_loc_1, location);
    show(PictureControls::Box::pic_name_1, name);
    show(PictureControls::Box::image_loc_2, url);
}

PictureWiring& install_pictures(mainwindow::frmmainfrm& window, db::DataControl& setup_row)
{
    // The QObject parent is the window, set in the constructor, so the window deletes it; callers
    // only get a reference.
    return *new PictureWiring(window, setup_row);
}

}
