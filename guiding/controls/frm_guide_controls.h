#pragma once
// The widgets of the guide window's direction buttons, guide dark,
// calibration and protocol buttons, and the protocol's legend window.
#include <QDialog>

namespace kov {

// Every guide window opened from now on gets them.
void installGuideControls();

// frmLegendeGuide: what each column of the protocol holds.
class FrmLegendeGuide : public QDialog {
public:
    explicit FrmLegendeGuide(QWidget* parent = nullptr);
};

} // namespace kov
