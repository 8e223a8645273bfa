#include "platform/ui/style_icon.h"
#include "support/killed_child.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

using namespace gavelry;

namespace {

// Icons the window makes at start (its toolbars, the view bar, the list
// bar) and a few more from the same picture set.
const QStyle::StandardPixmap start_icons[] = {
    QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
    QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
    QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogToParent,
    QStyle::SP_FileDialogBack, QStyle::SP_DialogCloseButton, QStyle::SP_DialogResetButton,
    QStyle::SP_DialogApplyButton, QStyle::SP_DialogYesButton, QStyle::SP_DialogNoButton,
    QStyle::SP_DialogDiscardButton, QStyle::SP_BrowserReload, QStyle::SP_BrowserStop, QStyle::SP_FileIcon,
    QStyle::SP_FileLinkIcon, QStyle::SP_TrashIcon, QStyle::SP_DirOpenIcon, QStyle::SP_DirIcon,
    QStyle::SP_DirHomeIcon, QStyle::SP_DriveHDIcon, QStyle::SP_ComputerIcon, QStyle::SP_ArrowUp,
    QStyle::SP_ArrowDown, QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_MediaPlay,
    QStyle::SP_MediaSeekForward, QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarContextHelpButton,
};

bool image_plugin_mapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("libqgif") || mapped.contains("libqico") || mapped.contains("libqjpeg") ||
           mapped.contains("libjpeg");
}

}

// In a process of its own, so that it holds in any order: Qt never unloads
// an image plugin, and the file dialog loads them all for its file icons.
TEST(PngIconStyle, MakesTheStartIconsWithoutLoadingAnImagePlugin)
{
    const QString task = QStringLiteral("start icons");
    if (test::child_task() != task) {
        const test::ChildRun child = test::rerun_alone(task);
        EXPECT_TRUE(child.passed) << child.output.toStdString();
        return;
    }
    ASSERT_FALSE(image_plugin_mapped()) << "loaded before the style made an icon";
    ui::PngIconStyle style;
    for (const QStyle::StandardPixmap which : start_icons)
        EXPECT_FALSE(style.standardIcon(which).pixmap(16).isNull()) << which;
    EXPECT_FALSE(image_plugin_mapped());
}

TEST(PngIconStyle, EachIconIsThePictureTheStyleShows)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    ui::PngIconStyle style;
    for (const QStyle::StandardPixmap which : start_icons) {
        const QIcon ours = ui::png_icon(which, Qt::LeftToRight);
        const QIcon theirs = fusion->standardIcon(which);
        ASSERT_FALSE(ours.isNull()) << which;
        for (const int size : {16, 32})
            for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
                // Where Qt's picture is narrower than its size (15 by 16),
                // the style shrinks its large one instead; ours is the
                // small picture as drawn.
                if (ours.actualSize(QSize(size, size), QIcon::Normal, state) != QSize(size, size))
                    continue;
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                    EXPECT_EQ(ours.pixmap(size, mode, state).toImage().convertToFormat(QImage::Format_ARGB32),
                              theirs.pixmap(size, mode, state).toImage().convertToFormat(QImage::Format_ARGB32))
                        << "icon " << which << " at " << size << " state " << state << " mode " << mode;
                // A size between the pictures is the next larger one, shrunk.
                EXPECT_EQ(ours.pixmap(size - 4, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32),
                          theirs.pixmap(size - 4, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32))
                    << "icon " << which << " at " << size - 4 << " state " << state;
            }
    }
    // Right to left, back and forward change places.
    EXPECT_EQ(ui::png_icon(QStyle::SP_ArrowBack, Qt::RightToLeft).pixmap(16).toImage(),
              ui::png_icon(QStyle::SP_ArrowForward, Qt::LeftToRight).pixmap(16).toImage());
    // An icon the style draws is left to it.
    EXPECT_TRUE(ui::png_icon(QStyle::SP_MessageBoxQuestion, Qt::LeftToRight).isNull());
    EXPECT_FALSE(style.standardIcon(QStyle::SP_MessageBoxQuestion).isNull());
}
