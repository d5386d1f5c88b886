#pragma once
// The demo picture of the current camera model: the program's directory + "/"
// + the model's name + "_demo.fit", held in objCCDDemoFrame while demo mode
// is on (the main window's demo menu item carries its check mark).
#include <functional>
#include <string>

#include "frame/record/ccd_frame.h"

namespace kov {

// Reads a picture file into a new frame (LoadCCDFrame with its flag).
using PictureLoader = std::function<CCDFrame(const std::string& path, int flag)>;
// The loader the demo picture uses; the file loaders install theirs at start.
void setPictureLoader(PictureLoader loader);

// The demo picture file of the current model ("" without one).
std::string demoPictureFile();

// Demo mode on and the file there: load it into objCCDDemoFrame (missing file:
// nothing happens). Demo mode off: objCCDDemoFrame keeps a single pixel and
// width and height 0.
void LoadDemoPicture();

} // namespace kov
