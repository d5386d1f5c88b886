#pragma once
// The "Aufnahme:" frame: start buttons, exposure time, quick-setting buttons.
#include <QGroupBox>
#include <array>

class QComboBox;
class QPushButton;

namespace kov {

class CamWindow;

class ExposurePage : public QGroupBox {
public:
    ExposurePage(CamWindow& w, QWidget* parent = nullptr);
    // Shows the window's current values.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void integrationLeft();
    void changed();

    CamWindow& w_;
    std::array<QPushButton*, 3> cmdPicStart_{};
    QComboBox* cboIntegration_ = nullptr;
    std::array<QPushButton*, 6> cmdQuickSet_{};
    QPushButton* cmdRepeat_ = nullptr; // cmdStartSerie 2, "Repeat"
    bool checking_ = false;
};

} // namespace kov
