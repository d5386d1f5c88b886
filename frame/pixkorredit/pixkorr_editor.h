#pragma once
// The pixel-correction list editor "Einstellen der Pixelkorrektur" as plain
// state and rules: the correction file of one binning of the current camera
// line by line, the correction switch of every binning, and the dark frame the
// correction is recorded with. The window (frm_pix_korr_edit.h) shows these
// fields and calls the handlers.
//
// A line is edited by the line editor, which the editor is given: it takes the
// line ("P" for a new one) and the header of the shown binning, and gives the
// finished line, or nothing when it was cancelled.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

// What the editor needs of the camera window, which lies above it. The camera
// window fills these when the program starts; an empty one means there is no
// camera window in this program.
struct PixKorrEditorLinks {
    // One picture of the whole chip with the shutter shut and no corrections,
    // taken by the camera window (opened first when it is closed). A picture
    // that could not be taken comes back invalid.
    std::function<CCDFrame()> takeDarkPicture;
    // The exposure time of the next picture, seconds.
    std::function<float()> exposureTime;
    // The camera window's dark subtraction switch; switched on, with the
    // editor's dark frame (its FileName the file it came from).
    std::function<void(bool on, const CCDFrame& dark)> setDarkSubtraction;
    // While the camera window is open: its caption is built anew.
    std::function<void()> refreshCameraCaption;
};

inline PixKorrEditorLinks& pixKorrEditorLinks()
{
    return program().get<PixKorrEditorLinks>();
}

inline constexpr int kPixKorrSwitches = 8;
// The binnings whose lists the editor offers: the readout corrects no higher one.
inline constexpr int kPixKorrListedBinnings = 4;

class PixKorrEditor {
public:
    using LineEditor =
        std::function<std::optional<std::string>(const std::string& line, const std::string& header)>;

    explicit PixKorrEditor(LineEditor editLine);

    // ---- controls ----
    std::vector<std::string> lstFileLines;
    int lstFileLinesIndex = -1; // the selected line, -1 none
    std::vector<std::string> cboBinning;
    int cboBinningIndex = -1;
    std::string lblHeader; // the header line of the shown binning
    std::array<bool, kPixKorrSwitches> chkPixKorr{};
    std::array<bool, kPixKorrSwitches> chkPixKorrEnabled{};
    bool chkDF = false;
    std::string txtDarkFrame;
    // Shows the busy pointer while on (loading or recording a dark frame).
    std::function<void(bool on)> setBusy;

    // ---- opening: the shown binning is the given one, else the current one ----
    void Form_Load(std::optional<int> binning = std::nullopt);

    // ---- handlers ----
    void cboBinning_Click(int index);
    void cmdNewLine_Click();
    void cmdEdit_Click();
    void lstFileLines_DblClick();
    void cmdDelLine_Click();
    void cmdDelAll_Click();
    // True when the window closes.
    bool cmdOk_Click();
    bool cmdAbbruch_Click();
    // The close box: the Abbruch action, and the window closes anyway.
    void Form_Unload() { cmdAbbruch_Click(); }
    void cmdOpenDarkFrameFile_Click();
    void cmdDarkframe_Click();

    // ---- setters that run the control's handler on a change, as a click does ----
    void setChkPixKorr(int index, bool ticked);
    void setChkDF(bool ticked);
    void setTxtDarkFrame(const std::string& text) { txtDarkFrame = text; }

    // ---- procedures ----
    void fillBinnings(int preferred);
    void loadPixPorrFile();
    // Writes the list when it changed (asking first when ask is set). True when
    // the caller may go on: nothing to write, the user declined, or the written
    // file gives a usable entry. A file that cannot be written is reported, the
    // old one kept, and the list stays changed.
    bool savePixKorrFile(bool ask);
    void loadPixKorrInfo();

    bool changed() const noexcept { return changed_; }
    int shownBinning() const noexcept { return shown_; }
    const std::string& shownFile() const noexcept { return file_; }

private:
    void chkPixKorr_Click(int index);
    void chkDF_Click();
    // Edits line index, or with no such line newLine, which is then appended.
    void editLine(int index, const std::string& newLine);
    int lastListed() const;
    struct Busy {
        explicit Busy(PixKorrEditor& e);
        ~Busy();
        PixKorrEditor& editor;
    };

    LineEditor editLine_;
    bool changed_ = false;
    bool writeFailed_ = false;
    bool guard_ = false;
    int shown_ = -1;
    std::string file_;
};

} // namespace kov
