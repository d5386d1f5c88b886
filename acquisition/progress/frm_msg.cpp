/*
 * Builds the progress window and keeps it in step with a run. Widgets are laid out in twips, then
 * the stored place is read and the window is fitted into the main window's inner area. The setters
 * for step text and seconds both end in changeForm, which reads the labels back and turns them
 * into bar values. The buttons stop nothing themselves: they leave a text in lblEvent, which the
 * exposure sequence looks at. unload sets unloading_ before it closes, and closeEvent refuses a
 * close without that flag.
 */
#include "acquisition/progress/frm_msg.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "acquisition/progress/progress_logic.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/place/form_position.h"
#include "core/place/window_place.h"
#include "core/settings/settings.h"
#include "core/waits/wait.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "platform/error.h"
#include "platform/event_pump.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace kov {
namespace {

// Integer division drops any part of a pixel, so a size converted to pixels and back can come out
// slightly smaller.
int px(int twips)
{
    return twips / kTwipsPerPixel;
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Gives nothing for an empty, non-numeric or out-of-range entry, so the caller must choose what
// then applies.
std::optional<int> storedTwips(const char* key, const std::string& fallback)
{
    const std::string text = ReadIni("WindowSize", key, fallback, false, false);
    if (text.empty() || !IsNumeric(text))
        return std::nullopt;
    try {
        return CLng(CDbl(text));
    } catch (const KovError&) {
        return std::nullopt; // a stored size out of range: the window's own size
    }
}

// The window's place with top and left counted from the main window's inner
// area, where it opens (from the screen's corner without a main window).
class AreaWindow : public WidgetWindow {
public:
    AreaWindow(QWidget* w, QPoint origin) : WidgetWindow(w), origin_(origin) {}
    // With the origin at y = 100 pixels and the window at y = 150 on the screen, top() gives 50
    // pixels in twips; setTop adds the 100 back. Getters and setters must shift by the same
    // origin.
    int top() const override { return WidgetWindow::top() - origin_.y() * kTwipsPerPixel; }
    int left() const override { return WidgetWindow::left() - origin_.x() * kTwipsPerPixel; }
    bool setTop(int twips) override { return WidgetWindow::setTop(twips + origin_.y() * kTwipsPerPixel); }
    bool setLeft(int twips) override { return WidgetWindow::setLeft(twips + origin_.x() * kTwipsPerPixel); }

private:
    QPoint origin_;
};

// The link may not be set, and calling an empty std::function throws, so it is tested first.
std::optional<Rect> innerArea()
{
    const auto& ask = floatingPlaces().innerArea;
    return ask ? ask() : std::nullopt;
}

} // namespace

FrmMsg::FrmMsg(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("frmMsg");
    setWindowTitle("Meldung");
    setFixedWidth(px(5850));

    lblMsg_ = new QLabel("Meldung:", this);
    lblMsg_->setObjectName("lblMsg");
    lblMsg_->setFont(QFont("Arial", 14));
    lblMsg_->setAlignment(Qt::AlignCenter);
    place(lblMsg_, 0, 0, 5835, 330);

    lblMsgTime_ = new QLabel("0", this);
    lblMsgTime_->setObjectName("lblMsgTime");
    lblMsgTime_->setFont(QFont("Arial", 96));
    lblMsgTime_->setAlignment(Qt::AlignCenter);
    place(lblMsgTime_, 120, 120, 5760, 2145);

    lblEvent_ = new QLabel(this);
    lblEvent_->setObjectName("lblEvent");
    place(lblEvent_, 3840, 120, 1215, 255);

    label1_ = new QLabel("Belichtung:", this);
    label1_->setObjectName("Label1");
    place(label1_, 0, 2040, 855, 255);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setRange(0, 100);
    progressBar1_->setTextVisible(false);
    place(progressBar1_, 840, 2040, 3495, 255);

    label2_ = new QLabel("Serien:", this);
    label2_->setObjectName("Label2");
    place(label2_, 0, 2400, 855, 255);
    progressBar2_ = new QProgressBar(this);
    progressBar2_->setObjectName("ProgressBar2");
    progressBar2_->setRange(0, 100);
    progressBar2_->setTextVisible(false);
    place(progressBar2_, 840, 2400, 3495, 255);

    const char* captions[2] = {"&Beenden", "&Abbrechen"};
    const char* tips[2] = {"Belichtung beenden und Bild auslesen", "Bricht die Belichtung oder Serie ab."};
    for (int i = 0; i < 2; ++i) {
        cmdButton_[i] = new QPushButton(captions[i], this);
        cmdButton_[i]->setObjectName(QString("cmdButton(%1)").arg(i));
        cmdButton_[i]->setToolTip(tips[i]);
        // i is captured by value, so each button keeps its own index after the loop has ended.
        connect(cmdButton_[i], &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
    }
    place(cmdButton_[0], 4440, 1920, 1320, 405);
    place(cmdButton_[1], 4440, 2400, 1335, 375);

    lblFrmCaption_ = new QLabel("Meldung", this);
    lblFrmCaption_->setObjectName("lblFrmCaption");
    place(lblFrmCaption_, 120, 2640, 3015, 255);
    // Needs both bars and cmdButton(0) in place, since the bars' right edge is taken from that
    // button.
    fitLabels();

    formLoad();
}

FrmMsg::~FrmMsg()
{
    // A window that goes without its creator's unload must not stay the stop channel.
    if (commonState().objMsgForm == this)
        commonState().objMsgForm = nullptr;
}

void FrmMsg::formLoad()
{
    // The window is as high as the lower button reaches, plus a margin.
    setFixedHeight(px(405 + 2400 + 400));
    lblEvent_->clear();

    const std::optional<Rect> area = innerArea();
    // Kept as a member because savePosition must take off the same point that is added here.
    origin_ = area ? QPoint(area->x, area->y) : QPoint(0, 0);
    AreaWindow window(this, origin_);
    const int left = storedTwips("Msg_Left", "0").value_or(0);
    const int mainHeight = mainFrameInfo() ? mainFrameInfo()->heightTwips() : 0;
    const int formHeight = height() * kTwipsPerPixel;
    // The lowest top serves twice: as default for a missing entry and as limit for a stored one.
    // With a main height of 12000 and a form height of 3000 it is 7400, so a stored 9000 becomes
    // 7400 and 5000 stays. Without a main window it is negative, and the max below lifts it to 0.
    const int lowest = msgFormTop(mainHeight, formHeight, std::nullopt);
    const int top = msgFormTop(mainHeight, formHeight, storedTwips("Msg_Top", CStr(lowest)));
    window.setLeft(left);
    window.setTop(std::max(top, 0));
    keepInside();

    // Decided once, while the window loads; changeForm goes on setting the series bar even when it
    // is hidden.
    const bool series = acquisitionState().SerienRest >= 1;
    label2_->setVisible(series);
    progressBar2_->setVisible(series);
    progressBar1_->setValue(0);
    progressBar2_->setValue(0);
    eventPump().processEvents();
}

std::string FrmMsg::lblMsg() const
{
    return lblMsg_->text().toStdString();
}

void FrmMsg::setLblMsg(const std::string& text)
{
    lblMsg_->setText(q(text));
    // A step text wider than the window widens it, so that it is never cut.
    const int needed = lblMsg_->sizeHint().width() + 2 * px(120);
    // The width only grows, so a shorter text later keeps the wider window. keepInside comes last
    // because the wider window may now stick out of the area.
    if (needed > width()) {
        setFixedWidth(needed);
        lblMsg_->resize(needed, lblMsg_->height());
        fitLabels();
        keepInside();
    }
    // Must follow the change of the label, because changeForm reads the text back from it.
    changeForm();
}

std::string FrmMsg::lblMsgTime() const
{
    return lblMsgTime_->text().toStdString();
}

void FrmMsg::setLblMsgTime(const std::string& text)
{
    showLargeText(lblMsgTime_, q(text));
    changeForm();
}

std::string FrmMsg::lblEvent() const
{
    return lblEvent_->text().toStdString();
}

// The text stays until it is overwritten. KafAufnahme empties it before clearing the chip and
// treats whatever it finds right afterwards as an abort, even the text of "&Beenden".
void FrmMsg::setLblEvent(const std::string& text)
{
    lblEvent_->setText(q(text));
}

void FrmMsg::setCaption(const std::string& text)
{
    setWindowTitle(q(text));
    lblFrmCaption_->setText(q(text));
}

// The wording decides what happens during the exposure: KafAufnahme looks for "abgebrochen" to
// raise the abort and for "beendet" to read out the picture with the shortened exposure time.
void FrmMsg::cmdButton_Click(int index)
{
    const char* text = index == 0 ? kExposureStopped : kExposureAborted;
    setLblMsg(text);
    setLblEvent(text);
}

// Runs once per setter, so between two calls it sees one new and one old text. KafAufnahme
// therefore gets a bar at 0 both times when it sets the seconds to "" before the step text.
void FrmMsg::changeForm()
{
    const auto& a = acquisitionState();
    const ProgressBarValues v =
        changeFormValues(lblMsg(), lblMsgTime(), a.IntTime, a.SerienRest, settings().SerienAnzahl);
    // Taken again while it has it, the focus would bring nothing new to the
    // screen, but asks the window system for it once a second (and under X
    // waits for the server's answer).
    if (v.takeFocus && isVisible() && !isActiveWindow()) {
        raise();
        activateWindow();
    }
    if (v.bar1)
        setBarValue(progressBar1_, *v.bar1);
    if (v.bar2)
        setBarValue(progressBar2_, *v.bar2);
}

void FrmMsg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    lblMsg_->move((width() - lblMsg_->width()) / 2, lblMsg_->y());
    lblMsgTime_->move((width() - lblMsgTime_->width()) / 2, lblMsgTime_->y());
}

void FrmMsg::savePosition()
{
    AreaWindow window(this, origin_);
    FormPosition(window, 3);
}

void FrmMsg::fitLabels()
{
    // Every label as large as its text in the font it gets; the bars start
    // after the wider of their two labels and end before the buttons.
    for (QLabel* l : {label1_, label2_, lblFrmCaption_})
        l->resize(std::max(l->width(), l->sizeHint().width()), std::max(l->height(), l->sizeHint().height()));
    lblMsg_->resize(std::max(lblMsg_->width(), width()),
                    std::max(lblMsg_->height(), lblMsg_->sizeHint().height()));
    // Both labels start at x = 0, so their width is also their right edge.
    const int barLeft = std::max({px(840), label1_->width() + 4, label2_->width() + 4});
    // In twips this is the right edge from the constructor: 4440 - 105 = 4335 = 840 + 3495.
    const int barRight = cmdButton_[0]->x() - px(105);
    for (QProgressBar* b : {progressBar1_, progressBar2_})
        b->setGeometry(barLeft, b->y(), std::max(barRight - barLeft, px(1000)), b->height());
    // The stop text in two lines at the top right corner.
    lblEvent_->setWordWrap(true);
    lblEvent_->setGeometry(lblEvent_->x(), lblEvent_->y(), std::max(width() - lblEvent_->x() - 4, px(1215)),
                           2 * lblEvent_->fontMetrics().lineSpacing() + 2);
}

void FrmMsg::keepInside()
{
    // Inside the main window's visible inner area, leaving the camera window's
    // exposure controls uncovered.
    const std::optional<Rect> area = innerArea();
    if (!area)
        return;
    // frameGeometry includes the title bar and borders, and move places that same outer corner, so
    // the result can be passed on unchanged.
    const QRect g = frameGeometry();
    const Rect now{g.x(), g.y(), g.width(), g.height()};
    const auto& keep = floatingPlaces().keepVisible;
    const std::optional<Rect> clear = keep ? keep() : std::nullopt;
    // Without a rectangle to keep clear, fitting into the area is enough.
    const Rect r = clear ? placeClearOf(now, *area, *clear) : fitInside(now, *area);
    move(r.x, r.y);
}

void FrmMsg::closeEvent(QCloseEvent* event)
{
    savePosition();
    // A refused close leaves the object alive, which the run relies on: it still writes to the
    // labels through objMsgForm.
    if (!unloading_) {
        event->ignore();
        return;
    }
    event->accept();
}

void FrmMsg::unload()
{
    // close() calls closeEvent before it returns, so the flag has to be set first or the close
    // would be refused.
    unloading_ = true;
    close();
}

void installProgressWindow()
{
    progressWindowLink().open = [] {
        // Created without a Qt parent, so the returned unique_ptr alone owns and deletes the
        // window.
        auto form = std::make_unique<FrmMsg>();
        form->show();
        return std::unique_ptr<ProgressWindow>(std::move(form));
    };
}

} // namespace kov
