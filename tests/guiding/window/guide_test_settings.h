#pragma once
// The guide settings the guide window's tests start from.
#include "core/settings/settings.h"

namespace kov::test {

// A 32-pixel sub-frame with a tolerance of 4 pixels, the Fourier centre of a
// star above a signal of 4, one-second guide pictures, and corrections of
// 100 ms to 3 s with half a second's pause after each move.
inline void useGuideTestSettings(bool guideAktiv)
{
    auto& s = settings();
    s.GuideSize = 32;
    s.MaxXScale = s.MaxYScale = 4;
    s.SN = 4;
    s.GuideArt = 1;
    s.GuideAktiv = guideAktiv;
    s.IntTimeGuide = 1;
    s.FocSize = 32;
    s.IntTimer = 1;
    s.GuideTime = 200;
    s.GuideTimeMin = 100;
    s.GuideTimeMax = 3000;
    s.GuideKorrFaktor = 70;
    s.PauseAfterMove = 500;
}

} // namespace kov::test
