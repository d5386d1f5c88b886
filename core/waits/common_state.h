#pragma once
// Program-wide state of the shared routines: the performance-counter
// frequency, the progress window of the running exposure or series, and the
// main window's status bar. The windows themselves come later and attach
// through the two small interfaces below, so the waits are testable headless.
#include <cstdint>
#include <string>

#include "platform/program.h"

namespace kov {

// The three labels of the progress window that the waits use.
//  lblMsg     what is waited for (a change redraws the progress bars)
//  lblMsgTime the remaining whole seconds as text (a change redraws the countdown bar)
//  lblEvent   the stop channel: empty while the run goes on; any text ends a wait
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual std::string lblMsg() const = 0;
    virtual void setLblMsg(const std::string& text) = 0;
    virtual std::string lblMsgTime() const = 0;
    virtual void setLblMsgTime(const std::string& text) = 0;
    virtual std::string lblEvent() const = 0;
    virtual void setLblEvent(const std::string& text) = 0;
    // The window's title and its caption line (a multi-series names its series there).
    virtual void setCaption(const std::string& text) = 0;
    // The run that opened the window ends: a window saves its place and closes.
    virtual void unload() {}
};

// The labels as plain texts: the least a run needs before its window exists,
// and what tests use.
class PlainProgressWindow : public ProgressWindow {
public:
    std::string lblMsg() const override { return msg_; }
    void setLblMsg(const std::string& text) override
    {
        msg_ = text;
        ++msgWrites_;
    }
    std::string lblMsgTime() const override { return time_; }
    void setLblMsgTime(const std::string& text) override
    {
        time_ = text;
        ++timeWrites_;
    }
    std::string lblEvent() const override { return event_; }
    void setLblEvent(const std::string& text) override { event_ = text; }
    void setCaption(const std::string& text) override { caption_ = text; }
    const std::string& caption() const { return caption_; }
    int msgWrites() const { return msgWrites_; }
    int timeWrites() const { return timeWrites_; }

private:
    std::string msg_, time_, event_, caption_;
    int msgWrites_ = 0;
    int timeWrites_ = 0;
};

// The main window's status bar; panels are numbered from 1.
class StatusBar {
public:
    virtual ~StatusBar() = default;
    virtual void setPanelText(int panel, const std::string& text) = 0;
};

struct CommonState {
    // Performance-counter frequency read by InitPerfTimer; 0 until then.
    int64_t PerfFreq = 0;
    // The progress window of the running exposure or series, or null. Whoever
    // starts a long run sets it and clears it again before the window goes.
    ProgressWindow* objMsgForm = nullptr;
    // The main window's status bar, or null while there is none.
    StatusBar* sbStatusBar = nullptr;
};

inline CommonState& commonState()
{
    return program().get<CommonState>();
}

} // namespace kov
