#pragma once

#include <QString>
#include <QStringList>
#include <span>

class QObject;

namespace gavelry::mainwindow {

// What one layout does to one property: set it on, set it off, or leave it
// as designed or as the other layout left it.
enum class Setting : char { unchanged, on, off };

enum class Property : char {
    Visible,
    Enabled,
    // A pair of elements "<name>_0" (seller) and "<name>_1" (buyer): the
    // seller layout shows element 0 and hides 1, the buyer layout the reverse.
    VisiblePair,
};

// One row of the layout tables: a control (widget, menu entry or toolbar
// button "<toolbar>_<n>", by object name), a property and its setting in the
// seller and the buyer layout.
struct LayoutRow {
    const char* control;
    Property property;
    Setting seller;
    Setting buyer;
};

// The rows of change_active_buttons, page by page.
std::span<const LayoutRow> layout_rows();

// Applies the seller column when auction_type is exactly "Seller", else the
// buyer column, to the controls found under root by name; controls that do
// not exist (yet) are skipped and named in the result. Picture slot 1 follows
// the layout too: in the seller layout it takes slot 2's size and scaling
// mode 4, in the buyer layout scaling mode 1.
QStringList apply_layout(QObject& root, const QString& auction_type);

}
