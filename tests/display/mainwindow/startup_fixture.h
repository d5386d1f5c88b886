#pragma once
// A fresh program in an empty program folder, with test services and a
// double of the main window's start-up windows that records what was shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/camtable/camtable.h"
#include "core/entry/command_line.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/startscreen/splash.h"
#include "display/mainwindow/startup_sequence.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::test {

class RecordingWindows : public StartupWindows {
public:
    std::vector<std::string> calls;
    std::string placed;
    std::vector<std::string> pictures;
    // What the modal start screen answers (the continue button sets SplashAccepted).
    bool acceptDisclaimer = true;
    // The camera the device settings dialog chooses (99: none).
    int32_t chosenCamera = 22;
    // The picture window fails while it opens.
    bool pictureFails = false;

    void showSplashModal() override
    {
        calls.push_back("splashModal" + std::to_string(splashState().NoSplash));
        if (acceptDisclaimer)
            splashState().SplashAccepted = true;
    }
    void showSplashModeless() override
    {
        calls.push_back("splashNotice" + std::to_string(splashState().NoSplash));
    }
    void closeSplash() override { calls.push_back("closeSplash"); }
    void processEvents() override { calls.push_back("events"); }
    void placeMainWindow(int left, int top, int width, int height, bool stored) override
    {
        placed = std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
                 std::to_string(height) + (stored ? "" : ",default");
        calls.push_back("place");
    }
    void showPortSetting() override
    {
        calls.push_back("portSetting");
        selectCamType(chosenCamera);
    }
    void showDirectories() override { calls.push_back("directories"); }
    void showRemember() override { calls.push_back("remember"); }
    void initDisplayPanel() override { calls.push_back("displayPanel"); }
    void showCameraWindow() override { calls.push_back("cameraWindow"); }
    void openPictureFile(const std::string& path) override
    {
        calls.push_back("picture");
        pictures.push_back(path);
        if (pictureFails)
            throw std::runtime_error("picture window failed");
    }
    void setBusyPointer(bool) override {}
};

class StartupFixture : public testing::Test {
protected:
    StartupFixture()
    {
        services_.setProgramDir(dir_.str());
        services_.ui().autoAcknowledge(false);
    }
    std::string iniPath() const { return (dir_ / "Kovex_setting.ini").string(); }
    std::string stored(std::string_view section, std::string_view key) const
    {
        return readProfileString(iniPath(), section, key).value_or("<missing>");
    }
    void store(std::string_view section, std::string_view key, std::string_view value)
    {
        writeProfileString(iniPath(), section, key, value);
    }
    bool iniExists() const { return std::filesystem::exists(iniPath()); }
    StartEnd start(const std::vector<std::string>& args = {})
    {
        return runMainStartup(parseCommandLine(args), windows_);
    }
    // A settings file as a completed first run leaves it, with the disclaimer switched off.
    void writeConfiguredFile(int camera = 23)
    {
        {
            ScopedProgram p;
            ScopedServices s;
            s.setProgramDir(dir_.str());
            s.ui().autoAcknowledge(true);
            RecordingWindows w;
            w.chosenCamera = camera;
            if (runMainStartup(parseCommandLine({}), w) != StartEnd::Done)
                throw std::runtime_error("first run failed");
            // the unload's save writes the camera
            WriteIni("Kamera", "Num", std::to_string(camera));
        }
        store("System", "NoSplash", "2");
        store("System", "ScopeEnable", "0");
        // A second start writes the keys that depend on the model, so later starts write nothing.
        ScopedProgram p;
        ScopedServices s;
        s.setProgramDir(dir_.str());
        RecordingWindows w;
        if (runMainStartup(parseCommandLine({}), w) != StartEnd::Done)
            throw std::runtime_error("second run failed");
    }
    std::string callList() const
    {
        std::string out;
        for (const auto& c : windows_.calls)
            out += (out.empty() ? "" : " ") + c;
        return out;
    }

    TempDir dir_;
    ScopedProgram program_;
    ScopedServices services_;
    RecordingWindows windows_;
};

} // namespace kov::test
