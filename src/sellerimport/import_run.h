#pragma once

#include "platform/ui/busy_cursor.h"

#include <QString>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::sellerimport {

// One import run's hold on the window: the hourglass, and the writing flags
// that keep the views from saving while rows are written. Both are given back
// on every way out of the run.
class ImportRun {
public:
    explicit ImportRun(core::AppContext& ctx);
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    // Rows are being written through the seller book.
    void writing_rows();
    // The normal pointer from now on (a handled failure, the end of the run).
    void normal_pointer() { busy_.reset(); }

private:
    core::AppContext& ctx_;
    std::optional<ui::BusyCursor> busy_;
};

// "Importing Auctions Completed.  A Auctions Added.  U Auctions Updated.", or
// "Stopped" for a run that did not reach its end; "  R Auctions Refused."
// follows when eBay's values for some were impossible.
QString import_end_text(bool completed, qint64 added, qint64 updated, qint64 refused = 0);
// The refused count as the end texts add it: nothing for none.
QString refused_text(qint64 refused);

}
