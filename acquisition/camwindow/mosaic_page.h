#pragma once
// The "Mosaik" tab page (page 4 of fraCam): the grid, pictures per field,
// passes, overlap, wait after a move, path, and the button "Start Mosaik".
#include <QWidget>
#include <array>

class QComboBox;
class QPushButton;

namespace kov {

class CamWindow;
class MosaicTab;

class MosaicPage : public QWidget {
public:
    MosaicPage(CamWindow& w, QWidget* parent = nullptr);
    ~MosaicPage() override;
    // Shows the window's current values.
    void refresh();

private:
    template <class F> void act(F&& handler);

    CamWindow& w_;
    bool refreshing_ = false;
    // cboMosaikX, cboMosaikY, cboMosaikAnzahl, cboMosaikRepeats,
    // cboMosaikUeberlappung, cboMosaikWaitAfterMove
    std::array<QComboBox*, 6> boxes_{};
    QComboBox* cboPfad_ = nullptr;
    QPushButton* cmdStartSerie1_ = nullptr;
};

} // namespace kov
