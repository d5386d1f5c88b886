#pragma once
// Histograms of a picture: the full histogram the histogram window shows and
// the coarse one the camera window draws small after each preview. Every
// computation overwrites the program-wide record objHistogramm.
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// The coarse 257-bin histogram of a preview into objHistogramm; source is the
// calling window's handle as text.
void CalcMiniHistogram(const CCDFrame& frame, const std::string& source);

} // namespace kov
