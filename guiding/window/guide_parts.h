#pragma once
// Where the guide window's parts that are built apart attach. Each slot is
// empty until its part fills it; the window then leaves that step out (no
// correction is sent, no row is written, nothing is drawn) and says nothing.
// A part fills its slots when the window's logic is constructed (it gets the
// GuideWindow& to read the guide frame, the detection and the controls).
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"
#include "guiding/cycle/guide_run.h"
#include "guiding/detect/guide_star_detector.h"

namespace kov {

struct GuideParts {
    // ---- corrections, direction buttons, guide dark, protocol, calibration ----
    // GuideAktion: corrects the telescope for a found star and returns the
    // protocol's action text ("A|D|B|A/ms|D/ms|Sign"). Only while corrections are on.
    std::function<std::string(const GuideDetection&)> GuideAktion;
    // The guide dark (cmdDarkframe pressed): its window of the sub-frame is
    // subtracted from the guide frame. Empty or answering false: no dark.
    std::function<bool()> darkframePressed;
    std::function<void(CCDFrame&, const GuideSubFrame&)> subtractGuideDark;
    // WriteProtokollEntry: one protocol row of a found star into lstProtokoll.
    std::function<void(const std::string& protWindow, const std::string& protAction)> WriteProtokollEntry;
    // The save of the protocol list (cmdProtSave); the close's "Yes" runs it.
    // True when the rows were saved; otherwise the window stays open with them.
    std::function<bool()> cmdProtSave_Click;

    // ---- overlay lines, drift field, history graph, layout, comet ----
    // BrightnessGraph (the star cross) and HistoryGraph of a found star.
    std::function<void(const GuideDetection&)> BrightnessGraph;
    std::function<void(const GuideDetection&)> HistoryGraph;
    // SetXBoarders / SetYBoarders: the tolerance lines after a change.
    std::function<void()> SetXBoarders;
    std::function<void()> SetYBoarders;
    // cmdReset: the drift field is cleared and the history graph restarted.
    std::function<void()> clearFieldAndHistory;
    // cboFieldSize's Click handling: the drift field's size.
    std::function<void()> cboFieldSize_Click;
    // CalcCometMoveValue: the comet drift from the active setting and the comet values.
    std::function<void()> CalcCometMoveValue;
    // setCols: the overlay colours.
    std::function<void()> setCols;
};

} // namespace kov
