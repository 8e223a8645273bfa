#pragma once

#include "views/grid_columns.h"
#include "views/row_currency.h"
#include "views/view_table.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <optional>
#include <set>
#include <vector>

namespace gavelry::views {

class AuctionViews;

// The rows of one data control as the grid shows them: read a page at a time
// as the grid scrolls, so a view of any size opens in the time of one screen.
// Edits go through AuctionViews, which saves the row.
class AuctionGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    AuctionGridModel(AuctionViews& views, ViewTable grid, QObject* parent = nullptr);

    ViewTable grid() const { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // In the bulk listing view only the first `columns` (the bulk columns)
    // take edits; -1: every column as usual.
    void set_editable_columns(int columns) { editable_columns_ = columns; }

private:
    void reload();
    void row_changed(qint64 row);
    // The stored value of a cell; the current row shows its pending edits.
    QVariant stored(int row, int column) const;
    // A cell's text; an amount with the sign of its row's currency.
    QString text(int row, const GridColumn& column, int at) const;
    // The sign of a row's currency; nullopt while the row cannot be read.
    std::optional<QString> sign_of(int row) const;
    // Paints the rows whose amounts were left blank again, once their sites read.
    void repaint_unread_rows();

    AuctionViews& views_;
    ViewTable grid_;
    std::span<const GridColumn> columns_;
    // Position of each column's field in the data control's rows; -1 when the table lacks it.
    std::vector<int> field_at_;
    // Where the rows keep the sites of their amounts' currency.
    RowSites sites_;
    int editable_columns_ = -1;
    // Rows read on before the count are joining (between begin and end of the insert).
    bool joining_ = false;
    // Rows painted without their amounts, their currency not yet read.
    mutable std::set<int> unread_rows_;
    QTimer* unread_retry_ = nullptr;
};

}
