#pragma once
// The status report: one line per setting and state value, in nine sections,
// for the user to read or save for support.
#include <cstdint>
#include <string>
#include <vector>

#include "display/model/status_sources.h"

class QWidget;

namespace kov {

// "Camera :  " + "AktTyp     :" + value: label cut to 11 characters and filled to 11, then ":".
std::string statusLine(const std::string& prefix, const std::string& label, const std::string& value);

// The 106 lines. Raises a KovError when a value cannot be built (for example a
// camera model without an entry in the camera table).
std::vector<std::string> statusReportLines();

// The menu's failure text.
inline constexpr const char* kStatusReportFailed =
    "Der Statusbericht konnte wegen eines Fehlers nicht geöffnet werden";

// Builds the lines, then shows the status report window modally with them.
// Raises when the lines cannot be built; the window is then not shown.
void ShowStatusReport(QWidget* parent);

} // namespace kov
