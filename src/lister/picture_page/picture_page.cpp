/*
 * Builds the Image page's widgets and lets the picture logic reach them through PictureControls.
 * Each slot call is forwarded to that slot's PictureView, and each box call to its line edit. The
 * constructor lays out, from top to bottom, the toolbar, the record panels, the six views beside
 * the view buttons, and the detail labels beside the path and name boxes. A click on a view is
 * re-emitted as slot_clicked with its index. The picture URL box is made only on request, in its
 * own frame.
 */
#include "lister/picture_page/picture_page.h"

#include "lister/picture_page/picture_view.h"
#include "lister/pictures/picture_toolbar.h"
#include "platform/ui/first_show.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace gavelry::lister {

namespace {

// Every slot view is fixed at this size.
constexpr QSize slot_size(200, 150);

// Icons are listed in toolbar order; entry i goes to the i-th button added.
constexpr QStyle::StandardPixmap button_icons[] = {
    QStyle::SP_ComputerIcon, QStyle::SP_ArrowDown,     QStyle::SP_DialogSaveButton,
    QStyle::SP_ArrowUp,      QStyle::SP_DirOpenIcon,   QStyle::SP_TrashIcon,
};

QLineEdit* line(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The current auction's record panels across the top of the page, so the
// user sees whose pictures these are. Element 0 shows the seller row, 1 the
// Bidder row; the layout switch shows one of them, the record panel fills both.
QGroupBox* record_panels(QWidget* parent)
{
    struct Panel {
        const char* caption;
        const char* name;
        int row;
        int column;
        int span;
    };
    // Each panel takes two grid columns per column unit: the caption sits at 2×column, and the
    // panels start in the next column and span 2×span−1 columns. Title (span 3) therefore fills
    // columns 1 to 5, and User ID's panels sit in column 5.
    static constexpr Panel panels[] = {
        {"Title", "SSPanel9", 0, 0, 3},   {"Item Number", "SSPanel10", 1, 0, 1}, {"User ID", "SSPanel11", 1, 2, 1},
        {"Email", "SSPanel12", 1, 4, 1}, {"End", "SSPanel13", 2, 0, 1},         {"Price", "MhRealInput2", 2, 2, 1},
    };
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("image_record_frame"));
    auto* grid = new QGridLayout(frame);
    for (const Panel& p : panels) {
        const QString caption = QLatin1String(p.caption);
        grid->addWidget(new QLabel(caption, frame), p.row, p.column * 2);
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        for (int element : {0, 1}) {
            auto* panel = new QLabel(frame);
            // The two elements are named like SSPanel9_0 and SSPanel9_1.
            panel->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(p.name)).arg(element));
            // eBay's words, never markup.
            panel->setTextFormat(Qt::PlainText);
            panel->setFrameShape(QFrame::StyledPanel);
            panel->setFrameShadow(QFrame::Sunken);
            panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
            panel->setMinimumWidth(p.span > 1 ? 0 : 120);
            panel->setAccessibleName(caption);
            // Only element 0 is shown at first.
            panel->setVisible(element == 0);
            cell->addWidget(panel, 1);
        }
        grid->addLayout(cell, p.row, p.column * 2 + 1, 1, p.span * 2 - 1);
    }
    // Columns 1 and 5 hold the single panel cells, and column 5 gets twice their share of spare
    // width. Column 3 lies only under Title's span.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 2);
    return frame;
}

}

PicturePage::PicturePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("image_page"));
    auto* layout = new QVBoxLayout(this);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ctToolBar8"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Object names count from ctToolBar8_1 while buttons_ counts from 0; toolbar_button's index −
    // 1 bridges the two.
    for (int i = 0; i < 6; ++i) {
        QAction* a = tools->addAction(PictureToolbar::captions[i]);
        a->setObjectName(QStringLiteral("ctToolBar8_%1").arg(i + 1));
        a->setToolTip(PictureToolbar::tips[i]);
        buttons_[std::size_t(i)] = a;
    }
    // The icons are read from the widget's style when the toolbar is first shown, not during
    // construction.
    ui::when_first_shown(*tools, [this] {
        for (int i = 0; i < 6; ++i)
            buttons_[std::size_t(i)]->setIcon(style()->standardIcon(button_icons[i]));
    });
    layout->addWidget(tools);
    layout->addWidget(record_panels(this));

    auto* middle = new QHBoxLayout;
    auto* grid = new QGridLayout;
    // Slots fill rows of three: slot 4 goes to row 1, column 1.
    for (int slot = 0; slot < slot_count; ++slot) {
        auto* view = new PictureView(this);
        view->setObjectName(QStringLiteral("PicBuf1_%1").arg(slot));
        view->setFixedSize(slot_size);
        view->setAccessibleName(QStringLiteral("Picture %1").arg(slot + 1));
        // The slot index is captured by value, so each view reports its own slot.
        connect(view, &PictureView::clicked, this, [this, slot] { emit slot_clicked(slot); });
        grid->addWidget(view, slot / 3, slot % 3);
        views_[std::size_t(slot)] = view;
    }
    // Slot 0 starts selected, the state show_selected_slot(0) would leave.
    views_[0]->set_selected(true);
    middle->addLayout(grid);
    auto* view_buttons = new QVBoxLayout;
    const char* captions[] = {"Best Fit", "Fit to Width", "Actual Size"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QLatin1String(captions[i]), this);
        b->setObjectName(QStringLiteral("image_btn%1").arg(i + 1));
        view_buttons->addWidget(b);
    }
    view_buttons->addStretch(1);
    middle->addLayout(view_buttons);
    middle->addStretch(1);
    layout->addLayout(middle);

    auto* details = new QGroupBox(QStringLiteral("Image Details (pixels)/filesize/depth"), this);
    auto* details_row = new QHBoxLayout(details);
    // These are the texts shown before any picture details are set. The second label holds "x" and
    // gets the narrower minimum width.
    const char* design[] = {"0", "x", "0", "0", "0"};
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QLatin1String(design[i]), details);
        // The labels are named Label1_89 to Label1_93, the same element numbers set_label accepts.
        label->setObjectName(QStringLiteral("Label1_%1").arg(89 + i));
        // Names and numbers only, never markup.
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(i == 1 ? 12 : 60);
        details_row->addWidget(label);
        labels_[std::size_t(i)] = label;
    }
    details_row->addStretch(1);

    auto* location = new QGroupBox(QStringLiteral("Image Location (Local Hard Drive Only)"), this);
    auto* form = new QFormLayout(location);
    auto* paths = new QHBoxLayout;
    image_loc_0_ = line("image_loc_txt_0", location);
    image_loc_1_ = line("image_loc_txt_1", location);
    // The second path and name boxes are created but start hidden.
    image_loc_1_->hide();
    paths->addWidget(image_loc_0_);
    paths->addWidget(image_loc_1_);
    form->addRow(QStringLiteral("Path"), paths);
    auto* names = new QHBoxLayout;
    pic_name_0_ = line("pic_name_txt_0", location);
    pic_name_1_ = line("pic_name_txt_1", location);
    pic_name_1_->hide();
    names->addWidget(pic_name_0_);
    names->addWidget(pic_name_1_);
    form->addRow(QStringLiteral("File Name"), names);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(details);
    bottom->addWidget(location, 1);
    layout->addLayout(bottom);
    layout->addStretch(1);
}

QWidget* PicturePage::make_picture_url_frame()
{
    // The frame is made without a parent, so the caller places it. Because picture_url_ is a
    // QPointer, box(image_loc_2) gives null before this call and again once the frame is
    // destroyed.
    auto* frame = new QGroupBox(QStringLiteral("Picture URL"));
    frame->setObjectName(QStringLiteral("picture_url_frame"));
    auto* row = new QHBoxLayout(frame);
    picture_url_ = line("image_loc_txt_2", frame);
    picture_url_->setToolTip(QStringLiteral("Picture URL"));
    row->addWidget(picture_url_);
    return frame;
}

void PicturePage::load_slot(int slot, const QString& path)
{
    // PicBuf1 uses at(), so a slot outside 0 to 5 throws std::out_of_range.
    PicBuf1(slot).load(path);
}

void PicturePage::show_slot(int slot, const QString& path, const PictureFile& picture)
{
    PicBuf1(slot).show_picture(path, picture);
}

const PictureFile& PicturePage::slot_picture(int slot) const
{
    return PicBuf1(slot).picture();
}

QString PicturePage::slot_path(int slot) const
{
    return PicBuf1(slot).path();
}

void PicturePage::set_slot_mode(int slot, ViewMode mode)
{
    PicBuf1(slot).set_scaling_mode(int(mode));
}

void PicturePage::set_slot_visible(int slot, bool visible)
{
    PicBuf1(slot).setVisible(visible);
}

void PicturePage::show_selected_slot(int slot)
{
    // Exactly one view ends up selected, or none when slot is outside 0 to slot_count − 1.
    for (int k = 0; k < slot_count; ++k)
        PicBuf1(k).set_selected(k == slot);
}

QLineEdit* PicturePage::box(Box b) const
{
    switch (b) {
    case Box::image_loc_0: return image_loc_0_;
    case Box::image_loc_1: return image_loc_1_;
    case Box::image_loc_2: return picture_url_;
    case Box::pic_name_0: return pic_name_0_;
    case Box::pic_name_1: return pic_name_1_;
    }
    // Reached only for a Box value outside the listed cases. text and set_text treat the null
    // returned here as an empty box.
    return nullptr;
}

QString PicturePage::text(Box b) const
{
    QLineEdit* e = box(b);
    return e ? e->text() : QString();
}

void PicturePage::set_text(Box b, const QString& text)
{
    if (QLineEdit* e = box(b))
        e->setText(text);
}

void PicturePage::set_label(int element, const QString& text)
{
    // Element numbers outside 89 to 93 are ignored.
    if (element >= 89 && element <= 93)
        labels_[std::size_t(element - 89)]->setText(text);
}

}
