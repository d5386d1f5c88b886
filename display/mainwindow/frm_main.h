#pragma once
// The main window frmMain: a QMainWindow around a QMdiArea, with the menu bar,
// the four-panel status bar and its clock. The start-up, the unload and the
// menu commands are plain code (startup_sequence.h, frame_logic.h,
// main_menus.h); this class wires them to the widgets.
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/entry/command_line.h"
#include "display/mainwindow/frame_logic.h"
#include "display/mainwindow/startup_sequence.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

namespace kov {

class FrmSplash;
class StatusClock;

class FrmMain : public QMainWindow {
public:
    FrmMain();
    ~FrmMain() override;

    // MDIForm_Load: runs the start-up; the window shows itself when it ends in Done.
    StartEnd load(const CommandLine& cmd, bool startedByAutomation = false);

    QMdiArea* mdiArea() const { return mdi_; }
    // A menu item by its control name ("mnuFileExit"), or null.
    QAction* action(const std::string& name) const;
    QMenu* menu(const std::string& name) const;
    QString panelText(int panel) const;
    StatusClock& statusClock() { return *clock_; }
    // Whether the last close request was carried out (not refused by an inner window).
    bool unloaded() const { return unloaded_; }
    // Runs after the unload (the program ends then).
    void setOnUnloaded(std::function<void()> f) { onUnloaded_ = std::move(f); }

    void mnuWindowCascade_Click();
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    void mnuWindowArrangeIcons_Click();
    void MDIForm_DblClick();
    void mnuStatusBericht_Click();
    void mnuPorts_Click();
    void mnuHelpAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    // With the hand box open: its OptiPosition keeps it at the right edge.
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Windows;
    class Bar;
    class FrameInfo;
    void buildMenus();
    void syncChecks();
    void mnuPortsDialog();
    void formPosition(int mode);
    void arrange(Arrangement how);
    // The window moved, and if need be shrunk, into the visible inner area (never
    // below a usable size); fitLater does it once the current placing is done.
    void fitIntoArea(QMdiSubWindow* s);
    void fitLater(QMdiSubWindow* s);
    QAction* item(QMenu* menu, const char* name, const QString& caption, bool enabled,
                  std::function<void()> command = {});
    // Runs `command` on every click of the item.
    void connectCommand(QAction* a, std::function<void()> command);
    QMenu* sub(QMenu* parent, const char* name, const QString& caption);

    QMdiArea* mdi_ = nullptr;
    QLabel* panels_[4] = {};
    std::unique_ptr<Bar> bar_;
    std::unique_ptr<StatusClock> clock_;
    std::unique_ptr<Windows> windows_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    bool unloaded_ = false;
    std::function<void()> onUnloaded_;
};

} // namespace kov
