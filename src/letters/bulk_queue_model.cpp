/*
 * Shows the bulk mail queue as a flat five-column table for a Qt view. reload() copies the queue's
 * letters into rows_ inside a model reset, and every other method reads only that copy, so the
 * grid changes only when reload runs again. The first two columns are tick boxes; the other three
 * show their text on one line, with the full text as the tip.
 */
#include "letters/bulk_queue_model.h"

namespace gavelry::letters {

namespace {

struct Column {
    const char* title;
    const char* tip;
};

// The order is what data() relies on: 0 and 1 are ticks, 2 the address, 3 the subject, 4 the body.
constexpr Column columns[] = {
    {"Send CC", "Send Carbon Copy to Myself"},
    {"CC Com", "Copy Contents to Comments"},
    {"Email To:", "Email To Address"},
    {"Email Subject:", "Email Subject"},
    {"Email Text:", "Email Contents"},
};

QString one_line(const QString& text)
{
    // Runs of whitespace, CR LF included, become single spaces, so "Hi\r\n\r\nThanks" shows as "Hi
    // Thanks".
    return text.simplified();
}

}

BulkQueueModel::BulkQueueModel(BulkQueue& queue, QObject* parent)
    : QAbstractTableModel(parent), queue_(queue)
{
}

void BulkQueueModel::reload()
{
    beginResetModel();
    rows_ = queue_.queued_letters();
    endResetModel();
}

qint64 BulkQueueModel::letter_id(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].id : 0;
}

int BulkQueueModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the root index has rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int BulkQueueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(columns));
}

QVariant BulkQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const QueuedLetter& l = rows_[size_t(index.row())];
    // Ticks answer only CheckStateRole, so these cells show a box and no text.
    if (index.column() < 2) {
        if (role != Qt::CheckStateRole)
            return {};
        return (index.column() == 0 ? l.send_cc : l.copy_comments) ? Qt::Checked : Qt::Unchecked;
    }
    // Columns past 3 read the body; columnCount stops them at 4.
    const QString& text = index.column() == 2 ? l.to : index.column() == 3 ? l.subject : l.text;
    if (role == Qt::DisplayRole)
        return one_line(text);
    if (role == Qt::ToolTipRole)
        return text;
    return {};
}

QVariant BulkQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(std::size(columns)))
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(columns[section].title);
    if (role == Qt::ToolTipRole)
        return QString::fromLatin1(columns[section].tip);
    return {};
}

}
