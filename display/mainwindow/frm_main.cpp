/*
 * Builds the main frame, its four status panels and its menus, and runs the start, the arranging
 * of the inner windows and the close. Menus and items are registered by name while they are built,
 * so other modules can connect, enable, mark or open them through the callbacks the constructor
 * puts into shared link objects. Those callbacks hold a bare pointer to the window, which is why
 * the destructor empties them again. Check marks are mostly copies of state kept elsewhere and are
 * refreshed by syncChecks. A close asks the inner windows first and stores or closes something
 * only when all of them agree.
 */
#include "display/mainwindow/frm_main.h"

#include <array>
#include <set>

#include <algorithm>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include "core/about/frm_about.h"
#include "core/dialogs/dialog_state.h"
#include "core/dialogs/frm_cap_setting.h"
#include "core/dialogs/frm_dirs.h"
#include "core/entry/entry.h"
#include "core/entry/error_box.h"
#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/paths/pic_windows.h"
#include "core/place/form_position.h"
#include "core/place/window_place.h"
#include "core/settings/settings.h"
#include "core/startscreen/frm_splash.h"
#include "core/waits/common_state.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "display/mainwindow/frame_logic.h"
#include "display/model/display_panel.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "display/statusreport/status_report.h"
#include "display/zoom/zoom_steps.h"
#include "platform/services.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/frm_teleskop_mini.h"
#include "telescope/optics/frm_calc_ccd_field.h"
#include "telescope/sites/frm_location.h"
#include "telescope/timecalc/frm_zeit_calc.h"

namespace kov {

// ---- The status bar as the waits and the clock see it ------------------------------
class FrmMain::Bar : public StatusBar {
public:
    explicit Bar(FrmMain& w) : w_(w) {}
    void setPanelText(int panel, const std::string& text) override
    {
        // Panels count from 1 while panels_ counts from 0, so panel 4 is panels_[3]. A number
        // outside 1 to 4, or a panel whose label is not made yet, is dropped silently.
        if (panel < 1 || panel > 4 || !w_.panels_[panel - 1])
            return;
        const QString shown = QString::fromStdString(text);
        if (panel >= 3) // the clock and the free memory, every second
            showReading(w_.panels_[panel - 1], shown);
        else
            w_.panels_[panel - 1]->setText(shown);
    }

private:
    FrmMain& w_;
};

// ---- What FormPosition needs of the main window -------------------------------------
class FrmMain::FrameInfo : public MainFrameInfo {
public:
    explicit FrameInfo(FrmMain& w) : w_(w) {}
    // The frame geometry includes the title bar and borders; the result is converted from pixels
    // to twips.
    int widthTwips() const override { return w_.frameGeometry().width() * kTwipsPerPixel; }
    int heightTwips() const override { return w_.frameGeometry().height() * kTwipsPerPixel; }
    // Read from the hand box itself, because the menu's mark is only a copy that syncChecks makes
    // later.
    bool telescopeMenuChecked() const override { return handBox().open; }

private:
    FrmMain& w_;
};

namespace {
QRect toQRect(const Rect& r)
{
    // The four values are position and size, not two corners: x 10 and width 100 give a QRect
    // whose right() is 109.
    return {r.x, r.y, r.width, r.height};
}

Rect toRect(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

// The tool windows a start opens again, by their menu items, with the settings that say so.
std::array<std::pair<const char*, bool*>, 3> reopenedWindows(Settings& s)
{
    // The pointers lead into the Settings object passed in, so load reads and closeEvent writes
    // the very same fields. They are valid only as long as that object lives.
    return {{{"mnuFocus", &s.OpenFocus}, {"mnuGuide", &s.OpenGuide}, {"mnuZeitCalc", &s.OpenZeitCalc}}};
}

// The least an inner window is made: its own minimum, and room for its title
// bar and some content.
QSize usableMinimum(const QMdiSubWindow* s)
{
    // expandedTo takes the larger value in each direction separately: a minimum of 200 x 80
    // becomes 200 x 120.
    return leastSize(s).expandedTo(QSize(160, 120));
}

// The picture form behind an inner window's widget, which is either the form itself or a widget
// holding one. Gives null for other widgets, and for null, so callers can use it as a test.
PicForm* picFormOf(QWidget* w)
{
    if (auto* f = dynamic_cast<PicForm*>(w))
        return f;
    if (auto* holder = dynamic_cast<PicFormWidget*>(w))
        return holder->picForm();
    return nullptr;
}
} // namespace

// ---- The start-up's windows ---------------------------------------------------------------
class FrmMain::Windows : public StartupWindows {
public:
    explicit Windows(FrmMain& w) : w_(w) {}
    // The modeless notice has no parent that would delete it, so it goes here if the start never
    // closed it.
    ~Windows() override { closeSplash(); }
    void showSplashModal() override
    {
        // Lives on the stack: exec returns only once the splash is closed, and notice_ is not
        // involved.
        FrmSplash splash(&w_);
        splash.exec();
    }
    void showSplashModeless() override
    {
        // A second call replaces the notice; without this the first one would be lost and stay on
        // the screen.
        closeSplash();
        notice_ = new FrmSplash(nullptr);
        // If the notice deleted itself on being closed, notice_ would dangle and closeSplash would
        // delete it a second time.
        notice_->setAttribute(Qt::WA_DeleteOnClose, false);
        notice_->show();
    }
    void closeSplash() override
    {
        // Deleting null does nothing, and the reset to null makes repeated calls harmless.
        delete notice_;
        notice_ = nullptr;
    }
    void processEvents() override { QApplication::processEvents(); }
    void placeMainWindow(int left, int top, int width, int height, bool stored) override
    {
        // The stored place inside the screen; a first start uses most of the screen.
        Rect r{left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
        // Uses the screen the window is on, else the primary one; with no screen at all the
        // converted place is taken unchanged. When nothing is stored the four numbers are not
        // passed on, and mainWindowPlace picks the place from the screen alone.
        if (QScreen* screen = w_.screen() ? w_.screen() : QGuiApplication::primaryScreen())
            r = mainWindowPlace(stored ? std::optional<Rect>(r) : std::nullopt,
                                toRect(screen->availableGeometry()));
        w_.move(r.x, r.y);
        w_.resize(r.width, r.height);
    }
    void showPortSetting() override { w_.mnuPortsDialog(); }
    void showDirectories() override { showDirs(&w_); }
    void showRemember() override
    {
        FrmRemember r(&w_);
        r.exec();
    }
    void initDisplayPanel() override { displayPanel().showColourFactors(); }
    void showCameraWindow() override
    {
        // The camera window comes from another module through this hook. While it is unset the
        // start goes on and only leaves a trace line.
        if (auto& show = mainLink().hooks.showCameraWindow)
            show();
        else
            writeTraceFile("Kamerafenster: noch nicht vorhanden");
    }
    void openPictureFile(const std::string& path) override { kov::openPictureFile(path); }
    void setBusyPointer(bool busy) override
    {
        // Qt stacks override cursors, so each call with true needs exactly one with false, or the
        // wait pointer stays.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    FrmMain& w_;
    // Owned by this object; null while no modeless splash exists.
    FrmSplash* notice_ = nullptr;
};

FrmMain::FrmMain()
{
    setObjectName("frmMain");
    setWindowTitle(QString::fromStdString(programTitle()));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("mdiArea");
    // The viewport, not the QMdiArea, receives the double clicks on the empty background and the
    // child events of new inner windows, so eventFilter has to watch it.
    mdi_->viewport()->installEventFilter(this);
    setCentralWidget(mdi_);
    setAcceptDrops(true);

    statusBar()->setObjectName("sbStatusBar");
    const char* names[] = {"sbPanel1", "sbPanel2", "sbPanel3", "sbPanel4"};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(names[i]);
    }
    panels_[0]->setText("Status");
    // The first panel takes the room left over; a countdown writes it every second.
    statusBar()->addPermanentWidget(stretchedLabelBox(panels_[0]), 1);
    for (int i = 1; i < 4; ++i)
        statusBar()->addPermanentWidget(panels_[i]);
    // The bar comes before the clock, which keeps a reference to it and writes panels 3 and 4
    // through it.
    bar_ = std::make_unique<Bar>(*this);
    // A plain pointer to an object this window owns; the destructor takes it back.
    commonState().sbStatusBar = bar_.get();
    clock_ = std::make_unique<StatusClock>(*bar_);
    windows_ = std::make_unique<Windows>(*this);
    setMainFrameInfo(std::make_shared<FrameInfo>(*this));
    mainCaption().show = [this](const std::string& text) { setWindowTitle(QString::fromStdString(text)); };

    MainWindowLink& link = mainWindowLink();
    // Lists the picture forms in the order they were opened. Inner windows without a picture, such
    // as tool windows, are left out.
    link.openForms = [this] {
        std::vector<PicForm*> forms;
        for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
            if (PicForm* f = picFormOf(sub->widget()))
                forms.push_back(f);
        return forms;
    };
    // Has to run before syncChecks below, which uses the items without testing whether they exist.
    buildMenus();
    MainWindowServices& services = mainLink().window;
    // addSubWindow wraps the widget in a QMdiSubWindow but does not show it, hence the explicit
    // show.
    services.addInnerWindow = [this](QWidget* w) { mdi_->addSubWindow(w)->show(); };
    // Floating windows (the progress window) open inside the visible inner area.
    floatingPlaces().innerArea = [this]() -> std::optional<Rect> {
        // The area is given in screen coordinates. While it is hidden there is no useful place, so
        // the caller gets nothing instead of a rectangle.
        QWidget* v = mdi_->viewport();
        if (!v->isVisible())
            return std::nullopt;
        return toRect(QRect(v->mapToGlobal(QPoint(0, 0)), v->size()));
    };
    // Gives an item its command, mostly one built disabled by buildMenus. The old connection to
    // this window is cut first, otherwise a click would run both the former and the new command.
    // An unknown name is ignored.
    services.connectMenuItem = [this](const std::string& name, std::function<void()> command) {
        if (QAction* a = action(name)) {
            a->disconnect(this);
            a->setEnabled(true);
            connectCommand(a, std::move(command));
        }
    };
    services.setMenuChecked = [this](const std::string& name, bool checked) {
        if (QAction* a = action(name)) {
            // A mark shows only on a checkable item, so the item is made checkable before it is
            // marked.
            a->setCheckable(true);
            a->setChecked(checked);
        }
    };
    // Submenus are looked up before items, as a submenu is switched through its menuAction and is
    // not in actions_. A name found in neither map does nothing.
    services.setMenuEnabled = [this](const std::string& name, bool enabled) {
        if (QMenu* m = menu(name))
            m->menuAction()->setEnabled(enabled);
        else if (QAction* a = action(name))
            a->setEnabled(enabled);
    };
    services.setMenuVisible = [this](const std::string& name, bool visible) {
        if (QMenu* m = menu(name))
            m->menuAction()->setVisible(visible);
        else if (QAction* a = action(name))
            a->setVisible(visible);
    };
    // Takes screen coordinates and returns only after the popup has closed, since exec runs its
    // own event loop.
    services.showPopupMenu = [this](const std::string& name, int x, int y) {
        auto it = menus_.find(name);
        if (it != menus_.end())
            it->second->exec(QPoint(x, y));
    };
    mainMenuChecks().changed = [this] { syncChecks(); };
    // The telescope item's check mark shows the hand box's state; the hand box alone changes it.
    setHandBoxListener([this] { syncChecks(); });
    // The marks may have been set before this window existed; without this first pass they would
    // show only after the next change.
    syncChecks();
    resize(11980 / kTwipsPerPixel, 8980 / kTwipsPerPixel);
}

FrmMain::~FrmMain()
{
    // Closing the inner windows during ~QWidget activates the next one; by then
    // this is no FrmMain any more, so nothing may call back into it.
    disconnect(mdi_, nullptr, this, nullptr);
    // The display panel and its hooks reach into this window's menus.
    removeDisplayPanel();
    // From here on the callbacks that captured this window are emptied one by one, so that a later
    // caller finds an empty function and not a deleted window.
    panelHooks() = {};
    mainMenuChecks().changed = nullptr;
    floatingPlaces().innerArea = nullptr;
    setHandBoxListener(nullptr);
    mainLink().window = {};
    mainCaption().show = nullptr;
    mainWindowLink().openForms = nullptr;
    // Taken back only if it is still this window's bar; one that someone else has registered since
    // then stays.
    if (commonState().sbStatusBar == bar_.get())
        commonState().sbStatusBar = nullptr;
    setMainFrameInfo(nullptr);
}

// Runs the start-up and shows the window only if that ended with Done. The result goes back to the
// caller, who decides what any other end means.
StartEnd FrmMain::load(const CommandLine& cmd, bool startedByAutomation)
{
    const StartEnd end = runMainStartup(cmd, *windows_, startedByAutomation);
    if (end == StartEnd::Done) {
        // Shown before the tool windows open and before the fitting below, because fitIntoArea
        // does nothing while the viewport is hidden.
        show();
        // The tool windows open when the program last ended, as their menu items open them.
        for (auto [name, open] : reopenedWindows(settings()))
            if (QAction* a = action(name); *open && a->isEnabled() && !a->isChecked())
                a->trigger();
        // The inner windows of the start were made before the area had its size.
        for (QMdiSubWindow* s : mdi_->subWindowList())
            fitIntoArea(s);
    }
    return end;
}

// Moves, and if needed shrinks, one inner window into the visible area, but not below
// usableMinimum.
void FrmMain::fitIntoArea(QMdiSubWindow* s)
{
    // Maximised and minimised windows get their geometry from the QMdiArea, and a hidden area has
    // no size worth fitting to, so these cases are left alone.
    if (!s || !mdi_->viewport()->isVisible() || !s->isVisible() || s->isMaximized() || s->isMinimized())
        return;
    const QSize least = usableMinimum(s);
    const QRect r = toQRect(
        fitInside(toRect(s->geometry()), toRect(mdi_->viewport()->rect()), least.width(), least.height()));
    // Setting a geometry sends Move or Resize, which makes eventFilter queue another fit. Leaving
    // an already fitting window untouched is what ends that cycle.
    if (r != s->geometry())
        s->setGeometry(r);
}

void FrmMain::fitLater(QMdiSubWindow* s)
{
    // Whoever places a window sets its place in several steps (FormPosition sets
    // top, left, height and width one by one): fit the end result, once.
    if (s->property("kovFitPending").toBool())
        return;
    // The flag sits on the inner window itself, so several windows can wait for their fit
    // independently.
    s->setProperty("kovFitPending", true);
    // A zero timer fires once control is back in the event loop, after the caller's placing steps.
    // With s as its context the call is dropped if the window is deleted before then.
    QTimer::singleShot(0, s, [this, s] {
        // Cleared before the fit, so that a move during or after it can queue a new one.
        s->setProperty("kovFitPending", false);
        fitIntoArea(s);
    });
}

// Null for an unknown name. Callers that take names from outside test for it; syncChecks and
// closeEvent rely on the items buildMenus has made.
QAction* FrmMain::action(const std::string& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* FrmMain::menu(const std::string& name) const
{
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QString FrmMain::panelText(int panel) const
{
    return panel >= 1 && panel <= 4 ? panels_[panel - 1]->text() : QString();
}

// Adds an item and registers it under its name, which is both the key in actions_ and the Qt
// object name. An item without a command stays disabled whatever the enabled argument says. Names
// must be unique, or the later item takes over the lookup of the earlier one.
QAction* FrmMain::item(QMenu* m, const char* name, const QString& caption, bool enabled,
                       std::function<void()> command)
{
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    // Items of windows that do not exist yet are there with their captions, disabled.
    a->setEnabled(enabled && (command != nullptr));
    if (command)
        connectCommand(a, std::move(command));
    actions_[name] = a;
    return a;
}

void FrmMain::connectCommand(QAction* a, std::function<void()> command)
{
    // The marks of the items that show an open window (or the connected
    // telescope) follow that state alone: a click on a marked item brings its
    // window to the front and must not take the mark away.
    static const std::set<QString> stateMarks = {"mnuCamSetup", "mnuFocus", "mnuGuide", "mnuZeitCalc",
                                                 "mnuTeleskop"};
    // Decided once, when connecting, so the object name must be set before this call, as item
    // does. Whether the item is checkable is asked at each click instead, because most callers of
    // item make it checkable only afterwards.
    const bool stateMark = stateMarks.count(a->objectName()) > 0;
    // Qt flips a checkable item before it sends triggered, so checked is already the new state. A
    // click on a marked item arrives as false and is set back to true; the command may then change
    // the mark itself.
    connect(a, &QAction::triggered, this, [a, stateMark, command = std::move(command)](bool checked) {
        if (stateMark && a->isCheckable())
            a->setChecked(!checked);
        command();
    });
}

// A null parent puts the menu on the menu bar, otherwise it becomes a submenu. It is registered in
// menus_, apart from the items.
QMenu* FrmMain::sub(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    menus_[name] = m;
    return m;
}

void FrmMain::buildMenus()
{
    // Items built with this have a caption but no command and start disabled. Their owners bring
    // them to life through connectMenuItem, which finds them by name.
    const bool later = false;
    QMenu* file = sub(nullptr, "mnuFile", "&Datei");
    item(file, "mnuFileOpen", "Ö&ffnen...", later);
    item(file, "mnuFilePrint", "&Drucken...", later);
    item(file, "mnuFileClose", "S&chließen", later);
    file->addSeparator();
    item(file, "mnuFileSave", "&Speichern", later);
    item(file, "mnuFileSaveAs", "Speichern &unter...", later);
    item(file, "mnuFileSaveAll", "A&lle speichern", later);
    file->addSeparator();
    item(file, "mnuStatusBericht", "Status-B&ericht", true, [this] { mnuStatusBericht_Click(); });
    file->addSeparator();
    // Goes through closeEvent like the window's close button, so the inner windows are asked here
    // too.
    item(file, "mnuFileExit", "&Beenden", true, [this] { close(); });

    QMenu* view = sub(nullptr, "mnuView", "&Ansicht");
    item(view, "mnuHistausgleich", "&Histrogrammausgleich", later);
    item(view, "mnuInverse", "&Inverse", later)->setCheckable(true);
    view->addSeparator();
    item(view, "mnuZoom0100", "Normale Ansicht (1:1)", later);
    item(view, "mnuZoomplus", "Zoom &+", later);
    item(view, "mnuZoomminus", "Zoom &-", later);
    // The factors from 200 % up zoom in, those below 100 % out.
    QMenu* zoomIn = sub(view, "mnuZoom1", "Zoom&>");
    QMenu* zoomOut = sub(view, "mnuZoom2", "Zoom&<");
    for (const auto& [menuOf, bigger] : {std::pair{zoomIn, true}, std::pair{zoomOut, false}}) {
        std::vector<ZoomItem> items;
        // A factor of 200 goes to the in-menu and 50 to the out-menu; anything from 100 to 199
        // appears in neither.
        for (const ZoomItem& z : zoomItems())
            if (bigger ? z.factor >= 200 : z.factor < 100)
                items.push_back(z);
        // The in-menu runs from 2:1 up, the out-menu from 1:2 down, as the factors grow apart from 1:1.
        if (bigger)
            std::reverse(items.begin(), items.end());
        for (const ZoomItem& z : items)
            item(menuOf, zoomMenuName(z.factor).c_str(), QString::fromStdString(z.caption), later);
    }
    view->addSeparator();
    QMenu* col = sub(view, "mnuColTable", "&Farbpalette");
    item(col, "mnuColBW", "&Schwarzweiss", later);
    item(col, "mnuColGreen", "&Grün/Schwarz", later);
    item(col, "mnuCollRot", "&Rot/Schwarz", later);
    item(col, "mnuColZunder", "&Zunder", later);
    item(col, "mnuColFalschFarben", "&Falschfarben", later);
    item(col, "mnuColExposerTest", "&Exposer Test", later);

    QMenu* pic = sub(nullptr, "mnuPic", "&Bild");
    item(pic, "mnuHistogramm", "Histo&gramm", later);
    item(pic, "mnuFileFitHeader", "&FIT-Header (readonly)", later);
    item(pic, "mnuFileHeader", "&Header (editmode)", later);
    QMenu* math = sub(pic, "mnuMath", "&Berechnung");
    item(math, "mnuMathMultiPic", "&Mehrbildberechnung", later);
    item(math, "mnuMathOffset", "&Offset", later);
    item(math, "mnuMathMulti", "&Multiplikation", later);
    item(math, "mnuMathDiv", "&Division", later);
    item(math, "mnuMathInv", "&Invertieren", later);
    QMenu* flip = sub(pic, "mnuFlip", "&Spiegeln / Drehen");
    item(flip, "mnuFlipH", "&Horizontal", later);
    item(flip, "mnuFlipV", "&Vertikal", later);
    flip->addSeparator();
    item(flip, "mnuFlipHV", "&Drehung 180°", later);
    item(flip, "mnuFlipR", "&Drehung 90° rechts", later);
    item(flip, "mnuFlipL", "&Drehung 90° links", later);

    QMenu* opt = sub(nullptr, "mnuViewOptions", "&Einstellungen");
    item(opt, "mnuDirectories", "&Verzeichnisse", true, [this] { showDirs(this); });
    item(opt, "mnuCapSetting", "&Anzeigevorgaben", true, [this] { showCapSetting(this); });
    item(opt, "mnuPixKorrEdit", "&Pixelkorrektur einstellen", later);
    QAction* ports = item(opt, "mnuPorts", "&Geräteeinstellungen", true, [this] { mnuPorts_Click(); });
    // The hook is tested only now, while the menus are built. If it is set later, the item stays
    // disabled until someone enables it by name.
    ports->setEnabled(static_cast<bool>(mainLink().hooks.showPortSetting));
    item(opt, "mnuScopeSetting", "&Nachführung", later);
    item(opt, "mnuCCDCalc", "&Optik / CCD-Feld", true, [this] { showCalcCCDField(this); });
    item(opt, "mnuLocation", "&Standort", true, [this] { showLocation(this); });
    item(opt, "mnuMultiSerie", "&Mehrfachserien", later);
    QMenu* fmt = sub(opt, "mnuCaptureFormatMenu", "&Bildformat");
    const char* fmtCaptions[] = {"&FITS", "&BMP", "&JPG", "&TIF"};
    // Formats count from 1 and the captions from 0, so mnuCaptureFormat_2 shows "&BMP" and its
    // click passes 2. The lambda copies i, so each item keeps its own number.
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "mnuCaptureFormat_" + std::to_string(i);
        item(fmt, name.c_str(), fmtCaptions[i - 1], true, [i] {
            mnuCaptureFormat_Click(i);
        })->setCheckable(true);
    }
    QMenu* timer = sub(opt, "mnuIntTimerMain", "Auslöse&verzögerung");
    const char* timerCaptions[] = {"Aus",          "&2 Sekunden",  "&4 Sekunden", "&8 Sekunden",
                                   "&16 Sekunden", "&32 Sekunden", "&64 Sekunden"};
    // The loop ends at kIntTimerItems and not at the array's length, so timerCaptions needs at
    // least that many entries; it has seven.
    for (int i = 0; i < kIntTimerItems; ++i) {
        const std::string name = "mnuIntTimer_" + std::to_string(i);
        item(timer, name.c_str(), timerCaptions[i], true, [i] { mnuIntTimer_Click(i); })->setCheckable(true);
    }
    QMenu* sound = sub(opt, "mnuSoundMain", "So&und");
    const char* soundCaptions[] = {"&Off", "&Beep", "&Wave-Datei"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "mnuSound_" + std::to_string(i);
        item(sound, name.c_str(), soundCaptions[i], true, [i] { mnuSound_Click(i); })->setCheckable(true);
    }
    item(opt, "mnuDemo", "&DemoModus", true, [] { mnuDemo_Click(); })->setCheckable(true);

    QMenu* tools = sub(nullptr, "mnuTools", "&Tools");
    // The hook is looked up again at each click, so a replaced hook takes effect without
    // rebuilding the menu.
    QAction* cam = item(tools, "mnuCamSetup", "&Kamera", true, [] {
        if (auto& show = mainLink().hooks.showCameraWindow)
            show();
    });
    cam->setCheckable(true);
    cam->setEnabled(static_cast<bool>(mainLink().hooks.showCameraWindow));
    item(tools, "mnuFocus", "&Fokussieren", later)->setCheckable(true);
    item(tools, "mnuGuide", "&Nachführung", later)->setCheckable(true);
    tools->addSeparator();
    // A click does not tick the item by itself: the mark comes back from the hand box's state.
    item(tools, "mnuTeleskop", "&Teleskopsteuerung", true, [this] {
        mnuTeleskop_Click();
        syncChecks();
    })->setCheckable(true);
    tools->addSeparator();
    // Not modal; the check mark shows the open calculator (a click does not tick it by itself).
    item(tools, "mnuZeitCalc", "&Sternzeit", true, [this] {
        showZeitCalc(mainLink().window.addInnerWindow);
        // The mark follows whether a calculator exists after the call, not the click.
        action("mnuZeitCalc")->setChecked(zeitCalc() != nullptr);
    })->setCheckable(true);

    QMenu* win = sub(nullptr, "mnuWindow", "&Fenster");
    item(win, "mnuWindowCascade", "Über&lappend", true, [this] { mnuWindowCascade_Click(); });
    item(win, "mnuWindowTileHorizontal", "&Nebeneinander", true, [this] { mnuWindowTileHorizontal_Click(); });
    item(win, "mnuWindowTileVertical", "Ü&bereinander", true, [this] { mnuWindowTileVertical_Click(); });
    item(win, "mnuWindowArrangeIcons", "&Symbole anordnen", true, [this] { mnuWindowArrangeIcons_Click(); });
    win->addSeparator();
    // These three items differ only in the mode number, which formPosition hands on to
    // FormPosition for the active picture window.
    item(win, "mnuFormSizeStandard", "&Standard", true, [this] { formPosition(1); });
    item(win, "mnuFormSizeMax", "&Best Size", true, [this] { formPosition(2); });
    item(win, "mnuSetBestSize", "&Fenstergröße als Standard speichern", true, [this] { formPosition(3); });

    QMenu* help = sub(nullptr, "mnuHelp", "&?");
    item(help, "mnuHelpFile", "Hilfe", true, [] { ShowHelp(); });
    item(help, "mnuOpenReadme", "&Readme.txt öffnen", true, [] { ShowInNotepad("readme.txt", true); });
    item(help, "mnuOpenHistory", "&History.txt öffnen", true, [] { ShowInNotepad("history.txt", true); });
    item(help, "mnuOpenTraceFile", "&Trace File öffnen", true,
         [] { ShowInNotepad(currentTraceFilePath(), false); });
    item(help, "mnuHelpAbout", "In&fo...", true, [this] { mnuHelpAbout_Click(); });

    // The popup menu of the camera and picture windows, not on the menu bar.
    auto* popup = new QMenu("PicPopup", this);
    popup->setObjectName("mnuPicPopup");
    // Registered by hand, since sub would attach the menu to the menu bar or to another menu.
    // showPopupMenu finds it under this name.
    menus_["mnuPicPopup"] = popup;
    item(popup, "mnuSetFocusCenter", "&Fokus/Guide Zentrum setzen", later);
    // The telescope items show only while the camera window opens the menu with a telescope connected.
    item(popup, "mnuSlewLX200", "&Slew Teleskop", later)->setVisible(false);
    item(popup, "mnuSlewAndSyncLX200", "Slew and S&ync Teleskop", later)->setVisible(false);
    item(popup, "mnuNewPicWindow", "&Einzelbild erzeugen", later);
    item(popup, "mnuSubPicture", "&Bild aus Bereich", later);
    item(popup, "mnuSetMinMax", "&Min<->Max aus Bereich", later);
    item(popup, "mnuAutovalue", "&AutoValue", later);
    item(popup, "mnuZoomPic0100", "Normale Ansicht (1:1)", later);
    item(popup, "mnuZoomPicplus", "Zoom &+", later);
    item(popup, "mnuZoomPicminus", "Zoom &-", later);
    QMenu* pIn = sub(popup, "mnuZoomPic1", "Zoom&>");
    QMenu* pOut = sub(popup, "mnuZoomPic2", "Zoom&<");
    std::vector<ZoomItem> popupIn;
    for (const ZoomItem& z : zoomItems()) {
        // Left out are factors without a popup caption and 1:1, which has its own item above.
        if (z.popupCaption.empty() || z.factor == 100)
            continue;
        // Enlarging factors are collected in front of each other, which reverses their order: 400,
        // 300, 200 in the list become 200, 300, 400 in the menu. The others are added at once in
        // list order. Unlike in the view menu, a factor of 150 would be taken here.
        if (z.factor > 100)
            popupIn.insert(popupIn.begin(), z);
        else
            item(pOut, zoomPopupName(z.factor).c_str(), QString::fromStdString(z.popupCaption), later);
    }
    for (const ZoomItem& z : popupIn)
        item(pIn, zoomPopupName(z.factor).c_str(), QString::fromStdString(z.popupCaption), later);
    item(popup, "mnuPicSave", "Bild &speichern", later);
    item(popup, "mnuPicSaveAs", "Bild speichern &unter", later);
}

// Copies the stored states to the marks. setChecked does not send triggered, so no command runs
// from here. Each item named below must exist, because the lookup result is used untested.
void FrmMain::syncChecks()
{
    const MainMenuChecks& c = mainMenuChecks();
    // Index 0 of the format marks is not used, as the formats count from 1.
    for (int i = 1; i <= 4; ++i)
        action("mnuCaptureFormat_" + std::to_string(i))
            ->setChecked(c.mnuCaptureFormat[static_cast<size_t>(i)]);
    for (int i = 0; i < kIntTimerItems; ++i)
        action("mnuIntTimer_" + std::to_string(i))->setChecked(c.mnuIntTimer[static_cast<size_t>(i)]);
    for (int i = 0; i < 3; ++i)
        action("mnuSound_" + std::to_string(i))->setChecked(c.mnuSound[static_cast<size_t>(i)]);
    action("mnuInverse")->setChecked(c.mnuInverse);
    QAction* hist = action("mnuHistausgleich");
    // buildMenus creates this item without a check box, so it becomes checkable here.
    hist->setCheckable(true);
    hist->setChecked(c.mnuHistausgleich);
    // The demo and telescope marks do not come from mainMenuChecks; they are read from the objects
    // that hold those states.
    action("mnuDemo")->setChecked(mainWindowLink().mnuDemoChecked);
    action("mnuTeleskop")->setChecked(handBox().open);
}

void FrmMain::formPosition(int mode)
{
    // Nothing without an active picture window; FormPosition itself skips what fails.
    PicForm* active = mainWindowLink().ActivePicForm;
    if (!active)
        return;
    // Looks for the inner window whose widget holds the active form, since FormPosition needs the
    // widget and not the form. If none holds it, nothing happens.
    for (QMdiSubWindow* s : mdi_->subWindowList())
        if (picFormOf(s->widget()) == active) {
            WidgetWindow window(s->widget());
            FormPosition(window, mode);
            return;
        }
}

// Collects the windows to arrange, lets arrangeWindows compute their places and applies them. The
// lists open, windows and places run in parallel: index i means the same window in all three.
void FrmMain::arrange(Arrangement how)
{
    // The telescope hand box keeps its place at the right edge; the others share the rest.
    QRect area = mdi_->viewport()->rect();
    std::vector<QMdiSubWindow*> open;
    std::vector<ArrangedWindow> windows;
    // Cascaded, the window in front stays in front.
    const auto order = how == Arrangement::Cascade ? QMdiArea::StackingOrder : QMdiArea::CreationOrder;
    // In stacking order Qt lists the topmost window last, and arrangeWindows puts the first one at
    // the back, so the front window ends up in front.
    for (QMdiSubWindow* s : mdi_->subWindowList(order)) {
        if (!s->isVisible() || s->isMinimized())
            continue;
        if (s->widget() && s->widget()->objectName() == "frmTeleskopMini") {
            // QRect's right edge is inclusive, so the area ends one pixel before the hand box:
            // with its left at 700 the area's right becomes 699. A maximised hand box is ignored
            // here, since it would leave no room for the others.
            if (!s->isMaximized())
                area.setRight(std::min(area.right(), s->geometry().left() - 1));
            continue;
        }
        // Restored before its geometry is read below; maximised, it would report the size of the
        // whole area, which a cascade would then try to keep.
        if (s->isMaximized())
            s->showNormal();
        const QSize least = usableMinimum(s);
        open.push_back(s);
        windows.push_back({toRect(s->geometry()), least.width(), least.height()});
    }
    // One title bar plus the frame width, so each cascaded window leaves the title bar of the one
    // behind it visible.
    const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) +
                     style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const auto places = arrangeWindows(how, windows, toRect(area), step);
    for (size_t i = 0; i < open.size(); ++i)
        open[i]->setGeometry(toQRect(places[i]));
}

void FrmMain::mnuWindowCascade_Click()
{
    arrange(Arrangement::Cascade);
}

void FrmMain::mnuWindowTileHorizontal_Click()
{
    // "Horizontal" in the name means the windows stand next to each other in a row, each as high
    // as the area allows.
    arrange(Arrangement::SideBySide);
}

void FrmMain::mnuWindowTileVertical_Click()
{
    arrange(Arrangement::OneAboveTheOther);
}

void FrmMain::mnuWindowArrangeIcons_Click()
{
    std::vector<QMdiSubWindow*> icons;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (s->isMinimized())
            icons.push_back(s);
    // Besides there being nothing to do, front() below needs at least one entry.
    if (icons.empty())
        return;
    // The first icon's size counts for all of them when the rows are laid out. The icons are only
    // moved, not resized.
    const QSize size = icons.front()->size();
    const QRect area = mdi_->viewport()->rect();
    const auto rects = iconRects(static_cast<int>(icons.size()), {0, 0, area.width(), area.height()},
                                 size.width(), size.height());
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i]->move(rects[i].x, rects[i].y);
}

// Reached from eventFilter by a double click on the empty inner area. Asks for a preset and puts
// the window at the top left of the screen in that size.
void FrmMain::MDIForm_DblClick()
{
    try {
        const auto size = screenPreset(ui().inputBox({kPresetPrompt, " ", ""}));
        // An empty answer or a cancel leaves the window as it is, while any other unknown answer,
        // such as "5", gives 640 x 480.
        if (!size)
            return;
        move(0, 0);
        resize(size->width, size->height);
    } catch (const KovError& e) {
        // ignored, as every error of the presets
        traceIgnoredError("MDIForm_DblClick", e.description());
    }
}

void FrmMain::mnuStatusBericht_Click()
{
    try {
        ShowStatusReport(this);
    } catch (const std::exception& e) {
        // The user sees only the fixed text; the cause goes to the trace file.
        ui().message(kStatusReportFailed);
        traceIgnoredError("mnuStatusBericht_Click", e.what());
    }
}

void FrmMain::mnuPorts_Click()
{
    mnuPortsDialog();
    // The dialog's own restart may have closed the main window already. A new model
    // takes effect only in a new run: start one when the program can, else just end.
    if (!dialogState().DialogOK || unloaded_)
        return;
    if (auto& restart = mainLink().hooks.restartAfterModelChange)
        restart();
    // The restart hook may itself have closed the window, and closeEvent has then set unloaded_.
    // Closing again would run the whole unload twice.
    if (!unloaded_)
        close();
}

// Used by both the menu item and the start-up's showPortSetting. Without the hook it only leaves a
// trace, and DialogOK keeps whatever value it had.
void FrmMain::mnuPortsDialog()
{
    if (auto& show = mainLink().hooks.showPortSetting)
        show();
    else
        traceUnsetHook("mainLink().hooks.showPortSetting");
}

void FrmMain::mnuHelpAbout_Click()
{
    FrmAbout about(this);
    about.exec();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    // The tool windows open now open again at the next start; read before the
    // windows are asked, since a window that agrees unloads (and unmarks) itself.
    Settings& kept = settings();
    // Pairs each setting with the value it is to get. Nothing is written yet, so a refused close
    // leaves the settings as they were.
    std::vector<std::pair<bool*, bool>> reopen;
    for (auto [name, open] : reopenedWindows(kept))
        reopen.emplace_back(open, action(name)->isChecked());
    // Every inner window is asked before any closes; one refusal keeps them all open.
    std::vector<std::function<bool()>> queries;
    // Only widgets that are an InnerWindow have a say; others are closed without being asked.
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = dynamic_cast<InnerWindow*>(s->widget()))
            queries.push_back([w] { return w->mayClose(); });
    if (!allInnerWindowsAgree(queries)) {
        // Tells mnuPorts_Click, and others who look at the flag, that the window is still in use.
        unloaded_ = false;
        event->ignore();
        return;
    }
    // Has to come before MDIForm_Unload, which saves the settings; written later, the new values
    // would miss that save.
    for (auto [open, checked] : reopen)
        *open = checked;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        // Makes sure the close below also deletes the inner window instead of merely hiding it.
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->close();
    }
    // Read while the window is still on the screen, and passed on in twips as MainGeometry
    // expects.
    const QRect g = frameGeometry();
    MDIForm_Unload({isMinimized(), g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
                    g.height() * kTwipsPerPixel});
    // Set before onUnloaded_ runs, so that code called from there already sees the window as
    // unloaded.
    unloaded_ = true;
    event->accept();
    if (onUnloaded_)
        onUnloaded_();
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The hand box stands at the right edge, which moves with each resize, so it is placed anew
    // while open.
    if (handBox().open)
        OptiPositionTeleskopMini();
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only if the drag was accepted on entering. Web addresses pass this test
    // as well; dropEvent sorts them out.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FrmMain::dropEvent(QDropEvent* event)
{
    // Opens the dropped files in order and skips entries that are not local files. The first file
    // that is not opened, by a false result or an exception, ends the loop, and the rest are not
    // tried.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        try {
            if (!kov::openPictureFile(url.toLocalFile().toStdString()))
                break;
        } catch (const KovError& e) {
            ShowModuleError("MDIForm_OLEDragDrop", e.description());
            break; // the files opened so far stay open
        } catch (const std::exception& e) {
            ShowModuleError("MDIForm_OLEDragDrop", e.what());
            break;
        }
    }
    event->acceptProposedAction();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so the viewport does not handle the double click itself.
    if (watched == mdi_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        MDIForm_DblClick();
        return true;
    }
    // Every inner window ends inside the visible inner area, whoever placed it;
    // only where the user drags one with the mouse is left to the user. (A new
    // inner window is whole only once it is polished, before it shows.)
    if (watched == mdi_->viewport() && event->type() == QEvent::ChildPolished)
        if (auto* s = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
            s->installEventFilter(this);
    // Watches the inner windows that were given this filter when they were polished. With a mouse
    // button down the change may be a drag, so it is not corrected; a programmed move at that
    // moment is not corrected either.
    if (auto* s = qobject_cast<QMdiSubWindow*>(watched))
        if ((event->type() == QEvent::Show || event->type() == QEvent::Move ||
             event->type() == QEvent::Resize) &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
            fitLater(s);
    // The fitting only observes: these events still reach the inner window, which needs them for
    // its own layout.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kov
