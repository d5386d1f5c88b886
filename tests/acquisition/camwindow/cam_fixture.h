#pragma once
// The readout fixture's program with a cooled model (set-point -10 °C, range
// -30 to 20) and a camera library replaced by a scripted fake: each test sets
// what the camera answers and reads what it was sent.
#include <string>
#include <vector>

#include "acquisition/talvolink/talvo_link.h"
#include "core/camtable/camtable.h"
#include "core/settings/settings.h"
#include "frame/record/frame_globals.h"
#include "tests/acquisition/readout/readout_fixture.h"

namespace kov::test {

struct FakeCamera {
    uint8_t openResult = 1;
    uint8_t temperatureResult = 1;
    double temperature = -12.34;
    uint8_t level = 7;
    double volts = 12.1;
    uint8_t version = 31;
    std::vector<std::string> calls;
    std::vector<double> setpoints;
    int16_t chipW = 0, chipH = 0;
};

inline FakeCamera* g_cam = nullptr;

class CamTest : public ReadoutTest {
public:
    CamTest()
    {
        g_cam = &cam;
        auto& c = cameraTables().CamTable[0];
        c.TempMin = -30;
        c.TempMax = 20;
        c.TempSoll = -10;
        c.BinningCount = 2;
        auto& l = talvoLink();
        l.USB_Open = [](uint8_t which) -> uint8_t {
            g_cam->calls.push_back("Open" + std::to_string(which));
            return g_cam->openResult;
        };
        l.USB_Close = []() -> uint8_t {
            g_cam->calls.push_back("Close");
            return 1;
        };
        l.USB_ClearBuffer = []() -> uint8_t { return 1; };
        l.USB_GetVersion = [](uint8_t* v) -> uint8_t {
            *v = g_cam->version;
            return 1;
        };
        l.USB_SetPhysicalChipsize = [](int16_t w, int16_t h) -> uint8_t {
            g_cam->calls.push_back("Chipsize");
            g_cam->chipW = w;
            g_cam->chipH = h;
            return 1;
        };
        l.USB_GetTemperature = [](double sp, double* t, uint8_t* lv) -> uint8_t {
            g_cam->setpoints.push_back(sp);
            *t = g_cam->temperature;
            *lv = g_cam->level;
            return g_cam->temperatureResult;
        };
        l.USB_GetAkkuSpannung = [](double* v) -> uint8_t {
            *v = g_cam->volts;
            return 1;
        };
        settings().LowPowerValue = 11.5;
        settings().RegelIntervallMs = 333;
    }
    ~CamTest() override
    {
        auto& l = talvoLink();
        l.USB_Open = nullptr;
        l.USB_Close = nullptr;
        l.USB_ClearBuffer = nullptr;
        l.USB_GetVersion = nullptr;
        l.USB_SetPhysicalChipsize = nullptr;
        l.USB_GetTemperature = nullptr;
        l.USB_GetAkkuSpannung = nullptr;
        g_cam = nullptr;
    }
    // Demo mode with the picture file types and a demo sky of one bright star
    // at column 100, row 50.
    void useDemoSky()
    {
        setDemo(true);
        settings().FileExt = {"AST", "FIT", "BMP", "JPG", "TIF"};
        CCDFrame& demo = frameGlobals().objCCDDemoFrame;
        demo.resizePicture(3072, 2048);
        demo.mutablePixels()[50 * 3072 + 100] = 5000;
        demo.markValid();
    }
    FakeCamera cam;
};

} // namespace kov::test
