/*
 * Builds the style's standard icons from the PNG pictures Qt's common style keeps in its
 * resources, reading each with the format named so no image plugin is asked. png_icon maps a
 * standard pixmap to a picture name and adds every size of that picture found in the resources to
 * a PngIconEngine. The engine keeps only each file, its header size and its state, and decodes a
 * picture the first time a request picks it. PngIconStyle keeps one icon per pixmap and layout
 * direction, and hands a pixmap with no picture to the base style.
 */
#include "platform/ui/style_icon.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace gavelry::ui {

namespace {

// The pictures Qt's common style draws these icons from.
const char* picture_name(QStyle::StandardPixmap which, Qt::LayoutDirection direction)
{
    // Only these pictures turn with the layout: back points right in a right-to-left window,
    // forward points left.
    const bool rtl = direction == Qt::RightToLeft;
    switch (which) {
    case QStyle::SP_ToolBarHorizontalExtensionButton: return rtl ? "toolbar-ext-h-rtl" : "toolbar-ext-h";
    case QStyle::SP_FileDialogBack:
    case QStyle::SP_ArrowBack: return rtl ? "right" : "left";
    case QStyle::SP_ArrowForward: return rtl ? "left" : "right";
    default: break;
    }
    // The rest are the same in both directions and found by a plain scan; a pixmap not listed
    // gives null, so png_icon makes no icon for it.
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
    // For these, add_pictures stops at 16, so only the sizes up to 16 are looked for.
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

// An icon's pictures in the style's sizes, each decoded when a size first
// needs it: a window asks for thirty icons at start and paints them at one
// size. A picture is chosen and scaled as Qt's own icons do, so the pixels
// are theirs.
class PngIconEngine final : public QIconEngine {
public:
    // A picture whose header gives no valid size (a missing or unreadable file) is skipped, so an
    // engine with none stays empty and png_icon returns a null icon.
    void add(const QString& file, QIcon::State state)
    {
        // The header alone gives the size.
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QSize size = reader.size();
        if (size.isValid())
            pictures_.push_back({file, size, state, {}});
    }
    bool empty() const { return pictures_.empty(); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // best gives null only when the engine holds no picture of either state.
        Picture* picture = best(size, state);
        if (!picture)
            return {};
        // The decoded pixmap stays in the Picture, so later requests that pick it, at any size,
        // read no file; a read that fails leaves it null and is read again next time.
        if (picture->pixmap.isNull()) {
            // Named and not guessed: no plugin is asked.
            QImageReader reader(picture->file, "png");
            reader.setAutoDetectImageFormat(false);
            picture->pixmap = QPixmap::fromImage(reader.read());
        }
        QPixmap shown = picture->pixmap;
        // Only shrinks: a 32x32 picture for a 24x24 request is scaled to 24x24, while a 16x16 one
        // is handed back at 16x16.
        const QSize actual = fitted(shown.size(), size);
        if (shown.size() != actual)
            shown = shown.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Disabled, active and selected looks come from the style's generatedIconPixmap, which
        // needs a QApplication; under a plain QGuiApplication the normal picture is shown.
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, shown, &option);
            if (!generated.isNull())
                shown = generated;
        }
        return shown;
    }

    // The same choice and fit as pixmap(), without decoding, so asking for a size reads no
    // picture.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override
    {
        const Picture* picture = best(size, state);
        return picture ? fitted(picture->size, size) : QSize();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is asked for in device pixels: a 16x16 rect at ratio 2 asks for 32x32, and
        // the ratio set on it draws it back into the 16x16 rect.
        const qreal ratio = painter->device()->devicePixelRatio();
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        // Sizes are listed for the Normal mode only; any other mode gets an empty list.
        if (mode == QIcon::Normal)
            for (const Picture& p : pictures_)
                if (p.state == state)
                    sizes << p.size;
        return sizes;
    }

    // The copy takes the pictures decoded so far along with it.
    QIconEngine* clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("PngIconEngine"); }

private:
    struct Picture {
        QString file;
        QSize size;
        QIcon::State state;
        QPixmap pixmap;  // decoded when first shown
    };

    // Larger pictures shrink to fit, keeping their shape.
    static QSize fitted(QSize picture, const QSize& size)
    {
        if (!picture.isNull() && (picture.width() > size.width() || picture.height() > size.height()))
            picture.scale(size, Qt::KeepAspectRatio);
        return picture;
    }

    // The smallest picture that covers the size, else the largest; the
    // other state's where this state has none.
    Picture* best(const QSize& size, QIcon::State state)
    {
        const auto area = [](const QSize& s) { return qint64(s.width()) * s.height(); };
        // The asked state first, then the other: an icon with Off pictures alone, asked for On,
        // shows its Off picture.
        for (const QIcon::State wanted : {state, state == QIcon::On ? QIcon::Off : QIcon::On}) {
            Picture* chosen = nullptr;
            for (Picture& p : pictures_) {
                if (p.state != wanted)
                    continue;
                if (!chosen) {
                    chosen = &p;
                    continue;
                }
                // Compared by area, pairwise in the order added. For a 24x24 request (576): 16
                // (256) against 32 (1024) keeps 32, since the smaller does not cover; then 32
                // against 48 (2304) keeps 32, since 1024 covers.
                const qint64 a = area(chosen->size);
                const qint64 b = area(p.size);
                const qint64 kept = std::min(a, b) >= area(size) ? std::min(a, b) : std::max(a, b);
                if (kept != a)
                    chosen = &p;
            }
            if (chosen)
                return chosen;
        }
        return nullptr;
    }

    std::vector<Picture> pictures_;
};

// Tries each size the common style draws, smallest first, stopping past `largest`: with 16 it
// looks at 5, 8, 10 and 16.
void add_pictures(PngIconEngine& engine, const char* name, QIcon::State state, int largest = 128)
{
    for (const int size : {5, 8, 10, 16, 20, 24, 32, 48, 64, 128}) {
        if (size > largest)
            break;
        const QString file =
            QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(QLatin1String(name)).arg(size);
        // Sizes Qt carries no picture of are skipped without opening a reader.
        if (QFile::exists(file))
            engine.add(file, state);
    }
}

}

QIcon png_icon(QStyle::StandardPixmap which, Qt::LayoutDirection direction)
{
    // Held by unique_ptr so an engine that finds no picture is freed on the early return.
    auto engine = std::make_unique<PngIconEngine>();
    // A folder shows open when its item is.
    if (which == QStyle::SP_DirIcon || which == QStyle::SP_DirHomeIcon) {
        // Closed pictures for Off and open ones for On, so the icon drawn in its On state shows
        // the open folder.
        add_pictures(*engine, "dirclosed", QIcon::Off);
        add_pictures(*engine, "diropen", QIcon::On);
    } else if (const char* name = picture_name(which, direction)) {
        add_pictures(*engine, name, QIcon::Off, small_only(which) ? 16 : 128);
    }
    if (engine->empty())
        return {};
    // The icon owns its engine.
    return QIcon(engine.release());
}

QIcon PngIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    // The option's direction first, then the widget's, then the application's; it is part of the
    // key because the arrow pictures differ by direction.
    const Qt::LayoutDirection direction = option ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const QPair<int, int> key{int(which), int(direction)};
    auto found = made_.constFind(key);
    // A null icon is kept too, so a pixmap with no picture is looked up once and every later call
    // goes straight to QProxyStyle.
    if (found == made_.cend())
        found = made_.insert(key, png_icon(which, direction));
    return found->isNull() ? QProxyStyle::standardIcon(which, option, widget) : *found;
}

}
