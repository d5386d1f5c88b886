#pragma once
// frmCamOption: the camera window's widgets. Its rules live in CamWindow; this
// class only shows CamWindow's fields and passes the controls' events on.
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

#include "acquisition/camwindow/cam_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace kov {

class FrmCamOption : public QWidget, private PreviewSurface {
public:
    explicit FrmCamOption(QWidget* parent = nullptr);
    ~FrmCamOption() override;
    CamWindow& logic() { return *logic_; }
    // Runs the load (the window is shown before the camera is opened).
    void load();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void render(CCDFrame& frame, bool bPrint) override;
    void saveBitmap(const std::string& path, bool jpeg) override;
    void renderMiniHistogram(CCDFrame& chart) override;
    void refresh();
    void showPreview();

    std::unique_ptr<CamWindow> logic_;
    QImage rendered_;
    QTabWidget* tabStrip1_;
    QCheckBox* chkTalvoCooling_;
    QLineEdit* txtCCDTemp_;
    QLabel* lblIstTemp_;
    QProgressBar* pgbPower_;
    QWidget* fraChipTemp_;
    QComboBox* cboBinning_;
    QComboBox* cboIntegration_;
    std::array<QPushButton*, 3> cmdPicStart_{};
    std::array<QLineEdit*, 6> xy_{}; // txtX1, txtY1, txtX2, txtY2, txtFX, txtFY
    QLabel* lblMsg_;
    QListWidget* lstMsg_;
    QLabel* image1_;
    QLabel* image2_;
    QStatusBar* statusBar1_;
    std::array<QLabel*, 3> panels_{};
    bool refreshing_ = false;
};

// Makes the main window's "&Kamera" open the camera window inside it
// (mainLink().hooks.showCameraWindow); one window at a time.
void installCameraWindow();

} // namespace kov
