#pragma once
// frmHistogramm: the histogram window. Its rules live in HistogramWindow; this
// widget places the chart (Image1), the labels and buttons from the twips the
// rules compute, draws the range marker with the not-XOR pen and forwards
// clicks and mouse moves.
#include <array>
#include <string>

#include <QImage>
#include <QWidget>

#include "display/histogram/hist_window.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace kov {

class FrmHistogramm;

// Image1: the chart stretched to the control, with the range marker over it.
class HistogramImage : public QWidget {
public:
    HistogramImage(FrmHistogramm& form, QWidget* parent);
    void setChart(const QImage& image);
    const QImage& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FrmHistogramm& form_;
    QImage chart_;
};

class FrmHistogramm : public QWidget {
public:
    explicit FrmHistogramm(QWidget* parent = nullptr);
    HistogramWindow& logic() { return logic_; }
    // Shows the rules' fields in the controls.
    void refresh();
    HistogramImage* image1() const { return image1_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class HistogramImage;
    void handled(); // after an event handler: show what changed
    void placeButtons();
    int buttonRowWidth() const; // the window width its row of buttons needs

    HistogramWindow logic_;
    HistogramImage* image1_;
    QPushButton* cmdDisplayValue_;
    QPushButton* cmdMaxRange_;
    QPushButton* cmdSaveinFile_;
    QPushButton* cmdLogLinear_;
    QLabel* lblRes0_;
    QLabel* lblResulution_;
    QLabel* lblSize_;
    QLabel* lblHalbwertsbreite_;
    QLabel* lblFrmCaption_;
    std::array<QLabel*, 9> lblMaxLog_{};
    QStatusBar* status_;
    QLabel* panel1_;
};

// Creates a histogram window with the caption (it takes its copy of
// objHistogramm), puts it into the main window (or shows it alone when there is
// none) and draws it.
FrmHistogramm* openHistogramWindow(const std::string& caption);

// Makes ShowHistForm open its windows through openHistogramWindow.
void installHistogramWindow();

} // namespace kov
