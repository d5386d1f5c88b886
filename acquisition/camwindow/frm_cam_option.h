#pragma once
// frmCamOption: the camera window's widgets. Its rules live in CamWindow; this
// class composes one widget per tab and frame, shows CamWindow's fields and
// passes the controls' events on.
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

#include "acquisition/camwindow/cam_window.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace kov {

class ExposurePage;
class CorrectionPage;
class FitPage;
class MosaicPage;
class PreviewImage;
class RowListView;
class TopRowsModel;
class FramePage;
class SeriesPage;

class FrmCamOption : public QWidget, public PicFormWidget, private PreviewSurface {
public:
    explicit FrmCamOption(QWidget* parent = nullptr);
    ~FrmCamOption() override;
    CamWindow& logic() { return *logic_; }
    PicForm* picForm() override { return logic_.get(); }
    // Runs the load (the window is shown before the camera is opened).
    void load();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render(CCDFrame& frame, bool bPrint) override;
    void saveBitmap(const std::string& path, bool jpeg) override;
    void renderMiniHistogram(CCDFrame& chart) override;
    QWidget* buildCoolingPage();
    QGroupBox* buildMessageArea();
    void refresh();
    // The poll's readings alone: chip temperature, cooler level, status panel.
    void refreshReadings();
    void layoutPreview();
    void placeMessageArea();

    std::unique_ptr<CamWindow> logic_;
    std::unique_ptr<TopRowsModel> msgList_; // goes before the rows it reads (logic_)
    QImage rendered_;
    QGridLayout* grid_ = nullptr;
    QTabWidget* tabStrip1_ = nullptr;
    QCheckBox* chkTalvoCooling_ = nullptr;
    QLineEdit* txtCCDTemp_ = nullptr;
    QLabel* lblIstTemp_ = nullptr;
    QProgressBar* pgbPower_ = nullptr;
    QWidget* fraChipTemp_ = nullptr;
    QComboBox* cboBinning_ = nullptr;
    ExposurePage* exposurePage_ = nullptr;
    CorrectionPage* correctionPage_ = nullptr;
    SeriesPage* seriesPage_ = nullptr;
    FramePage* framePage_ = nullptr;
    MosaicPage* mosaicPage_ = nullptr;
    FitPage* fitPage_ = nullptr;
    QGroupBox* fraMsg_ = nullptr;
    QLabel* lblMsg_ = nullptr;
    RowListView* lstMsg_ = nullptr;
    QPushButton* cmdHinweisMaxMin_ = nullptr;
    QWidget* previewHost_ = nullptr;
    PreviewImage* image1_ = nullptr;
    QLabel* image2_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    std::array<QLabel*, 3> panels_{};
    bool refreshing_ = false;
};

// Makes the main window's "&Kamera" open the camera window inside it
// (mainLink().hooks.showCameraWindow); one window at a time.
void installCameraWindow();

// The camera window that is open (one at a time), or null: what the guide and
// focusing windows reach it through. Kept in the program state.
FrmCamOption* openCameraWindow();
// The main window's menu items that open the camera subsystem's dialogs
// ("&Mehrfachserien"); called once the main window exists.
void connectCameraMenus(QWidget* mainWindow);

} // namespace kov
