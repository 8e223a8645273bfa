#pragma once

#include "lister/pictures/picture_file.h"

#include <QFrame>

namespace gavelry::lister {

// One picture slot (PicBuf1_k): shows a picture file fitted by its view mode
// (4 best fit, 2 fit to width, 5 actual size, 1 the buyer's stretch). A path
// that names no picture leaves it blank. A click selects the slot.
class PictureView : public QFrame {
    Q_OBJECT
    // The layout switch sets the mode by this name.
    Q_PROPERTY(int scaling_mode READ scaling_mode WRITE set_scaling_mode)
    // The listing reads the shown file by this name.
    Q_PROPERTY(QString path READ path)
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Reads the file off the window's thread, the window painting meanwhile.
    void load(const QString& path);
    // Shows a file already read.
    void show_picture(const QString& path, PictureFile picture);
    const PictureFile& picture() const { return picture_; }
    const QString& path() const { return path_; }
    int scaling_mode() const { return mode_; }
    void set_scaling_mode(int mode);
    bool selected() const { return selected_; }
    void set_selected(bool selected);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PictureFile picture_;
    QString path_;
    int mode_ = 4;
    bool selected_ = false;
};

}
