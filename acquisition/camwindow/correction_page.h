#pragma once
// The "Korrektur" tab page (page 1 of fraCam).
#include <QWidget>

namespace kov {

class CamWindow;

class CorrectionPage : public QWidget {
public:
    CorrectionPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
