#pragma once
// The guide protocol: one row per evaluated guide picture, newest on top, in
// fixed columns separated by "|" so that a spreadsheet reads the saved file;
// the legend of its columns; saving (appended, CR LF) and the questions
// before deleting and closing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rows/top_rows.h"
#include "platform/clock.h"

namespace kov {

// The header line above the rows, also the first line of every saved block.
inline constexpr const char* kGuideProtocolHeader =
    "Count|hh:mm:ss|X-Dif|Y-Dif|A|D|B|A/ms|D/ms|Sign|X1 |Y1 |";
inline constexpr std::size_t kGuideProtocolMaxRows = 32767;

// The protocol list's rows, newest first. A full list (a long night of short
// guide pictures) drops its oldest row for each new one; the running number of
// the next row counts on from written().
class ProtocolRows : public TopRows {
public:
    ProtocolRows() : TopRows(kGuideProtocolMaxRows) {}
};

// A deviation in its five-character column: one decimal (halves to even) with
// the user's separator, blanks on the left. A value whose text is longer
// drops the decimal, and one that does not fit even so shows the column's
// limit ("-9999", "99999"), so the sign is never cut away.
std::string protocolDeviation(float deviation);

// One row: count (rowsBefore + 1, "00000"), time "HH:NN:SS", the deviations,
// the action "A|D|B|A/ms|D/ms|Sign", the exposure counter and the window
// "X1|Y1", each followed by "|".
std::string protocolRow(std::size_t rowsBefore, const WallTime& now, float devX, float devY,
                        const std::string& action, int32_t expCounter, const std::string& window);

// The legend window's lines (an empty entry is an empty line).
std::vector<std::string> guideProtocolLegend();

// "Guide" + HHMM + ".txt".
std::string guideProtocolFileName(const WallTime& now);

// Appends the header and the rows (newest first), each line ending CR LF. The
// old contents stay as they were when writing fails (KovError with the reason).
void appendGuideProtocol(const std::string& path, const ProtocolRows& rows);

// The rules of the guide window's protocol list (lstProtokoll, newest first),
// which the window owns and shows.
class GuideProtocol {
public:
    enum class SaveResult { Saved, Cancelled, Failed };

    explicit GuideProtocol(ProtocolRows& list) : rows_(list) {}

    const ProtocolRows& rows() const { return rows_; }
    // The newest row ("" for an empty list).
    std::string top() const { return rows_.empty() ? std::string() : rows_.front(); }

    // Inserts a line on top (a full list drops its oldest row).
    void insertTop(std::string line) { rows_.insertTop(std::move(line)); }
    // WriteProtokollEntry: the row of a guide picture, at the clock's local
    // time, numbered on from the rows written since the list was last empty.
    void writeEntry(float devX, float devY, const std::string& action, int32_t expCounter,
                    const std::string& window);
    void clear() { rows_.clear(); }

    // cmdProtSave: asks for the file (default name in dir), appends and
    // clears the list. A cancelled dialog keeps the list silently; a failure
    // shows the module error box and keeps it.
    SaveResult save(const std::string& dir);
    // cmdDelProtokoll: asks, and clears on Yes.
    void askDelete();
    // Before the window closes: with rows, asks whether to save them; No
    // clears them. False when the window must stay open because rows the user
    // wanted saved were not (cancelled or failed).
    bool askOnClose(const std::string& dir);

private:
    ProtocolRows& rows_;
};

} // namespace kov
