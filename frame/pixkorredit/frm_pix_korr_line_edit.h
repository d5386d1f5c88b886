#pragma once
// The window "Pixelkorrektur Eingabe": mirrors PixKorrLineEditor into its
// controls and passes their events to it. Members of a control array are named
// "name(index)".
#include <QDialog>
#include <array>
#include <optional>
#include <string>

#include "frame/pixkorredit/pixkorr_line_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kov {

class FrmPixKorrLineEdit : public QDialog {
public:
    FrmPixKorrLineEdit(const std::string& line, const std::string& header, QWidget* parent = nullptr);
    ~FrmPixKorrLineEdit() override;

    PixKorrLineEditor& rules() { return rules_; }
    // The line OK gave, or nothing when the window was cancelled.
    const std::optional<std::string>& result() const { return result_; }

private:
    void refresh();
    void cmdOk_Click();

    PixKorrLineEditor rules_;
    std::optional<std::string> result_;
    QComboBox* cboCommand_ = nullptr;
    std::array<QLineEdit*, kKorrFields> txtInput_{};
    std::array<QLabel*, kKorrFields> lblInput_{};
    QPushButton* cmdOk_ = nullptr;
    bool refreshing_ = false;
};

// Edits one correction line modally: the line ("P" for a new one) and the
// header of its binning in, the finished line out, nothing when cancelled.
std::optional<std::string> editKorrLine(QWidget* parent, const std::string& line, const std::string& header);

} // namespace kov
