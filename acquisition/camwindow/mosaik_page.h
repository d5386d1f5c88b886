#pragma once
// The "Mosaik" tab page (page 4 of fraCam).
#include <QWidget>

namespace kov {

class CamWindow;

class MosaikPage : public QWidget {
public:
    MosaikPage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
};

} // namespace kov
