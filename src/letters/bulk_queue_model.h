#pragma once

#include "letters/bulk_queue.h"

#include <QAbstractTableModel>

namespace gavelry::letters {

// The rows of the queue grid TDBGrid1: "Send CC", "CC Com", "Email To:",
// "Email Subject:" and "Email Text:". Texts show on one line; the whole
// text is the cell's tip.
class BulkQueueModel final : public QAbstractTableModel {
public:
    explicit BulkQueueModel(BulkQueue& queue, QObject* parent = nullptr);

    // email_tab_click and "Refresh List": the current account's queue again.
    void reload();
    // The Bulk row id of a grid row; 0 when there is none.
    qint64 letter_id(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    BulkQueue& queue_;
    std::vector<QueuedLetter> rows_;
};

}
