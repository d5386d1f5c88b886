#pragma once
// The guide dark: a frame of the whole chip taken with the guide camera
// covered (or loaded from a file), whose window is subtracted from every
// guide frame while the switch (the pressed look of cmdDarkframe) is on.
#include <cstdint>
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"
#include "guiding/cycle/guide_run.h"

namespace kov {

class GuideDark {
public:
    struct Hooks {
        // One exposure of the whole picture at the current binning with the
        // guide window's exposure time, no full clear, no pixel correction
        // (ReadoutPicture). A failed readout comes back without the picture marker.
        std::function<CCDFrame()> readout;
        // The switch's look (the caption in bold while on), optional.
        std::function<void(bool pressed)> showPressed;
    };

    explicit GuideDark(Hooks hooks);

    bool pressed() const { return pressed_; }
    const CCDFrame& frame() const { return GuideDarkPic_; }

    // cmdDarkframe: with the switch on asks whether to take a new dark (Yes)
    // or switch the subtraction off (No); with it off asks to cover the
    // camera and takes the dark. guideBias is 0 while the dark is taken and
    // back afterwards. A readout that failed releases the switch.
    void cmdDarkframe_Click(float& guideBias);
    // cmdLoadGuideDark: a picture file becomes the dark; the switch is on
    // when it holds picture data. Cancel or a failed load end silently. The
    // dialog offers the filter's entries with `filterIndex` (from 0) preselected.
    void cmdLoadGuideDark_Click(const std::string& startDir, const std::string& vbFilter, int filterIndex);

    // The guide frame's window of the dark subtracted from the guide frame.
    void subtract(CCDFrame& guidePic, const GuideSubFrame& w);

private:
    Hooks hooks_;
    CCDFrame GuideDarkPic_;
    bool pressed_ = false;

    void setPressed(bool on);
    void takeDark();
};

} // namespace kov
