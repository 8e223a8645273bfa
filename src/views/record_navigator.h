#pragma once

#include <QWidget>

namespace gavelry::views {

// The four moves of a record navigator.
enum class NavigatorMove { First, Previous, Next, Last };

// The row a move lands on among `count` rows from `current`: the ends hold
// (previous on the first row stays there); -1 in an empty view.
qint64 navigator_target(NavigatorMove move, qint64 current, qint64 count);

// A record navigator ("Navigate Auctions"): first, previous, next and last
// buttons over one data control. db_seller_action_control moves the seller
// rows, db_bidder_action_control the Bidder rows; the record panel finds
// them by name in the window, moves the view's row and runs their action.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    explicit RecordNavigator(const QString& name, QWidget* parent = nullptr);

signals:
    void move_requested(gavelry::views::NavigatorMove move);
};

}
