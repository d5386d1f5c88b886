#include "core/widgets/top_rows_model.h"

#include "platform/qt/qt_text.h"

namespace kov {

TopRowsModel::TopRowsModel(const TopRows& rows, QObject* parent)
    : QAbstractListModel(parent), rows_(rows), shown_(static_cast<int>(rows.size())), added_(rows.added()),
      clears_(rows.clears())
{
}

int TopRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant TopRowsModel::data(const QModelIndex& index, int role) const
{
    // The rows as last announced: rows put on top since then sit above them,
    // rows dropped or cleared since then are gone. A view that paints before
    // the next look so shows what it was told of, and shifts the right rows
    // when told of the new ones.
    if (role != Qt::DisplayRole || !index.isValid() || clears_ != rows_.clears())
        return {};
    const uint64_t at = static_cast<uint64_t>(index.row()) + (rows_.added() - added_);
    if (at >= rows_.size())
        return {};
    return q(rows_[static_cast<std::size_t>(at)]);
}

void TopRowsModel::sync()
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

void TopRowsModel::resetToRows()
{
    beginResetModel();
    shown_ = static_cast<int>(rows_.size());
    added_ = rows_.added();
    clears_ = rows_.clears();
    endResetModel();
}

} // namespace kov
