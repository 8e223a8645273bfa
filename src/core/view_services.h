#pragma once

#include "platform/db/sql_condition.h"

#include <QString>

namespace gavelry::db {
class DataControl;
}

namespace gavelry::core {

// The two books a view can show: the seller's own listings or the buyer's items.
enum class ViewTable { seller, Bidder };

inline QString table_name(ViewTable t)
{
    return t == ViewTable::seller ? QStringLiteral("seller") : QStringLiteral("Bidder");
}

// What the view lists show: the layout ("Seller" or anything else for the
// buyer book), the account, the status view and the site. The lists on the
// window mirror these; rules read them here.
struct ViewSelection {
    QString auction_type = QStringLiteral("Seller");
    QString userid;
    QString status = QStringLiteral("Auctions in Progress");
    QString site = QStringLiteral("eBay");

    bool seller_layout() const { return auction_type == QLatin1String("Seller"); }
    ViewTable layout() const { return seller_layout() ? ViewTable::seller : ViewTable::Bidder; }
};

// The refresh family of the auction views, called by every subsystem that
// changes rows, and the view query's parts. Implemented by the views;
// reached through AppContext.
class ViewServices {
public:
    virtual ~ViewServices() = default;
    virtual void auction_filter() = 0;
    virtual void do_query() = 0;
    virtual void save_data_changed() = 0;
    // As save_data_changed; false when the book refused the edits, which
    // were then named and stay pending for the next command.
    virtual bool save_pending_edits()
    {
        save_data_changed();
        return true;
    }
    // The save a keystroke or a box left asks for: once the book refused
    // one, the typing waits for the next command, with no box of its own.
    virtual void save_typing() { save_data_changed(); }
    // A status or taxable tick whose command is starting (its caption and
    // field; empty: none): a save the book refuses says it was not stored.
    virtual void set_tick_in_hand(const QString& /*caption*/, const QString& /*field*/) {}
    virtual void records_returned() = 0;
    virtual void sum_grid() = 0;
    // The status list shows the status of the selection again.
    virtual void show_status_list() {}

    // The data controls behind seller_grid and buyer_grid.
    virtual db::DataControl& seller() = 0;
    virtual db::DataControl& Bidder() = 0;
    // The WHERE part of the view query (without "where"): SQL with ? and its
    // values. A writer then calls do_query; auction_filter rebuilds it.
    virtual const db::SqlCondition& where_clause() const = 0;
    virtual void set_where_clause(db::SqlCondition where) = 0;
    // select_clause: the table the view query reads.
    virtual ViewTable select_clause() const = 0;
    virtual void set_select_clause(ViewTable table) = 0;
    // order_clause back to newest end first.
    virtual void reset_order_clause() = 0;
    // The grids redraw from their data controls (after a data control was
    // pointed elsewhere or its rows changed behind the view's back).
    virtual void refresh_grids() = 0;
    // Shows rows read through a record source set by the caller, keeping it.
    virtual void show_rows_as_read() = 0;
    // The current row of that data control was written behind the bound
    // boxes' back: the record pages and the grid show it again.
    virtual void current_row_written(ViewTable) {}
    // A command made this row current (a row it added, the auction a letter
    // is for): it stays current through the re-read that ends the command.
    virtual void command_chose_row(ViewTable, qint64 /*rowid*/) {}
    // A command wrote a row the status view of the selection is to show
    // current: that view (a free filter gives way to it) is read once, now,
    // with the row current; the re-read that ends the command has nothing left.
    virtual void show_status_view_at(ViewTable table, qint64 rowid)
    {
        auction_filter();
        command_chose_row(table, rowid);
    }
    // The command wrote the book on a connection of its own (long work
    // beside the window): the re-read that ends the command reads what the
    // window shows, a large view's first screen at once, its count and
    // Total beside the window.
    virtual void show_book_written_beside() { refresh_grids(); }
    // do_query after such a write, the same way.
    virtual void do_query_first_screen() { do_query(); }
};

}
