#include "acquisition/camwindow/exposure_settings.h"

#include "acquisition/camwindow/cam_window.h"

namespace kov {
} // namespace kov
