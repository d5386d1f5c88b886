#pragma once
// The widgets of the guide window's direction buttons, guide dark,
// calibration and protocol buttons, and the protocol's legend window.
#include <QDialog>

#include <string>

namespace kov {

struct ScopeBehaviour;

// Every guide window opened from now on gets them.
void installGuideControls();

// The calibration's hand-over in a guide window: the settings dialog opens on
// a new setting of that name with the measured speeds (north, east, south,
// west), backlash and mirroring for review. True after OK.
bool showCalibration(QWidget* parent, const std::string& name, const ScopeBehaviour& b);

// frmLegendeGuide: what each column of the protocol holds.
class FrmLegendeGuide : public QDialog {
public:
    explicit FrmLegendeGuide(QWidget* parent = nullptr);
};

} // namespace kov
