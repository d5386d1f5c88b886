#pragma once
// The window "Einstellen der Pixelkorrektur": mirrors PixKorrEditor into its
// controls and passes their events to it. Members of a control array are
// named "name(index)".
#include <QDialog>
#include <array>
#include <optional>

#include "frame/pixkorredit/pixkorr_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kov {

class FrmPixKorrEdit : public QDialog {
public:
    // Shows the list of the given binning, or of the camera's current one.
    explicit FrmPixKorrEdit(QWidget* parent = nullptr, std::optional<int> binning = std::nullopt);

    PixKorrEditor& rules() { return rules_; }

    // Escape: what Abbruch does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    template <typename F> void handle(F&& f);
    void leave(bool (PixKorrEditor::*action)());

    PixKorrEditor rules_;
    QListWidget* lstFileLines_ = nullptr;
    QComboBox* cboBinning_ = nullptr;
    QLabel* lblHeader_ = nullptr;
    std::array<QCheckBox*, kPixKorrSwitches> chkPixKorr_{};
    QCheckBox* chkDF_ = nullptr;
    QLineEdit* txtDarkFrame_ = nullptr;
    bool refreshing_ = false;
    bool leaving_ = false; // OK or Abbruch has done the leaving already
};

// From the main window's menu: the editor beside the other windows (one at a time).
void showPixKorrEditor(QWidget* parent);
// From the camera window's correction switch: the editor on that binning,
// modal; returns when it has closed.
void execPixKorrEditor(QWidget* parent, int binning);

} // namespace kov
