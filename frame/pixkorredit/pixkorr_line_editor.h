#pragma once
// The pixel-correction line editor "Pixelkorrektur Eingabe" as plain state and
// rules: one line of a correction file in ten fields, labelled by its kind and
// the picture size of the list editor's binning. It is opened on a line and
// the header line of that binning, and OK gives the finished line back.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "frame/pixkorr/pixkorr_edit.h"

namespace kov {

class PixKorrLineEditor {
public:
    // The window's load: the line to edit ("P" for a new one) and the header
    // of the binning ("H;768;512"). A header without a usable picture size
    // shows the error box and leaves only cancelling.
    PixKorrLineEditor(const std::string& line, const std::string& header);

    // ---- controls ----
    int cboCommand = 0; // 0 "P - Pixelkorrektur", 1 "C - Spaltenkorrektur", 2 "L - Zeilenkorrektur"
    KorrFields txtInput;
    std::array<KorrField, kKorrFields> lblInput; // an empty label: the field is not offered
    bool cmdOkEnabled = true;
    // Gives field index the focus again (the range check's refusal).
    std::function<void(int index)> focusInput;

    // ---- handlers ----
    void cboCommand_Click(int index);
    void cmdAuto_Click();
    // The finished line, or nothing after a message (the window stays open).
    std::optional<std::string> cmdOk_Click();
    // A typed key: digits, backspace and the space pass; 0 swallows it.
    static int txtInput_KeyPress(int key);
    // Leaving a field: blanks only empty it, anything else must lie in the
    // field's range (else the range message, 0 and the focus back; false).
    bool txtInput_LostFocus(int index);

    KorrCommand command() const noexcept { return static_cast<KorrCommand>(cboCommand); }
    const PictureLimits& limits() const noexcept { return limits_; }

private:
    PictureLimits limits_;
};

} // namespace kov
