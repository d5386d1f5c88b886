#pragma once
// frmGuide: the guide window's widgets. Its rules live in GuideWindow; this
// class shows GuideWindow's fields and passes the controls' events on.
//
// The window keeps the places it was drawn with, in twips, at every size:
// the picture at the upper left, the protocol frame along the top, the
// steering frame, the run buttons and the tab strip below it, and the band
// with the drift field and the history chart along the lower edge.
//
// Parts built apart add their widgets here: pages of the tab strip
// (`tabs()`) and buttons of the protocol frame (`protocolButtons()`; the
// window places them along the frame's top). Their logic fills
// GuideWindow::parts.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/widgets/row_list_view.h"
#include "core/widgets/top_rows_model.h"
#include "display/model/main_link.h"
#include "guiding/graphics/guide_layout.h"
#include "guiding/window/guide_window.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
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
    // The main window closes: a running guide loop refuses and closes the
    // window after its cycle, then closes the main window again.
    bool mayClose() override;

    QTabWidget* tabs() { return tabs_; }
    GuideGraphicsPart& graphics() { return *graphics_; }
    QGroupBox* protocolFrame() { return fraProtokoll_; }
    QVBoxLayout* protocolButtons() { return protocolButtons_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // A double click takes the stored place and size again.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(CCDFrame& frame) override;
    void buildSettings();
    QWidget* buildSetInfo();
    void adoptPartWidgets();
    void refresh();
    // The client area in twips and the frame's height state.
    GuideClientSize clientTwips() const;
    // Every element at its twip rectangle, converted to pixels here only.
    void placeAll();
    void place(QWidget* w, const TwipRect& r, double dx = 0, double dy = 0) const;

    double twipsPerPixel_ = 15;
    bool endProgramAfterClose_ = false; // the deferred close came from the program's end
    QGroupBox* fraSteering_ = nullptr;
    QGridLayout* steeringGrid_ = nullptr;
    QGridLayout* aufnahmeGrid_ = nullptr;
    QGridLayout* teleskopButtons_ = nullptr;
    QWidget* protocolHolder_ = nullptr;
    QPushButton* cmdProtMinMax_ = nullptr;
    QLabel* lblLegende_ = nullptr;
    std::vector<QPointer<QWidget>> adoptedPages_;

    std::unique_ptr<GuideWindow> logic_;
    std::unique_ptr<GuideGraphicsPart> graphics_;
    QImage rendered_;
    bool refreshing_ = false;

    GuideImage* image1_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QGroupBox* fraProtokoll_ = nullptr;
    QVBoxLayout* protocolButtons_ = nullptr;
    RowListView* lstProtokoll_ = nullptr;
    std::unique_ptr<TopRowsModel> protocolList_; // goes before the rows it reads (logic_)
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
    QLabel* lblGuideRangeX_ = nullptr; // the tolerances in pixels
    QLabel* lblGuideRangeY_ = nullptr;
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
