/*
 * Pushes and clears rows while keeping counters, of which only written_ starts again at a clear.
 */
#include "core/rows/top_rows.h"

#include <utility>

namespace kov {

void TopRows::insertTop(std::string row)
{
    if (maxRows_ > 0 && rows_.size() >= maxRows_)
        rows_.pop_back();
    rows_.push_front(std::move(row));
    ++written_;
    ++added_;
}

void TopRows::clear()
{
    rows_.clear();
    written_ = 0;
    ++clears_;
}

} // namespace kov
