/*
 * Keeps the viewer's page inside 0..count-1 (0 when there are none) and its zoom inside
 * smallest..largest. zoom() records the factor it returns, so zoom_in and zoom_out step from what
 * was last drawn, fitted or not.
 */
#include "reports/page_browser.h"

#include <algorithm>

namespace gavelry::reports {

namespace {
constexpr double step = 1.25;
}

void PageBrowser::reset(int page_count)
{
    count_ = std::max(page_count, 0);
    current_ = 0;
    fit_ = Fit::Width;
}

void PageBrowser::recount(int page_count)
{
    count_ = std::max(page_count, 0);
    current_ = std::clamp(current_, 0, std::max(count_ - 1, 0));
}

bool PageBrowser::go_to(int page)
{
    const int to = std::clamp(page, 0, std::max(count_ - 1, 0));
    if (to == current_)
        return false;
    current_ = to;
    return true;
}

void PageBrowser::zoom_in()
{
    // E.g. a shown factor of 2 becomes 2.5, and 7 stops at 8.
    zoom_ = std::min(largest, shown_ * step);
    fit_ = Fit::None;
}

void PageBrowser::zoom_out()
{
    zoom_ = std::max(smallest, shown_ / step);
    fit_ = Fit::None;
}

double PageBrowser::zoom(QSizeF sheet, QSize view) const
{
    double z = zoom_;
    if (fit_ != Fit::None && sheet.width() > 0 && sheet.height() > 0) {
        // E.g. an 824-pixel-wide view and a 400-wide sheet give (824 - 24) / 400 = 2.
        const double across = (view.width() - 2 * border) / sheet.width();
        const double down = (view.height() - 2 * border) / sheet.height();
        z = fit_ == Fit::Width ? across : std::min(across, down);
    }
    shown_ = std::clamp(z, smallest, largest);
    return shown_;
}

}
