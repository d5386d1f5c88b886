#pragma once
// The camera window's timer: every tick polls the camera (one step of the
// cooler regulation, chip temperature, cooler level, supply voltage) and shows
// the values; after a series that asked for it, the tick also runs the
// countdown that closes the program for the shut-down. The set-point box's
// handlers live here too. The window supplies what is shown through CamPollView.
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace kov {

class TextControl;

// The random numbers of the demo supply voltage (11.4 to 12.4 V). Program-wide,
// so that a test can seed it; a new program starts from a random seed.
struct DemoVoltageRandom {
    std::mt19937 engine{std::random_device{}()};
};
DemoVoltageRandom& demoVoltageRandom();

// What the poll needs of the camera window.
class CamPollView {
public:
    virtual ~CamPollView() = default;
    virtual bool chkTalvoCoolingTicked() const = 0;
    virtual void setLblIstTemp(const std::string& text) = 0;
    virtual void setPgbPower(int level) = 0; // 0 .. 15
    virtual void setStatusPanel3(const std::string& text) = 0;
    virtual void showCapMsg(std::string strMsg, bool blnWithMsgBox, bool blnFett) = 0;
};

// The cooler level shown for a reading: 16 (cooler off) and above show as 0.
inline int shownCoolerLevel(int level)
{
    return level > 15 ? 0 : level;
}

class CamPoll {
public:
    explicit CamPoll(CamPollView& view) : view_(view) {}

    // The tick: the poll, then the shut-down countdown when a series asked for it.
    void Timer1_Timer();
    // One poll of the camera (nothing while the camera control is switched off).
    void TalvoControl();

    // The set-point box.
    static int txtCCDTemp_KeyPress(int& key);
    static void txtCCDTemp_Change(const std::string& text);
    void txtCCDTemp_LostFocus(TextControl& box);

    // Closes the main window (its unload ends the session); set by whoever
    // wires the window into the program.
    std::function<void()> closeMainWindow;

    uint8_t pollCounter() const { return pollCounter_; }
    // The chip temperature of the last poll that read one.
    double lastTemperature() const { return lastTemperature_; }

private:
    CamPollView& view_;
    uint8_t pollCounter_ = 0;
    double lastTemperature_ = 0;
    bool inTick_ = false;
};

} // namespace kov
