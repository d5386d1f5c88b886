/*
 * Splits one correction line into editable fields and joins them again on OK. The constructor sets
 * the kind, the labels and the texts; the handlers then work on that same state. Labels depend on
 * both cboCommand and limits_, so a change of kind rebuilds lblInput, whose maxValue bounds the
 * check made on leaving a field. limits_ stays as the constructor derived it from the header.
 */
#include "frame/pixkorredit/pixkorr_line_editor.h"

#include "core/entry/error_box.h"
#include "core/waits/input_checks.h"
#include "platform/services.h"

namespace kov {
namespace {

// A field as the range check sees it.
class FieldBox : public TextControl {
public:
    FieldBox(PixKorrLineEditor& editor, int index) : editor_(editor), index_(index) {}
    std::string text() const override { return editor_.txtInput[static_cast<size_t>(index_)]; }
    void setText(const std::string& text) override { editor_.txtInput[static_cast<size_t>(index_)] = text; }
    void setFocus() override
    {
        if (editor_.focusInput)
            editor_.focusInput(index_);
    }

private:
    PixKorrLineEditor& editor_;
    int index_;
};

} // namespace

PixKorrLineEditor::PixKorrLineEditor(const std::string& line, const std::string& header)
    : limits_(limitsOfHeader(header))
{
    // Must come before the labels, because command() reads cboCommand.
    cboCommand = static_cast<int>(commandOfLine(line));
    lblInput = SetInputFields(command(), limits_);
    txtInput = SplitKorrLine(line);
    if (!limits_.usable()) {
        ShowModuleError("frmPixKorrLineEdit_Load", "Fehler in der Headerzeile '" + header + "'", "");
        cmdOkEnabled = false;
    }
}

void PixKorrLineEditor::cboCommand_Click(int index)
{
    // An index outside 0 to 2, such as -1, keeps the current kind and labels.
    if (index < 0 || index > 2)
        return;
    cboCommand = index;
    // The texts in txtInput stay, so values typed for the old kind are now judged by the new
    // kind's labels.
    lblInput = SetInputFields(command(), limits_);
}

void PixKorrLineEditor::cmdAuto_Click()
{
    AutoFill r = bestKorrPixels(command(), txtInput, limits_);
    // With a message the result's fields are dropped and txtInput keeps what was typed.
    if (!r.message.empty()) {
        ui().message(r.message);
        return;
    }
    txtInput = std::move(r.fields);
}

std::optional<std::string> PixKorrLineEditor::cmdOk_Click()
{
    if (!cmdOkEnabled)
        return std::nullopt;
    const std::string refusal = checkKorrLine(command(), txtInput);
    if (!refusal.empty()) {
        ui().message(refusal);
        return std::nullopt;
    }
    return BuildKorrLine(command(), txtInput);
}

int PixKorrLineEditor::txtInput_KeyPress(int key)
{
    if (key == ' ')
        return key;
    int typed = key;
    return NumKeyFilter(typed, true, true);
}

bool PixKorrLineEditor::txtInput_LostFocus(int index)
{
    if (index < 0 || index >= kKorrFields)
        return true;
    std::string& text = txtInput[static_cast<size_t>(index)];
    // An empty text also gives npos here, so it passes without reaching the range check.
    if (text.find_first_not_of(' ') == std::string::npos) {
        text.clear();
        return true;
    }
    // The box writes through to txtInput, so a text set by the check lands in the field itself.
    FieldBox box(*this, index);
    return CheckTextRange(box, 0, static_cast<float>(lblInput[static_cast<size_t>(index)].maxValue));
}

} // namespace kov
