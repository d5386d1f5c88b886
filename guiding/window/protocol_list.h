#pragma once
// The guide window's protocol list widget kept to the protocol's rows: the
// rows written since the last look go on top and the rows a full protocol
// dropped come off the bottom, so a guide cycle's update costs the same with
// a hundred rows as with thirty thousand. After a clearing the rows are shown
// anew.
#include <cstdint>
#include <optional>

#include "guiding/protocol/guide_protocol.h"

class QListWidget;

namespace kov {

class ProtocolListView {
public:
    explicit ProtocolListView(QListWidget* list);
    void show(const ProtocolRows& rows);

private:
    void showAll(const ProtocolRows& rows);

    QListWidget* list_;
    uint64_t added_ = 0;             // rows.added() when last shown
    std::optional<uint64_t> clears_; // rows.clears() when last shown; none before the first show
};

} // namespace kov
