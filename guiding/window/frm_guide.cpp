#include "guiding/window/frm_guide.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/widget_text.h"
#include "core/place/form_position.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "display/model/main_link.h"
#include "display/render/render.h"
#include "guiding/settings/frm_guide_scope_set.h"
#include "guiding/window/guide_graphics_part.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace kov {

namespace {
struct GuideWindowParts {
    std::vector<std::function<void(FrmGuide&)>> parts;
};

std::vector<std::function<void(FrmGuide&)>>& guideWindowParts()
{
    return program().get<GuideWindowParts>().parts;
}
} // namespace

void addGuideWindowPart(std::function<void(FrmGuide&)> part)
{
    guideWindowParts().push_back(std::move(part));
}

namespace {

// A combo box being typed into keeps what the user typed until it loses the focus.
void showText(QComboBox* box, const std::string& text)
{
    if (!box->hasFocus() && box->currentText() != q(text))
        box->setEditText(q(text));
}

QComboBox* choiceBox(const char* name, const std::vector<std::string>& list, bool editable = true)
{
    auto* box = named(new QComboBox, name);
    box->setEditable(editable);
    for (const auto& entry : list)
        box->addItem(q(entry));
    return box;
}

// Runs a handler when the box loses the focus.
class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QWidget* box, std::function<void()> onLeave) : QObject(box), onLeave_(std::move(onLeave))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            onLeave_();
        return false;
    }

private:
    std::function<void()> onLeave_;
};

} // namespace

// Image1: the guide picture stretched to the control; a drag draws the rotation line.
class GuideImage : public QWidget {
public:
    GuideImage(GuideWindow& w, QWidget* parent = nullptr) : QWidget(parent), w_(w)
    {
        setObjectName("Image1");
        setFixedSize(320, 320); // the guide frames are square
        setMouseTracking(false);
    }
    void setImage(const QImage& image)
    {
        image_ = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!image_.isNull())
            p.drawImage(rect(), image_);
        if (dragging_) {
            p.setPen(QPen(Qt::white, 1));
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.drawLine(start_, end_);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || dragging_)
            return;
        dragging_ = true;
        start_ = end_ = e->position().toPoint();
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!dragging_)
            return;
        end_ = e->position().toPoint();
        w_.rotationLine(static_cast<float>(start_.x()), static_cast<float>(start_.y()),
                        static_cast<float>(end_.x()), static_cast<float>(end_.y()));
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        dragging_ = false;
        update();
    }

private:
    GuideWindow& w_;
    QImage image_;
    bool dragging_ = false;
    QPoint start_, end_;
};

FrmGuide::FrmGuide(QWidget* parent) : QWidget(parent), logic_(std::make_unique<GuideWindow>())
{
    setObjectName("frmGuide");
    setWindowTitle("Nachführung");
    auto& logic = *logic_;
    auto* grid = new QGridLayout(this);

    // Left column: the picture and the run buttons.
    auto* left = new QVBoxLayout;
    image1_ = new GuideImage(logic);
    left->addWidget(image1_);
    auto* runRow = new QHBoxLayout;
    cmdStartStop_ = named(new QPushButton("&Dauerbetrieb"), "cmdStartStop");
    cmdSingleStep_ = named(new QPushButton("Ein&zelbild"), "cmdSingleStep");
    cmdStop_ = named(new QPushButton("Stop"), "cmdStop");
    cmdStop_->setToolTip("Teleskop anhalten");
    cmdReset_ = named(new QPushButton("Alles Löschen"), "cmdReset");
    cmdClient_ = named(new QPushButton("&Clientbetrieb"), "cmdClient");
    auto* cmdSetMaxi = named(new QPushButton("Set Maximum"), "cmdSetMaxi");
    connect(cmdSetMaxi, &QPushButton::clicked, this, [this] { logic_->cmdSetMaxi_Click(); });
    for (QPushButton* b : {cmdStartStop_, cmdSingleStep_, cmdStop_, cmdReset_, cmdClient_, cmdSetMaxi})
        runRow->addWidget(b);
    left->addLayout(runRow);
    grid->addLayout(left, 0, 0);

    // Right column: the settings and the active guide setting, then the parts' tabs.
    auto* right = new QVBoxLayout;
    right->addWidget(buildSettings());
    right->addWidget(buildSetInfo());
    tabs_ = named(new QTabWidget, "TabStrip1");
    tabs_->setVisible(false); // shown once a part adds a page
    right->addWidget(tabs_);
    right->addStretch(1);
    grid->addLayout(right, 0, 1);

    // Bottom: the protocol.
    fraProtokoll_ = named(new QGroupBox("Nachführprotokoll:"), "fraProtokoll");
    auto* protLayout = new QHBoxLayout(fraProtokoll_);
    lstProtokoll_ = named(new QListWidget, "lstProtokoll");
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    lstProtokoll_->setFont(mono);
    protLayout->addWidget(lstProtokoll_, 1);
    protocolButtons_ = new QVBoxLayout;
    protLayout->addLayout(protocolButtons_);
    grid->addWidget(fraProtokoll_, 1, 0, 1, 2);

    // The lines over the picture, the drift field and history below, the comet and graphics pages.
    graphics_ = std::make_unique<GuideGraphicsPart>(logic, image1_, tabs_);
    grid->addWidget(graphics_->band(), 2, 0, 1, 2);
    grid->setRowStretch(2, 1);

    connect(cmdStartStop_, &QPushButton::clicked, this, [this] { logic_->cmdStartStop_Click(); });
    connect(cmdSingleStep_, &QPushButton::clicked, this, [this] { logic_->cmdSingleStep_Click(); });
    connect(cmdStop_, &QPushButton::clicked, this, [this] { logic_->cmdStop_Click(); });
    connect(cmdReset_, &QPushButton::clicked, this, [this] { logic_->cmdReset_Click(); });
    connect(cmdClient_, &QPushButton::clicked, this, [this] { logic_->cmdClient_Click(); });

    logic.surface = this;
    logic.changed = [this] { refresh(); };
    logic.activateWindow = [this] {
        raise();
        setFocus();
    };
    logic.restorePosition = [this] {
        WidgetWindow place(this);
        int16_t mode = 1;
        FormPosition(place, mode);
    };
    // The deferred close runs inside the timer's tick: the window closes once the tick is done.
    logic.closeWindow = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
    logic.focusControl = [this](const std::string& name) {
        if (auto* w = findChild<QWidget*>(q(name)))
            w->setFocus();
    };
    for (const auto& part : guideWindowParts())
        part(*this);
}

QWidget* FrmGuide::buildSettings()
{
    auto& logic = *logic_;
    auto* box = named(new QGroupBox("Einstellungen"), "fraSettings");
    auto* form = new QGridLayout(box);
    int row = 0;
    auto add = [&](const char* label, QWidget* w, int col = 0) {
        form->addWidget(new QLabel(q(label)), row, col * 2);
        form->addWidget(w, row, col * 2 + 1);
        if (col == 1)
            ++row;
    };

    cboIntegration_ = named(new QComboBox, "cboIntegration");
    cboIntegration_->setEditable(true);
    FillIntegrationCombo(cboIntegration_);
    installNumKeyFilter(cboIntegration_, true, false);
    cboAusschnitt_ = choiceBox("cboAusschnitt", GuideWindow::ausschnittList());
    add("Zeit:", cboIntegration_, 0);
    add("Größe:", cboAusschnitt_, 1);

    cboDarkBoarder_ = choiceBox("cboDarkBoarder", GuideWindow::darkBoarderList());
    cboDarkBoarder_->setToolTip("Dunkler Rahmen um Bildstörungen am Rand zu unterdrücken");
    txtBIAS_ = named(new QLineEdit, "txtBIAS");
    installNumKeyFilter(txtBIAS_, true, false);
    add("Dunkler R. :", cboDarkBoarder_, 0);
    add("Offset:", txtBIAS_, 1);

    chkAutoClipping_ = named(new QCheckBox, "chkAutoClipping");
    txtDrehWinkel_ = named(new QLineEdit, "txtDrehWinkel");
    installNumKeyFilter(txtDrehWinkel_, true, false);
    add("AutoOffset:", chkAutoClipping_, 0);
    add("Bild drehen:", txtDrehWinkel_, 1);

    cboGuideArt_ = choiceBox("cboGuideArt", {"Max", "Fourier"}, false);
    cboCentroid_ = choiceBox("cboCentroid", GuideWindow::centroidList(), false);
    add("Methode:", cboGuideArt_, 0);
    add("Centroid:", cboCentroid_, 1);

    cboSN_ = choiceBox("cboSN", GuideWindow::snList());
    cboSN_->setToolTip("min. Signalabstand des Leitsterns");
    installNumKeyFilter(cboSN_, true, true);
    cboDEC_ = choiceBox("cboDEC", GuideWindow::decList());
    installNumKeyFilter(cboDEC_, true, true);
    add("min.Sig:", cboSN_, 0);
    add("DEC Ausgleich", cboDEC_, 1);

    cboFieldSize_ = named(new QComboBox, "cboFieldSize");
    cboFieldSize_->setEditable(true);
    chkQuard_ = named(new QCheckBox("x = y"), "chkQuard");
    add("Feld:", cboFieldSize_, 0);
    form->addWidget(chkQuard_, row, 2, 1, 2);
    ++row;

    hscMaxXScale_ = named(new QScrollBar(Qt::Horizontal), "hscMaxXScale");
    vscMaxYScale_ = named(new QScrollBar(Qt::Vertical), "vscMaxYScale");
    vscMaxYScale_->setMinimumHeight(48);
    lblRangeMax_ = named(new QLabel, "lblRangeMax");
    form->addWidget(new QLabel("Toleranz x:"), row, 0);
    form->addWidget(hscMaxXScale_, row, 1);
    form->addWidget(new QLabel("y:"), row, 2);
    auto* yRow = new QHBoxLayout;
    yRow->addWidget(vscMaxYScale_);
    yRow->addWidget(lblRangeMax_);
    form->addLayout(yRow, row, 3);
    ++row;

    auto* steering = named(new QGroupBox("Steuerung:"), "fraSteuerung");
    auto* sl = new QHBoxLayout(steering);
    chkGuideAktiv_ = named(new QCheckBox("Nachführen"), "chkGuideAktiv");
    chkNoGuidePic_ = named(new QCheckBox("Aufnahme nicht anzeigen"), "chkNoGuidePic");
    sl->addWidget(chkGuideAktiv_);
    sl->addWidget(chkNoGuidePic_);
    form->addWidget(steering, row, 0, 1, 4);

    // Lists take effect on a choice; typed values when the box is left.
    connect(cboIntegration_, &QComboBox::activated, this, [this, &logic] {
        logic.cboIntegration = cboIntegration_->currentText().toStdString();
        logic.cboIntegration_LostFocus();
    });
    new FocusOutFilter(cboIntegration_, [this, &logic] {
        logic.cboIntegration = cboIntegration_->currentText().toStdString();
        logic.cboIntegration_LostFocus();
    });
    auto comboText = [this](QComboBox* combo, std::string& field, std::function<void()> handler) {
        auto take = [this, combo, &field, handler] {
            if (refreshing_)
                return;
            field = combo->currentText().toStdString();
            handler();
        };
        connect(combo, &QComboBox::activated, this, take);
        new FocusOutFilter(combo, take);
    };
    comboText(cboAusschnitt_, logic.cboAusschnitt, [&logic] { logic.cboAusschnitt_Change(); });
    comboText(cboDarkBoarder_, logic.cboDarkBoarder, [&logic] { logic.cboDarkBoarder_Change(); });
    comboText(cboSN_, logic.cboSN, [&logic] { logic.cboSN_Change(); });
    comboText(cboDEC_, logic.cboDEC, [&logic] { logic.cboDEC_Change(); });
    comboText(cboFieldSize_, logic.cboFieldSize, [&logic] { logic.cboFieldSize_Change(); });
    connect(cboGuideArt_, &QComboBox::currentIndexChanged, this, [this, &logic](int i) {
        if (!refreshing_)
            logic.cboGuideArt_Click(i);
    });
    connect(cboCentroid_, &QComboBox::currentTextChanged, this, [this, &logic](const QString& t) {
        if (!refreshing_)
            logic.cboCentroid = t.toStdString();
    });
    new FocusOutFilter(txtBIAS_, [this, &logic] {
        logic.txtBIAS = txtBIAS_->text().toStdString();
        logic.txtBIAS_LostFocus();
    });
    new FocusOutFilter(txtDrehWinkel_, [this, &logic] {
        logic.txtDrehWinkel = txtDrehWinkel_->text().toStdString();
        logic.txtDrehWinkel_LostFocus();
    });
    connect(chkAutoClipping_, &QCheckBox::clicked, this,
            [&logic](bool on) { logic.chkAutoClipping_Click(on); });
    connect(chkGuideAktiv_, &QCheckBox::clicked, this, [&logic](bool on) { logic.chkGuideAktiv_Click(on); });
    connect(chkQuard_, &QCheckBox::clicked, this, [&logic](bool on) { logic.chkQuard_Click(on); });
    connect(chkNoGuidePic_, &QCheckBox::clicked, this, [&logic](bool on) { logic.chkNoGuidePic_Click(on); });
    connect(hscMaxXScale_, &QScrollBar::valueChanged, this, [this, &logic](int v) {
        if (!refreshing_)
            logic.hscMaxXScale_Change(v);
    });
    connect(vscMaxYScale_, &QScrollBar::valueChanged, this, [this, &logic](int v) {
        if (!refreshing_)
            logic.vscMaxYScale_Change(v);
    });
    return box;
}

QWidget* FrmGuide::buildSetInfo()
{
    auto* box = named(new QGroupBox("Einstellung"), "fraGuideSetting");
    auto* form = new QFormLayout(box);
    auto label = [](const char* name) { return named(new QLabel, name); };
    lblName_ = label("lblName");
    lblMoveSpeedNSEW_ = label("lblMoveSpeedNSEW");
    lblKorrPerc_ = label("lblKorrPerc");
    lblBacklash_ = label("lblBacklash");
    lblManSteuerZeit_ = label("lblManSteuerZeit");
    lblMinMaxControlTime_ = label("lblMinMaxControlTime");
    lblPauseAfterMove_ = label("lblPauseAfterMove");
    lblMirror_ = label("lblMirror");
    form->addRow("Name:", lblName_);
    form->addRow("Speed [p/s] (NSEW):", lblMoveSpeedNSEW_);
    form->addRow("Korrektur [%]:", lblKorrPerc_);
    form->addRow("Backlash [ms]:", lblBacklash_);
    form->addRow("Steuerzeit [ms]:", lblManSteuerZeit_);
    form->addRow("Min/Max [ms]:", lblMinMaxControlTime_);
    form->addRow("Pause [ms]:", lblPauseAfterMove_);
    form->addRow("Spiegelung:", lblMirror_);
    return box;
}

FrmGuide::~FrmGuide()
{
    logic_->changed = nullptr;
    logic_->surface = nullptr;
    logic_->activateWindow = nullptr;
    logic_->restorePosition = nullptr;
    logic_->closeWindow = nullptr;
    logic_->focusControl = nullptr;
    // The graphics part deletes the pages and backdrops it made; it goes
    // before the loop below, which would otherwise leave it holding freed widgets.
    graphics_.reset();
    // Children hold the logic by reference: they go before it.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

void FrmGuide::load()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates was, Qt::WindowStates now) {
                    if ((now & Qt::WindowActive) && !(was & Qt::WindowActive) && logic_->loaded())
                        logic_->Form_Activate();
                });
    logic_->Form_Load();
    show();
    logic_->Form_Activate();
}

void FrmGuide::render(CCDFrame& frame)
{
    if (!frame.holdsPicture())
        return;
    rendered_ = renderFrame(frame);
    image1_->setImage(rendered_);
}

void FrmGuide::refresh()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    const GuideWindow& w = *logic_;
    setWindowTitle(q(w.Caption));
    showText(cboIntegration_, w.cboIntegration);
    showText(cboAusschnitt_, w.cboAusschnitt);
    showText(cboDarkBoarder_, w.cboDarkBoarder);
    showText(txtBIAS_, w.txtBIAS);
    txtBIAS_->setEnabled(w.txtBIASEnabled);
    chkAutoClipping_->setChecked(w.chkAutoClipping);
    showText(txtDrehWinkel_, w.txtDrehWinkel);
    chkNoGuidePic_->setChecked(w.chkNoGuidePic);
    chkGuideAktiv_->setChecked(w.chkGuideAktiv);
    cboGuideArt_->setCurrentIndex(w.cboGuideArtIndex);
    showText(cboSN_, w.cboSN);
    showText(cboDEC_, w.cboDEC);
    cboCentroid_->setCurrentText(q(w.cboCentroid));
    showText(cboFieldSize_, w.cboFieldSize);
    hscMaxXScale_->setRange(0, w.scaleMaximum);
    vscMaxYScale_->setRange(0, w.scaleMaximum);
    hscMaxXScale_->setValue(w.hscMaxXScale);
    vscMaxYScale_->setValue(w.vscMaxYScale);
    chkQuard_->setChecked(w.chkQuard);
    lblRangeMax_->setText(q(w.lblRangeMax));
    lblName_->setText(q(w.info.lblName));
    lblMoveSpeedNSEW_->setText(q(w.info.lblMoveSpeedNSEW));
    lblKorrPerc_->setText(q(w.info.lblKorrPerc));
    lblBacklash_->setText(q(w.info.lblBacklash));
    lblManSteuerZeit_->setText(q(w.info.lblManSteuerZeit));
    lblMinMaxControlTime_->setText(q(w.info.lblMinMaxControlTime));
    lblPauseAfterMove_->setText(q(w.info.lblPauseAfterMove));
    lblMirror_->setText(q(w.info.lblMirror));
    image1_->setVisible(w.Image1Visible);
    // The switch button's pressed state is its bold caption.
    QFont bold = cmdStartStop_->font();
    bold.setBold(w.cmdStartStopPressed);
    cmdStartStop_->setFont(bold);
    QFont client = cmdClient_->font();
    client.setBold(w.cmdClientPressed());
    cmdClient_->setFont(client);
    cmdSingleStep_->setEnabled(w.cmdSingleStepEnabled);
    if (w.busyPointer)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    if (lstProtokoll_->count() != static_cast<int>(w.lstProtokoll.size()) ||
        (!w.lstProtokoll.empty() && lstProtokoll_->item(0)->text() != q(w.lstProtokoll.front()))) {
        lstProtokoll_->clear();
        for (const auto& line : w.lstProtokoll)
            lstProtokoll_->addItem(q(line));
    }
    tabs_->setVisible(tabs_->count() > 0);
    refreshing_ = false;
}

void FrmGuide::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (logic_->restorePosition)
        logic_->restorePosition();
    QWidget::mouseDoubleClickEvent(event);
}

bool FrmGuide::mayClose()
{
    return !logic_->loaded() || logic_->Form_Unload();
}

void FrmGuide::closeEvent(QCloseEvent* event)
{
    if (logic_->loaded() && !logic_->Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

namespace {
struct OpenGuideWindow {
    QPointer<FrmGuide> window;
};
} // namespace

FrmGuide* openGuideWindow()
{
    return program().get<OpenGuideWindow>().window.data();
}

void showGuideWindow()
{
    if (FrmGuide* open = openGuideWindow()) {
        open->raise();
        open->setFocus();
        return;
    }
    CamWindow* cam = camaccess::openWindow();
    const std::string missing =
        cam ? guideCentreMissingText(cam->txtFX, cam->txtFY) : guideCentreMissingText("0", "0");
    if (!missing.empty()) {
        ui().message(missing);
        return;
    }
    auto* w = new FrmGuide;
    w->setAttribute(Qt::WA_DeleteOnClose);
    program().get<OpenGuideWindow>().window = w;
    if (auto& add = mainLink().window.addInnerWindow)
        add(w);
    w->load();
    w->setFocus();
}

void connectGuideMenus(QWidget* mainWindow)
{
    auto& menus = mainLink().window;
    if (!menus.connectMenuItem)
        return;
    menus.connectMenuItem("mnuScopeSetting", [mainWindow] {
        showGuideScopeSet(mainWindow);
        if (FrmGuide* open = openGuideWindow()) {
            open->logic().setFormCaption();
            open->logic().SetGuideSetInfo();
        }
    });
    menus.connectMenuItem("mnuGuide", [] {
        showGuideWindow();
        // The check mark shows the open window, not the click.
        if (auto& check = mainLink().window.setMenuChecked)
            check("mnuGuide", openGuideWindow() != nullptr);
    });
}

} // namespace kov
