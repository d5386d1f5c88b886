#pragma once
// The progress window as the runs open it, without the window's widget header,
// so that the camera's logic compiles and links without Qt Widgets. The
// program wires the Qt window in at start (installProgressWindow in
// frm_msg.h); without it a run gets the labels as plain texts.
#include <functional>
#include <memory>

#include "core/waits/common_state.h"
#include "platform/program.h"

namespace kov {

struct ProgressWindowLink {
    // A new progress window, shown.
    std::function<std::unique_ptr<ProgressWindow>()> open;
};

inline ProgressWindowLink& progressWindowLink()
{
    return program().get<ProgressWindowLink>();
}

// A progress window for the time of a run: created, shown and entered as
// objMsgForm; unloaded and objMsgForm cleared again when the run ends, on
// every way out. The window is top-level: it belongs to the run alone.
class ScopedMsgForm {
public:
    ScopedMsgForm();
    ~ScopedMsgForm();
    ScopedMsgForm(const ScopedMsgForm&) = delete;
    ScopedMsgForm& operator=(const ScopedMsgForm&) = delete;
    ProgressWindow& form() { return *form_; }

private:
    std::unique_ptr<ProgressWindow> form_;
};

} // namespace kov
