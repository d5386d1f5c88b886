#pragma once
// The progress window as the runs open it: ScopedMsgForm without the window's
// widget header, so that the camera's logic compiles without Qt Widgets.
#include <memory>

namespace kov {

class FrmMsg;

// A progress window for the time of a run: created, shown and entered as
// objMsgForm; unloaded and objMsgForm cleared again when the run ends, on
// every way out. The window is top-level: it belongs to the run alone.
class ScopedMsgForm {
public:
    ScopedMsgForm();
    ~ScopedMsgForm();
    ScopedMsgForm(const ScopedMsgForm&) = delete;
    ScopedMsgForm& operator=(const ScopedMsgForm&) = delete;
    FrmMsg& form() { return *form_; }

private:
    std::unique_ptr<FrmMsg> form_;
};

} // namespace kov
