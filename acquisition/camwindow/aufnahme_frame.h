#pragma once
// The "Aufnahme:" frame: start buttons, exposure time, quick-setting buttons.
#include <QWidget>

namespace kov {

class CamWindow;

class AufnahmeFrame : public QWidget {
public:
    AufnahmeFrame(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
