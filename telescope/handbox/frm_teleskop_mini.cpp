/*
 * Builds the hand box window in code and wires its controls to the HandBox it owns. Button clicks
 * and list picks go through act(), which runs the logic's handler and then copies the logic's
 * values back with refreshControls(); refreshing_ is set during that copy so that the controls'
 * own signals are not taken for input. In the other direction the logic reaches the window through
 * the hooks refresh, place and close. The free functions at the end keep at most one window, which
 * is created, loaded, put into its host and only then placed.
 */
#include "telescope/handbox/frm_teleskop_mini.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/place/form_position.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

// The QPointer turns null by itself when the window is deleted, so closing needs no sign-off here.
struct OpenWindow {
    QPointer<FrmTeleskopMini> window;
};

QPointer<FrmTeleskopMini>& openWindow()
{
    return program().get<OpenWindow>().window;
}

QLineEdit* positionBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    return box;
}

} // namespace

// build() has to run before the hooks are set, since the refresh hook writes to controls that are
// null pointers until then. With WA_DeleteOnClose a close also destroys box_, so nothing may hold
// on to logic() beyond the window.
FrmTeleskopMini::FrmTeleskopMini()
{
    setObjectName("frmTeleskopMini");
    setWindowTitle("Teleskop");
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    box_.refresh = [this] { refreshControls(); };
    box_.place = [this](const HandBoxPlacement& p) { place(p); };
}

// box_ is destroyed after this body, and its destructor may still unload the telescope. With the
// hooks cleared, that unload cannot call into a window that is already half gone.
FrmTeleskopMini::~FrmTeleskopMini()
{
    box_.refresh = nullptr;
    box_.place = nullptr;
    box_.close = nullptr;
}

// Ends with refreshControls(), so a control shown there must be created before that call. The
// direction buttons get no text here: their letters come from the logic.
void FrmTeleskopMini::build()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(3, 3, 3, 3);
    top->setSpacing(3);

    lblFrmCaption_ = new QLabel("Teleskop", this);
    lblFrmCaption_->setObjectName("lblFrmCaption");
    lblFrmCaption_->setAlignment(Qt::AlignCenter);
    top->addWidget(lblFrmCaption_);

    auto* sync = new QPushButton(QString::fromUtf8("Sync Süd DE=0"), this);
    sync->setObjectName("cmdSyncPP");
    sync->setToolTip("Syncronisiert das Teleskop auf Declination 0 und Südmeridian");
    connect(sync, &QPushButton::clicked, this, [this] { act([](HandBox& b) { b.cmdSyncPP_Click(); }); });
    top->addWidget(sync);

    chkHeaderUpdate_ = new QCheckBox("Werte in Header ", this);
    chkHeaderUpdate_->setObjectName("chkHeaderUpdate");
    chkHeaderUpdate_->setToolTip(
        QString::fromUtf8("Bei neuen Aufnahmen werden die Teleskoppositionen im Header hinterlegt."));
    // toggled also fires when refreshControls() calls setChecked(), so the handler runs only
    // outside a refresh; otherwise showing a value would count as setting it.
    connect(chkHeaderUpdate_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            act([on](HandBox& b) { b.chkHeaderUpdate_Click(on); });
    });
    top->addWidget(chkHeaderUpdate_);

    auto* stop = new QPushButton(this);
    stop->setObjectName("cmdStop");
    stop->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    stop->setToolTip("Stop");
    connect(stop, &QPushButton::clicked, this, [this] { act([](HandBox& b) { b.cmdStop_Click(); }); });
    top->addWidget(stop);

    auto* speed = new QGroupBox("Speed:", this);
    speed->setObjectName("Frame1");
    auto* speedLayout = new QGridLayout(speed);
    speedLayout->setContentsMargins(3, 3, 3, 3);
    speedLayout->setSpacing(1);
    const char* speeds[] = {"&Guide", "&Center", "&Find", "&Slew"};
    for (int i = 0; i < 4; ++i) {
        optSpeed_[i] = new QRadioButton(speeds[i], speed);
        optSpeed_[i]->setObjectName(indexed("optSpeed", i));
        // A pick switches one button on and another off, and both send toggled; reacting to on
        // alone gives one call per change.
        connect(optSpeed_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !refreshing_)
                act([i](HandBox& b) { b.optSpeed_Click(i); });
        });
        speedLayout->addWidget(optSpeed_[i], i / 2, i % 2);
    }
    top->addWidget(speed);

    // The direction cross: north and south above and below, east left, west right.
    auto* cross = new QGridLayout;
    cross->setSpacing(1);
    // The names, the cells and direction_ share one index, which is also cast to DirButton, so
    // they must follow the order of that enumeration. Index 0 is cmdAlphaPlus in row 1, column 0.
    const char* names[] = {"cmdAlphaPlus", "cmdDeltaPlus", "cmdDeltaMinus", "cmdAlphaMinus"};
    const std::pair<int, int> cells[] = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(names[i]);
        b->setAutoDefault(false);
        b->setFixedSize(30, 26);
        const auto which = static_cast<DirButton>(i);
        // Pressed and released are used instead of clicked because a move can last as long as the
        // button is held: the press starts it and the release lets the logic stop it.
        connect(b, &QPushButton::pressed, this,
                [this, which] { act([which](HandBox& h) { h.direction_MouseDown(which); }); });
        connect(b, &QPushButton::released, this,
                [this, which] { act([which](HandBox& h) { h.direction_MouseUp(which); }); });
        cross->addWidget(b, cells[i].first, cells[i].second);
        direction_[i] = b;
    }
    top->addLayout(cross);

    auto* label3 = new QLabel("Motion -Art     -Zeit", this);
    label3->setObjectName("Label3");
    top->addWidget(label3);
    cboMoveArt_ = new QComboBox(this);
    cboMoveArt_->setObjectName("cboMoveArt");
    // Filled before the signal is connected: the first item becomes current as soon as it is
    // added, and the handler would then store 0 in the settings. The index is what gets stored, so
    // the order counts.
    cboMoveArt_->addItems({"Normal", "1/2-Feld", "3/4-Feld", "7/8-Feld", "Voll-Feld"});
    connect(cboMoveArt_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!refreshing_ && i >= 0)
            act([i](HandBox& b) { b.cboMoveArt_Click(i); });
    });
    top->addWidget(cboMoveArt_);
    cboMoveTime_ = editableComboBox("cboMoveTime", this);
    QStringList times{"0"};
    for (int i = 1; i <= 9; ++i)
        times << QString("0%1%2").arg(QLocale().decimalPoint()).arg(i);
    times << "1"
          << "2"
          << "3"
          << "4"
          << "5"
          << "7"
          << "10"
          << "13"
          << "17"
          << "20";
    cboMoveTime_->addItems(times);
    // This fires for each typed character as well as for a pick. A text the logic does not accept
    // as a number becomes 0 there, and act() puts that 0 back into the box.
    connect(cboMoveTime_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!refreshing_)
            act([t = text.toStdString()](HandBox& b) { b.cboMoveTime_Change(t); });
    });
    top->addWidget(cboMoveTime_);

    auto* mirrors = new QHBoxLayout;
    chkMirrorNS_ = new QCheckBox("&N S ", this);
    chkMirrorNS_->setObjectName("chkMirrorNS");
    chkMirrorEW_ = new QCheckBox("&E W", this);
    chkMirrorEW_->setObjectName("chkMirrorEW");
    connect(chkMirrorNS_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            act([on](HandBox& b) { b.chkMirrorNS_Click(on); });
    });
    connect(chkMirrorEW_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            act([on](HandBox& b) { b.chkMirrorEW_Click(on); });
    });
    mirrors->addWidget(chkMirrorNS_);
    mirrors->addWidget(chkMirrorEW_);
    top->addLayout(mirrors);

    auto* target = new QGroupBox("Zielposition", this);
    target->setObjectName("fraPosition");
    auto* tl = new QGridLayout(target);
    tl->setContentsMargins(3, 3, 3, 3);
    tl->setSpacing(2);
    auto button = [&](const char* name, const QString& caption, const char* tip,
                      std::function<void(HandBox&)> handler) {
        auto* b = new QPushButton(caption, target);
        b->setObjectName(name);
        if (tip)
            b->setToolTip(QString::fromUtf8(tip));
        // The handler is captured by value, since the parameter is long gone when the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, handler] { act(handler); });
        return b;
    };
    tl->addWidget(button("cmdSetPos", "Set",
                         "Setzt die aktuelle Zielposition auf die aktuelle Teleskopposition",
                         [](HandBox& b) { b.cmdSetPos_Click(); }),
                  0, 0);
    tl->addWidget(button("cmdSetRef", "Sync", "Syncronisiert das Teleskop auf die Zielposition",
                         [](HandBox& b) { b.cmdSetRef_Click(); }),
                  0, 1);
    tl->addWidget(button("cmdGoto(0)", "Goto", "Positioniert das teleskop auf die Zielposition",
                         [](HandBox& b) { b.cmdGoto_Click(0); }),
                  1, 0, 1, 2);
    txtObjektDE_ = new QLineEdit("-00", target);
    txtObjektDE_->setObjectName("txtObjektDE");
    txtObjektRA_ = new QLineEdit("00", target);
    txtObjektRA_->setObjectName("txtObjektRA");
    for (QLineEdit* e : {txtObjektDE_, txtObjektRA_})
        e->installEventFilter(this);
    // textEdited is sent for the user's typing only, not for setText(), so no refreshing_ check is
    // needed. The raw text is just stored; it is parsed when the box loses the focus.
    connect(txtObjektDE_, &QLineEdit::textEdited, this,
            [this](const QString& t) { box_.txtObjektDE = t.toStdString(); });
    connect(txtObjektRA_, &QLineEdit::textEdited, this,
            [this](const QString& t) { box_.txtObjektRA = t.toStdString(); });
    tl->addWidget(new QLabel("DE:", target), 2, 0);
    tl->addWidget(txtObjektDE_, 2, 1);
    tl->addWidget(new QLabel("RA:", target), 3, 0);
    tl->addWidget(txtObjektRA_, 3, 1);
    tl->addWidget(button("cmdGoto(1)", "Park Scope", nullptr, [](HandBox& b) { b.cmdGoto_Click(1); }), 4, 0,
                  1, 2);
    tl->addWidget(button("cmdLX200", "LX200", nullptr, [](HandBox& b) { b.cmdLX200_Click(); }), 5, 0, 1, 2);
    tl->setColumnStretch(1, 1);
    top->addWidget(target);

    auto* position = new QGroupBox("Teleskop- Position", this);
    position->setObjectName("Frame5");
    auto* pl = new QGridLayout(position);
    pl->setContentsMargins(3, 3, 3, 3);
    pl->setSpacing(1);
    pl->setColumnStretch(1, 1);
    const std::pair<const char*, QLineEdit**> rows[] = {{"SD:", &txtSidTime_}, {"Atz:", &txtAtz_},
                                                        {"Alt:", &txtAlt_},    {"Obj::", &txtObjName_},
                                                        {"RA:", &txtRA_},      {"DE:", &txtDE_}};
    const char* boxNames[] = {"txtSidTime", "txtAtz", "txtAlt", "txtObjName", "txtRA", "txtDE"};
    for (int i = 0; i < 6; ++i) {
        *rows[i].second = positionBox(boxNames[i], position);
        pl->addWidget(new QLabel(rows[i].first, position), i, 0);
        pl->addWidget(*rows[i].second, i, 1);
    }
    top->addWidget(position);
    top->addStretch();
    refreshControls();
}

// The close hook is set only after success: until then a close asked for by the logic just unloads
// it, and the caller deletes the window.
bool FrmTeleskopMini::load()
{
    if (!box_.Form_Load())
        return false;
    // From now on the logic closes the window, whose close unloads it.
    box_.close = [this] {
        // The parent is looked up at the moment of closing because the window gets its host only
        // after load().
        QWidget* frame = parentWidget() ? parentWidget() : this;
        frame->close();
    };
    refreshControls();
    return true;
}

void FrmTeleskopMini::act(const std::function<void(HandBox&)>& handler)
{
    // A handler can show messages or have the window closed, so the window may be deleted when it
    // returns. The guarded pointer notices this, and no member is touched after that.
    QPointer<FrmTeleskopMini> self(this);
    handler(box_);
    if (self)
        refreshControls();
}

void FrmTeleskopMini::refreshControls()
{
    refreshing_ = true;
    const HandBox& b = box_;
    lblFrmCaption_->setText(q(b.caption));
    setWindowTitle(q(b.caption));
    chkHeaderUpdate_->setChecked(b.chkHeaderUpdate);
    if (b.optSpeed >= 0 && b.optSpeed < 4)
        optSpeed_[static_cast<size_t>(b.optSpeed)]->setChecked(true);
    for (size_t i = 0; i < 4; ++i)
        direction_[i]->setText(q(b.direction[i]));
    if (cboMoveArt_->currentIndex() != b.cboMoveArt)
        cboMoveArt_->setCurrentIndex(b.cboMoveArt);
    // Compared first because setting the text moves the cursor to the end, which would disturb
    // someone typing in the box.
    if (cboMoveTime_->currentText() != q(b.cboMoveTime))
        cboMoveTime_->setEditText(q(b.cboMoveTime));
    chkMirrorNS_->setChecked(b.chkMirrorNS);
    chkMirrorEW_->setChecked(b.chkMirrorEW);
    if (!b.EditingDE)
        setTextIfChanged(txtObjektDE_, q(b.txtObjektDE));
    if (!b.EditingRA)
        setTextIfChanged(txtObjektRA_, q(b.txtObjektRA));
    setTextIfChanged(txtSidTime_, q(b.txtSidTime));
    setTextIfChanged(txtAtz_, q(b.txtAtz));
    setTextIfChanged(txtAlt_, q(b.txtAlt));
    setTextIfChanged(txtObjName_, q(b.txtObjName));
    setTextIfChanged(txtRA_, q(b.txtRA));
    setTextIfChanged(txtDE_, q(b.txtDE));
    refreshing_ = false;
}

void FrmTeleskopMini::place(const HandBoxPlacement& p)
{
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Never smaller than the controls need with this desktop's fonts; the right
    // edge stays where the placement puts it.
    const QSize least = frame->minimumSizeHint();
    const int width = std::max(p.width / kTwipsPerPixel, least.width());
    const int height = std::max(p.height / kTwipsPerPixel, least.height());
    // The right edge comes from the requested width, the left edge from the real one. At 15 twips
    // to the pixel, for example, a width of 1680 is 112 pixels; if the controls need 130, the
    // window starts 18 pixels further left.
    const int right = (p.left + p.width) / kTwipsPerPixel;
    frame->setGeometry(right - width, p.top / kTwipsPerPixel, width, height);
    setWindowTitle(q(p.caption));
}

// A close by the user and one by the logic's close hook both arrive here. A second Form_Unload,
// from the destructor of box_, finds nothing left to do.
void FrmTeleskopMini::closeEvent(QCloseEvent* event)
{
    box_.Form_Unload();
    event->accept();
}

void FrmTeleskopMini::mouseDoubleClickEvent(QMouseEvent*)
{
    box_.OptiPosition();
}

// Turns focus changes of the two target boxes into the logic's GotFocus and LostFocus calls;
// losing the focus is what takes the typed text over. The event is then passed on, so the box
// still reacts to it.
bool FrmTeleskopMini::eventFilter(QObject* watched, QEvent* event)
{
    const bool de = watched == txtObjektDE_, ra = watched == txtObjektRA_;
    if ((de || ra) && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        act([de, in](HandBox& b) {
            if (de)
                in ? b.txtObjektDE_GotFocus() : b.txtObjektDE_LostFocus();
            else
                in ? b.txtObjektRA_GotFocus() : b.txtObjektRA_LostFocus();
        });
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the one hand box of the program -----------------------------------------------

void showTeleskopMini(const std::function<void(QWidget*)>& host)
{
    if (FrmTeleskopMini* open = teleskopMini()) {
        bringToFront(open);
        open->setFocus();
        return;
    }
    auto* w = new FrmTeleskopMini;
    // Registered before load(), so that teleskopMini() already finds the window while the
    // telescope is connecting and a second call does not open another.
    openWindow() = w;
    if (!w->load()) {
        delete w;
        return;
    }
    if (host)
        host(w);
    else
        w->show();
    // Placed once it is inside the main window, where its frame is known.
    w->logic().OptiPosition();
    w->setFocus();
}

FrmTeleskopMini* teleskopMini()
{
    return openWindow().data();
}

void OptiPositionTeleskopMini()
{
    if (FrmTeleskopMini* open = teleskopMini())
        open->logic().OptiPosition();
}

} // namespace kov
