#pragma once
// The window "Testfunktionen": mirrors CameraTest into its controls and passes
// their events to it. It lives inside the main window beside the others.
// Members of a control array are named "name(index)".
#include <QWidget>
#include <memory>
#include <vector>

#include "acquisition/camtest/cam_test.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kov {

class TimerSeam;

class FrmCamtest : public QWidget {
public:
    explicit FrmCamtest(QWidget* parent = nullptr);
    ~FrmCamtest() override;

    CameraTest& rules() { return rules_; }
    // Follows whether an exposure runs (also ticked by the window's own timer).
    void refresh();

private:
    QLineEdit* valueBox(const char* name, bool open);

    CameraTest rules_;
    QLabel* lblSettings_ = nullptr;
    QLabel* lblDLLVersion_ = nullptr;
    QLabel* lblUSBVersion_ = nullptr;
    QLineEdit* txtShutterOpenVal_ = nullptr;
    QLineEdit* txtShutterCloseVal_ = nullptr;
    std::vector<QPushButton*> cameraButtons_;
    std::unique_ptr<TimerSeam> busyTimer_;
};

// Opens the camera test window inside the main window without waiting for it
// (one at a time: an open one comes to the front). The display panel's
// double click on its "Min" box reaches it through mainLink().hooks.showCamTest.
void openCamTest();
// Fills mainLink().hooks.showCamTest (the program's start calls it).
void installCamTest();

} // namespace kov
