#pragma once

#include "core/app_context.h"
#include "core/money.h"
#include "platform/db/db_error.h"
#include "platform/db/data_control.h"
#include "views/end_before_count.h"
#include "views/free_filter.h"
#include "views/sort_order.h"
#include "views/total_currencies.h"
#include "views/view_table.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gavelry::views {

class ViewsWindow;
struct GridColumn;

// The auction views: the view query (select_clause, where_clause,
// order_clause) over the data controls seller and Bidder, the status and
// free filters, header sorting, the record count and the price total.
// The window's lists forward their picks to the handlers here; what the
// handlers show goes out through the signals and the ViewsWindow hooks.
class AuctionViews : public QObject, public core::ViewServices {
    Q_OBJECT
public:
    // Registers itself as ctx.views for as long as it lives.
    explicit AuctionViews(core::AppContext& ctx, QObject* parent = nullptr);
    ~AuctionViews() override;

    void set_window(ViewsWindow* window) { window_ = window; }
    core::AppContext& context() { return ctx_; }

    // The refresh family.
    void auction_filter() override;
    void do_query() override;
    void save_data_changed() override;
    bool save_pending_edits() override;
    void save_typing() override;
    void records_returned() override;
    void sum_grid() override;

    db::DataControl& seller() override { return seller_; }
    db::DataControl& Bidder() override { return bidder_; }
    db::DataControl& data_control(ViewTable t) { return t == ViewTable::seller ? seller_ : bidder_; }
    // The data control of the layout shown.
    db::DataControl& current_data_control() { return data_control(ctx_.selection.layout()); }

    const db::SqlCondition& where_clause() const override { return where_clause_; }
    void set_where_clause(db::SqlCondition where) override { where_clause_ = std::move(where); }
    ViewTable select_clause() const override { return select_; }
    void set_select_clause(ViewTable table) override { select_ = table; }
    const SortOrder& order_clause() const { return order_; }
    void set_order_clause(SortOrder order) { order_ = std::move(order); }
    void reset_order_clause() override { order_ = SortOrder::by_end_desc(); }
    // A writer's end: what is shown is read again (show_book_again).
    void refresh_grids() override;
    // Shows rows a caller read through its own record source (the report's
    // filter) without putting the status view's query back.
    void show_rows_as_read() override;
    void current_row_written(ViewTable table) override;
    // Makes the row current now and keeps it current through the re-read
    // that ends the command; the view's own order would otherwise decide.
    void command_chose_row(ViewTable table, qint64 rowid) override;
    void show_status_view_at(ViewTable table, qint64 rowid) override;
    // Read by the re-read that ends the command; the count and Total follow as at the start.
    void show_book_written_beside() override { written_beside_ = true; }
    void do_query_first_screen() override;
    // What the window shows is read again from the book: the view's query,
    // its count and Total, the record panel and status boxes of the current
    // row, the status list and the letter buttons. The current auction stays
    // current while it is still in the view. Pending edits are saved first;
    // false (nothing read) when they must stay unsaved.
    bool show_book_again();
    // A command of the list bar, a toolbar or a menu has ended: when it wrote
    // to the book since the view was last read, the view is read again.
    void command_ended();

    // "Select * From seller " or "Select * From bidder ".
    QString select_clause_text() const;
    // The query as a line of text for the saved-view file; values written as
    // quoted literals. Never run.
    QString saved_query_text() const;
    // The first view of a run without a saved view: "All Auctions" of the
    // account on the site, in the seller layout.
    void load_default_view();
    // At start: the next query reads the view's first screen only, so the
    // window shows before a large view is counted; its count and total
    // follow with complete_first_query, once the window has been painted:
    // read beside the window, they come to it when done (read again when
    // the book was written meanwhile), the Total saying meanwhile that they come.
    void count_after_first_screen() { first_screen_only_ = true; }
    void complete_first_query();
    // The grid's view holds its first screen while its count is still to come.
    bool count_following(ViewTable grid) const { return count_follows_ && grid == ctx_.selection.layout(); }

    // The user's moves toward the end of a view still being counted (End,
    // the scroll bar at its bottom, the navigator's Last) are kept and
    // carried out once it is counted; any other move drops them.
    // `row`: the row asked for (EndBeforeCount::Asked::row).
    void ask_for_end(ViewTable grid, EndBeforeCount::Asked end, qint64 row = -1);
    void drop_asked_end(ViewTable grid);
    bool end_waits(ViewTable grid) const { return end_asked_.waits(grid); }
    // The navigator moved the row, to the view's last when `to_last`.
    void navigator_moved(ViewTable grid, bool to_last);
    // Page Down by `page_rows` from row `from` while the view is counted:
    // the rows the page needs are read on from the first screen; where
    // they cannot be yet, the page is kept for the count as End is. The row
    // to go to now; nullopt when the view is counted (the grid pages itself).
    std::optional<qint64> page_down(ViewTable grid, qint64 from, qint64 page_rows);

    // The last query of the view could not be read as written.
    bool query_syntax_error() const { return query_syntax_error_; }
    qint64 record_count() const { return record_count_; }
    const QString& sort_direction() const { return sort_direction_; }
    // "Total: " and the sum of the view's prices, exact.
    core::Money view_total() const { return total_; }

    // The list handlers: each takes the text just picked.
    void Auction_type_lst_Click(const QString& layout);
    void Auction_status_lst_Click(const QString& status);
    void site_lst_Click(const QString& site);
    QStringList status_entries() const;
    QString window_caption() const;

    // The free filter.
    void field_lst_select(const QString& text);
    void compare_lst_changed(const QString& text) { compare_text_ = text; }
    void Filter_value_txt_changed(const QString& text) { filter_value_ = text; }
    // The user ticked or unticked Apply_flt_chk.
    void Apply_flt_chk_Click(bool ticked);
    // A character typed into Filter_value_txt: Enter applies, anything else removes.
    void Filter_value_txt_KeyPress(int character_code);
    bool apply_flt_chk() const { return apply_flt_chk_; }
    // Unticks the filter box without running its handling, because a status,
    // site or account view is about to replace the free filter.
    void untick_free_filter();
    const FreeFilter& free_filter() const { return free_filter_; }

    // A refused save names the tick as not stored: it goes back to what the book holds.
    void set_tick_in_hand(const QString& caption, const QString& field) override
    {
        tick_caption_ = caption;
        tick_field_ = field;
    }

    // Header click of either grid.
    void header_click(ViewTable grid, int column);
    // The grid moved to another row: pending edits are saved first. False
    // when the row stays (a box holds refused text).
    bool move_to_row(ViewTable grid, qint64 row);
    // A grid cell was edited: the value is checked against the column's
    // format and the row saved. False when the value does not fit.
    bool edit_cell(ViewTable grid, qint64 row, int column, const QVariant& value);
    // What a cell's editor holding `value` is told, and its box's title;
    // nullopt when the column takes it.
    struct CellRefusal {
        QString text;
        QString title;
    };
    // The title of a refusal of the column's cells.
    static QString cell_refusal_title(const GridColumn& column);
    std::optional<CellRefusal> cell_refused(ViewTable grid, qint64 row, int column, const QVariant& value);
    // Whether the record page's box of `field` takes typing now, for the
    // fields it locks outside the advanced edit mode; the record panel answers.
    using LockedBoxOpen = std::function<bool(ViewTable, const QString& field)>;
    void set_locked_box_open(LockedBoxOpen open) { locked_box_open_ = std::move(open); }
    // Whether a cell of this column takes typing now: the item number, the
    // price and the dates only while their box on the record page does.
    bool cell_takes_typing(ViewTable grid, int column) const;
    // After a Bulk List cell edit: a failed listing check takes the tick back.
    void seller_grid_bulk_edit_end(int column);

signals:
    // A value typed into a cell of `grid` is no value of its column; the
    // cell's editor keeps it for correction.
    void cell_value_refused(gavelry::core::ViewTable grid);
    // The data control was queried again; its grid reads it afresh.
    void view_refreshed(gavelry::core::ViewTable table);
    // Another row of the data control became current.
    void current_row_changed(gavelry::core::ViewTable table);
    // A move asked before the count waits for it (true), or no longer.
    void end_waiting(gavelry::core::ViewTable table, bool waits);
    // The move asked before the count was made: the grid shows the current
    // row, or its bottom rows when `bottom`.
    void asked_end_reached(gavelry::core::ViewTable table, bool bottom);
    // Rows from..to-1, read on before the count, are about to join the view; then they have.
    void rows_joining(gavelry::core::ViewTable table, qint64 from, qint64 to);
    void rows_joined(gavelry::core::ViewTable table);
    // The pending edits of this table's current row are about to be written:
    // editors still holding typed text hand it over now.
    void saving_row(gavelry::core::ViewTable table);
    // A row's stored values changed through the grid.
    void row_saved(gavelry::core::ViewTable table, qint64 row);
    // The Bulk List cell of a seller row was stored (the bulk listing reacts).
    void bulk_list_cell_changed(qint64 row);
    // The layout shown; the other grid is hidden.
    void layout_shown(gavelry::core::ViewTable table);
    // The grid of the view is being rebuilt (true) or ready again (false).
    void grid_busy(gavelry::core::ViewTable table, bool busy);
    // The status list holds these entries and shows this text.
    void status_list_changed(const QStringList& entries, const QString& current);
    // Apply_flt_chk shows this state (set by code, no click handling).
    void apply_filter_shown(bool ticked);
    void filter_value_focus_requested();
    // A header click re-sorted the grid by this column.
    void sorted(gavelry::core::ViewTable table, int column, bool descending);

private:
    // The status view's condition for the account and site shown.
    void status_condition_of_selection();
    // Reads the view; Keep::Current keeps the current auction where the view
    // still holds it, Keep::Top leaves it for records_returned (a view the
    // user picks starts at its top, and is not searched for the old row).
    enum class Keep { Current, Top };
    // Sum::beside: on a large view the Total (its sum and the sites it
    // adds) is read beside the window after the count, which is read here.
    enum class Sum { here, beside };
    void query(Keep keep, Sum sum = Sum::here);
    void show_syntax_error();
    // Any other failure of the view's query, count or total, with SQLite's reason.
    void show_database_error(const db::DbError& e);
    // `dc`: the rows whose save failed, when it was a save.
    bool report_save_failure(const db::DbError& e, const db::DataControl* dc = nullptr);
    // A save that typing started and the book refused, said in the status
    // bar (a box would take the next keys); `kept`: the book may take it later.
    void say_typing_refused(const db::DbError& e, bool kept);
    // Who asks for a save: a command (which may be asked whether to drop an
    // edit the book can never take) or the typing in a box (never asked).
    enum class SaveBy { command, typing };
    // Writes the data control's pending edits; false when they stay unsaved
    // (a refusal was said, or the seller chose to keep them).
    bool save_pending(ViewTable table, SaveBy by = SaveBy::command);
    // Quit's save of the shown row: no box; what is left and why.
    std::optional<core::Unsaved> save_row_for_quit();
    void drop_row_edits();
    // A save the book refused for now (busy, full), not for good.
    bool kept_for_retry(const db::DbError& e);
    // Why the book can never take the edits, in the seller's words.
    QString never_saved_reason(const db::DbError& e);
    // The command start's saving, as a page change saves: the shown
    // layout's pending edits, unless an import is writing rows or the
    // buyer's bulk listing view keeps them for the user's own save.
    bool save_shown_row();
    void show_status_list() override;
    void switch_layout(ViewTable layout);
    // The count and total of a view shown by its first screen, read on a
    // thread and connection of their own; false where they cannot be.
    struct FollowingCount;
    bool start_following_count();
    // A counting thread has ended: the count waited for is taken, one let go dropped.
    Q_INVOKABLE void count_ended();
    // `generation`: which count's answer it is; only the last one asked is taken.
    void count_arrived(quint64 generation);
    // The count that follows is no longer wanted: told to stop, and kept
    // until its thread ends on its own, so the window never waits for it.
    void let_following_count_go();
    void drop_ended_counts();
    // The view of the grid as a move before the count names it.
    EndBeforeCount::View end_view(ViewTable grid);
    // Carries out the move asked before the count, once the view is counted.
    void reach_asked_end(ViewTable shown);

    core::AppContext& ctx_;
    ViewsWindow* window_ = nullptr;
    db::DataControl seller_;
    db::DataControl bidder_;

    ViewTable select_ = ViewTable::seller;
    db::SqlCondition where_clause_;
    SortOrder order_ = SortOrder::by_end_desc();
    QString sort_direction_;
    bool query_syntax_error_ = false;
    bool last_query_failed_ = false;
    qint64 record_count_ = 0;
    bool first_screen_only_ = false;
    // The view holds its first screen only; its count and total are to come.
    bool count_follows_ = false;
    std::unique_ptr<FollowingCount> following_;
    quint64 following_generation_ = 0;
    std::vector<std::unique_ptr<FollowingCount>> letting_go_;
    EndBeforeCount end_asked_;
    // A save the book refused since the last command ended.
    bool save_refused_ = false;
    // Typing met a refusal: its saves wait for the next command.
    bool typing_waits_ = false;
    QString tick_caption_;
    QString tick_field_;
    core::Money total_;
    TotalCurrencies total_currencies_;
    // The book's change count when show_book_again last read the view; a
    // writer's own query does not count, as it may leave the Total behind.
    qint64 read_at_changes_ = -1;
    // The book was written on a connection of its own since the view was read.
    bool written_beside_ = false;
    // The auction current before a re-read whose count follows, when the
    // first screen does not hold it: made current again once counted.
    std::optional<qint64> current_after_count_;
    // The row the running command chose (rowid), until the command ends.
    struct ChosenRow {
        ViewTable table;
        qint64 rowid;
    };
    std::optional<ChosenRow> chosen_row_;

    // The free filter's field, comparison and value as they stand.
    QString filter_now() const;
    FreeFilter free_filter_;
    QString compare_text_;
    QString filter_value_;
    bool apply_flt_chk_ = false;
    // The field, comparison and value of the filter the view shows.
    QString applied_filter_;
    bool apply_flt_guard_ = false;
    LockedBoxOpen locked_box_open_;
};

}
