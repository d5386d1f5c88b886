#pragma once
// frmFocus: the focusing window's widgets. Its rules live in FocusWindow; this
// class places the controls, paints the picture, cross, frame, profiles and
// bars from FocusWindow's fields and passes the controls' events on.
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

#include "core/paths/pic_windows.h"
#include "display/model/main_link.h"
#include "display/render/render.h"
#include "guiding/focus/focus_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace kov {

class FrmFocus : public QWidget, public PicFormWidget, public InnerWindow, private RenderTarget {
public:
    explicit FrmFocus(QWidget* parent = nullptr);
    ~FrmFocus() override;
    FocusWindow& logic() { return *logic_; }
    PicForm* picForm() override { return logic_.get(); }
    bool mayClose() override;
    // Runs the load and the first activation (after the window was placed).
    void load();
    // Shows the fields of the rules anew.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setRenderedPicture(const QImage& image, bool image2) override;
    QImage renderedPicture() const override { return picture_; }
    QImage takeRenderedPicture(bool image2) override;
    void build();
    QPushButton* holdButton(const char* name, const char* caption, QWidget* parent);

    std::unique_ptr<FocusWindow> logic_;
    QImage picture_;
    bool refreshing_ = false;
    bool endProgramAfterClose_ = false; // the deferred close came from the program's end
    QPushButton* cmdStartStop_ = nullptr;
    QComboBox* cboIntegration_ = nullptr;
    QComboBox* cboAusschnitt_ = nullptr;
    QLineEdit* txtBIAS_ = nullptr;
    QCheckBox* chkAutoClipping_ = nullptr;
    QCheckBox* chkAllwaysBinning0_ = nullptr;
    QCheckBox* chkFokusGuide_ = nullptr;
    QLabel* lblFM_ = nullptr;
    QLabel* lblFF_ = nullptr;
    QLineEdit* txtPicNum_ = nullptr;
    QLineEdit* txtMinXSacle_ = nullptr;
    QLineEdit* txtMaxXSacle_ = nullptr;
    QScrollBar* hscAmp_ = nullptr;
    QComboBox* cboLinienArt_ = nullptr;
    QWidget* graf_ = nullptr;
    QStatusBar* statusBar1_ = nullptr;
    QLabel* panel2_ = nullptr;
    std::array<QPushButton*, 5> cmdPicPosi_{};
    std::array<QPushButton*, 4> focuser_{};
};

// Makes the main window's "&Fokussieren" open the focusing window inside it
// when the camera window holds a focus centre; one window at a time.
void connectFocusMenu(QWidget* mainWindow);
// The menu's command: opens the focusing window, or brings the open one to the front.
void showFocusWindow();
// The open focusing window, or null.
FrmFocus* openFrmFocus();

} // namespace kov
