#pragma once
// Toolbar2: the display panel's controls on the main window's tool bar. The
// rules are DisplayPanel's (display/model/display_panel.h); this widget shows
// its controls and hands it what the user does.
#include <array>

#include <QToolBar>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kov {

class DisplayToolbar : public QToolBar {
public:
    explicit DisplayToolbar(QWidget* parent = nullptr);
    ~DisplayToolbar() override;

    // Shows the panel's controls again.
    void showControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* valueBox(const char* name);
    QScrollBar* slider(const char* name, int min, int max, int page);

    QLabel* txtRangeMinMin_ = nullptr;
    QLineEdit *txtMin_ = nullptr, *txtMax_ = nullptr, *txtLog_ = nullptr;
    QLineEdit *txtRot_ = nullptr, *txtGruen_ = nullptr, *txtBlau_ = nullptr;
    QLineEdit* txtMinMax_ = nullptr;
    QLabel* lblRGB_ = nullptr;
    QScrollBar *HScrollMin_ = nullptr, *HScrollMax_ = nullptr, *HScrollLog_ = nullptr;
    std::array<QPushButton*, 4> cmdRange_{};
    std::array<QPushButton*, 3> cmdMaximal_{};
    QPushButton* cmdRefresh_ = nullptr;
    QPushButton* cmdInverse_ = nullptr;
    QCheckBox* chkSperren_ = nullptr;
};

} // namespace kov
