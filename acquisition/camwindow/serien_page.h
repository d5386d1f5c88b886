#pragma once
// The "Serien" tab page (page 2 of fraCam): series inputs, kind, after-series actions.
#include <QWidget>

namespace kov {

class CamWindow;

class SerienPage : public QWidget {
public:
    SerienPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
