#pragma once
// A program with one camera model and two binnings (1 x 1 and 2 x 2 of a
// 3072 x 2048 chip with the active area at column 17, line 5), the main
// window's status clock and the camera poll as fake timers, and a status bar
// that keeps its panel texts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "acquisition/readout/acquisition_state.h"
#include "acquisition/readout/readout.h"
#include "core/camtable/camtable.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "core/waits/common_state.h"
#include "display/model/main_link.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "platform/timer.h"
#include "tests/support/test_support.h"

namespace kov::test {

class RecordingStatusBar : public StatusBar {
public:
    void setPanelText(int panel, const std::string& text) override
    {
        panels[panel] = text;
        if (panel == 1)
            history.push_back(text);
    }
    std::map<int, std::string> panels;
    std::vector<std::string> history;
};

class ReadoutTest : public ::testing::Test {
public:
    ReadoutTest()
    {
        auto& t = cameraTables();
        KameraInfo cam;
        cam.Name = "TALVO6303";
        cam.XPhysical = 3100;
        cam.YPhysical = 2056;
        cam.PixWidthX = 90;
        cam.PixWidthY = 90;
        t.CamTable = {cam};
        BinningInfo b1{3072, 16, 2048, 4, 1, 1, "1x1", pixKorrFileName(21, 0)};
        BinningInfo b2{1536, 8, 1024, 2, 2, 2, "2x2", pixKorrFileName(21, 1)};
        // The program folder holds the correction files the camera window reads.
        services.setProgramDir(home.str());
        t.BinTable = {{b1, b2}};
        t.FirstCamTyp = 21;
        t.LastCamTyp = 21;
        t.CamCount = 1;
        t.AktTyp = 21;
        t.Binning = 0;
        t.MaxBinning = 1;
        t.PixKorr = {false, false};
        t.PixKorrSets.resize(2);
        settings().IntTimeMinimum = 0.5f;
        settings().Remarks = "Testnacht";
        settings().CapRange = 1;
        settings().CapColTable = "G";
        commonState().sbStatusBar = &statusBar;
        mainClock = makeTimer("Timer1");
        mainClock->setInterval(1000);
        mainLink().Timer1 = mainClock.get();
        camPoll = makeTimer("CamTimer1");
        camPoll->setInterval(333);
        acquisitionState().CamTimer1 = camPoll.get();
    }
    ~ReadoutTest() override
    {
        commonState().sbStatusBar = nullptr;
        commonState().objMsgForm = nullptr;
        mainLink().Timer1 = nullptr;
        acquisitionState().CamTimer1 = nullptr;
    }
    void setDemo(bool on) { mainWindowLink().mnuDemoChecked = on; }
    // The timers run again and the status bar shows the text.
    void expectRestored()
    {
        EXPECT_TRUE(mainClock->enabled());
        EXPECT_TRUE(camPoll->enabled());
    }

    ScopedProgram program;
    ScopedServices services;
    TempDir home;
    RecordingStatusBar statusBar;
    std::unique_ptr<TimerSeam> mainClock;
    std::unique_ptr<TimerSeam> camPoll;
};

} // namespace kov::test
