#include "guiding/window/protocol_list.h"

#include <QListWidget>

#include "platform/qt/qt_text.h"

namespace kov {

ProtocolListView::ProtocolListView(QListWidget* list) : list_(list)
{
    // Rows of one line in one font: the view places them without measuring each.
    list_->setUniformItemSizes(true);
}

void ProtocolListView::show(const ProtocolRows& rows)
{
    const uint64_t fresh = rows.added() - added_;
    if (clears_ != rows.clears() || fresh > rows.size() ||
        static_cast<uint64_t>(list_->count()) + fresh < rows.size()) {
        showAll(rows);
        return;
    }
    // The oldest new row first, so that the newest ends on top.
    for (auto i = static_cast<std::size_t>(fresh); i-- > 0;)
        list_->insertItem(0, q(rows[i]));
    while (static_cast<std::size_t>(list_->count()) > rows.size())
        delete list_->takeItem(list_->count() - 1);
    added_ = rows.added();
}

void ProtocolListView::showAll(const ProtocolRows& rows)
{
    list_->clear();
    for (const std::string& row : rows)
        list_->addItem(q(row));
    added_ = rows.added();
    clears_ = rows.clears();
}

} // namespace kov
