#pragma once
// The "Rahmen" tab page (page 3 of fraCam): sub-frame and focus centre.
#include <QWidget>

namespace kov {

class CamWindow;

class RahmenPage : public QWidget {
public:
    RahmenPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
