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
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "acquisition/camaccess/camera_access.h"
#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/widget_text.h"
#include "core/ini/ini_access.h"
#include "core/place/form_position.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "display/model/main_link.h"
#include "display/render/render.h"
#include "guiding/protocol/guide_protocol.h"
#include "guiding/settings/frm_guide_scope_set.h"
#include "guiding/window/guide_graphics_part.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace kov {

namespace {

// How high a window may be from where it stands and still end inside what is
// seen of it: an inner window inside its area, any other one on its screen's
// usable part (without panels and docks).
int usableHeightBelow(const QWidget* outer)
{
    if (const QWidget* area = outer->parentWidget())
        return std::max(1, area->height() - std::max(0, outer->y()));
    if (const QScreen* screen = outer->screen()) {
        const QRect usable = screen->availableGeometry();
        return std::max(1, usable.bottom() + 1 - std::max(usable.top(), outer->frameGeometry().top()));
    }
    return outer->height();
}

} // namespace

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
    auto* box = editable ? editableComboBox(name) : named(new QComboBox, name);
    for (const auto& entry : list)
        box->addItem(q(entry));
    return box;
}

} // namespace

// Image1: the guide picture stretched to the control; a drag draws the rotation line.
class GuideImage : public QWidget {
public:
    GuideImage(GuideWindow& w, QWidget* parent = nullptr) : QWidget(parent), w_(w)
    {
        setObjectName("Image1");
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
    // The window's places are twips; one pixel holds as many as make a text
    // line of this font as high as the window was drawn for (about 195 twips).
    twipsPerPixel_ = std::clamp(195.0 / std::max(1, fontMetrics().height()), 8.0, 15.0);
    // Never narrower than drawn (the tab strip's pages and the protocol's
    // buttons need it) and never lower than the upper part with a little of
    // the band below: a stored smaller size, or the size every window starts
    // with, is raised to this when it is restored.
    setMinimumSize(static_cast<int>(std::lround(kGuideDesignWidth / twipsPerPixel_)),
                   static_cast<int>(std::lround((kGuideBandTop + kGuideMinBand) / twipsPerPixel_)));

    // Nothing here follows a layout: every element takes its twip rectangle in placeAll().
    image1_ = new GuideImage(logic, this);
    cmdStartStop_ = named(new QPushButton("&Dauerbetrieb", this), "cmdStartStop");
    cmdSingleStep_ = named(new QPushButton("Ein&zelbild", this), "cmdSingleStep");
    cmdClient_ = named(new QPushButton("&Clientbetrieb", this), "cmdClient");
    cmdReset_ = named(new QPushButton("Alles Löschen"), "cmdReset");

    // Frame2: the direction buttons (a part adds them) around "Stop", and "Nachführen".
    fraSteering_ = named(new QGroupBox("Steuerung:", this), "Frame2");
    steeringGrid_ = new QGridLayout(fraSteering_);
    steeringGrid_->setContentsMargins(4, 2, 4, 2);
    steeringGrid_->setSpacing(2);
    cmdStop_ = named(new QPushButton("Stop"), "cmdStop");
    cmdStop_->setToolTip("Teleskop anhalten");
    steeringGrid_->addWidget(cmdStop_, 1, 1);
    chkGuideAktiv_ = named(new QCheckBox("Nachführen"), "chkGuideAktiv");
    steeringGrid_->addWidget(chkGuideAktiv_, 3, 0, 1, 3);

    tabs_ = named(new QTabWidget(this), "TabStrip1");
    tabs_->setUsesScrollButtons(true);
    buildSettings();

    // The protocol frame: the height button, a row of buttons parts add, the header and the list.
    fraProtokoll_ = named(new QGroupBox("Nachführprotokoll:", this), "fraProtokoll");
    cmdProtMinMax_ = named(new QPushButton(">>", fraProtokoll_), "cmdProtMinMax");
    lblLegende_ = named(new QLabel(kGuideProtocolHeader, fraProtokoll_), "lblLegende");
    lstProtokoll_ = named(new RowListView(fraProtokoll_), "lstProtokoll");
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    lstProtokoll_->setFont(mono);
    protocolList_ = std::make_unique<TopRowsModel>(logic.lstProtokoll);
    lstProtokoll_->setModel(protocolList_.get());
    lblLegende_->setFont(mono);
    // Parts put their protocol buttons here; the window gives them their places in the frame.
    protocolHolder_ = new QWidget(fraProtokoll_);
    protocolHolder_->hide();
    protocolButtons_ = new QVBoxLayout(protocolHolder_);
    connect(cmdProtMinMax_, &QPushButton::clicked, this, [this] {
        const ProtocolFrameStep step = nextProtocolFrame(
            cmdProtMinMax_->text().toStdString(), graphics_->graphics().elements(), clientTwips().height);
        cmdProtMinMax_->setText(q(step.caption));
        applyProtocolFrame(graphics_->graphics().elements(), step);
        placeAll();
    });

    // The lines over the picture, the drift field and history below, the comet and graphics pages.
    graphics_ = std::make_unique<GuideGraphicsPart>(logic, image1_, tabs_);
    graphics_->band()->setParent(this);
    graphics_->band()->lower();
    if (GraphicsPageWidget* page = graphics_->graphicsPage()) {
        QPushButton* cols = page->colsButton();
        cols->setParent(this);
        place(cols, guideplace::kCols);
        page->grid()->addWidget(cmdReset_, 2, 1);
        page->grid()->addWidget(new QLabel("Target- Scale:"), 3, 0);
        page->grid()->addWidget(cboFieldSize_, 3, 1);
    }
    tabs_->insertTab(3, buildSetInfo(), "Teleskop");
    tabs_->setCurrentIndex(0);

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
        // Never opened before: the window takes the size it was drawn for,
        // not the size every window starts with.
        const bool stored =
            !ReadIni("WindowSize", windowSizeKey(objectName().toStdString(), "Height"), "", false, true)
                 .empty();
        WidgetWindow place(this);
        int16_t mode = 1;
        FormPosition(place, mode);
        if (!stored) {
            QWidget* outer = parentWidget() ? parentWidget() : this;
            const QSize frame = outer->frameGeometry().size() - size();
            const int height =
                static_cast<int>(std::lround(kGuideDesignHeight / twipsPerPixel_)) + frame.height();
            outer->resize(static_cast<int>(std::lround(kGuideDesignWidth / twipsPerPixel_)) + frame.width(),
                          std::min(height, usableHeightBelow(outer)));
        }
    };
    // The deferred close runs inside the timer's tick: the window closes once
    // the tick is done, with its frame; when the program's end asked for it,
    // the program ends now.
    logic.closeWindow = [this] {
        QTimer::singleShot(0, this, [this] {
            QPointer<QWidget> main = endProgramAfterClose_ && window() != this ? window() : nullptr;
            endProgramAfterClose_ = false;
            auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
            const bool closed = frame ? frame->close() : close();
            if (closed && main)
                main->close();
        });
    };
    logic.focusControl = [this](const std::string& name) {
        if (auto* w = findChild<QWidget*>(q(name)))
            w->setFocus();
    };
    for (const auto& part : guideWindowParts())
        part(*this);
    adoptPartWidgets();
    resize(static_cast<int>(std::lround(kGuideDesignWidth / twipsPerPixel_)),
           static_cast<int>(std::lround(kGuideDesignHeight / twipsPerPixel_)));
    placeAll();
}

void FrmGuide::place(QWidget* w, const TwipRect& r, double dx, double dy) const
{
    auto px = [this](double t) { return static_cast<int>(std::lround(t / twipsPerPixel_)); };
    w->setGeometry(px(r.left + dx), px(r.top + dy), px(r.width), px(r.height));
}

GuideClientSize FrmGuide::clientTwips() const
{
    GuideClientSize c;
    c.width = width() * twipsPerPixel_;
    c.height = height() * twipsPerPixel_;
    // The full-height protocol frame reaches the lower edge whatever caption
    // and borders this platform draws: the outer height is taken as drawn.
    c.windowHeight = c.height + 405;
    c.protocolFull = cmdProtMinMax_->text() == "<<";
    return c;
}

// Some parts build their controls on pages of their own; the window shows
// them where they belong: the direction buttons in "Steuerung:", the guide
// dark in "Aufnahme", the guide setting's buttons in "Teleskop", the
// protocol's buttons along the frame's top.
void FrmGuide::adoptPartWidgets()
{
    auto take = [this](const char* name) { return findChild<QPushButton*>(name); };
    const struct {
        const char* name;
        int row, col;
    } cross[] = {
        {"cmdDeltaPlus", 0, 1}, {"cmdAlphaPlus", 1, 0}, {"cmdAlphaMinus", 1, 2}, {"cmdDeltaMinus", 2, 1}};
    for (const auto& c : cross)
        if (QPushButton* b = take(c.name))
            steeringGrid_->addWidget(b, c.row, c.col);
    if (QPushButton* b = take("cmdDarkframe"))
        aufnahmeGrid_->addWidget(b, 4, 0);
    if (QPushButton* b = take("cmdLoadGuideDark"))
        aufnahmeGrid_->addWidget(b, 4, 1);
    int col = 0;
    for (const char* name : {"cmdSetting", "cmdTestScopeBehaviour"})
        if (QPushButton* b = take(name))
            teleskopButtons_->addWidget(b, 0, col++);
    // The page that held them is left empty: it goes from the tab strip and lives on unseen.
    for (int i = tabs_->count() - 1; i >= 0; --i) {
        QWidget* page = tabs_->widget(i);
        if (page->objectName() == "fraSteuerung") {
            tabs_->removeTab(i);
            page->hide();
            adoptedPages_.push_back(page);
        }
    }
    while (QLayoutItem* item = protocolButtons_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->setParent(fraProtokoll_);
            w->show();
        }
        delete item;
    }
}

void FrmGuide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAll();
}

void FrmGuide::placeAll()
{
    if (!graphics_)
        return;
    const GuideClientSize client = clientTwips();
    graphics_->layout(client, twipsPerPixel_);
    const GuideElements& e = graphics_->graphics().elements();
    place(image1_, e.image1);
    place(hscMaxXScale_, guideplace::kScaleX);
    place(vscMaxYScale_, guideplace::kScaleY);
    place(lblRangeMax_, guideplace::kRangeMax);
    place(lblGuideRangeX_, e.lblGuideRangeX.box);
    place(lblGuideRangeY_, e.lblGuideRangeY.box);
    // At a font wider than the one the window was drawn with, the texts of
    // "Nachführen" and "x = y" would be cut off: their controls then take the
    // width the texts need, first from the room on their left (the steering
    // frame as far as the run buttons' left edge, "x = y" as far as the X
    // scroll bar), so their neighbours keep their places.
    const QMargins frame = fraSteering_->contentsMargins();
    const QMargins grid = steeringGrid_->contentsMargins();
    const int steeringPx =
        chkGuideAktiv_->sizeHint().width() + frame.left() + frame.right() + grid.left() + grid.right();
    place(fraSteering_,
          widenToFit(guideplace::kSteering, steeringPx * twipsPerPixel_, guideplace::kRunButton[0].left));
    place(chkQuard_, widenToFit(guideplace::kQuard, chkQuard_->sizeHint().width() * twipsPerPixel_,
                                e.lblGuideRangeX.box.right()));
    QPushButton* run[3] = {cmdClient_, cmdStartStop_, cmdSingleStep_};
    for (int i = 0; i < 3; ++i)
        place(run[i], guideplace::kRunButton[i]);
    // The room right of the tab strip is free: the pages take it, so their
    // controls keep a readable width at any font.
    TwipRect strip = guideplace::kTabStrip;
    strip.width = std::max(strip.width, client.width - strip.left - 120);
    place(tabs_, strip);

    // The protocol frame and what lies in it (its places are inside the frame).
    place(fraProtokoll_, e.fraProtokoll);
    place(cmdProtMinMax_, e.cmdProtMinMax);
    place(lblLegende_, e.lblLegende);
    place(lstProtokoll_, e.lstProtokoll);
    const std::pair<const char*, const TwipRect*> buttons[] = {{"cmdLegProtokoll", &e.cmdLegProtokoll},
                                                               {"cmdProtSave", &e.cmdProtSave},
                                                               {"cmdDelProtokoll", &e.cmdDelProtokoll}};
    for (const auto& [name, rect] : buttons)
        if (auto* b = fraProtokoll_->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly))
            place(b, *rect);
    // Taller than designed, the frame lies over the controls below it.
    if (e.fraProtokoll.height > 1560)
        fraProtokoll_->raise();
    else
        fraProtokoll_->stackUnder(fraSteering_);
}

void FrmGuide::buildSettings()
{
    auto& logic = *logic_;
    // A page of the tab strip: pairs of label and control, two to a row.
    auto makePage = [](const char* name, QGridLayout*& grid) {
        auto* page = named(new QWidget, name);
        grid = new QGridLayout(page);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        return page;
    };
    auto add = [](QGridLayout* grid, int row, int col, const char* label, QWidget* w) {
        grid->addWidget(new QLabel(q(label)), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };

    QGridLayout* a = nullptr;
    QWidget* aufnahme = makePage("fraSet0", a);
    aufnahmeGrid_ = a;
    cboIntegration_ = editableComboBox("cboIntegration");
    FillIntegrationCombo(cboIntegration_);
    installNumKeyFilter(cboIntegration_, true, false);
    cboAusschnitt_ = choiceBox("cboAusschnitt", GuideWindow::ausschnittList());
    add(a, 0, 0, "Zeit:", cboIntegration_);
    add(a, 0, 1, "Größe:", cboAusschnitt_);
    cboDarkBoarder_ = choiceBox("cboDarkBoarder", GuideWindow::darkBoarderList());
    cboDarkBoarder_->setToolTip("Dunkler Rahmen um Bildstörungen am Rand zu unterdrücken");
    txtBIAS_ = named(new QLineEdit, "txtBIAS");
    installNumKeyFilter(txtBIAS_, true, false);
    add(a, 1, 0, "Dunkler R. :", cboDarkBoarder_);
    add(a, 1, 1, "Offset:", txtBIAS_);
    chkAutoClipping_ = named(new QCheckBox, "chkAutoClipping");
    txtDrehWinkel_ = named(new QLineEdit, "txtDrehWinkel");
    installNumKeyFilter(txtDrehWinkel_, true, false);
    add(a, 2, 0, "Bild drehen:", txtDrehWinkel_);
    add(a, 2, 1, "AutoOffset:", chkAutoClipping_);
    chkNoGuidePic_ = named(new QCheckBox("Aufnahme nicht anzeigen"), "chkNoGuidePic");
    a->addWidget(chkNoGuidePic_, 3, 0, 1, 4);
    a->setRowStretch(5, 1);
    tabs_->addTab(aufnahme, "Aufnahme");

    QGridLayout* l = nullptr;
    QWidget* leitstern = makePage("fraSet1", l);
    cboGuideArt_ = choiceBox("cboGuideArt", {"Max", "Fourier"}, false);
    cboCentroid_ = choiceBox("cboCentroid", GuideWindow::centroidList(), false);
    add(l, 0, 0, "Methode:", cboGuideArt_);
    add(l, 0, 1, "Centroid:", cboCentroid_);
    cboSN_ = choiceBox("cboSN", GuideWindow::snList());
    cboSN_->setToolTip("min. Signalabstand des Leitsterns");
    installNumKeyFilter(cboSN_, true, true);
    cboDEC_ = choiceBox("cboDEC", GuideWindow::decList());
    installNumKeyFilter(cboDEC_, true, true);
    add(l, 1, 0, "min.Sig:", cboSN_);
    add(l, 1, 1, "DEC Ausgleich", cboDEC_);
    auto* cmdSetMaxi = named(new QPushButton("Set Maximum"), "cmdSetMaxi");
    connect(cmdSetMaxi, &QPushButton::clicked, this, [this] { logic_->cmdSetMaxi_Click(); });
    l->addWidget(cmdSetMaxi, 2, 0, 1, 2);
    l->setRowStretch(3, 1);
    tabs_->addTab(leitstern, "Leitstern");

    // The field scale lives on the page "Grafiken"; the window adds it there.
    cboFieldSize_ = choiceBox("cboFieldSize", GuideWindow::fieldSizeList());

    // The tolerance controls along the picture's lower and right edge.
    chkQuard_ = named(new QCheckBox("x = y", this), "chkQuard");
    hscMaxXScale_ = named(new QScrollBar(Qt::Horizontal, this), "hscMaxXScale");
    vscMaxYScale_ = named(new QScrollBar(Qt::Vertical, this), "vscMaxYScale");
    lblRangeMax_ = named(new QLabel(this), "lblRangeMax");
    lblGuideRangeX_ = named(new QLabel(this), "lblGuideRangeX");
    lblGuideRangeY_ = named(new QLabel(this), "lblGuideRangeY");
    lblGuideRangeX_->setAlignment(Qt::AlignCenter);
    lblGuideRangeY_->setAlignment(Qt::AlignCenter);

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
    // The boxes' handlers follow their state however it changes: a click, the
    // keyboard, or an accessibility client toggling the box.
    auto followState = [this](QCheckBox* box, std::function<void(bool)> handler) {
        connect(box, &QCheckBox::toggled, this, [this, handler = std::move(handler)](bool on) {
            if (!refreshing_)
                handler(on);
        });
    };
    followState(chkAutoClipping_, [&logic](bool on) { logic.chkAutoClipping_Click(on); });
    followState(chkGuideAktiv_, [&logic](bool on) { logic.chkGuideAktiv_Click(on); });
    followState(chkQuard_, [&logic](bool on) { logic.chkQuard_Click(on); });
    followState(chkNoGuidePic_, [&logic](bool on) { logic.chkNoGuidePic_Click(on); });
    connect(hscMaxXScale_, &QScrollBar::valueChanged, this, [this, &logic](int v) {
        if (!refreshing_)
            logic.hscMaxXScale_Change(v);
    });
    connect(vscMaxYScale_, &QScrollBar::valueChanged, this, [this, &logic](int v) {
        if (!refreshing_)
            logic.vscMaxYScale_Change(v);
    });
}

QWidget* FrmGuide::buildSetInfo()
{
    auto* page = named(new QWidget, "fraSet3");
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    auto label = [](const char* name) { return named(new QLabel, name); };
    lblName_ = label("lblName");
    lblMoveSpeedNSEW_ = label("lblMoveSpeedNSEW");
    lblKorrPerc_ = label("lblKorrPerc");
    lblBacklash_ = label("lblBacklash");
    lblManSteuerZeit_ = label("lblManSteuerZeit");
    lblMinMaxControlTime_ = label("lblMinMaxControlTime");
    lblPauseAfterMove_ = label("lblPauseAfterMove");
    lblMirror_ = label("lblMirror");
    const std::pair<const char*, QLabel*> rows[] = {{"Name:", lblName_},
                                                    {"Speed [p/s] (NSEW):", lblMoveSpeedNSEW_},
                                                    {"Korr. [%]:", lblKorrPerc_},
                                                    {"Backlash [ms]:", lblBacklash_},
                                                    {"Steuerz. [ms]:", lblManSteuerZeit_},
                                                    {"Min/Max [ms]:", lblMinMaxControlTime_},
                                                    {"Pause [ms]:", lblPauseAfterMove_},
                                                    {"Spiegelung:", lblMirror_}};
    int row = 0;
    for (const auto& [text, value] : rows) {
        // The speeds of all four directions need the whole row.
        const bool wide = value == lblMoveSpeedNSEW_ || value == lblName_;
        const int col = wide ? 0 : (row % 2);
        grid->addWidget(new QLabel(text), row / 2, col * 2);
        grid->addWidget(value, row / 2, col * 2 + 1, 1, wide ? 3 : 1);
        row += wide ? 2 : 1;
    }
    teleskopButtons_ = new QGridLayout;
    grid->addLayout(teleskopButtons_, row / 2 + 1, 0, 1, 4);
    grid->setRowStretch(row / 2 + 2, 1);
    return page;
}

FrmGuide::~FrmGuide()
{
    logic_->changed = nullptr;
    logic_->surface = nullptr;
    logic_->activateWindow = nullptr;
    logic_->restorePosition = nullptr;
    logic_->closeWindow = nullptr;
    logic_->focusControl = nullptr;
    // Pages emptied of their controls go first: they hold on to those controls.
    for (const QPointer<QWidget>& page : adoptedPages_)
        delete page.data();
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
    if (graphics_) {
        const GuideElements& e = graphics_->graphics().elements();
        lblGuideRangeX_->setText(q(e.lblGuideRangeX.text));
        lblGuideRangeY_->setText(q(e.lblGuideRangeY.text));
    }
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
    protocolList_->sync();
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
    if (!logic_->loaded() || logic_->Form_Unload())
        return true;
    // A running guide loop keeps the program open until its cycle is done;
    // then the window closes and the program's end goes on.
    endProgramAfterClose_ = logic_->run().closeRequested();
    return false;
}

void FrmGuide::closeEvent(QCloseEvent* event)
{
    if (logic_->loaded() && !logic_->Form_Unload()) {
        event->ignore();
        return;
    }
    if (logic_->loaded())
        storeWindowPlace(this); // where the next opening finds it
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
