#pragma once
// The "FIT" tab page (page 5 of fraCam): header texts of new pictures.
#include <QWidget>

namespace kov {

class CamWindow;

class FitPage : public QWidget {
public:
    FitPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
