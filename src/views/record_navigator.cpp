/*
 * Builds the record navigator's four buttons and works out where a move lands. The widget itself
 * only emits move_requested. navigator_target is the arithmetic a receiver uses to turn that move
 * into a row index, clamped to the rows there are.
 */
#include "views/record_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace gavelry::views {

qint64 navigator_target(NavigatorMove move, qint64 current, qint64 count)
{
    // Any move in an empty view gives -1, whatever the current row.
    if (count <= 0)
        return -1;
    switch (move) {
    case NavigatorMove::First:
        return 0;
    case NavigatorMove::Previous:
        // Example with 5 rows: Next from row 4 clamps 5 to 4. Previous from -1 (no current row)
        // clamps -2 to 0.
        return std::clamp<qint64>(current - 1, 0, count - 1);
    case NavigatorMove::Next:
        return std::clamp<qint64>(current + 1, 0, count - 1);
    case NavigatorMove::Last:
        break;
    }
    return count - 1;
}

RecordNavigator::RecordNavigator(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    struct Button {
        const char* suffix;
        const char* text;
        const char* tip;
        NavigatorMove move;
    };
    // Split in two so the caption can sit between the backward and forward buttons.
    static constexpr Button buttons[] = {
        {"_first", "|<", "First Auction", NavigatorMove::First},
        {"_previous", "<", "Previous Auction", NavigatorMove::Previous},
    };
    static constexpr Button after[] = {
        {"_next", ">", "Next Auction", NavigatorMove::Next},
        {"_last", ">|", "Last Auction", NavigatorMove::Last},
    };
    auto add = [&](const Button& b) {
        auto* button = new QToolButton(this);
        // Button names extend the navigator's own name, for example name + "_next", so each can be
        // found by object name.
        button->setObjectName(name + QLatin1String(b.suffix));
        button->setText(QLatin1String(b.text));
        button->setToolTip(QLatin1String(b.tip));
        // The move is captured by value, since b refers to a static entry that the loop moves
        // past.
        connect(button, &QToolButton::clicked, this, [this, move = b.move] { emit move_requested(move); });
        row->addWidget(button);
    };
    for (const Button& b : buttons)
        add(b);
    auto* caption = new QLabel(QStringLiteral("Navigate Auctions"), this);
    caption->setAlignment(Qt::AlignCenter);
    // The caption takes the stretch, keeping the buttons at both ends.
    row->addWidget(caption, 1);
    for (const Button& b : after)
        add(b);
}

}
