#pragma once
// The corrections of one guide picture: the star's deviation beyond half the
// tolerance becomes at most one timed move per axis, sent through the
// direction buttons, followed by the pause after a move and a stop.
#include <cstdint>
#include <functional>
#include <string>

#include "guiding/correct/guide_moves.h"
#include "guiding/detect/guide_star_detector.h"

namespace kov {

struct GuideTimeParams {
    float korrFaktor = 0; // percent, applied from 10 on
    int16_t dec = 0;      // declination in degrees, applied from 1 to 89
    int16_t timeMin = 100;
    int16_t timeMax = 3000;
    // The setting's own guide time: the time of a move at speed 0 (an
    // uncalibrated axis) and of a time that cannot be computed.
    int32_t fallback = 0;
};

// Move time in ms for a deviation in pixels at a speed in pixels per second:
// scaled by the correction factor and 1 / cos(dec), limited to the minimum
// and maximum, halves to even.
int16_t getGuideTime(float speed, float deviation, const GuideTimeParams& p);

// The move-time parameters of the active guide setting and [Guide].
GuideTimeParams guideTimeParams(int16_t dec);

class GuideCorrector {
public:
    // pause: the wait after a move (default: the countdown "Nachführpause",
    // which Escape ends early).
    explicit GuideCorrector(GuideMoves& moves, std::function<void(int32_t ms)> pause = {});

    // GuideAktion: corrects the deviation of the detection with the active
    // setting, the tolerance of [Guide] and the declination dec. Returns the
    // protocol's action text "A|D|B|A/ms|D/ms|Sign" and sets MustMove. The
    // program's GuideTime carries each move's time to the buttons and is back
    // to its value afterwards, also after an error.
    std::string GuideAktion(const GuideDetection& d, int16_t dec);

    bool mustMove() const { return mustMove_; }

private:
    GuideMoves& moves_;
    std::function<void(int32_t)> pause_;
    bool mustMove_ = false;
};

} // namespace kov
