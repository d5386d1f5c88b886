#include "display/mainwindow/startup_sequence.h"

#include <QString>
#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/about/about.h"
#include "core/camtable/camtable.h"
#include "core/entry/error_box.h"
#include "core/entry/startup.h"
#include "core/entry/trace.h"
#include "core/guideset/guide_setting.h"
#include "core/guideset/main_caption.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/startscreen/splash.h"
#include "core/waits/perf_time.h"
#include "core/waits/wait.h"
#include "display/model/main_link.h"
#include "display/model/main_menus.h"
#include "frame/record/frame_globals.h"
#include "frame/settingsfile/load_settings.h"
#include "platform/ascom/driver_profile.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

void proposeFirstTelescope()
{
    const char* id = std::getenv("KOVALO_FIRST_TELESCOPE");
    if (!id || !*id)
        return;
    const auto drivers = ascom::DriverProfile(ascom::DriverProfile::defaultPath()).drivers();
    const bool offered = std::any_of(drivers.begin(), drivers.end(),
                                     [&](const ascom::DriverEntry& d) { return d.progId == id; });
    if (!offered) {
        writeTraceFile(std::string("KOVALO_FIRST_TELESCOPE: kein Treiber ") + id);
        return;
    }
    Settings& s = settings();
    s.ScopeType = 1;
    s.AscomScopeName = id;
}

std::string unreadableSettingsText(const std::string& file, const std::string& kept)
{
    return "In der Einstellungsdatei " + file + " ist nichts lesbar; sie wurde als " + kept +
           " aufbewahrt.\r";
}

namespace {

// The settings file that a first start created goes again on every way that
// ends the start early (disclaimer or camera choice refused, settings that do
// not load, any other error), so that the next start guides the user anew.
class NewSettingsFile {
public:
    NewSettingsFile() = default;
    NewSettingsFile(const NewSettingsFile&) = delete;
    NewSettingsFile& operator=(const NewSettingsFile&) = delete;
    ~NewSettingsFile()
    {
        if (!created_)
            return;
        std::error_code ec;
        std::filesystem::remove(IniFile(), ec);
    }
    void created() { created_ = true; }
    void keep() { created_ = false; }

private:
    bool created_ = false;
};

void traceSystem()
{
    const ProgramVersion& v = programVersion();
    writeTraceFile("OS-ID:" + QSysInfo::kernelType().toStdString());
    writeTraceFile("OS-Build:" + QSysInfo::kernelVersion().toStdString());
    writeTraceFile("OS-Major:" + QSysInfo::productType().toStdString());
    writeTraceFile("OS-Minor:" + QSysInfo::productVersion().toStdString());
    writeTraceFile(programTitle() + ":" + CStr(v.major) + "." + CStr(v.minor) + "." + CStr(v.revision));
    writeTraceFile(programTitle() + "-Path:" + programDir());
}

// Steps 24 to 31: display panel, menus and the active guide setting.
void initPanelAndMenus(StartupWindows& w)
{
    Settings& s = settings();
    w.initDisplayPanel();
    mainMenuChecks().mnuInverse = s.Inverse;
    const MainWindowHooks& hooks = mainLink().hooks;
    if (hooks.SetColMenuFlag)
        hooks.SetColMenuFlag(s.CapColTable);
    if (hooks.BuildColorTable)
        hooks.BuildColorTable();
    if (hooks.SetZoom)
        hooks.SetZoom("mnuZoom0100");
    if (s.FocSize == 0)
        s.FocSize = 32;
    if (s.GuideSize == 0)
        s.GuideSize = 32;
    mnuSound_Click(s.Sound);
    mnuIntTimer_Click(intTimerMenuIndex(s.IntTimer));
    setCaptureFormat();
    // A damaged guide-settings file is reported, but the program starts: its
    // damaged values took their defaults.
    try {
        setAktGuideSetting();
    } catch (const KovError& e) {
        ShowModuleError("MDIForm_Load", e.description());
    }
}

} // namespace

void checkCommandLine(const CommandLine& cmd, StartupWindows& w)
{
    w.setBusyPointer(true);
    try {
        if (cmd.pictureFile.empty()) {
            if (cameraTables().AktTyp != NoCamera)
                w.showCameraWindow();
        } else {
            w.openPictureFile(cmd.pictureFile);
        }
    } catch (const KovError& e) {
        // A picture that cannot be opened leaves the camera window.
        traceIgnoredError("checkCommandLine", e.description());
        w.showCameraWindow();
    } catch (const std::exception& e) {
        ShowModuleError("checkCommandLine", e.what());
        w.showCameraWindow();
    }
    w.setBusyPointer(false);
}

StartEnd runMainStartup(const CommandLine& cmd, StartupWindows& w, bool startedByAutomation)
{
    if (startedByAutomation)
        throw startByAutomationError();
    if (cmd.embedding)
        return StartEnd::Embedding;
    NewSettingsFile newFile;
    try {
        InitPerfTimer();
        // Decimal separator, language, trace question, program folder, old
        // settings names, IniFile and the first-run flag.
        startProgramCore(cmd);
        // A settings file with nothing readable in it starts as a first start,
        // the damaged file kept beside the new one.
        std::string unreadable;
        if (!startupState().firstRun) {
            if (const auto kept = setUnreadableSettingsFileAside(IniFile())) {
                startupState().firstRun = true;
                unreadable = unreadableSettingsText(IniFile(), *kept);
                writeTraceFile("Ini-File nicht lesbar, aufbewahrt als " + *kept);
            }
        }
        const bool firstRun = startupState().firstRun;
        if (firstRun)
            newFile.created();
        SplashState& splash = splashState();
        // Whether the main window has a place of its own: the loader writes the
        // defaults of missing keys back, so ask before it does. Read with the
        // start screen's switch from one reading of the file.
        bool placeStored = false;
        {
            IniSession file;
            splash.NoSplash = CLng(ReadIni("System", "NoSplash", "0", true, false));
            placeStored = ReadIni("WindowSize", "Main_Width", kNoEntry, false, false) != kNoEntry &&
                          ReadIni("WindowSize", "Main_Height", kNoEntry, false, false) != kNoEntry;
            file.commitOrRaise();
        }
        const int32_t storedNoSplash = splash.NoSplash;
        if (storedNoSplash == kSplashDisclaimer) {
            w.showSplashModal();
            if (!splash.SplashAccepted)
                return StartEnd::DisclaimerRefused;
        }
        splash.NoSplash = kSplashNotice;
        w.showSplashModeless();
        w.processEvents();
        splash.NoSplash = storedNoSplash;

        traceSystem();
        if (!LoadSettings()) {
            // The loader has shown which section failed. The program ends here
            // instead of running on with a hidden main window and half its
            // settings; nothing is saved over the file that did not load.
            w.closeSplash();
            return StartEnd::Failed;
        }
        if (!firstRun)
            setCamType(cmd.camType);
        writeTraceFile("LPT alle auf High gesetzt");
        const Settings& s = settings();
        w.placeMainWindow(s.Main_Left, s.Main_Top, s.Main_Width, s.Main_Height, placeStored);

        if (firstRun) {
            ui().message(unreadable + kFirstRunText);
            proposeFirstTelescope();
            w.showPortSetting();
            CameraTables& ct = cameraTables();
            if (ct.AktTyp == NoCamera) {
                ui().message(kNoCameraText);
                return StartEnd::NoCamera;
            }
            // The model's binning indexes, empty corrections, and its name in the header template.
            selectCamType(ct.AktTyp);
            frameGlobals().objCCDDefaultFrame.Instrument = ct.cam(ct.AktTyp).Name;
            w.showDirectories();
        }
        writeTraceFile("Kamera:" + CStr(cameraTables().AktTyp));
        if (storedNoSplash == kSplashNotice)
            WaitCountdown(1000, false, "");

        if (rememberDueAtStart())
            w.showRemember();

        initPanelAndMenus(w);
        if (settings().ScopeEnable)
            mnuTeleskop_Click();
        checkCommandLine(cmd, w);
        w.closeSplash();
        SetMainCaption();
        newFile.keep();
        return StartEnd::Done;
    } catch (const KovError& e) {
        // Shown, so the program never keeps running with a hidden, half-started main window.
        w.closeSplash();
        ShowModuleError("MDIForm_Load", e.description());
        return StartEnd::Failed;
    } catch (const std::exception& e) {
        w.closeSplash();
        ShowModuleError("MDIForm_Load", e.what());
        return StartEnd::Failed;
    }
}

} // namespace kov
