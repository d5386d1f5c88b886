#include "guiding/window/protocol_list.h"

#include "platform/qt/qt_text.h"

namespace kov {

ProtocolListModel::ProtocolListModel(const ProtocolRows& rows, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), shown_(static_cast<int>(rows.size())), added_(rows.added()),
      clears_(rows.clears())
{
}

int ProtocolListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant ProtocolListModel::data(const QModelIndex& index, int role) const
{
    // Between announcing the new rows on top and the dropped ones at the
    // bottom the model counts more rows than the protocol holds.
    if (role != Qt::DisplayRole || !index.isValid() || static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    return q(rows_[static_cast<std::size_t>(index.row())]);
}

void ProtocolListModel::sync()
{
    const uint64_t fresh = rows_.added() - added_;
    const auto size = static_cast<uint64_t>(rows_.size());
    // After a clearing, or when none of the rows shown is left, the rows are
    // shown anew.
    if (clears_ != rows_.clears() || fresh > size || static_cast<uint64_t>(shown_) + fresh < size) {
        resetToRows();
        return;
    }
    if (fresh > 0) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(fresh) - 1);
        shown_ += static_cast<int>(fresh);
        added_ = rows_.added();
        endInsertRows();
    }
    if (static_cast<uint64_t>(shown_) > size) {
        beginRemoveRows(QModelIndex(), static_cast<int>(size), shown_ - 1);
        shown_ = static_cast<int>(size);
        endRemoveRows();
    }
}

void ProtocolListModel::resetToRows()
{
    beginResetModel();
    shown_ = static_cast<int>(rows_.size());
    added_ = rows_.added();
    clears_ = rows_.clears();
    endResetModel();
}

} // namespace kov
