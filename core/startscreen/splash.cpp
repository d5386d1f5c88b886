#include "core/startscreen/splash.h"

#include <dlfcn.h>

#include "core/guideset/main_caption.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "platform/program.h"
#include "platform/services.h"

namespace kov {

namespace {

// The camera library as the start screen binds it for its version export:
// once per program, released with the program's state.
struct SplashLibrary {
    using Fn = int32_t (*)();
    bool bound = false;
    void* handle = nullptr;
    Fn version = nullptr;
    SplashLibrary() = default;
    SplashLibrary(const SplashLibrary&) = delete;
    SplashLibrary& operator=(const SplashLibrary&) = delete;
    ~SplashLibrary()
    {
        if (handle)
            dlclose(handle);
    }
};

// The version export of libtalvo.so, bound once by name; a missing library or
// export gives 0.
int32_t boundDllVersion()
{
    auto& lib = program().get<SplashLibrary>();
    if (!lib.bound) {
        lib.bound = true;
        const std::string path = programDir() + "/libtalvo.so";
        lib.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle)
            lib.handle = dlopen("libtalvo.so", RTLD_NOW | RTLD_LOCAL);
        if (lib.handle)
            lib.version = reinterpret_cast<SplashLibrary::Fn>(dlsym(lib.handle, "USB_GetDllVersion"));
    }
    return lib.version ? lib.version() : 0;
}

} // namespace

int32_t splashDllVersion()
{
    int32_t v = 0;
    try {
        const auto& hook = splashState().dllVersion;
        v = hook ? hook() : boundDllVersion();
    } catch (...) {
        v = 0; // a failed call shows as 9.9, without a message
    }
    return v == 0 ? 99 : v;
}

std::string splashVersionLine(int32_t dllVersion)
{
    const ProgramVersion& pv = programVersion();
    std::string dll = FormatDot(static_cast<double>(dllVersion) / 10.0, "0.0");
    std::string label = pv.fileDescription;
    const auto first = label.find_first_not_of(' ');
    const auto last = label.find_last_not_of(' ');
    label = first == std::string::npos ? std::string{} : label.substr(first, last - first + 1);
    return "Version: " + CStr(pv.major) + "." + CStr(pv.minor) + "." + CStr(pv.revision) + " Dll: V" + dll +
           " " + label;
}

std::string splashWarningText()
{
    return "Diese Kopie des Programmes dient ausschließlich der Ansteuerung\r"
           "der Talvo-USB Kameras!\r\r"
           "Eine Gewährleistung und Schadenersatz ist in jedem Fall ausgeschlossen!\r"
           "Bitte beachten Sie auch die Hinweise in der Readme Datei.";
}

std::string splashCompanyText()
{
    return "Talvo Kamerasysteme \rwww.talvo-kameras.example\re-mail: support@talvo-kameras.example";
}

SplashLayout splashLayout(int32_t mode)
{
    SplashLayout l;
    if (mode == kSplashNotice) {
        l.okVisible = false;
        l.disclaimerButtons = false;
        l.checkVisible = false;
        l.startTextVisible = true;
    } else if (mode == kSplashInfo) {
        l.okText = "&Ok";
        l.disclaimerButtons = false;
    } else if (mode != kSplashDisclaimer) {
        // Any other stored value builds the window like the info screen without
        // its check mark: no disclaimer buttons, nothing that starts the program.
        l.okText = "&Ok";
        l.disclaimerButtons = false;
    }
    return l;
}

bool splashStoredChecked()
{
    const std::string v = ReadIni("System", "NoSplash", "", false, false);
    // A stored text that is not a number leaves the box unchecked.
    return IsNumeric(v) && Val(v) == 1.0;
}

void writeSplashSwitch(bool checked)
{
    WriteIni("System", "NoSplash", checked ? "1" : "0");
}

} // namespace kov
