/*
 * Puts Qt widgets around the HistogramWindow object logic_, which holds the state and measures in
 * twips. Mouse and button events go to logic_ first, with pixels turned into twips, and handled()
 * then copies its captions, boxes and marker back into the widgets through refresh(). In the other
 * direction logic_ reaches the window through the callbacks renderChart, resizeForm and textWidth.
 * The constructor installs these before openHistogramWindow calls Form_Load and ShowHistogramm.
 */
#include "display/histogram/frm_histogramm.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

#include "core/place/form_position.h"
#include "display/model/main_link.h"
#include "display/model/picture_views.h"
#include "display/render/render.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

constexpr float kTwips = static_cast<float>(kTwipsPerPixel);

int px(float twips)
{
    // Rounds to the nearest pixel, halves away from zero, so negative positions are treated like
    // positive ones.
    return static_cast<int>(std::lround(twips / kTwips));
}

QRect pxRect(const TwipRect& r)
{
    // Positions may be negative, which puts a control outside the window, but a negative width or
    // height is raised to 0.
    return {px(r.left), px(r.top), std::max(px(r.width), 0), std::max(px(r.height), 0)};
}

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    return b;
}

QLabel* label(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

HistogramImage::HistogramImage(FrmHistogramm& form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName("Image1");
    // Without tracking, Qt reports moves only while a button is held; Image1_MouseMove is to run
    // on plain hovering too.
    setMouseTracking(true);
}

void HistogramImage::setChart(const QImage& image)
{
    chart_ = image;
    update();
}

void HistogramImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The chart is stretched to the control's current size, whatever size it was rendered in.
    if (!chart_.isNull())
        p.drawImage(rect(), chart_);
    const HistogramWindow& w = form_.logic();
    if (!w.markerShown)
        return;
    // The marker is kept in window twips; this control starts at Image1's corner.
    const float left = w.Image1.left, top = w.Image1.top;
    // Taking off the corner before dividing gives control pixels: a marker edge at left + 10 *
    // kTwips is drawn at x = 10.
    const QRectF r(QPointF((w.marker[0] - left) / kTwips, (w.marker[1] - top) / kTwips),
                   QPointF((w.marker[2] - left) / kTwips, (w.marker[3] - top) / kTwips));
    // This mode combines the pen with the pixels beneath; a black pen inverts them, so the frame
    // stands out from the chart it crosses.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(palette().color(QPalette::WindowText)));
    // The corners may come in either order, for instance after dragging to the left, hence
    // normalized().
    p.drawRect(r.normalized());
}

void HistogramImage::mousePressEvent(QMouseEvent* event)
{
    // The position is relative to this control, not to the window: Image1's corner is not added
    // here, unlike in the marker's coordinates.
    form_.logic().Image1_MouseDown(float(event->position().x()) * kTwips,
                                   float(event->position().y()) * kTwips);
    form_.handled();
}

void HistogramImage::mouseMoveEvent(QMouseEvent* event)
{
    form_.logic().Image1_MouseMove(float(event->position().x()) * kTwips,
                                   float(event->position().y()) * kTwips);
    form_.handled();
}

void HistogramImage::mouseReleaseEvent(QMouseEvent* event)
{
    form_.logic().Image1_MouseUp(float(event->position().x()) * kTwips,
                                 float(event->position().y()) * kTwips);
    form_.handled();
}

void HistogramImage::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends press and release of the first click before this event and one more release after
    // it, so Image1_MouseDown and Image1_MouseUp run around a double click as well.
    form_.logic().Image1_DblClick();
    form_.handled();
}

FrmHistogramm::FrmHistogramm(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmHistogramm");
    setWindowTitle("Histogramm");
    image1_ = new HistogramImage(*this, this);
    cmdDisplayValue_ = button(this, "cmdDisplayValue", "Display Bereich");
    cmdMaxRange_ = button(this, "cmdMaxRange", "MinMax Bereich");
    cmdSaveinFile_ = button(this, "cmdSaveinFile", "Werte speichern");
    cmdLogLinear_ = button(this, "cmdLogLinear", "Logarithmisch");
    lblRes0_ = label(this, "lblRes0");
    lblResulution_ = label(this, "lblResulution");
    lblSize_ = label(this, "lblSize");
    lblHalbwertsbreite_ = label(this, "lblHalbwertsbreite");
    lblFrmCaption_ = label(this, "lblFrmCaption");
    lblFrmCaption_->setText("Histogramm");
    QFont bold = lblFrmCaption_->font();
    bold.setBold(true);
    lblFrmCaption_->setFont(bold);
    // The scale's widest text (ten million) fits between the window's edge and the chart.
    QFont scaleFont = font();
    // Shrinks by half a point until the text fits or 6 points are reached. A font sized in pixels
    // reports -1 points and is left as it is.
    while (scaleFont.pointSizeF() > 6 &&
           QFontMetrics(scaleFont).horizontalAdvance("10000000") > px(logic_.Image1.left) - 4)
        scaleFont.setPointSizeF(scaleFont.pointSizeF() - 0.5);
    for (int i = 1; i <= 8; ++i) {
        lblMaxLog_[i] = label(this, QString("lblMaxLog_%1").arg(i));
        lblMaxLog_[i]->setFont(scaleFont);
        // Parked outside the window until refresh() gives the label its text and place.
        lblMaxLog_[i]->move(-10000, 0);
    }
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    panel1_ = new QLabel(status_);
    panel1_->setObjectName("StatusBar1_1");
    status_->addWidget(panel1_, 1);

    connect(cmdDisplayValue_, &QPushButton::clicked, this, [this] {
        logic_.cmdDisplayValue_Click();
        handled();
    });
    connect(cmdMaxRange_, &QPushButton::clicked, this, [this] {
        logic_.cmdMaxRange_Click();
        handled();
    });
    connect(cmdSaveinFile_, &QPushButton::clicked, this, [this] {
        logic_.cmdSaveinFile_Click();
        handled();
    });
    connect(cmdLogLinear_, &QPushButton::clicked, this, [this] {
        logic_.cmdLogLinear_Click();
        handled();
    });

    logic_.renderChart = [this](CCDFrame& chart) { image1_->setChart(renderFrame(chart)); };
    // Never so narrow that the row of buttons is cut.
    setMinimumWidth(buttonRowWidth());
    logic_.resizeForm = [this](float w, float h) {
        const QSize inner(std::max(px(w), minimumWidth()), px(h));
        // Inside an MDI area the surrounding frame must grow too. The size difference is its
        // border: with 420 x 340 outside and 400 x 300 inside, a request for 500 x 400 makes the
        // frame 520 x 440.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->resize(inner + (sub->size() - size()));
        resize(inner);
    };
    logic_.textWidth = [this](const std::string& text) {
        return static_cast<float>(fontMetrics().horizontalAdvance(q(text)) + 4) * kTwips;
    };
    // The wish for width may lose against the row of buttons; resizeEvent later writes the real
    // size back into logic_.
    resize(std::max(px(logic_.formWidth), minimumWidth()), px(logic_.formHeight));
}

int FrmHistogramm::buttonRowWidth() const
{
    // Four pixels per button match the gaps in placeButtons, so both loops must name the same
    // buttons. Four buttons of 100 pixels add 416 to the chart's left edge and the margin.
    int w = px(logic_.Image1.left) + px(200);
    for (QPushButton* b : {cmdDisplayValue_, cmdMaxRange_, cmdLogLinear_, cmdSaveinFile_})
        w += b->sizeHint().width() + 4;
    return w;
}

void FrmHistogramm::handled()
{
    refresh();
}

void FrmHistogramm::placeButtons()
{
    const int top = px(logic_.Image1.top + logic_.Image1.height) + 22;
    int x = px(logic_.Image1.left);
    for (QPushButton* b : {cmdDisplayValue_, cmdMaxRange_, cmdLogLinear_, cmdSaveinFile_}) {
        const int w = b->sizeHint().width();
        b->setGeometry(x, top, w, 22);
        x += w + 4;
    }
    // No layout manages this window, so the status bar is put at the bottom by hand on each
    // refresh.
    status_->setGeometry(0, height() - 20, width(), 20);
    lblFrmCaption_->setGeometry(px(200), 4, lblFrmCaption_->sizeHint().width(), 18);
    // Reads the caption's right edge, so the caption must have been placed first.
    lblHalbwertsbreite_->setGeometry(lblFrmCaption_->geometry().right() + 16, 4, 300, 18);
}

void FrmHistogramm::refresh()
{
    const HistogramWindow& w = logic_;
    cmdLogLinear_->setText(q(w.cmdLogLinear));
    lblRes0_->setText(q(w.lblRes0));
    lblResulution_->setText(q(w.lblResulution));
    lblSize_->setText(q(w.lblSize));
    lblHalbwertsbreite_->setText(q(w.lblHalbwertsbreite));
    image1_->setGeometry(pxRect(w.Image1));
    lblRes0_->setGeometry(pxRect(w.lblRes0Box));
    lblResulution_->setGeometry(pxRect(w.lblResulutionBox));
    lblSize_->setGeometry(pxRect(w.lblSizeBox));
    for (int i = 1; i <= 8; ++i) {
        const ScaleLabel& l = w.lblMaxLog[i];
        lblMaxLog_[i]->setText(q(l.caption));
        // Has to precede the width() below, which would otherwise still belong to the previous
        // text.
        lblMaxLog_[i]->adjustSize();
        // Wider scale texts end just before the chart instead of reaching into it.
        const int x = std::min(px(l.left), px(w.Image1.left) - lblMaxLog_[i]->width() - 3);
        // A negative left means the label is to stay hidden outside, so it is passed through.
        // Otherwise, with the chart at pixel 60 and a text 45 wide, a label wanted at 20 moves to
        // 12; a text 70 wide would land at -13 and is held at 0.
        lblMaxLog_[i]->move(l.left < 0 ? px(l.left) : std::max(x, 0), px(l.top));
    }
    panel1_->setText(q(w.StatusBar1));
    // Follows the setText calls because the width of the cmdLogLinear button depends on its
    // current caption.
    placeButtons();
    image1_->update();
}

void FrmHistogramm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Form_Resize works on the logic's own size fields, so they are updated before the call.
    logic_.formWidth = static_cast<float>(width()) * kTwips;
    logic_.formHeight = static_cast<float>(height()) * kTwips;
    logic_.Form_Resize();
    refresh();
}

FrmHistogramm* openHistogramWindow(const std::string& caption)
{
    auto* w = new FrmHistogramm;
    // Closing deletes the window, so the returned pointer must not be used after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->logic().Form_Load();
    w->logic().Caption = caption;
    w->setWindowTitle(q(caption));
    // With no main window hooked up, the histogram opens as a window of its own.
    if (auto& add = mainLink().window.addInnerWindow)
        add(w);
    else
        w->show();
    // Called directly rather than from a button or mouse handler, so the refresh() after it has to
    // be explicit.
    w->logic().ShowHistogramm();
    w->refresh();
    return w;
}

void installHistogramWindow()
{
    // The hook returns nothing; the window's pointer is dropped and the window lives until it is
    // closed.
    pictureViews().openHistogramWindow = [](const std::string& caption) { openHistogramWindow(caption); };
}

} // namespace kov
