#pragma once
// What the shared picture-window helpers need of the main window and its
// child windows. The windows attach themselves here when they exist: a child
// window as a PicForm, the main window with the list of open windows, its
// display panel refresh and its demo menu item.
#include <functional>
#include <string>
#include <vector>

#include "platform/program.h"

namespace kov {

// Window tags.
inline constexpr const char* kTagCamera = "1";
inline constexpr const char* kTagPicture = "2";
inline constexpr const char* kTagFocus = "4";
inline constexpr const char* kTagGuide = "5";

// A child window of the main window, as the helpers select and activate it.
class PicForm {
public:
    virtual ~PicForm() = default;
    virtual std::string tag() const = 0;
    virtual std::string caption() const = 0;
    // Brings it to the front with the focus; its own activation updates the display panel.
    virtual void activate() = 0;
};

// A window widget that is a picture-holding window through an object it owns
// (the camera window keeps its rules apart from the widget).
class PicFormWidget {
public:
    virtual ~PicFormWidget() = default;
    virtual PicForm* picForm() = 0;
};

struct MainWindowLink {
    // The open child windows, first opened first.
    std::function<std::vector<PicForm*>()> openForms;
    // frmMain.RefreshValues: pulls a window's display values into the panel;
    // with null it sets the panel back to its defaults.
    std::function<void(PicForm*)> RefreshValues;
    // The picture window activated last, or null.
    PicForm* ActivePicForm = nullptr;
    // The check mark of the demo menu item: demo mode is on.
    bool mnuDemoChecked = false;
};

inline MainWindowLink& mainWindowLink()
{
    return program().get<MainWindowLink>();
}

// When the camera window or a picture window closes (with its own caption):
// the last opened other picture window, else the camera window, becomes the
// active picture window; with neither, the display panel is emptied. Errors
// are ignored.
void ActivateOtherPicWindow(const std::string& caption);

} // namespace kov
