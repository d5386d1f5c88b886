#pragma once
// The guide protocol's rows as a list model for the window's protocol list,
// read straight from the protocol (no copy of the rows). Each look announces
// the rows written since the last one as rows put on top and the rows a full
// protocol dropped as rows gone from the bottom, so a guide cycle's update
// costs the same with a hundred rows as with thirty thousand; a clearing is a
// reset.
#include <QAbstractListModel>
#include <cstdint>

#include "guiding/protocol/guide_protocol.h"

namespace kov {

class ProtocolListModel : public QAbstractListModel {
public:
    // The rows must outlive the model's last look at them.
    explicit ProtocolListModel(const ProtocolRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Brings the model up to the protocol's rows.
    void sync();

private:
    void resetToRows();

    const ProtocolRows& rows_;
    int shown_ = 0;       // the rows the model has announced
    uint64_t added_ = 0;  // rows_.added() at the last look
    uint64_t clears_ = 0; // rows_.clears() at the last look
};

} // namespace kov
