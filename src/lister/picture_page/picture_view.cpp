/*
 * Draws one picture file inside a sunken panel and reports left clicks. load reads the file
 * through read_picture, which lets the window repaint while it waits, and passes the result to
 * show_picture. show_picture stores the path and picture and repaints. paintEvent then sizes the
 * image by the stored mode and draws the selection frame when it is set. The mode and selection
 * setters only store their value and repaint, so they may be called in any order.
 */
#include "lister/picture_page/picture_view.h"

#include "lister/pictures/picture_reading.h"
#include "platform/ui/painting_wait.h"

#include <QMouseEvent>
#include <QPainter>

namespace gavelry::lister {

PictureView::PictureView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setCursor(Qt::PointingHandCursor);
    setBackgroundRole(QPalette::Base);
    // The Base role with auto-fill paints the background that a blank slot shows.
    setAutoFillBackground(true);
}

void PictureView::load(const QString& path)
{
    show_picture(path, read_picture(path, ui::wait_painting));
}

void PictureView::show_picture(const QString& path, PictureFile picture)
{
    path_ = path;
    picture_ = std::move(picture);
    // A blank slot gets no tooltip, so hovering over it names no path that drew nothing.
    setToolTip(picture_.loaded() ? path : QString());
    update();
}

void PictureView::set_scaling_mode(int mode)
{
    mode_ = mode;
    update();
}

void PictureView::set_selected(bool selected)
{
    selected_ = selected;
    update();
}

void PictureView::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    if (selected_) {
        // Drawn around the picture, so it shows whatever the picture covers.
        p.setPen(QPen(palette().color(QPalette::Highlight), 3));
        // The inset keeps the whole width of the 3-pixel pen inside the widget's rectangle.
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (!picture_.loaded())
        return;
    // The 3-pixel inset leaves room for the selection frame. The clip keeps an actual-size picture
    // that is larger than the area from painting over that frame.
    const QRect area = contentsRect().adjusted(3, 3, -3, -3);
    p.setClipRect(area);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Measured in the file's own pixels; a photo decoded smaller is drawn scaled up.
    const QSize size(int(picture_.width), int(picture_.height));
    QSize shown = size;
    // Mode 5 keeps the file's size. Mode 2 takes the area's width and scales the height in
    // proportion. Mode 1 fills the area whatever the proportion. Mode 4 and any other value keep
    // the proportion within the area. For an area of 300 by 200 and a file of 1200 by 400, best
    // fit gives 300 by 100, placed 50 pixels down; fit to width also gives 300 by 100, at the top;
    // actual size gives 1200 by 400 from the top left.
    switch (mode_) {
    case 5: break;
    // max(1, ...) keeps a zero width from dividing by zero.
    case 2: shown = QSize(area.width(), qRound(double(size.height()) * area.width() / std::max(1, size.width()))); break;
    case 1: shown = area.size(); break;
    default: shown = size.scaled(area.size(), Qt::KeepAspectRatio); break;
    }
    // Actual size and fit to width start at the top; the others are centred.
    const int x = area.x() + std::max(0, (area.width() - shown.width()) / 2);
    const int y = mode_ == 5 || mode_ == 2 ? area.y() : area.y() + (area.height() - shown.height()) / 2;
    p.drawImage(QRect(QPoint(x, y), shown), picture_.image);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release inside the view counts, so pressing on the slot and dragging off it does not
    // select it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

}
