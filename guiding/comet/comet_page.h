#pragma once
// The comet page of the guide window: four input boxes (position angle and
// speed, or the drifts in right ascension and declination) kept converted
// into each other as the user types, and the outputs derived from them (the
// pixel drifts and how long the guide sub-frame can follow). The boxes are
// held as texts; the window shows them and passes on keys and focus changes.
//
// The drifts and pixel drifts are program-wide (guideState(): the guide
// cycle and the status report read them); angle and speed live with the
// page. Nothing is
// stored in a settings file.
#include <functional>
#include <string>

#include "guiding/comet/comet_motion.h"

namespace kov {

// The guide chip as the program knows it now: current camera model and
// binning, the active guide setting, the guide size and centre.
CometChip cometChipFromProgram();

enum class CometBox { PosWinkel, Speed, RADrift, DEDrift };

class CometPage {
public:
    // chip gives what the pixel drift depends on, read at every conversion.
    explicit CometPage(std::function<CometChip()> chip = cometChipFromProgram);

    // The input boxes' texts (txtCometPosWinkel, txtCometSpeed, txtCometRADrift, txtCometDEDrift).
    std::string& text(CometBox box);
    const std::string& text(CometBox box) const;
    // The outputs: txtCometRADriftPix, txtCometDEDriftPix, txtCometMaxGuideTime.
    const std::string& raDriftPix() const { return raDriftPix_; }
    const std::string& deDriftPix() const { return deDriftPix_; }
    const std::string& maxGuideTime() const { return maxGuideTime_; }

    double posWinkel() const { return posWinkel_; }
    double speed() const { return speed_; }
    const CometMove& move() const { return move_; }

    // A key was released in the box (its text is already changed).
    void keyReleased(CometBox box);
    // The box loses the focus: its range check; a replaced value is converted.
    // The check may show its message and ask for the focus back.
    void leave(CometBox box);

    // RefreshCometRADE, RefreshCometPosSpeed, CalcCometMoveValue.
    void refreshRADE();
    void refreshPosSpeed();
    void calcMoveValue();

    // Puts the focus back into a box after a range message (the window's part).
    std::function<void(CometBox)> focus;

private:
    std::function<CometChip()> chip_;
    std::string texts_[4] = {"0", "0", "0", "0"};
    std::string raDriftPix_ = "0", deDriftPix_ = "0", maxGuideTime_ = "0";
    double posWinkel_ = 0;
    double speed_ = 0;
    CometMove move_;
};

} // namespace kov
