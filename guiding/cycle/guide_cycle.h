#pragma once
// One guide cycle: read the sub-frame around the guide centre, clean and
// orient it, find the star, correct and log. The camera, the display, the
// corrections, the history and the protocol are hooks, so the cycle runs with
// the emulated camera, the simulators or a test's frames alike.
#include <cstdint>
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"
#include "guiding/cycle/guide_run.h"
#include "guiding/detect/guide_star_detector.h"

namespace kov {

// What a cycle reads from the settings and the window's controls.
struct GuideCycleSettings {
    int32_t guideX = 0; // guide centre on the chip, 1-based binned pixels
    int32_t guideY = 0;
    int32_t guideSize = 32;
    int32_t chipWidth = 0; // chip of the current binning
    int32_t chipHeight = 0;
    double pixelDriftX = 0; // comet drift, pixels per minute
    double pixelDriftY = 0;
    double runMinutes = 0; // since the run's start
    std::string mirrorArt; // "H", "V", "K" or ""
    int32_t darkBorder = 0;
    double rotAngle = 0;
    bool autoClipping = false;
    float bias = 0;         // the offset box's value when not clipping automatically
    bool guideAktiv = true; // corrections are sent
    GuideDetectParams detect;
};

struct GuideCycleHooks {
    // One exposure of the sub-frame (no full clear, no pixel correction). A
    // failed readout comes back without the picture marker.
    std::function<CCDFrame(const GuideSubFrame&)> readout;
    // The guide dark of the same window is subtracted (optional).
    std::function<void(CCDFrame&, const GuideSubFrame&)> subtractDark;
    // Demo mode draws the simulated star (optional).
    std::function<void(CCDFrame&)> demoStar;
    // Display values and drawing of the processed frame (optional).
    std::function<void(CCDFrame&)> display;
    // Star cross and history graph of a found star (optional).
    std::function<void(const GuideDetection&)> starFound;
    // The corrections; returns the protocol's action text ("A|D|B|A/ms|D/ms|Sign").
    std::function<std::string(const GuideDetection&)> correct;
    // The protocol row of a found star: window column and action.
    std::function<void(const std::string& window, const std::string& action)> writeProtocol;
    // A line at the top of the protocol list.
    std::function<void(const std::string&)> protocolTop;
};

class GuideCycle {
public:
    GuideCycle(GuideCycleHooks hooks, GuideStarDetector detector = GuideStarDetector());

    // One cycle (GetGiudePic): true when a star was found.
    bool run(const GuideCycleSettings& s);

    const CCDFrame& guidePic() const { return guidePic_; }
    CCDFrame& guidePic() { return guidePic_; }
    const GuideDetection& detection() const { return detector_.result(); }
    const GuideSubFrame& window() const { return window_; } // the sub-frame last read
    const std::string& protWindowText() const { return protWindow_; }
    float guideBias() const { return bias_; }
    double rotApplied() const { return rotApplied_; }
    // The geometry of the last frame, for moving the guide centre onto its star.
    GuideFrameGeometry geometry() const;

private:
    GuideCycleHooks hooks_;
    GuideStarDetector detector_;
    CCDFrame guidePic_;
    GuideSubFrame window_;
    std::string protWindow_;
    std::string mirrorArt_;
    float bias_ = 0;
    double rotApplied_ = 0;
};

} // namespace kov
