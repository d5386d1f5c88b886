#pragma once
// Window positions in the [WindowSize] section: keys are the window's name
// without its "frm" prefix + "_Top", "_Left", "_Height", "_Width"; values are
// twips (15 per pixel at 96 dpi) as whole-number text.
#include <memory>
#include <string>

namespace kov {

inline constexpr int kTwipsPerPixel = 15;

// The least a window offers to have its place kept: its name and its outer
// position and size in twips. A setter returns false when the window cannot be
// moved now (minimised or maximised).
class PositionedWindow {
public:
    virtual ~PositionedWindow() = default;
    virtual std::string windowName() const = 0; // e.g. "frmCamOption"
    virtual int top() const = 0;
    virtual int left() const = 0;
    virtual int height() const = 0;
    virtual int width() const = 0;
    virtual bool setTop(int twips) = 0;
    virtual bool setLeft(int twips) = 0;
    virtual bool setHeight(int twips) = 0;
    virtual bool setWidth(int twips) = 0;
};

// What mode 2 needs of the main window: its outer size in twips and whether its
// telescope menu item carries its check mark (the hand box is open).
class MainFrameInfo {
public:
    virtual ~MainFrameInfo() = default;
    virtual int widthTwips() const = 0;
    virtual int heightTwips() const = 0;
    virtual bool telescopeMenuChecked() const = 0;
};

// Program-wide: the main window registers itself here when it loads.
void setMainFrameInfo(std::shared_ptr<MainFrameInfo> info);
MainFrameInfo* mainFrameInfo();

// Mode 1: restore (missing keys are written with 0, 0, 5600, 9360); 2: largest
// size inside the main window; 3: store. Other modes do nothing. Every step that
// fails (no number, beyond 16 bits, a window that cannot move, a file that
// cannot be written) is skipped and the next one runs; nothing is raised.
void FormPosition(PositionedWindow& window, int mode);

// The [WindowSize] key prefix of a window: its name without the first three characters.
std::string windowSizeKey(const std::string& windowName, const char* field);

} // namespace kov
