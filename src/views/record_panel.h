#pragma once

#include "core/command_start.h"
#include "core/typed_boxes.h"
#include "views/record_navigator.h"
#include "views/refused_boxes.h"
#include "views/status_boxes.h"
#include "views/time_left.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <deque>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QWidget;

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
}

namespace gavelry::views {

class AuctionViews;
class ReleaseCheckBox;
class AuctionDetailsPage;
class ContactDetailsPage;
class TimeLeftBox;

// The current-record panel: binds the controls of the auction details and
// contact details pages to the current rows of the seller and Bidder data
// controls, and runs their handlers (time left, fee totals, listing type,
// status boxes, panel edits, popups, advanced edit).
class RecordPanel : public QObject {
    Q_OBJECT
public:
    RecordPanel(core::AppContext& ctx, db::DataControl& seller, db::DataControl& Bidder, AuctionDetailsPage& details,
                ContactDetailsPage& contact, TimeLeftBox& time_left, QObject* parent = nullptr);
    ~RecordPanel() override;

    // Where the controls of other pages live (the main window), so that the
    // band colour and the navigators reach them by name. Call it once the
    // window's pages exist (again when a page is added later): it also hooks
    // the mail page's check1 boxes 0 to 2 (a release writes taxable) and binds
    // and hooks its copies of the status boxes and its status date boxes 2 and 3,
    // and binds the image page's record panels (SSPanel9 .. 13, MhRealInput2).
    void set_window(QWidget* window);
    // The image page's picture refresh, run by the seller navigator there.
    void set_refresh_picture(std::function<void()> refresh) { refresh_picture_ = std::move(refresh); }
    // The grid over the seller rows follows after they were read again.
    void set_refresh_seller_grid(std::function<void()> refresh);

    // What the panel asks of the window's tab control (pages of SSTab1).
    struct WindowHooks {
        std::function<int()> current_page;
        std::function<void(int)> select_page;
        std::function<void()> tab_refresh;
    };
    void set_window_hooks(WindowHooks hooks) { hooks_ = std::move(hooks); }

    // Binds a line edit of another page to a field of the current row
    // (element 0: seller, 1: Bidder). Text that code writes into it, as a
    // category pick does, reaches the row as typing does.
    void bind_written_text(QLineEdit& box, int element, const char* field);
    // Binds the listing editor's boxes (title_txt_2 ...) to the seller row,
    // once its page is in the window; boxes not there yet are bound by a
    // later call.
    void bind_listing_editor();
    // The owner's reading of a number box's typed text (the money and
    // quantity boxes of the record pages have their own), or of an editable
    // list's, as a duration's. A text that is no number is refused when the box is left or the row saved: a critical box
    // titled `title` names the caption, the text stays on screen and nothing
    // is stored. While it holds such text the box stops every command at the
    // window's gate (core::TypedBoxes), as every box with a reader does.
    // Its refusal says what the box takes: by default a whole number for a
    // quantity box, a list's entry for a list and a number for any other.
    // An amount of money box (`money`) says why it refuses a number it does not take.
    void read_typed_with(const QString& box, const QString& caption, const QString& title, TypedReader reader,
                         std::optional<core::TypedKind> kind = std::nullopt, std::optional<core::MoneyBox> money = std::nullopt);

    // The amount boxes named show and read their amounts with the sign
    // `sign` gives (a listing's currency, "£"); an empty sign is the locale's.
    void show_amounts_in(const QStringList& boxes, std::function<QString()> sign);
    // Shows those boxes again once their currency changed; typing in them stays.
    void reshow_amounts_in_currency();

    // Reposition of a data control (element 0: seller, 1: Bidder): its
    // controls show the new current row, then auction_end_time, the listing
    // type and the fee totals; on the browser page the page is refreshed.
    void reposition(int element);
    // Shows the current rows of both data controls (after a view change).
    void load_rows();
    // Follows the views: a refreshed data control or another current row
    // repositions the panel; a row saved through the grid is shown again.
    void follow(AuctionViews& views);

    void auction_end_time();
    void auction_end_time_2();
    void calculate_fee_display();
    void show_auction_type();

    // The record navigators' action notifications.
    void seller_navigator_action();
    void bidder_navigator_action();
    // Hooks the navigators db_seller_action_control and db_bidder_action_control
    // found in the pages or the window (set_window and follow do it too): a
    // move saves the row's edits, makes the new row current and runs the action.
    void attach_navigators();
    void navigate(int element, NavigatorMove move);

    void edit_advanced();
    void edit_finished();

    // A release over any check1 box (the mail page's too) writes taxable.
    void check1_released();
    // A click on a status date box (elements 0 to 5).
    void status_date_clicked(int index);

    QTimer& timer() { return Timer1_; }
    // The popup of the last right click, for the window to show.
    QMenu* rightmouse_menu() const { return rightmouse_menu_2_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Bound;
    enum class Kind;

    void build_bindings();
    // False when there is no such control or it is bound already.
    // Money and quantity boxes read their text with the locale's reader and are named by caption;
    // null_text is what a list shows for a row without a value.
    bool bind(const QString& control, int element, const char* field, Kind kind, const char* caption = nullptr,
              const QString& null_text = {});
    void connect_binding(const Bound& b);
    bool has_row() const;
    void show_row(int element);
    // With no current row the element's boxes take no typing, which would
    // go nowhere; the account's own boxes stay open.
    void take_typing(int element, bool takes);
    void show_value(const Bound& b, const QVariant& value);
    // The other controls bound to the same field (another page's copies) show the row's value.
    void show_copies(int element, const QString& field, const QWidget* changed);
    // The user changed a bound control: its value waits in the row. False
    // when nothing was taken (no row, or text that is no amount or date).
    bool user_edited(const Bound& b);
    // A box with a reader: its value into the row, or the refusal.
    bool take_typed(const Bound& b, db::DataControl& dc);
    // The box with a reader joins the gate: it stops commands while it holds
    // refused text typed on the current row.
    void join_gate(Bound& b);
    void tell_refused(const Bound& b);
    // The keyboard left a box read when left, or Return was pressed in it:
    // what was typed is read unless a menu or a popup took the keyboard.
    void read_left(const Bound& b);
    qint64 current_rowid(int element) const;
    // Shows the row's value unless the box holds refused text typed on that row.
    void show_unless_held(const Bound& b, const QVariant& value);
    // The same, then the control's own handling (price, name, address).
    void edited(const Bound& b);
    void connect_handlers();
    // A status or taxable box released: a command of the window's table,
    // which runs `write` once the start lets it, with the box as clicked.
    // Stopped, the box shows what the row holds again.
    void wire_tick(ReleaseCheckBox& box, int element, const QString& field, std::function<void()> write);
    // The account's fields (the item location): read afresh unless typed;
    // stored when the user leaves the box and by every command (a move or a
    // store), which is stopped while the book refuses it. Typing stores nothing.
    void show_account_value(const Bound& b);
    // Leaving the box is no command: a refusal is said in the status bar
    // and the text stays for the next command.
    void account_value_left(const Bound& b);
    // A command's save: a refusal is said in one box and stops the command;
    // what the book can never take is asked about (Yes drops it).
    bool save_account_values();
    // Quit's save: no box; what is left and why.
    std::optional<core::Unsaved> save_account_values_for_quit();
    // The account's boxes that hold typed text, in binding order.
    std::vector<const Bound*> typed_account_values() const;
    void drop_account_values();
    // Typed text that waits for the user to leave its box goes into the row
    // of this element (0: seller, 1: Bidder) before that row is saved.
    void commit_typed(int element);

    db::DataControl& control(int element) const;
    // The sign of the currency of the element's current row (empty: the
    // regional one), read when asked, as the row changes.
    std::function<QString()> row_sign(int element) const;
    QString current_sign(int element) const;
    // The rowid of the element's current row; nullopt without one.
    std::optional<qint64> current_auction(int element) const;
    int view_element() const;
    int current_page() const;
    template <class W = QWidget>
    W* find(const QString& name) const;
    void reposition(int element, bool refresh_browser);
    // reposition() as the views' signals ask for it: skipped when this very
    // row was shown already in this turn of the event loop.
    void follow_row(int element);
    void colour(const QColor& colour);
    void enable_navigators();
    void save_data_changed();
    // An edit's own save: it waits for the next command once the book refused one.
    void save_typing();
    // control: the box's name on its page (the details page's or the mail page's copy).
    void status_box_released(StatusBox box, const QString& control, int element);
    void date_edited();
    void set_edit_mode(bool advanced);
    // Whether the box of the item number, the price or a date (`field`)
    // takes typing now for this element: the state the mode left it in.
    bool locked_box_open(int element, const QString& field) const;
    // Sets the popup's caption; false (no popup) when that view has no current row.
    bool price_popup(int element, bool from_price);
    void stamp_status_date(int index);

    core::AppContext& ctx_;
    db::DataControl& seller_;
    db::DataControl& Bidder_;
    AuctionDetailsPage& details_;
    ContactDetailsPage& contact_;
    TimeLeftBox& time_left_;
    QPointer<QWidget> window_;
    QPointer<AuctionViews> views_;
    std::vector<QPointer<RecordNavigator>> navigators_;
    StatusBoxWriter writer_;
    // A deque, so the handlers' references to their binding stay valid as bindings are added.
    std::deque<Bound> bound_;
    bool loading_ = false;
    // The state a status or taxable box was clicked to, before its command's start.
    bool tick_clicked_ = false;
    bool committing_ = false;
    bool refusing_ = false;
    RefusedBoxes refused_;
    // Before a command passes the gate, what is still typed is read.
    core::TypedBoxes::Registration reading_;
    QTimer Timer1_;
    std::unique_ptr<QMenu> rightmouse_menu_2_;
    QAction* calculate_costandshipping_mnu_ = nullptr;
    std::function<void()> refresh_picture_;
    WindowHooks hooks_;
    // What the date editors were given, to tell a user's change from none.
    DateEditorValues shown_dates_;
    // Controls found by name, so a row change does not walk the pages again.
    mutable QHash<QString, QPointer<QWidget>> found_;
    // The row the panel last showed in this turn of the event loop: a view
    // refresh followed by the same row made current shows it once.
    struct ShownRow {
        int element = -1;
        const db::DataControl* control = nullptr;
        quint64 generation = 0;
        qint64 index = -1;
        bool operator==(const ShownRow&) const = default;
    };
    std::optional<ShownRow> shown_row_;
    // The auction (rowid) each element last showed, in any turn.
    std::array<std::optional<qint64>, 2> shown_auction_;
};

}
