#pragma once
// The focusing window's rules on the readout fixture's program: a camera of
// 3072 x 2048 pixels, the focus centre at 1000, 800, a fake camera window that
// keeps the centre on the chip as the real one does, and the main window's
// menu check marks recorded.
#include <map>
#include <string>
#include <vector>

#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "display/model/main_link.h"
#include "guiding/focus/focus_window.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {

class RecordingFocusCamera : public FocusCamera {
public:
    void setFocusCenter(int32_t x, int32_t y) override
    {
        const int half = settings().FocSize / 2;
        auto& st = camWindowState();
        x = std::clamp(x, half, st.AktMaxX - half);
        y = std::clamp(y, half, st.AktMaxY - half);
        st.FocusX = st.GuideX = static_cast<int16_t>(x);
        st.FocusY = st.GuideY = static_cast<int16_t>(y);
        ++centreCalls;
    }
    void NewFocusFrame() override { ++frameCalls; }
    void setBinningValue() override { binnings.push_back(cameraTables().Binning); }
    int selectedBinning() override { return 1; }
    int centreCalls = 0;
    int frameCalls = 0;
    std::vector<int> binnings;
};

class FocusTest : public ReadoutTest {
public:
    FocusTest()
    {
        auto& st = camWindowState();
        st.AktMaxX = 3072;
        st.AktMaxY = 2048;
        st.FocusX = 1000;
        st.FocusY = 800;
        settings().FocSize = 32;
        settings().IntTimeFocus = 0;
        settings().XLine = 16711680;
        settings().YLine = 65280;
        settings().GuideFrame = 16576;
        cameraTables().CamTable[0].Resolution = 65535;
        mainLink().window.setMenuChecked = [this](const std::string& item, bool on) { checks[item] = on; };
        w.camera = &camera;
    }
    ~FocusTest() override { mainLink().window.setMenuChecked = nullptr; }
    void open()
    {
        w.Form_Load();
        w.Form_Activate();
    }
    bool ringFile(int n) const { return std::filesystem::exists(focusFilePath(n)); }

    RecordingFocusCamera camera;
    std::map<std::string, bool> checks;
    FocusWindow w;
};

} // namespace kov::test
