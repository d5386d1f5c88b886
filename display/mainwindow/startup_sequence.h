#pragma once
// The main window's start-up in one fixed order, as plain code: command line,
// settings file, start screen, settings, first-run configuration, window
// place, reminder, display panel and menus, telescope, and the first inner
// window. The window supplies what it needs of its widgets through
// StartupWindows; tests drive the sequence headless with a recording double.
#include <cstdint>
#include <string>

#include "core/entry/command_line.h"
#include "platform/error.h"

namespace kov {

// What the start-up needs of the main window and its dialogs.
class StartupWindows {
public:
    virtual ~StartupWindows() = default;
    // The start screen in the mode of splashState().NoSplash: modal (disclaimer)
    // or modeless (start-up notice, until closeSplash).
    virtual void showSplashModal() = 0;
    virtual void showSplashModeless() = 0;
    virtual void closeSplash() = 0;
    virtual void processEvents() = 0;
    // Main window place and size in twips; without a stored place (stored
    // false: the values are the defaults) the window chooses one on the screen.
    virtual void placeMainWindow(int left, int top, int width, int height, bool stored) = 0;
    virtual void showPortSetting() = 0;  // frmPortSetting, modal
    virtual void showDirectories() = 0;  // frmDirs, modal (mnuDirectories_Click)
    virtual void showRemember() = 0;     // frmRemember, modal
    virtual void initDisplayPanel() = 0; // slider ranges, colour factors, inversion mark
    virtual void showCameraWindow() = 0; // frmCamOption, modeless, with the focus
    virtual void openPictureFile(const std::string& path) = 0;
    virtual void setBusyPointer(bool busy) = 0;
};

enum class StartEnd {
    Embedding,         // started for an automation client: nothing initialised
    DisclaimerRefused, // the program ends
    NoCamera,          // first run without a camera: the program ends
    Failed,            // settings not loaded or an unexpected error: shown, the program ends
    Done,              // the main window is ready
};

// Runs the start-up. startedByAutomation: raised as error 425 before anything
// else. Every way that ends the program leaves the settings unsaved; on a first
// run every end before Done (disclaimer or camera refused, settings that do not
// load, an error) deletes the new settings file, so the next start is a first
// run again.
StartEnd runMainStartup(const CommandLine& cmd, StartupWindows& windows, bool startedByAutomation = false);

// On a first start, the telescope driver named by KOVALO_FIRST_TELESCOPE (a
// start script's proposal, e.g. the simulated telescope) becomes the device
// settings' choice when the driver list offers it; the user can still change it.
void proposeFirstTelescope();

// The last step: the camera window, or the picture file named on the command line.
void checkCommandLine(const CommandLine& cmd, StartupWindows& windows);

// The text shown before the first-run dialogs.
inline constexpr const char* kFirstRunText =
    "Das Programm kann nur die Standardeinstellungen finden.\rIn den folgenden Dialogen werden Sie durch "
    "die Benutzerkonfiguration geführt.";
inline constexpr const char* kNoCameraText = "Sie haben keine Kamera ausgewählt, das Programm wird beendet!";
// Put before kFirstRunText when the settings file held nothing readable and was kept under another name.
std::string unreadableSettingsText(const std::string& file, const std::string& kept);

} // namespace kov
