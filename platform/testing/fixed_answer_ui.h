#pragma once
// A user interface that answers every message box the same way and cancels
// every other dialog, counting the message boxes. For fuzz targets and
// benchmarks, which must not stop at a dialog (header-only: they build
// without the test framework).
#include "platform/ui_port.h"

namespace kov {

class FixedAnswerUi : public UiPort {
public:
    explicit FixedAnswerUi(MsgResult answer = MsgResult::Ok) : answer_(answer) {}
    int messages = 0;
    MsgResult msgBox(const MsgBoxRequest&) override
    {
        ++messages;
        return answer_;
    }
    std::optional<std::string> inputBox(const InputBoxRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<FileDialogResult> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseDirectory(const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<uint32_t> chooseColor(uint32_t) override { return std::nullopt; }

private:
    MsgResult answer_;
};

} // namespace kov
