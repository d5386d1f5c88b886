#pragma once
// The "Rahmen" tab page (page 3 of fraCam, "Positionsangaben"): the sub-frame
// boxes and the focus/guide centre with its arrows. The boxes' texts live in
// CamWindow; leaving a box runs its rule in PreviewFrame.
#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kov {

class CamWindow;

class FramePage : public QWidget {
public:
    FramePage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

private:
    CamWindow& w_;
    std::array<QLineEdit*, 6> boxes_{}; // txtX1, txtY1, txtX2, txtY2, txtFX, txtFY
    std::array<QPushButton*, 4> arrows_{};
    QPushButton* cmdTackFokusfromMaxPosi_ = nullptr;
    QCheckBox* chkAutoGuideCenter_ = nullptr;
};

} // namespace kov
