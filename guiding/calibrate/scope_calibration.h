#pragma once
// The calibration run: the telescope is moved in timed steps north, south,
// west and east, twice back and forth across the start, while the guide
// camera measures the star after every step; the evaluation of the points
// becomes a new named guide setting. The guide picture, the moves, the waits
// and the hand-over to the settings dialog are hooks, so the run works the
// same against the simulators, demo mode and the real telescope.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "guiding/calibrate/calibration_eval.h"

namespace kov {

// Error numbers of the run.
inline constexpr int32_t kCalibrationAborted = 1101; // star lost, a wait ended early
inline constexpr int32_t kCalibrationTooManySteps = 1102;

class ScopeCalibration {
public:
    struct Hooks {
        // The guide window's preparation: history and drift field cleared,
        // span "600", field "64", sub-frame "128" (optional).
        std::function<void()> prepare;
        // One guide picture (GetGiudePic): true when a star was found; its
        // deviation is then read through deviation().
        std::function<bool()> takePicture;
        std::function<void(float& x, float& y)> deviation;
        // A click of the direction button 'N', 'S', 'E' or 'W'; returns the
        // milliseconds the telescope was told to move.
        std::function<int32_t(char dir)> move;
        // Waits ms processing events: true when the time ran out, false when
        // Escape or the stop channel ended it.
        std::function<bool(int32_t ms)> wait;
        // The new setting for review (AddSetting, the settings dialog).
        std::function<void(const std::string& name, const ScopeBehaviour&)> handOver;
        // The window shows the active setting again (optional).
        std::function<void()> refreshInfo;
    };

    explicit ScopeCalibration(Hooks hooks);

    // cmdTestScopeBehaviour_Click with the camera's binning index. Every
    // failure is shown in its message box; GuideTime, Backlash, GuideAktiv and
    // MirrorArt are then as before. True when a setting was handed over.
    bool run(int32_t binningIndex);

    const std::vector<ScopeTestPoint>& points() const { return points_; }
    static constexpr float kTestMoveSeconds = 2.0f;
    static constexpr int32_t kPauseMs = 500;
    static constexpr int kMaxStepsPerLeg = 200;
    static constexpr std::size_t kMaxPoints = 1001;

private:
    Hooks hooks_;
    std::vector<ScopeTestPoint> points_;
    float x_ = 0, y_ = 0; // the last deviation measured

    void measure(const std::string& code);
    void picture(bool secondChance);
    void pause(int32_t ms);
    // One leg: steps in dir while keepGoing() holds after the step.
    template <class Cond> void leg(char dir, const std::string& code, bool firstLeg, Cond keepGoing);
    void sequence();
};

} // namespace kov
