#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

namespace gavelry::reports {

// Which page of a report the viewer shows, and how large: the viewer's
// rules, apart from its window.
class PageBrowser {
public:
    enum class Fit { None, Width, Page };

    // A new report: its first page, fitted to the width.
    void reset(int page_count);
    int current() const { return current_; }  // from 0
    int count() const { return count_; }
    // A page count that changed (the report was counted again); keeps the page where it can.
    void recount(int page_count);

    // Each returns whether the page changed.
    bool go_to(int page);
    bool next() { return go_to(current_ + 1); }
    bool previous() { return go_to(current_ - 1); }
    bool first() { return go_to(0); }
    bool last() { return go_to(count_ - 1); }
    bool at_first() const { return current_ == 0; }
    bool at_last() const { return current_ >= count_ - 1; }

    void zoom_in();
    void zoom_out();
    void fit_width() { fit_ = Fit::Width; }
    void fit_page() { fit_ = Fit::Page; }
    Fit fit() const { return fit_; }
    // The factor of the sheet's natural size it shows at: `sheet` is the
    // sheet at factor 1, `view` the room there is (fitted modes follow it).
    double zoom(QSizeF sheet, QSize view) const;

    static constexpr double smallest = 0.1, largest = 8;
    // Room kept around the sheet, in pixels.
    static constexpr int border = 12;

private:
    int count_ = 0;
    int current_ = 0;
    Fit fit_ = Fit::Width;
    // The factor the last zoom() gave, which the zoom steps start from.
    mutable double shown_ = 1;
    double zoom_ = 1;
};

}
