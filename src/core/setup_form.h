#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace gavelry::core {

// What the account and Setup page rules do to the Setup page's controls.
// Boxes are the elements of `setup_txt` (0 to 31, no 22), check boxes the
// elements of `setup_chk` (0 to 7). The page widget implements it; tests
// keep the values in memory.
class SetupForm {
public:
    virtual ~SetupForm() = default;

    virtual QString text(int box) const = 0;
    virtual void set_text(int box, const QString& text) = 0;
    virtual bool checked(int element) const = 0;
    virtual void set_checked(int element, bool checked) = 0;
    virtual void set_box_enabled(int box, bool enabled) = 0;
    virtual bool box_enabled(int box) const = 0;
    virtual void focus_box(int box) = 0;
    // The colour swatches, boxes 28 to 30.
    virtual QColor colour(int box) const = 0;
    virtual void set_colour(int box, const QColor& colour) = 0;
    // The colour dialog; nothing when it is cancelled.
    virtual std::optional<QColor> choose_colour(const QColor& initial) = 0;
    // Combo1 element 1, the backup interval: its position, -1 for none.
    virtual int backup_interval() const = 0;
    virtual void set_backup_interval(int index) = 0;
};

}
