/*
 * Builds the "|"-separated lines of the guide protocol, appends them to a text file and asks the
 * user before rows are discarded. A picture's data passes through protocolRow, which formats both
 * deviations with protocolDeviation, and writeEntry puts the result on top of the list.
 * GuideProtocol holds only a reference to that list, so the list must outlive it. Saving takes a
 * path from the dialog, hands the rows to appendGuideProtocol and clears them only after the write
 * has succeeded. Closing goes through the same save.
 */
#include "guiding/protocol/guide_protocol.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "platform/error.h"
#include "platform/files/atomic_file.h"
#include "platform/services.h"

namespace kov {

namespace {

// The numbers of a file that cannot be read or written.
constexpr int32_t kFileNotFound = 53;
constexpr int32_t kPathFileAccess = 75;

// Right-aligns text in five characters: "12.3" becomes " 12.3". A longer text would lose its
// front, sign included, so callers check the length first.
std::string lastFive(const std::string& text)
{
    const std::string padded = "     " + text;
    return padded.substr(padded.size() - 5);
}

} // namespace

std::string protocolDeviation(float deviation)
{
    // Three stages, each tried only when the one before is too long: 12.34 gives " 12.3"; -123.4
    // has six characters and becomes " -123"; -12345 still has six without a decimal and ends as
    // "-9999".
    const double tenth = Round(static_cast<double>(deviation), 1);
    std::string text = CStrSingle(static_cast<float>(tenth));
    if (text.size() <= 5)
        return lastFive(text);
    text = CStrDouble(RoundEven(tenth));
    if (text.size() <= 5)
        return lastFive(text);
    return deviation < 0 ? "-9999" : "99999";
}

std::string protocolRow(std::size_t rowsBefore, const WallTime& now, float devX, float devY,
                        const std::string& action, int32_t expCounter, const std::string& window)
{
    // The number is one more than the rows before it, so an empty list starts at "00001". The
    // action text and the window text bring their own inner separators.
    return Format(static_cast<int64_t>(rowsBefore + 1), "00000") + "|" + Format(now, "HH:NN:SS") + "|" +
           protocolDeviation(devX) + "|" + protocolDeviation(devY) + "|" + action + "|" + CStr(expCounter) +
           "|" + window + "|";
}

std::vector<std::string> guideProtocolLegend()
{
    return {"Beschreibung:",
            "Jede Zeile hat einen festen Aufbau. So kann die erzeugte Textdatei",
            " in jedem Kalkulationsprogramm, wie z.B. MS-Excel geldaden werden",
            "",
            "Legende:",
            "Überschrift  |  Beschreibung",
            "-------------|-------------------------------------",
            "Count        | Laufende Nummer",
            "hh:mm:ss     | Zeit",
            "X-Dif        | Leitsternversatz in X (Alpha)",
            "Y-Dif        | Leitsternversatz in Y (Delta)",
            "A            | Korrekturrichtung in Alpha (X)",
            "D            | Korrekturrichtung in Delta (Y)",
            "B            | (Backlash) Getriebespielausgleich",
            "A/ms         | Alphakorrekturzeit in Millisekunden",
            "D/ms         | Deltakorrekturzeit in Millisekunden",
            "SIGN         | Signalabstand des Leitsterns",
            "X1           | X-Position vom Nachführausschnitt ",
            "Y1           | Y-Position vom Nachführausschnitt"};
}

std::string guideProtocolFileName(const WallTime& now)
{
    // NN is the minute field of Format: 14:05 gives "Guide1405.txt".
    return "Guide" + Format(now, "HHNN") + ".txt";
}

void appendGuideProtocol(const std::string& path, const ProtocolRows& rows)
{
    // Appending keeps what the file held; it is written as a whole new file
    // so that a failure halfway never damages the blocks already saved.
    std::string old;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Binary mode keeps the CR LF pairs as they are, so the old blocks are written back byte
        // for byte.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw KovError(kFileNotFound, "Die Datei kann nicht gelesen werden: " + path,
                           "cmdProtSave_Click");
        std::ostringstream s;
        // An empty file puts s into a failed state, but str() still returns the empty string that
        // is wanted here.
        s << in.rdbuf();
        old = s.str();
    }
    std::string block(kGuideProtocolHeader);
    block += "\r\n";
    for (const std::string& row : rows)
        block += row + "\r\n";
    // The pieces are views, so old and block must stay alive and unchanged until the write
    // returns.
    const std::string_view pieces[] = {old, block};
    std::string why;
    if (!replaceFileContents(path, pieces, &why))
        throw KovError(kPathFileAccess, why.empty() ? path : why, "cmdProtSave_Click");
}

void GuideProtocol::writeEntry(float devX, float devY, const std::string& action, int32_t expCounter,
                               const std::string& window)
{
    // The count is read before the insertion, so the new row gets the next number.
    insertTop(protocolRow(rows_.written(), clock().localTime(), devX, devY, action, expCounter, window));
}

GuideProtocol::SaveResult GuideProtocol::save(const std::string& dir)
{
    FileDialogRequest r;
    r.title = "Speichern der Guide Historie";
    r.initialDir = dir;
    r.fileName = guideProtocolFileName(clock().localTime());
    r.filters = dialogFilters("Text-Datei|*.txt");
    r.confirmOverwrite = true;
    const auto chosen = ui().saveFile(r);
    if (!chosen)
        return SaveResult::Cancelled;
    // Only a KovError becomes Failed; the rows are still in the list then, and the user can try
    // again.
    try {
        appendGuideProtocol(chosen->path, rows_);
    } catch (const KovError& e) {
        ShowModuleError("cmdProtSave_Click", e.description());
        return SaveResult::Failed;
    }
    rows_.clear();
    return SaveResult::Saved;
}

void GuideProtocol::askDelete()
{
    MsgBoxRequest r;
    r.text = "Wollen Sie das Nachführprotokoll wirklich löschen ? ";
    r.caption = "Protokoll löschen";
    r.buttons = MsgButtons::YesNo;
    // Any answer other than Yes keeps the rows.
    if (ui().msgBox(r) == MsgResult::Yes)
        rows_.clear();
}

bool GuideProtocol::askOnClose(const std::string& dir)
{
    if (rows_.empty())
        return true;
    MsgBoxRequest r;
    r.text = "Wollen Sie das Nachführprotokoll speichern ? ";
    r.buttons = MsgButtons::YesNo;
    // Here any answer other than Yes discards the rows and lets the window close.
    if (ui().msgBox(r) != MsgResult::Yes) {
        rows_.clear();
        return true;
    }
    return save(dir) == SaveResult::Saved;
}

} // namespace kov
