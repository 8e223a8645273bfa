#include "views/auction_grid_model.h"

#include "platform/db/db_error.h"
#include "views/auction_views.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace gavelry::views {

AuctionGridModel::AuctionGridModel(AuctionViews& views, ViewTable grid, QObject* parent)
    : QAbstractTableModel(parent), views_(views), grid_(grid), columns_(grid_columns(grid))
{
    connect(&views_, &AuctionViews::view_refreshed, this, [this](ViewTable t) {
        if (t == grid_)
            reload();
    });
    // Rows read on past the first screen join the grid, which keeps its place.
    connect(&views_, &AuctionViews::rows_joining, this, [this](ViewTable t, qint64 from, qint64 to) {
        if (t != grid_ || joining_)
            return;
        joining_ = true;
        beginInsertRows({}, int(from), int(std::min<qint64>(to, std::numeric_limits<int>::max()) - 1));
    });
    connect(&views_, &AuctionViews::rows_joined, this, [this](ViewTable t) {
        if (t == grid_ && std::exchange(joining_, false))
            endInsertRows();
    });
    connect(&views_, &AuctionViews::row_saved, this, [this](ViewTable t, qint64 row) {
        if (t == grid_)
            row_changed(row);
    });
    unread_retry_ = new QTimer(this);
    unread_retry_->setSingleShot(true);
    unread_retry_->setInterval(50);
    connect(unread_retry_, &QTimer::timeout, this, &AuctionGridModel::repaint_unread_rows);
    reload();
}

void AuctionGridModel::reload()
{
    beginResetModel();
    const db::FieldList& fields = views_.data_control(grid_).fields();
    field_at_.clear();
    for (const GridColumn& c : columns_)
        field_at_.push_back(fields.index_of(QString::fromLatin1(c.field)));
    sites_ = RowSites::of(fields);
    // Every row is painted anew.
    unread_rows_.clear();
    endResetModel();
}

void AuctionGridModel::repaint_unread_rows()
{
    const std::set<int> rows = std::exchange(unread_rows_, {});
    for (const int row : rows)
        row_changed(row);
}

void AuctionGridModel::row_changed(qint64 row)
{
    if (row < 0 || row >= rowCount())
        return;
    emit dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
}

int AuctionGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(std::min<qint64>(views_.data_control(grid_).record_count(), std::numeric_limits<int>::max()));
}

int AuctionGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant AuctionGridModel::stored(int row, int column) const
{
    const int field = field_at_[size_t(column)];
    if (field < 0)
        return {};
    db::DataControl& dc = views_.data_control(grid_);
    try {
        if (row == dc.current_index() && dc.dirty())
            return dc.current().value_at(field);
        return dc.row(row).value_at(field);
    } catch (const db::DbError&) {
        // The rows changed under the grid (another subsystem re-read the
        // data control); the grid is redrawn when it is told.
        return {};
    }
}

std::optional<QString> AuctionGridModel::sign_of(int row) const
{
    try {
        // No edit changes a row's sites: the stored row tells them.
        return sites_.sign(views_.data_control(grid_).row(row));
    } catch (const db::DbError&) {
        // The rows are being read again (as stored()).
        return std::nullopt;
    }
}

QString AuctionGridModel::text(int row, const GridColumn& column, int at) const
{
    if (column.format != ColumnFormat::currency)
        return cell_text(column.format, stored(row, at), views_.context().locale);
    const std::optional<QString> sign = sign_of(row);
    if (!sign) {
        // An amount whose row is not read yet shows blank, never with the
        // regional sign of a currency it may not be in, and its row is
        // painted again once read.
        unread_rows_.insert(row);
        unread_retry_->start();
        return {};
    }
    return cell_text(column.format, stored(row, at), views_.context().locale, *sign);
}

QVariant AuctionGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= int(columns_.size()))
        return {};
    const GridColumn& c = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (c.format == ColumnFormat::yes_no)
            return {};
        return text(index.row(), c, index.column());
    case Qt::EditRole:
        if (c.format == ColumnFormat::yes_no)
            return stored(index.row(), index.column()).toLongLong() != 0;
        return text(index.row(), c, index.column());
    case Qt::CheckStateRole:
        if (c.format != ColumnFormat::yes_no)
            return {};
        return stored(index.row(), index.column()).toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (c.format == ColumnFormat::currency || c.format == ColumnFormat::number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (c.format == ColumnFormat::yes_no)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    default:
        // Data rows show no tool tip; only the header does.
        return {};
    }
}

QVariant AuctionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = columns_[size_t(section)];
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(c.caption);
    if (role == Qt::ToolTipRole && c.tip)
        return QString::fromLatin1(c.tip);
    return {};
}

Qt::ItemFlags AuctionGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (field_at_[size_t(index.column())] < 0)
        return f;
    if (editable_columns_ >= 0 && index.column() >= editable_columns_)
        return f;
    if (columns_[size_t(index.column())].format == ColumnFormat::yes_no)
        return f | Qt::ItemIsUserCheckable;
    // Outside the advanced edit mode the item number, the price and the
    // dates simply do not edit, as their boxes on the record page.
    if (!views_.cell_takes_typing(grid_, index.column()))
        return f;
    return f | Qt::ItemIsEditable;
}

bool AuctionGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    QVariant typed = value;
    if (role == Qt::CheckStateRole)
        typed = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // An editor closed without a change writes nothing (a date keeps its seconds).
    if (typed == data(index, Qt::EditRole))
        return true;
    return views_.edit_cell(grid_, index.row(), index.column(), typed);
}

}
