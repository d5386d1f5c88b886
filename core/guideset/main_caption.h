#pragma once
// The main window's caption: program title, version, build label, observing
// site and the role towards a guiding partner. The main window installs the
// sink that shows it; until then the text is only kept.
#include <functional>
#include <string>

namespace kov {

// The program's version information.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    std::string fileDescription; // the build label
};
ProgramVersion& programVersion();

struct MainCaption {
    std::string text;                             // the caption last set
    std::function<void(const std::string&)> show; // the main window's caption, when installed
};
MainCaption& mainCaption();

// ProgName " " major.minor.revision " " label " Standort: " Standort [" [" role "]"].
std::string mainCaptionText();

// Sets the main window's caption to mainCaptionText().
void SetMainCaption();

} // namespace kov
