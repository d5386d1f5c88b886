#pragma once
// Rows kept newest first (TopRows) as a list model, read straight from the
// rows (no copy). Each look announces the rows put on top since the last one
// as rows inserted at the top and the rows a full list dropped as rows gone
// from the bottom, so an update costs the same with a hundred rows as with
// thirty thousand; a clearing is a reset. Shown in a RowListView, a row put
// on top is placed and painted at a flat cost too.
#include <QAbstractListModel>
#include <cstdint>

#include "core/rows/top_rows.h"

namespace kov {

class TopRowsModel : public QAbstractListModel {
public:
    // The rows must outlive the model's last look at them.
    explicit TopRowsModel(const TopRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Brings the model up to the rows.
    void sync();

private:
    void resetToRows();

    const TopRows& rows_;
    int shown_ = 0;       // the rows the model has announced
    uint64_t added_ = 0;  // rows_.added() at the last look
    uint64_t clears_ = 0; // rows_.clears() at the last look
};

} // namespace kov
