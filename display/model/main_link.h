#pragma once
// What the rest of the program needs of the main window, without its widget:
// the windows of later parts that its start-up and menus open, the display
// panel steps of the start-up, the picture-window factory, the status-bar
// clock that a readout stops, and the after-series shut-down request.
//
// Each of these is filled by the part that owns it when that part exists; an
// empty hook means the window does not exist yet, and the callers say so
// instead of pretending to work.
#include <functional>
#include <memory>
#include <string>

#include "platform/program.h"

class QWidget;

namespace kov {

class TimerSeam;

// Creates a new picture window (frmDocument); the window reads NewPicFileName
// in its load and opens that file, or takes objCCDTempFrame over when it
// names "objCCDTempFrame".
class PictureWindowFactory {
public:
    virtual ~PictureWindowFactory() = default;
    virtual void newPictureWindow() = 0;
};

// An inner window of the main window that may refuse to close (an unsaved
// picture, a running focus or guide loop). The main window asks every inner
// window first and closes none until all have agreed.
class InnerWindow {
public:
    virtual ~InnerWindow() = default;
    // Whether the window may close now; it may ask the user.
    virtual bool mayClose() = 0;
};

struct MainWindowHooks {
    // Windows of later parts (empty until they exist).
    std::function<void()> showCameraWindow; // frmCamOption, modeless, with the focus
    std::function<void()> showPortSetting;  // frmPortSetting, modal
    std::function<void()> showTelescope;    // frmTeleskopMini, modeless, with the focus
    // frmCamtest, inside the main window; the display panel's double click on its Min box.
    std::function<void()> showCamTest;
    // After a change of the camera model: closes the main window (saving the new model)
    // and starts the program again; false when the main window stayed open.
    std::function<bool()> restartAfterModelChange;
    // Display panel steps of the start-up (colour table letter, palette, zoom item).
    std::function<void(const std::string& colTable)> SetColMenuFlag;
    std::function<void()> BuildColorTable;
    std::function<void(const std::string& zoomItem)> SetZoom;
};

// What the main window offers the parts that come later, while it exists
// (all empty before and after).
struct MainWindowServices {
    // Puts a window inside the main window (a picture, camera, focus or guide window) and shows it.
    std::function<void(QWidget* window)> addInnerWindow;
    // Enables a menu item by its control name ("mnuZoom0200") and gives it its command.
    std::function<void(const std::string& item, std::function<void()> command)> connectMenuItem;
    // Sets or clears a menu item's check mark ("mnuCamSetup", "mnuTeleskop", "mnuColBW" ...).
    std::function<void(const std::string& item, bool checked)> setMenuChecked;
    // Enables or disables a top menu ("mnuFile") or a menu item.
    std::function<void(const std::string& name, bool enabled)> setMenuEnabled;
    // Shows or hides a menu item ("mnuSlewLX200").
    std::function<void(const std::string& item, bool visible)> setMenuVisible;
    // Shows a menu of the main window ("mnuPicPopup") as a context menu at a
    // screen position; returns when it has closed (its command has run).
    std::function<void(const std::string& menu, int screenX, int screenY)> showPopupMenu;
};

struct MainLink {
    MainWindowHooks hooks;
    MainWindowServices window;
    std::shared_ptr<PictureWindowFactory> pictureWindows;
    // The main window's one-second status-bar clock, while the main window exists.
    TimerSeam* Timer1 = nullptr;
    // A series asked for the session to end when the program closes ([System] ShutdownMode).
    bool ShutdownNachSerie = false;
};

inline MainLink& mainLink()
{
    return program().get<MainLink>();
}

// NewPicFileName = path, then a new picture window opens it. Without a picture
// window factory (a programming error, traced): false.
bool openPictureFile(const std::string& path);

// Stops or restarts the status-bar clock (a picture readout stops it while it runs).
void setStatusClockEnabled(bool on);

} // namespace kov
