#pragma once
// Image1: the preview picture with its border, sub-frame box and focus cross.
#include <QWidget>

namespace kov {

class CamWindow;

class PreviewImage : public QWidget {
public:
    PreviewImage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
