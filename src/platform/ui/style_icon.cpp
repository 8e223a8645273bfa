#include "platform/ui/style_icon.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <utility>

namespace gavelry::ui {

namespace {

// The pictures Qt's common style draws these icons from.
const char* picture_name(QStyle::StandardPixmap which, Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    switch (which) {
    case QStyle::SP_ToolBarHorizontalExtensionButton: return rtl ? "toolbar-ext-h-rtl" : "toolbar-ext-h";
    case QStyle::SP_FileDialogBack:
    case QStyle::SP_ArrowBack: return rtl ? "right" : "left";
    case QStyle::SP_ArrowForward: return rtl ? "left" : "right";
    default: break;
    }
    static constexpr std::pair<QStyle::StandardPixmap, const char*> names[] = {
        {QStyle::SP_ToolBarVerticalExtensionButton, "toolbar-ext-v"},
        {QStyle::SP_TitleBarContextHelpButton, "titlebar-contexthelp"},
        {QStyle::SP_TitleBarMaxButton, "titlebar-max"},
        {QStyle::SP_TitleBarShadeButton, "titlebar-shade"},
        {QStyle::SP_TitleBarUnshadeButton, "titlebar-unshade"},
        {QStyle::SP_DialogCloseButton, "standardbutton-close"},
        {QStyle::SP_BrowserReload, "refresh"},
        {QStyle::SP_BrowserStop, "stop"},
        {QStyle::SP_FileDialogDetailedView, "viewdetailed"},
        {QStyle::SP_FileDialogListView, "viewlist"},
        {QStyle::SP_FileDialogContentsView, "filecontents"},
        {QStyle::SP_FileDialogInfoView, "fileinfo"},
        {QStyle::SP_FileDialogNewFolder, "newdirectory"},
        {QStyle::SP_FileDialogToParent, "up"},
        {QStyle::SP_FileIcon, "file"},
        {QStyle::SP_FileLinkIcon, "filelink"},
        {QStyle::SP_DirOpenIcon, "diropen"},
        {QStyle::SP_DirClosedIcon, "dirclosed"},
        {QStyle::SP_DirLinkIcon, "dirlink"},
        {QStyle::SP_TrashIcon, "trash"},
        {QStyle::SP_ComputerIcon, "computer"},
        {QStyle::SP_DesktopIcon, "desktop"},
        {QStyle::SP_DriveHDIcon, "harddrive"},
        {QStyle::SP_DriveCDIcon, "cdr"},
        {QStyle::SP_DriveDVDIcon, "dvd"},
        {QStyle::SP_DriveFDIcon, "floppy"},
        {QStyle::SP_DriveNetIcon, "networkdrive"},
        {QStyle::SP_ArrowUp, "up"},
        {QStyle::SP_ArrowDown, "down"},
        {QStyle::SP_ArrowLeft, "left"},
        {QStyle::SP_ArrowRight, "right"},
        {QStyle::SP_DialogOkButton, "standardbutton-ok"},
        {QStyle::SP_DialogCancelButton, "standardbutton-cancel"},
        {QStyle::SP_DialogApplyButton, "standardbutton-apply"},
        {QStyle::SP_DialogYesButton, "standardbutton-yes"},
        {QStyle::SP_DialogNoButton, "standardbutton-no"},
        {QStyle::SP_DialogSaveButton, "standardbutton-save"},
        {QStyle::SP_DialogOpenButton, "standardbutton-open"},
        {QStyle::SP_DialogHelpButton, "standardbutton-help"},
        {QStyle::SP_DialogDiscardButton, "standardbutton-delete"},
        {QStyle::SP_DialogResetButton, "standardbutton-clear"},
        {QStyle::SP_MediaPlay, "media-play"},
        {QStyle::SP_MediaPause, "media-pause"},
        {QStyle::SP_MediaStop, "media-stop"},
        {QStyle::SP_MediaSeekForward, "media-seek-forward"},
        {QStyle::SP_MediaSeekBackward, "media-seek-backward"},
        {QStyle::SP_MediaSkipForward, "media-skip-forward"},
        {QStyle::SP_MediaSkipBackward, "media-skip-backward"},
        {QStyle::SP_MediaVolume, "media-volume"},
        {QStyle::SP_MediaVolumeMuted, "media-volume-muted"},
    };
    for (const auto& [pixmap, name] : names)
        if (pixmap == which)
            return name;
    return nullptr;
}

// The desktop's, the drives' and single folders' icons are the small
// picture alone in the style.
bool small_only(QStyle::StandardPixmap which)
{
    switch (which) {
    case QStyle::SP_DesktopIcon:
    case QStyle::SP_ComputerIcon:
    case QStyle::SP_DriveFDIcon:
    case QStyle::SP_DriveHDIcon:
    case QStyle::SP_DriveNetIcon:
    case QStyle::SP_DirOpenIcon:
    case QStyle::SP_DirClosedIcon:
    case QStyle::SP_DirLinkIcon: return true;
    default: return false;
    }
}

void add_pictures(QIcon& icon, const char* name, QIcon::State state, int largest = 128)
{
    for (const int size : {5, 8, 10, 16, 20, 24, 32, 48, 64, 128}) {
        if (size > largest)
            break;
        const QString file =
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(size);
        if (!QFile::exists(file))
            continue;
        // Named and not guessed: no plugin is asked.
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, state);
    }
}

}

QIcon png_icon(QStyle::StandardPixmap which, Qt::LayoutDirection direction)
{
    QIcon icon;
    // A folder shows open when its item is.
    if (which == QStyle::SP_DirIcon || which == QStyle::SP_DirHomeIcon) {
        add_pictures(icon, "dirclosed", QIcon::Off);
        add_pictures(icon, "diropen", QIcon::On);
        return icon;
    }
    if (const char* name = picture_name(which, direction))
        add_pictures(icon, name, QIcon::Off, small_only(which) ? 16 : 128);
    return icon;
}

QIcon PngIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    const Qt::LayoutDirection direction = option ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    QIcon icon = png_icon(which, direction);
    return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
}

}
