#pragma once

#include <QString>
#include <QTabWidget>

namespace gavelry::mainwindow {

// The pages of SSTab1, numbered from 0.
inline constexpr int page_count = 10;
inline constexpr int list_page = 0;
inline constexpr int auction_details_page = 1;
inline constexpr int contact_details_page = 2;
inline constexpr int image_page = 3;
inline constexpr int browser_page = 4;
inline constexpr int lister_page = 5;
inline constexpr int email_page = 6;
inline constexpr int reports_page = 7;
inline constexpr int setup_page = 8;
// "Adv. Edit": opened only by the advanced import edit; its tab stays hidden.
inline constexpr int adv_edit_page = 9;

QString page_caption(int page);
QString page_object_name(int page);

// The frame that stands for a page whose own widget has not been given.
// The lister and Setup frames already carry the lists the window's load
// fills (the listing editor's lists; the backup interval Combo1_1), so the
// load has them whichever page widget is in place.
QWidget* make_stand_in_page(int page);

// SSTab1: a tab widget whose captions shorten evenly when the window is too
// narrow for all of them (each keeps its first letters; the tip shows it whole).
class PageTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit PageTabs(QWidget* parent = nullptr);
};

}
