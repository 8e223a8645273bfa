#pragma once

#include "lister/pictures/picture_controls.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace gavelry::lister {

class PictureView;

// The "Image (F5)" page: the toolbar ctToolBar8, the six slot views
// PicBuf1_0 .. _5 in two rows of three, the view buttons, the detail labels
// Label1_89 .. _93 and the path and name boxes, under the current auction's
// record panels SSPanel9 .. SSPanel13 and MhRealInput2. Widgets only.
class PicturePage : public QWidget, public PictureControls {
    Q_OBJECT
public:
    explicit PicturePage(QWidget* parent = nullptr);

    PictureView& PicBuf1(int slot) const { return *views_.at(std::size_t(slot)); }
    QAction& toolbar_button(int index) const { return *buttons_.at(std::size_t(index - 1)); }
    // The listing editor's picture URL box (image_loc_txt_2), in its own small
    // frame for the Lister page.
    QWidget* make_picture_url_frame();

    // PictureControls
    void load_slot(int slot, const QString& path) override;
    void show_slot(int slot, const QString& path, const PictureFile& picture) override;
    const PictureFile& slot_picture(int slot) const override;
    QString slot_path(int slot) const override;
    void set_slot_mode(int slot, ViewMode mode) override;
    void set_slot_visible(int slot, bool visible) override;
    void show_selected_slot(int slot) override;
    QString text(Box box) const override;
    void set_text(Box box, const QString& text) override;
    void set_label(int element, const QString& text) override;

    QLineEdit* box(Box box) const;

signals:
    void slot_clicked(int slot);

private:
    std::array<PictureView*, 6> views_{};
    std::array<QAction*, 6> buttons_{};
    std::array<QLabel*, 5> labels_{};
    QLineEdit* image_loc_0_ = nullptr;
    QLineEdit* image_loc_1_ = nullptr;
    QLineEdit* pic_name_0_ = nullptr;
    QLineEdit* pic_name_1_ = nullptr;
    QPointer<QLineEdit> picture_url_;
};

}
