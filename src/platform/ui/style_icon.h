#pragma once

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QProxyStyle>

namespace gavelry::ui {

// The style's standard icon, decoded as PNG by name. QStyle::standardIcon
// hands each picture to QIcon::addFile, which asks every image plugin (gif,
// ico, jpeg with libjpeg) whether it reads PNG, and so loads them all at
// start; icons made here load none. Null when Qt carries no picture under
// the icon's usual name.
QIcon png_icon(QStyle::StandardPixmap which, Qt::LayoutDirection direction);

// The desktop's style with its standard icons made by png_icon, the ones
// Qt makes for its own controls (a toolbar's extension button) too.
class PngIconStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // Each icon is decoded once: every toolbar asks for its extension button's.
    mutable QHash<QPair<int, int>, QIcon> made_;
};

}
