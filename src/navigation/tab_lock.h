#pragma once

#include <QString>
#include <functional>
#include <span>
#include <vector>

namespace gavelry::navigation {

class NavigationWindow;

// The lock that holds the user on the Setup page while it is edited, and
// its release by the page's Save.
class TabLock {
public:
    // fill_colour_swatches: the Setup page's boxes 28 to 30 take the colours
    // of the grids' even and odd rows and of the list bar (the page's own job).
    TabLock(NavigationWindow& window, std::function<void()> fill_colour_swatches = {});

    void disable_tabs();
    // Enables the pages the lock disabled (a page shut before it, such as
    // the Lister in the buyer's layout, stays shut) and returns to the list
    // page, which refreshes it.
    void enable_tabs();
    // The Setup page fills it when it is composed into the window.
    std::function<void()>& fill_colour_swatches() { return fill_colour_swatches_; }

    // The lists, list bar, filter box and menus locked with the pages.
    static std::span<const char* const> locked_controls();

private:
    void set_controls_enabled(bool enabled);

    NavigationWindow& window_;
    std::function<void()> fill_colour_swatches_;
    // The pages already shut when the lock came.
    std::vector<int> shut_before_;
    bool locked_ = false;
};

}
