/*
 * Puts the focusing rules held by FocusWindow on the screen and turns the user's actions into
 * calls on them. A control's event copies its value into the matching field and calls the handler;
 * the rules answer through the changed callback, which runs refresh(), while refreshing_ keeps
 * those writes from counting as user input. The picture arrives separately through
 * setRenderedPicture() and is painted with the lines and profiles in paintEvent(). A close refused
 * while the loop runs is carried out later through closeWindow. A new window must be placed in its
 * MDI frame before load() runs, as load() looks for that frame.
 */
#include "guiding/focus/frm_focus.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "core/dialogs/focus_hook.h"
#include "core/dialogs/frm_cols.h"
#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "core/place/form_position.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/ui_port.h"

namespace kov {

namespace {

// The rules keep positions and sizes in twips, Qt works in pixels: coordinates are divided by this
// on the way to Qt, and the window width is multiplied by it on the way back.
constexpr double kTw = kTwipsPerPixel;

// Gives whole pixels, as widget geometry needs them; painting uses pxPoint(), which keeps the
// fraction so that lines are not shifted by rounding.
int px(double twips)
{
    return static_cast<int>(RoundEven(twips / kTw));
}

QPointF pxPoint(double x, double y)
{
    return {x / kTw, y / kTw};
}

// The lowest byte is red, the next green, the third blue, and the top byte is ignored. So
// 0x00FF8000 gives red 0, green 128 and blue 255.
QColor fromBgr(uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Only the end points are converted from twips; the width goes to the pen as it is, in pixels.
void drawSegment(QPainter& p, const focus::Segment& s, uint32_t colour)
{
    if (!s.visible)
        return;
    p.setPen(QPen(fromBgr(colour), s.width));
    p.drawLine(pxPoint(s.x1, s.y1), pxPoint(s.x2, s.y2));
}

// The QPointer turns null by itself when the window is destroyed, so no code has to clear it and a
// later opening finds no stale pointer.
struct OpenFocus {
    QPointer<FrmFocus> window;
};

// The bars of the last peaks inside the frame "Helligkeit Fokuspunkt".
class BarChart : public QWidget {
public:
    BarChart(FocusWindow& logic, QWidget* parent) : QWidget(parent), logic_(logic) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The bars are asked for anew at each paint, so the chart keeps no copy that could fall
        // behind the history.
        for (const focus::Bar& b : logic_.FocusHistory.bars()) {
            // A bar without height is left out, since the 3 pixel pen would still leave a mark for
            // it.
            if (b.y1 == b.y2)
                continue;
            p.setPen(QPen(fromBgr(b.newest ? logic_.YLine : logic_.XLine), 3));
            p.drawLine(pxPoint(b.x, b.y1), pxPoint(b.x, b.y2));
        }
    }

private:
    FocusWindow& logic_;
};

} // namespace

FrmFocus* openFrmFocus()
{
    return program().get<OpenFocus>().window.data();
}

// The order matters: the rules exist before build() reads them, the callbacks are set only when
// the controls they use exist, and the window is entered as the open one last, so openFrmFocus()
// finds it complete.
FrmFocus::FrmFocus(QWidget* parent) : QWidget(parent), logic_(std::make_unique<FocusWindow>())
{
    setObjectName("frmFocus");
    setWindowTitle(q(logic_->Caption));
    build();
    FocusWindow& l = *logic_;
    l.surface = this;
    l.changed = [this] { refresh(); };
    // The deferred close (the loop ended its picture): the window closes with
    // its frame; when the program's end asked for it, the program ends now,
    // once the loop's click has returned.
    l.closeWindow = [this] {
        // The main window is looked up before the close, while this window still sits inside it.
        // It stays null when the program's end did not ask for the close, or when this window is
        // itself the top-level one.
        QPointer<QWidget> main = endProgramAfterClose_ && window() != this ? window() : nullptr;
        // Cleared before closing, so that a later ordinary close does not end the program.
        endProgramAfterClose_ = false;
        // Inside the MDI area the frame has to be closed, as closing only the inner widget would
        // leave an empty frame behind.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        const bool closed = sub ? sub->close() : close();
        // The main window is the timer's context object, so the call is dropped if that window is
        // destroyed first. A refused close leaves the program running.
        if (closed && main)
            QTimer::singleShot(0, main, [main] { main->close(); });
    };
    l.activateWindow = [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            if (QMdiArea* area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        }
        raise();
    };
    l.restorePosition = [this] {
        WidgetWindow place(this);
        FormPosition(place, 1);
    };
    l.fillIntegration = [this] {
        // The former value is put back instead of false, so that a fill started while refresh() is
        // writing does not let the handlers through too early.
        const bool was = refreshing_;
        refreshing_ = true;
        FillIntegrationCombo(cboIntegration_);
        refreshing_ = was;
    };
    l.showCols = [this] { kov::showCols(this); };
    program().get<OpenFocus>().window = this;
}

// The rules object is a member and is destroyed only after this body. With these links cut it can
// no longer show, paint or close through a window that is being taken apart.
FrmFocus::~FrmFocus()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
    logic_->changed = nullptr;
    logic_->surface = nullptr;
    logic_->closeWindow = nullptr;
}

// These buttons act while held down, so press and release are caught separately by eventFilter();
// a clicked signal would come only after the release. Without a focus policy, a press does not
// take the focus from a box and so does not set off its lost-focus handler.
QPushButton* FrmFocus::holdButton(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);
    return b;
}

void FrmFocus::build()
{
    FocusWindow& l = *logic_;
    auto label = [this](const char* text, int x, int y, QWidget* parent = nullptr) {
        auto* lab = new QLabel(QString::fromUtf8(text), parent ? parent : this);
        // Three pixels lower, so the text lines up with the taller box beside it although both are
        // given the same y.
        lab->move(x, y + 3);
        return lab;
    };
    auto button = [this](const char* name, const char* caption, QRect r, QWidget* parent = nullptr) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent ? parent : this);
        b->setObjectName(name);
        b->setGeometry(r);
        return b;
    };
    // The value scale under the profile box.
    txtMinXSacle_ = new QLineEdit("4096", this);
    txtMinXSacle_->setObjectName("txtMinXSacle");
    txtMinXSacle_->setGeometry(8, 209, 46, 20);
    hscAmp_ = new QScrollBar(Qt::Horizontal, this);
    hscAmp_->setObjectName("hscAmp");
    // The scroll bar cannot reach 0; its range is 1 to 100.
    hscAmp_->setRange(1, FocusWindow::kAmpMax);
    hscAmp_->setValue(100);
    hscAmp_->setGeometry(56, 209, 102, 20);
    txtMaxXSacle_ = new QLineEdit("4096", this);
    txtMaxXSacle_->setObjectName("txtMaxXSacle");
    txtMaxXSacle_->setGeometry(160, 209, 46, 20);

    cmdStartStop_ = button("cmdStartStop", "&Dauerbetrieb", {8, 236, 98, 26});
    auto* single = button("cmdSingleStep", "&Einzelfokus", {108, 236, 98, 26});
    label("Zeit:", 8, 268);
    cboIntegration_ = editableComboBox("cboIntegration", this);
    cboIntegration_->setGeometry(40, 268, 62, 22);
    installNumKeyFilter(cboIntegration_, true, false);
    label("Größe:", 108, 268);
    cboAusschnitt_ = editableComboBox("cboAusschnitt", this);
    for (int size : FocusWindow::kSizes)
        cboAusschnitt_->addItem(QString::number(size));
    cboAusschnitt_->setGeometry(148, 268, 58, 22);
    label("Offset.:", 8, 296);
    txtBIAS_ = new QLineEdit("0", this);
    txtBIAS_->setObjectName("txtBIAS");
    txtBIAS_->setGeometry(52, 296, 50, 22);
    installNumKeyFilter(txtBIAS_, true, false);
    chkAutoClipping_ = new QCheckBox("AutoOffset", this);
    chkAutoClipping_->setObjectName("chkAutoClipping");
    chkAutoClipping_->move(108, 298);
    chkAllwaysBinning0_ = new QCheckBox("kein Binning", this);
    chkAllwaysBinning0_->setObjectName("chkAllwaysBinning0");
    chkAllwaysBinning0_->setToolTip(QString::fromUtf8(
        "Aktiviere diese Feld, wenn immer mit der höchsten AUflösung fokussiert werden soll"));
    chkAllwaysBinning0_->move(8, 324);
    chkFokusGuide_ = new QCheckBox("AutoM.", this);
    chkFokusGuide_->setObjectName("chkFokusGuide");
    chkFokusGuide_->setToolTip(QString::fromUtf8("Automatisch auf Maximum zentrieren"));
    chkFokusGuide_->move(108, 324);
    label("Line:", 8, 352);
    cboLinienArt_ = editableComboBox("cboLinienArt", this);
    cboLinienArt_->addItems({"Breit", "Schmal", "Aus"});
    cboLinienArt_->lineEdit()->setReadOnly(true);
    // Shows "Schmal" with no entry chosen, which matches the start value -1 of the rules'
    // cboLinienArt. The text is read-only, so a change can come only from choosing an entry.
    cboLinienArt_->setCurrentIndex(-1);
    cboLinienArt_->setEditText("Schmal");
    cboLinienArt_->setGeometry(38, 352, 76, 22);
    auto* cols = button("cmdCols", "Farben ...", {118, 351, 88, 24});

    auto* maxFrame = new QGroupBox("Max-Werte:", this);
    maxFrame->setGeometry(4, 380, 110, 66);
    label("Max:", 6, 16, maxFrame);
    lblFM_ = new QLabel("0", maxFrame);
    lblFM_->setObjectName("lblFM");
    lblFM_->setGeometry(36, 19, 44, 16);
    label("Akt:", 6, 38, maxFrame);
    lblFF_ = new QLabel("0", maxFrame);
    lblFF_->setObjectName("lblFF");
    lblFF_->setGeometry(36, 41, 44, 16);
    auto* reset = button("cmdReset", "C", {84, 28, 22, 24}, maxFrame);
    auto* pageFrame = new QGroupBox("Bildlauf:", this);
    pageFrame->setGeometry(118, 380, 90, 66);
    txtPicNum_ = new QLineEdit("1", pageFrame);
    txtPicNum_->setObjectName("txtPicNum");
    txtPicNum_->setGeometry(6, 30, 30, 22);
    auto* dec = button("cmdBildDec", "<", {40, 29, 22, 24}, pageFrame);
    auto* inc = button("cmdBildInc", ">", {64, 29, 22, 24}, pageFrame);

    auto* grafFrame = new QGroupBox("Helligkeit Fokuspunkt", this);
    grafFrame->setObjectName("frmGraf");
    // Given in twips and converted, unlike the pixel numbers of the controls around it.
    grafFrame->setGeometry(px(40), px(6720), px(3075), px(1485));
    graf_ = new BarChart(l, grafFrame);
    // The chart covers its frame from the corner, so the bars' coordinates count from the frame's
    // upper left corner.
    graf_->setGeometry(0, 0, grafFrame->width(), grafFrame->height());

    auto* posFrame = new QGroupBox("Bildposition", this);
    posFrame->setObjectName("fraBildposition");
    posFrame->setGeometry(216, 284, 116, 94);
    // The position in this list is the index passed to cmdPicPosi_MouseDown(): 0 up, 1 right, 2
    // down, 3 left, 4 centre on the maximum. Texts and places must keep the same order.
    static constexpr const char* kArrows[] = {"^", ">", "v", "<", "M"};
    static constexpr QPoint kArrowPlaces[] = {{43, 18}, {78, 42}, {43, 66}, {8, 42}, {43, 42}};
    for (int i = 0; i < 5; ++i) {
        cmdPicPosi_[i] = holdButton("cmdPicPosi", kArrows[i], posFrame);
        cmdPicPosi_[i]->setProperty("index", i);
        cmdPicPosi_[i]->setGeometry(QRect(kArrowPlaces[i], QSize(30, 22)));
    }
    cmdPicPosi_[4]->setToolTip("Auf Maximum zentrieren");
    auto* motorFrame = new QGroupBox("Fokus-Motor:", this);
    motorFrame->setObjectName("fraFokusMotor");
    motorFrame->setGeometry(338, 284, 146, 56);
    // Names and captions follow the order of FocuserButton, because eventFilter() casts the
    // position to that type: 0 is FastMinus "<<", 3 is FastPlus ">>".
    static constexpr const char* kMotorNames[] = {"cmdFokusMM", "cmdFokusM", "cmdFokusP", "cmdFokusPP"};
    static constexpr const char* kMotorCaptions[] = {"<<", "<", ">", ">>"};
    for (int i = 0; i < 4; ++i) {
        focuser_[i] = holdButton(kMotorNames[i], kMotorCaptions[i], motorFrame);
        // The left edges are 6, 40, 74 and 108, so the last button ends at 140 inside the 146
        // pixel wide frame.
        focuser_[i]->setGeometry(6 + 34 * i, 22, 32, 24);
    }

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName("StatusBar1");
    statusBar1_->setSizeGripEnabled(false);
    panel2_ = new QLabel(statusBar1_);
    statusBar1_->addWidget(new QLabel(statusBar1_));
    // The stretch of 1 gives this panel the width that the empty first one leaves.
    statusBar1_->addWidget(panel2_, 1);

    // The signals are connected after the start values are set, so filling the controls above
    // calls no handler.
    connect(cmdStartStop_, &QPushButton::clicked, this, [this] { logic_->cmdStartStop_Click(); });
    connect(single, &QPushButton::clicked, this, [this] { logic_->cmdSingleStep_Click(); });
    connect(reset, &QPushButton::clicked, this, [this] { logic_->cmdReset_Click(); });
    connect(dec, &QPushButton::clicked, this, [this] { logic_->cmdBildDec_Click(); });
    connect(inc, &QPushButton::clicked, this, [this] { logic_->cmdBildInc_Click(); });
    connect(cols, &QPushButton::clicked, this, [this] { logic_->cmdCols_Click(); });
    // Runs when an entry is chosen and when the box loses the focus, so a typed time counts once
    // it is finished and not at each key. The text is copied first because the handler takes no
    // argument and has only the field to go by.
    auto integration = [this] {
        if (refreshing_)
            return;
        logic_->cboIntegration = cboIntegration_->currentText().toStdString();
        logic_->cboIntegration_LostFocus();
    };
    connect(cboIntegration_, &QComboBox::activated, this, integration);
    onLostFocus(cboIntegration_, integration);
    onLostFocus(txtBIAS_, [this] {
        logic_->txtBIAS = txtBIAS_->text().toStdString();
        logic_->txtBIAS_LostFocus();
    });
    // The handlers follow the boxes' state however it changes (a click, the
    // keyboard, an accessibility client).
    auto followState = [this](QCheckBox* box, void (FocusWindow::*handler)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, handler](bool on) {
            if (!refreshing_)
                ((*logic_).*handler)(on);
        });
    };
    followState(chkAutoClipping_, &FocusWindow::chkAutoClipping_Click);
    followState(chkAllwaysBinning0_, &FocusWindow::chkAllwaysBinning0_Click);
    followState(chkFokusGuide_, &FocusWindow::chkFokusGuide_Click);
    // Unlike the integration time, this follows each change of the text, so cboAusschnitt_Change()
    // can also receive a size that is only half typed.
    connect(cboAusschnitt_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (refreshing_)
            return;
        logic_->cboAusschnitt = text.toStdString();
        logic_->cboAusschnitt_Change();
    });
    connect(hscAmp_, &QScrollBar::valueChanged, this, [this](int v) {
        if (refreshing_)
            return;
        logic_->hscAmp = v;
        logic_->hscAmp_Scroll();
    });
    // The activated signal comes only from a choice by the user, never from code, so no check of
    // refreshing_ is needed here.
    connect(cboLinienArt_, &QComboBox::activated, this, [this](int i) {
        logic_->cboLinienArt = i;
        logic_->cboLinienArt_Change();
    });
    // Typing into the upper scale text redraws the profiles and changes nothing else.
    connect(txtMaxXSacle_, &QLineEdit::textEdited, this, [this] { logic_->BrightnessGraph(); });
    setMinimumSize(500, 590);
    resize(500, 600);
}

// Call once, after the window has been put in its MDI frame: without that parent the activation
// signals are not connected.
void FrmFocus::load()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setMinimumSize(sub->minimumSizeHint());
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates was, Qt::WindowStates now) {
                    // Only the change between inactive and active counts; other state changes,
                    // such as maximising an already active window, pass without a call.
                    if ((now & Qt::WindowActive) && !(was & Qt::WindowActive))
                        logic_->Form_Activate();
                    // A button held while the window loses the mouse gets no release.
                    if (!(now & Qt::WindowActive) && (was & Qt::WindowActive))
                        logic_->mouseLost();
                });
    }
    logic_->Form_Load();
    show();
    // Called directly as well, because a window without an MDI frame has no state signal that
    // would bring it.
    logic_->Form_Activate();
}

// Writes the rules' fields into the controls. Setting a check box, the scroll bar or the size box
// sends the same signals as a user's change, so refreshing_ stays set throughout; otherwise each
// write would call a handler, which could ask for another refresh.
void FrmFocus::refresh()
{
    const FocusWindow& l = *logic_;
    refreshing_ = true;
    QFont f = cmdStartStop_->font();
    f.setBold(l.cmdStartStopBold);
    cmdStartStop_->setFont(f);
    cboIntegration_->setEditText(q(l.cboIntegration));
    // The size is written only when it differs, which leaves the cursor alone while the user
    // types. A size from the list is chosen as an entry, "64" at index 2 for example; another one
    // such as "50" is not found and is set as plain text.
    if (cboAusschnitt_->currentText() != q(l.cboAusschnitt)) {
        const int i = cboAusschnitt_->findText(q(l.cboAusschnitt));
        if (i >= 0)
            cboAusschnitt_->setCurrentIndex(i);
        else
            cboAusschnitt_->setEditText(q(l.cboAusschnitt));
    }
    // A number being typed is not overwritten while the loop keeps refreshing the window; the
    // field is shown again once the box has lost the focus.
    if (!txtBIAS_->hasFocus())
        txtBIAS_->setText(q(l.txtBIAS));
    txtBIAS_->setEnabled(l.txtBIASEnabled);
    chkAutoClipping_->setChecked(l.chkAutoClipping);
    chkAllwaysBinning0_->setChecked(l.chkAllwaysBinning0);
    chkFokusGuide_->setChecked(l.chkFokusGuide);
    lblFM_->setText(q(l.lblFM));
    lblFF_->setText(q(l.lblFF));
    txtPicNum_->setText(q(l.txtPicNum));
    txtMinXSacle_->setText(q(l.txtMinXSacle));
    txtMaxXSacle_->setText(q(l.txtMaxXSacle));
    hscAmp_->setValue(l.hscAmp);
    panel2_->setText(q(l.StatusBar2));
    refreshing_ = false;
    update();
    // The chart is a widget of its own and gets its own repaint request, since its bars and
    // colours are read only while painting.
    graf_->update();
}

// The order decides what lies on top: first the picture, stretched to Image1, then the focus
// lines, then the cross. The row profile shares its colour with yMax, the column profile with
// xMax.
void FrmFocus::paintEvent(QPaintEvent*)
{
    const FocusWindow& l = *logic_;
    QPainter p(this);
    const QRectF image1(pxPoint(l.Image1.left, l.Image1.top),
                        QSizeF(l.Image1.width / kTw, l.Image1.height / kTw));
    if (!picture_.isNull())
        p.drawImage(image1, picture_);
    for (const focus::Segment& s : l.lineFokus)
        drawSegment(p, s, l.GuideFrame);
    for (const focus::Segment& s : l.cross.xMax)
        drawSegment(p, s, l.XLine);
    for (const focus::Segment& s : l.cross.yMax)
        drawSegment(p, s, l.YLine);
    // The profile box with its frame (Line1 to Line4) and the two profiles.
    const QRectF box(pxPoint(l.Image2.left, l.Image2.top),
                     QSizeF(l.Image2.width / kTw, l.Image2.height / kTw));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(box);
    auto polyline = [&p](const std::vector<focus::Point>& pts, uint32_t colour) {
        // Fewer than two points make no line, as before the first picture, when the profiles are
        // empty.
        if (pts.size() < 2)
            return;
        QPolygonF poly;
        poly.reserve(static_cast<qsizetype>(pts.size()));
        for (const focus::Point& pt : pts)
            poly << pxPoint(pt.x, pt.y);
        p.setPen(QPen(fromBgr(colour), 1));
        p.drawPolyline(poly);
    };
    polyline(l.rowProfile, l.YLine);
    polyline(l.columnProfile, l.XLine);
}

void FrmFocus::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Form_Resize() expects the outer width, so inside the MDI area the frame is measured, borders
    // included.
    const QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    logic_->Form_Resize(outer->width() * kTw);
    // The position and focuser buttons stay under the picture.
    const int below = px(logic_->Image1.top + logic_->Image1.height) + 8;
    // One button of each group stands for its group box, which is moved as a whole. With the
    // picture ending at pixel 300 the boxes go to 308; with it ending at 200 they stop at 240
    // instead of 208.
    for (QPushButton* b : {cmdPicPosi_[0], focuser_[0]}) {
        QWidget* frame = b->parentWidget();
        frame->move(frame->x(), std::max(below, 240));
    }
    statusBar1_->setGeometry(0, height() - 22, width(), 22);
}

// Only an accepted close stores the place. After a refusal the window stays open until the rules
// call closeWindow, which leads here a second time.
void FrmFocus::closeEvent(QCloseEvent* event)
{
    if (!logic_->Form_Unload()) {
        event->ignore();
        return;
    }
    // The next opening, also after a new start, finds the window where it was.
    storeWindowPlace(this);
    event->accept();
}

// Asks without closing anything itself. A refusal leaves three marks: the loop is told to stop,
// the close is noted as pending, and closeWindow is told to close the main window afterwards.
bool FrmFocus::mayClose()
{
    // Closing while the loop runs (or ends its pass) is refused; the loop ends and then closes the window.
    if (logic_->cmdStartStopBold || logic_->looping()) {
        logic_->FocRunning = false;
        logic_->FocUnloadPending = true;
        endProgramAfterClose_ = true; // asked by the program's end, which goes on after the close
        return false;
    }
    return true;
}

void FrmFocus::mouseDoubleClickEvent(QMouseEvent*)
{
    WidgetWindow place(this);
    FormPosition(place, 1);
}

void FrmFocus::hideEvent(QHideEvent* event)
{
    // A hidden window gets no release for a button still held, so the press is ended here.
    logic_->mouseLost();
    QWidget::hideEvent(event);
}

bool FrmFocus::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const bool down = type == QEvent::MouseButtonPress;
    // Any mouse button works; the release comes to the button that took the press.
    for (int i = 0; i < 5; ++i) {
        if (watched == cmdPicPosi_[i]) {
            if (down)
                logic_->cmdPicPosi_MouseDown(i);
            else
                logic_->cmdPicPosi_MouseUp();
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (watched == focuser_[i]) {
            if (down)
                logic_->focuser_MouseDown(static_cast<FocuserButton>(i));
            else
                logic_->focuser_MouseUp();
        }
    }
    // The event is passed on, not swallowed, so the button still shows itself pressed and
    // released.
    return QWidget::eventFilter(watched, event);
}

// Only the first picture is kept here; one marked image2 is dropped.
void FrmFocus::setRenderedPicture(const QImage& image, bool image2)
{
    if (!image2) {
        picture_ = image;
        update();
    }
}

QImage FrmFocus::takeRenderedPicture(bool image2)
{
    // Hands the picture over and leaves an empty one, so paintEvent() draws none until
    // setRenderedPicture() brings the next. As no second reference stays here, the receiver can
    // paint into it without Qt making a deep copy.
    return image2 ? QImage() : std::exchange(picture_, QImage());
}

void connectFocusMenu(QWidget*)
{
    // Without a main window that offers this hook there is no menu, and nothing is connected.
    auto& connect = mainLink().window.connectMenuItem;
    if (!connect)
        return;
    connect("mnuFocus", [] {
        showFocusWindow();
        // The check mark shows the open window, not the click.
        if (auto& check = mainLink().window.setMenuChecked)
            check("mnuFocus", openFrmFocus() != nullptr);
    });
}

void showFocusWindow()
{
    CamWindow* cam = camaccess::window();
    // Without a camera window both values are 0 and the request ends with the message below. A 0
    // in either one counts as no centre, so (0, 120) is refused too.
    const int32_t fx = cam ? boxValue(cam->txtFX) : 0, fy = cam ? boxValue(cam->txtFY) : 0;
    if (fx == 0 || fy == 0) {
        ui().message(
            "Bitte setzen Sie zuerst ein Fokuszentrum, indem Sie in das Vorschau-Bild die Position mit "
            "der rechten Maustasten klicken!");
        return;
    }
    // A second window is never made: the open one is brought forward with its settings and history
    // as they are.
    if (FrmFocus* open = openFrmFocus()) {
        open->logic().activate();
        return;
    }
    auto* w = new FrmFocus;
    // Closing destroys the window, which also empties the pointer behind openFrmFocus(), so the
    // next call builds a new one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (auto& add = mainLink().window.addInnerWindow)
        add(w);
    else
        w->show();
    w->load();
    w->setFocus();
}

} // namespace kov
