#pragma once
// frmGuide: the guide window's widgets. Its rules live in GuideWindow; this
// class shows GuideWindow's fields and passes the controls' events on.
//
// Parts built apart add their widgets here: pages of the tab strip
// (`tabs()`: direction buttons, calibration, comet, drift field, history
// graph) and buttons of the protocol frame (`protocolFrame()`, a vertical
// layout under the list). Their logic fills GuideWindow::parts.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "display/model/main_link.h"
#include "guiding/window/guide_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QVBoxLayout;

namespace kov {

class GuideImage;
class GuideGraphicsPart;

class FrmGuide : public QWidget, public PicFormWidget, public InnerWindow, private GuideSurface {
public:
    explicit FrmGuide(QWidget* parent = nullptr);
    ~FrmGuide() override;
    GuideWindow& logic() { return *logic_; }
    PicForm* picForm() override { return logic_.get(); }
    // Runs the load and shows the window.
    void load();
    // The main window closes: a running guide loop closes the window after its
    // cycle and keeps the main window open this time.
    bool mayClose() override;

    QTabWidget* tabs() { return tabs_; }
    GuideGraphicsPart& graphics() { return *graphics_; }
    QGroupBox* protocolFrame() { return fraProtokoll_; }
    QVBoxLayout* protocolButtons() { return protocolButtons_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A double click takes the stored place and size again.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void render(CCDFrame& frame) override;
    QWidget* buildSettings();
    QWidget* buildSetInfo();
    void refresh();

    std::unique_ptr<GuideWindow> logic_;
    std::unique_ptr<GuideGraphicsPart> graphics_;
    QImage rendered_;
    bool refreshing_ = false;

    GuideImage* image1_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QGroupBox* fraProtokoll_ = nullptr;
    QVBoxLayout* protocolButtons_ = nullptr;
    QListWidget* lstProtokoll_ = nullptr;
    QPushButton* cmdStartStop_ = nullptr;
    QPushButton* cmdSingleStep_ = nullptr;
    QPushButton* cmdStop_ = nullptr;
    QPushButton* cmdReset_ = nullptr;
    QPushButton* cmdClient_ = nullptr;
    QComboBox* cboIntegration_ = nullptr;
    QComboBox* cboAusschnitt_ = nullptr;
    QComboBox* cboDarkBoarder_ = nullptr;
    QLineEdit* txtBIAS_ = nullptr;
    QCheckBox* chkAutoClipping_ = nullptr;
    QLineEdit* txtDrehWinkel_ = nullptr;
    QCheckBox* chkNoGuidePic_ = nullptr;
    QCheckBox* chkGuideAktiv_ = nullptr;
    QComboBox* cboGuideArt_ = nullptr;
    QComboBox* cboSN_ = nullptr;
    QComboBox* cboDEC_ = nullptr;
    QComboBox* cboCentroid_ = nullptr;
    QComboBox* cboFieldSize_ = nullptr;
    QScrollBar* hscMaxXScale_ = nullptr;
    QScrollBar* vscMaxYScale_ = nullptr;
    QCheckBox* chkQuard_ = nullptr;
    QLabel* lblRangeMax_ = nullptr;
    QLabel* lblMoveSpeedNSEW_ = nullptr;
    QLabel* lblKorrPerc_ = nullptr;
    QLabel* lblBacklash_ = nullptr;
    QLabel* lblManSteuerZeit_ = nullptr;
    QLabel* lblMinMaxControlTime_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLabel* lblPauseAfterMove_ = nullptr;
    QLabel* lblMirror_ = nullptr;
};

// Parts built apart add their widgets and fill GuideWindow::parts through
// these; each runs once for every new guide window, at its construction.
void addGuideWindowPart(std::function<void(FrmGuide&)> part);

// The open guide window, or null.
FrmGuide* openGuideWindow();

// mnuGuide: opens the guide window when the camera window has a guide centre
// (otherwise says how to set one); an open one comes to the front.
void showGuideWindow();

// Gives the main window's menu items "Nachführung" their commands: the guide
// settings dialog (mnuScopeSetting; an open guide window then renews its
// caption) and the guide window (mnuGuide).
void connectGuideMenus(QWidget* mainWindow);

} // namespace kov
