#pragma once
// Rows kept newest first, as the lists that grow all night show them (a row
// per guide picture, messages of every exposure). Putting a row on top costs
// the same at any length; a list with a cap drops its oldest row for each new
// one once full, so the latest rows are always there. Two counters let a view
// show just what changed since it last looked: added() counts every row put on
// top, clears() every clearing.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace kov {

class TopRows {
public:
    // maxRows 0: no cap.
    explicit TopRows(std::size_t maxRows = 0) : maxRows_(maxRows) {}

    bool empty() const { return rows_.empty(); }
    std::size_t size() const { return rows_.size(); }
    const std::string& front() const { return rows_.front(); }
    const std::string& back() const { return rows_.back(); }
    const std::string& operator[](std::size_t i) const { return rows_[i]; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    // Puts a row on top; in a full list the oldest row goes.
    void insertTop(std::string row);
    void clear();
    // Rows put on top since the list was last cleared, the dropped ones
    // included.
    std::size_t written() const { return written_; }
    uint64_t added() const { return added_; }
    uint64_t clears() const { return clears_; }

private:
    std::deque<std::string> rows_;
    std::size_t maxRows_;
    std::size_t written_ = 0;
    uint64_t added_ = 0;
    uint64_t clears_ = 0;
};

} // namespace kov
