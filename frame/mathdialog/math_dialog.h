#pragma once
// The rules of the two-picture arithmetic dialog (frmMath): which pictures it
// offers as second picture, which operations, and what it hands over through
// objCCDTempFrame and nMathOperation. The Qt window only wires its controls to
// a MathDialog.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"

namespace kov {

// An open window that holds a picture, as the arithmetic dialog sees it: the
// camera window (tag "1") and the picture windows (tag "2"); the focus and
// guide windows ("4", "5") are passed over. The picture windows implement it.
class MathPicture {
public:
    virtual ~MathPicture() = default;
    virtual std::string tag() const = 0;
    virtual std::string caption() const = 0;
    // The window's current frame.
    virtual const CCDFrame& picture() const = 0;
};

// Installed by the main window: its open windows in the order of its window
// collection, and the picture window activated last.
struct MathWindowsLink {
    std::function<std::vector<MathPicture*>()> openPictures;
    std::function<MathPicture*()> activePicture;
};

inline MathWindowsLink& mathWindowsLink()
{
    return program().get<MathWindowsLink>();
}

// getPicValues of a window: the values the dialog reads.
struct MathPicValues {
    std::string FileName;
    float MinPix = 0;
    float MaxPix = 0;
};
MathPicValues getPicValues(const MathPicture& window);
// setPicture2Temp of a window: a copy of its frame into objCCDTempFrame.
void setPicture2Temp(const MathPicture& window);

// The operations of the list, in order, with their codes; "-" is preselected.
struct MathOperationEntry {
    const char* text;
    int32_t code;
};
inline constexpr std::array<MathOperationEntry, 5> kMathOperations = {
    {{"-", 12}, {"+", 11}, {"/", 13}, {"*", 14}, {"Mittelwert", 15}}};

inline constexpr const char* TextNoActivePicture = "Im aktuellen Fenster ist kein Bild geladen!";
inline constexpr const char* TextNoSecondPicture = "Es ist kein zweites Bild zur Bidberechnung geladen!";
inline constexpr const char* TextBadOperation = "Fehler bei der Mathoberation";

// Fills the list with the captions of the open camera and picture windows that
// hold a picture that is not uniform (MaxPix - MinPix > 0), except those whose
// caption is the first picture's caption.
void setForms2Combo(std::vector<std::string>& list, const std::string& basisCaption);

class MathDialog {
public:
    // Loading. False when the dialog closes at once (no active picture, no
    // second picture: the message is shown and the hand-over frame emptied as on
    // Cancel). An error while loading ends the loading silently with the lists
    // as far as they were filled.
    bool load();

    // lblBasisForm: the caption of the first (active) picture.
    const std::string& basisCaption() const { return basisCaption_; }
    // cboPic2: the candidates, the text and whether the list is enabled.
    const std::vector<std::string>& pictures() const { return pictures_; }
    const std::string& pictureText() const { return pictureText_; }
    bool picturesEnabled() const { return !pictures_.empty(); }
    // cboArt: the operations and the preselected text.
    const std::vector<std::string>& operations() const { return operations_; }
    const std::string& operationText() const { return operationText_; }

    // A change or click of the list: the first camera or picture window whose
    // caption equals the text becomes the second picture; none keeps the last.
    void pictureChosen(const std::string& text);
    const MathPicture* secondPicture() const { return second_; }

    // OK (cmdKalk) with the operation list's text: a listed operation sets
    // nMathOperation and copies the second picture into objCCDTempFrame (true);
    // any other text shows TextBadOperation and closes as on Cancel (false).
    // Either way the dialog closes.
    bool ok(const std::string& operationText);
    // Cancel: objCCDTempFrame becomes a copy of objCCDDefaultFrame (no picture).
    void cancel();

private:
    std::string basisCaption_;
    std::vector<std::string> pictures_;
    std::string pictureText_;
    std::vector<std::string> operations_;
    std::string operationText_;
    const MathPicture* second_ = nullptr;
};

} // namespace kov
