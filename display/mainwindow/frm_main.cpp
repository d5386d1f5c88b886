#include "display/mainwindow/frm_main.h"

#include <algorithm>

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
#include <QUrl>

#include "core/about/frm_about.h"
#include "core/dialogs/dialog_state.h"
#include "core/dialogs/frm_cap_setting.h"
#include "core/dialogs/frm_dirs.h"
#include "core/entry/entry.h"
#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/ini/form_position.h"
#include "core/paths/pic_windows.h"
#include "core/startscreen/frm_splash.h"
#include "core/waits/common_state.h"
#include "display/mainwindow/frame_logic.h"
#include "display/mainwindow/main_link.h"
#include "display/mainwindow/main_menus.h"
#include "display/statusreport/status_report.h"
#include "platform/services.h"
#include "telescope/command/scope_state.h"
#include "telescope/handbox/frm_teleskop_mini.h"

namespace kov {

// ---- The status bar as the waits and the clock see it ------------------------------
class FrmMain::Bar : public StatusBar {
public:
    explicit Bar(FrmMain& w) : w_(w) {}
    void setPanelText(int panel, const std::string& text) override
    {
        if (panel >= 1 && panel <= 4 && w_.panels_[panel - 1])
            w_.panels_[panel - 1]->setText(QString::fromStdString(text));
    }

private:
    FrmMain& w_;
};

// ---- What FormPosition needs of the main window -------------------------------------
class FrmMain::FrameInfo : public MainFrameInfo {
public:
    explicit FrameInfo(FrmMain& w) : w_(w) {}
    int widthTwips() const override { return w_.frameGeometry().width() * kTwipsPerPixel; }
    int heightTwips() const override { return w_.frameGeometry().height() * kTwipsPerPixel; }
    bool telescopeMenuChecked() const override { return handBox().open; }

private:
    FrmMain& w_;
};

namespace {
// A rectangle moved (and if need be shrunk) to lie inside an area.
QRect fitInside(QRect r, const QRect& area)
{
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
    return r;
}
} // namespace

// ---- The start-up's windows ---------------------------------------------------------------
class FrmMain::Windows : public StartupWindows {
public:
    explicit Windows(FrmMain& w) : w_(w) {}
    ~Windows() override { closeSplash(); }
    void showSplashModal() override
    {
        FrmSplash splash(&w_);
        splash.exec();
    }
    void showSplashModeless() override
    {
        closeSplash();
        notice_ = new FrmSplash(nullptr);
        notice_->setAttribute(Qt::WA_DeleteOnClose, false);
        notice_->show();
    }
    void closeSplash() override
    {
        delete notice_;
        notice_ = nullptr;
    }
    void processEvents() override { QApplication::processEvents(); }
    void placeMainWindow(int left, int top, int width, int height) override
    {
        // The stored place, but never larger than the screen nor beyond its edges.
        QRect r(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
        if (QScreen* screen = w_.screen() ? w_.screen() : QGuiApplication::primaryScreen())
            r = fitInside(r, screen->availableGeometry());
        w_.move(r.topLeft());
        w_.resize(r.size());
    }
    void showPortSetting() override { w_.mnuPortsDialog(); }
    void showDirectories() override { showDirs(&w_); }
    void showRemember() override
    {
        FrmRemember r(&w_);
        r.exec();
    }
    void initDisplayPanel() override {} // the display panel comes with the picture display
    void showCameraWindow() override
    {
        if (auto& show = mainLink().hooks.showCameraWindow)
            show();
        else
            writeTraceFile("Kamerafenster: noch nicht vorhanden");
    }
    void openPictureFile(const std::string& path) override { kov::openPictureFile(path); }
    void setBusyPointer(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    FrmMain& w_;
    FrmSplash* notice_ = nullptr;
};

FrmMain::FrmMain()
{
    setObjectName("frmMain");
    setWindowTitle(QString::fromStdString(programTitle()));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("mdiArea");
    mdi_->viewport()->installEventFilter(this);
    setCentralWidget(mdi_);
    setAcceptDrops(true);

    statusBar()->setObjectName("sbStatusBar");
    const char* names[] = {"sbPanel1", "sbPanel2", "sbPanel3", "sbPanel4"};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(names[i]);
        statusBar()->addPermanentWidget(panels_[i], i == 0 ? 1 : 0);
    }
    panels_[0]->setText("Status");
    bar_ = std::make_unique<Bar>(*this);
    commonState().sbStatusBar = bar_.get();
    clock_ = std::make_unique<StatusClock>(*bar_);
    windows_ = std::make_unique<Windows>(*this);
    setMainFrameInfo(std::make_shared<FrameInfo>(*this));
    mainCaption().show = [this](const std::string& text) { setWindowTitle(QString::fromStdString(text)); };

    MainWindowLink& link = mainWindowLink();
    link.openForms = [this] {
        std::vector<PicForm*> forms;
        for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
            if (auto* f = dynamic_cast<PicForm*>(sub->widget()))
                forms.push_back(f);
            else if (auto* holder = dynamic_cast<PicFormWidget*>(sub->widget()))
                forms.push_back(holder->picForm());
        return forms;
    };
    buildMenus();
    MainWindowServices& services = mainLink().window;
    services.addInnerWindow = [this](QWidget* w) { mdi_->addSubWindow(w)->show(); };
    // A new inner window opens where it can be seen: inside the main window's
    // visible inner area, as far as its minimum size allows.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) { placeInside(s); });
    services.connectMenuItem = [this](const std::string& name, std::function<void()> command) {
        if (QAction* a = action(name)) {
            a->disconnect(this);
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [command] { command(); });
        }
    };
    services.setMenuChecked = [this](const std::string& name, bool checked) {
        if (QAction* a = action(name)) {
            a->setCheckable(true);
            a->setChecked(checked);
        }
    };
    services.setMenuEnabled = [this](const std::string& name, bool enabled) {
        if (QMenu* m = menu(name))
            m->menuAction()->setEnabled(enabled);
        else if (QAction* a = action(name))
            a->setEnabled(enabled);
    };
    services.setMenuVisible = [this](const std::string& name, bool visible) {
        if (QAction* a = action(name))
            a->setVisible(visible);
    };
    services.showPopupMenu = [this](const std::string& name, int x, int y) {
        auto it = menus_.find(name);
        if (it != menus_.end())
            it->second->exec(QPoint(x, y));
    };
    mainMenuChecks().changed = [this] { syncChecks(); };
    // The telescope item's check mark shows the hand box's state; the hand box alone changes it.
    setHandBoxListener([this] { syncChecks(); });
    syncChecks();
    resize(11980 / kTwipsPerPixel, 8980 / kTwipsPerPixel);
}

FrmMain::~FrmMain()
{
    mainMenuChecks().changed = nullptr;
    setHandBoxListener(nullptr);
    mainLink().window = {};
    mainCaption().show = nullptr;
    mainWindowLink().openForms = nullptr;
    if (commonState().sbStatusBar == bar_.get())
        commonState().sbStatusBar = nullptr;
    setMainFrameInfo(nullptr);
}

StartEnd FrmMain::load(const CommandLine& cmd, bool startedByAutomation)
{
    const StartEnd end = runMainStartup(cmd, *windows_, startedByAutomation);
    if (end == StartEnd::Done) {
        show();
        // The inner windows of the start were made before the area had its size.
        for (QMdiSubWindow* s : mdi_->subWindowList())
            placeInside(s);
    }
    return end;
}

void FrmMain::placeInside(QMdiSubWindow* s)
{
    // Only once per window, and only once the inner area is on the screen.
    if (!s || !mdi_->viewport()->isVisible() || s->property("kovPlaced").toBool() || s->isMaximized() ||
        s->isMinimized())
        return;
    s->setProperty("kovPlaced", true);
    QRect r = fitInside(s->geometry(), mdi_->viewport()->rect());
    r.setSize(r.size().expandedTo(s->minimumSize()));
    s->setGeometry(r);
}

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

QAction* FrmMain::item(QMenu* m, const char* name, const QString& caption, bool enabled,
                       std::function<void()> command)
{
    QAction* a = m->addAction(caption);
    a->setObjectName(name);
    // Items of windows that do not exist yet are there with their captions, disabled.
    a->setEnabled(enabled && (command != nullptr));
    if (command)
        connect(a, &QAction::triggered, this, [command] { command(); });
    actions_[name] = a;
    return a;
}

QMenu* FrmMain::sub(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    menus_[name] = m;
    return m;
}

void FrmMain::buildMenus()
{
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
    item(file, "mnuFileExit", "&Beenden", true, [this] { close(); });

    QMenu* view = sub(nullptr, "mnuView", "&Ansicht");
    item(view, "mnuHistausgleich", "&Histrogrammausgleich", later);
    item(view, "mnuInverse", "&Inverse", later)->setCheckable(true);
    view->addSeparator();
    item(view, "mnuZoom0100", "Normale Ansicht (1:1)", later);
    item(view, "mnuZoomplus", "Zoom &+", later);
    item(view, "mnuZoomminus", "Zoom &-", later);
    QMenu* zoomIn = sub(view, "mnuZoom1", "Zoom&>");
    for (int f = 2; f <= 16; ++f) {
        const std::string name = "mnuZoom" + std::string(f < 10 ? "0" : "") + std::to_string(f) + "00";
        const QString caption = f < 10 ? QString("&%1:1").arg(f) : QString("%1:1").arg(f);
        item(zoomIn, name.c_str(), caption, later);
    }
    QMenu* zoomOut = sub(view, "mnuZoom2", "Zoom&<");
    const std::pair<const char*, const char*> outItems[] = {
        {"mnuZoom0050", "1:&2"},  {"mnuZoom0033", "1:&3"}, {"mnuZoom0025", "1:&4"}, {"mnuZoom0020", "1:&5"},
        {"mnuZoom0017", "1:&6"},  {"mnuZoom0014", "1:&7"}, {"mnuZoom0013", "1:&8"}, {"mnuZoom0011", "1:&9"},
        {"mnuZoom0010", "1:&10"}, {"mnuZoom0009", "1:11"}, {"mnuZoom0008", "1:12"}, {"mnuZoom0007", "1:14"},
        {"mnuZoom0006", "1:16"}};
    for (const auto& [name, caption] : outItems)
        item(zoomOut, name, caption, later);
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
    ports->setEnabled(static_cast<bool>(mainLink().hooks.showPortSetting));
    item(opt, "mnuScopeSetting", "&Nachführung", later);
    item(opt, "mnuCCDCalc", "&Optik / CCD-Feld", later);
    item(opt, "mnuLocation", "&Standort", later);
    item(opt, "mnuMultiSerie", "&Mehrfachserien", later);
    QMenu* fmt = sub(opt, "mnuCaptureFormatMenu", "&Bildformat");
    const char* fmtCaptions[] = {"&FITS", "&BMP", "&JPG", "&TIF"};
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "mnuCaptureFormat_" + std::to_string(i);
        item(fmt, name.c_str(), fmtCaptions[i - 1], true, [i] {
            mnuCaptureFormat_Click(i);
        })->setCheckable(true);
    }
    QMenu* timer = sub(opt, "mnuIntTimerMain", "Auslöse&verzögerung");
    const char* timerCaptions[] = {"Aus",          "&2 Sekunden",  "&4 Sekunden", "&8 Sekunden",
                                   "&16 Sekunden", "&32 Sekunden", "&64 Sekunden"};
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
    item(tools, "mnuZeitCalc", "&Sternzeit", later)->setCheckable(true);

    QMenu* win = sub(nullptr, "mnuWindow", "&Fenster");
    item(win, "mnuWindowCascade", "Über&lappend", true, [this] { mnuWindowCascade_Click(); });
    item(win, "mnuWindowTileHorizontal", "&Nebeneinander", true, [this] { mnuWindowTileHorizontal_Click(); });
    item(win, "mnuWindowTileVertical", "Ü&bereinander", true, [this] { mnuWindowTileVertical_Click(); });
    item(win, "mnuWindowArrangeIcons", "&Symbole anordnen", true, [this] { mnuWindowArrangeIcons_Click(); });
    win->addSeparator();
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
    item(pIn, "mnuZoomPic0200", "&2:1", later);
    item(pIn, "mnuZoomPic0300", "&3:1", later);
    item(pIn, "mnuZoomPic0400", "&4:1", later);
    item(pIn, "mnuZoomPic0800", "&8:1", later);
    item(pIn, "mnuZoomPic1600", "&16:1", later);
    QMenu* pOut = sub(popup, "mnuZoomPic2", "Zoom&<");
    item(pOut, "mnuZoomPic0050", "1:&2", later);
    item(pOut, "mnuZoomPic0033", "1:&3", later);
    item(pOut, "mnuZoomPic0025", "1:&4", later);
    item(pOut, "mnuZoomPic0013", "1:&8", later);
    item(pOut, "mnuZoomPic0006", "1:1&6", later);
    item(popup, "mnuPicSave", "Bild &speichern", later);
    item(popup, "mnuPicSaveAs", "Bild speichern &unter", later);
}

void FrmMain::syncChecks()
{
    const MainMenuChecks& c = mainMenuChecks();
    for (int i = 1; i <= 4; ++i)
        action("mnuCaptureFormat_" + std::to_string(i))
            ->setChecked(c.mnuCaptureFormat[static_cast<size_t>(i)]);
    for (int i = 0; i < kIntTimerItems; ++i)
        action("mnuIntTimer_" + std::to_string(i))->setChecked(c.mnuIntTimer[static_cast<size_t>(i)]);
    for (int i = 0; i < 3; ++i)
        action("mnuSound_" + std::to_string(i))->setChecked(c.mnuSound[static_cast<size_t>(i)]);
    action("mnuInverse")->setChecked(c.mnuInverse);
    action("mnuDemo")->setChecked(mainWindowLink().mnuDemoChecked);
    action("mnuTeleskop")->setChecked(handBox().open);
}

void FrmMain::formPosition(int mode)
{
    // Nothing without an active picture window; FormPosition itself skips what fails.
    if (auto* w = dynamic_cast<PositionedWindow*>(mainWindowLink().ActivePicForm))
        FormPosition(*w, mode);
}

void FrmMain::mnuWindowCascade_Click()
{
    mdi_->cascadeSubWindows();
}

namespace {
void placeTiles(QMdiArea* mdi, bool horizontal)
{
    std::vector<QMdiSubWindow*> open;
    for (QMdiSubWindow* s : mdi->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized())
            open.push_back(s);
    const QRect area = mdi->viewport()->rect();
    const auto rects =
        tileRects(static_cast<int>(open.size()), {0, 0, area.width(), area.height()}, horizontal);
    for (size_t i = 0; i < open.size(); ++i) {
        open[i]->showNormal();
        open[i]->setGeometry(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
}
} // namespace

void FrmMain::mnuWindowTileHorizontal_Click()
{
    placeTiles(mdi_, true);
}

void FrmMain::mnuWindowTileVertical_Click()
{
    placeTiles(mdi_, false);
}

void FrmMain::mnuWindowArrangeIcons_Click()
{
    std::vector<QMdiSubWindow*> icons;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (s->isMinimized())
            icons.push_back(s);
    if (icons.empty())
        return;
    const QSize size = icons.front()->size();
    const QRect area = mdi_->viewport()->rect();
    const auto rects = iconRects(static_cast<int>(icons.size()), {0, 0, area.width(), area.height()},
                                 size.width(), size.height());
    for (size_t i = 0; i < icons.size(); ++i)
        icons[i]->move(rects[i].x, rects[i].y);
}

void FrmMain::MDIForm_DblClick()
{
    try {
        const auto size = screenPreset(ui().inputBox({kPresetPrompt, " ", ""}));
        if (!size)
            return;
        move(0, 0);
        resize(size->width, size->height);
    } catch (...) {
        // ignored, as every error of the presets
    }
}

void FrmMain::mnuStatusBericht_Click()
{
    try {
        ShowStatusReport(this);
    } catch (...) {
        ui().message(kStatusReportFailed);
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
    if (!unloaded_)
        close();
}

void FrmMain::mnuPortsDialog()
{
    if (auto& show = mainLink().hooks.showPortSetting)
        show();
    else
        ui().message("Die Geräteeinstellungen gibt es erst in einer späteren Version des Programms.");
}

void FrmMain::mnuHelpAbout_Click()
{
    FrmAbout about(this);
    about.exec();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    // Every inner window is asked before any closes; one refusal keeps them all open.
    std::vector<std::function<bool()>> queries;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = dynamic_cast<InnerWindow*>(s->widget()))
            queries.push_back([w] { return w->mayClose(); });
    if (!allInnerWindowsAgree(queries)) {
        unloaded_ = false;
        event->ignore();
        return;
    }
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        s->setAttribute(Qt::WA_DeleteOnClose);
        s->close();
    }
    const QRect g = frameGeometry();
    MDIForm_Unload({isMinimized(), g.x() * kTwipsPerPixel, g.y() * kTwipsPerPixel, g.width() * kTwipsPerPixel,
                    g.height() * kTwipsPerPixel});
    unloaded_ = true;
    event->accept();
    if (onUnloaded_)
        onUnloaded_();
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (handBox().open)
        OptiPositionTeleskopMini();
}

void FrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void FrmMain::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        try {
            if (!kov::openPictureFile(url.toLocalFile().toStdString()))
                break;
        } catch (...) {
            break; // the files opened so far stay open
        }
    }
    event->acceptProposedAction();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mdi_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        MDIForm_DblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kov
