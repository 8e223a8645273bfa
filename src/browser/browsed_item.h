#pragma once

#include <QString>

namespace gavelry::browser {

// The item number an eBay item page's title begins with ("eBay item 1234
// (Ends ...)"), 0 when the title names none. Blanks inside the number are
// skipped, as the old conversion did.
qint64 browsed_item_from_title(const QString& title);

// The bid controls' label for that number.
QString bid_label_caption(qint64 item);

}
