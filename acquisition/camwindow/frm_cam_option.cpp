#include "acquisition/camwindow/frm_cam_option.h"

#include "core/waits/qt_controls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/exposure/exposure.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/numtext/numtext.h"
#include "core/paths/integration_combo.h"
#include "core/settings/settings.h"
#include "core/waits/input_checks.h"
#include "display/mainwindow/main_link.h"
#include "display/render/render.h"

namespace kov {

namespace {
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

template <class T> T* named(T* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

FrmCamOption::FrmCamOption(QWidget* parent) : QWidget(parent), logic_(std::make_unique<CamWindow>())
{
    setObjectName("frmCamOption");
    setWindowTitle("Kamera");
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 0);

    tabStrip1_ = named(new QTabWidget, "TabStrip1");
    const char* tabs[] = {"Kamera", "Korrektur", "Serien", "Rahmen", "Mosaik", "FIT"};
    std::array<QWidget*, 6> pages{};
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QString("fraCam_%1").arg(i));
        tabStrip1_->addTab(pages[i], tabs[i]);
    }
    // Page 0: cooling and binning.
    auto* p0 = new QVBoxLayout(pages[0]);
    chkTalvoCooling_ = named(new QCheckBox("Kühlen"), "chkTalvoCooling");
    p0->addWidget(chkTalvoCooling_);
    auto* chip = named(new QGroupBox("Kühlung:"), "fraChipTemp");
    fraChipTemp_ = chip;
    auto* chipL = new QFormLayout(chip);
    txtCCDTemp_ = named(new QLineEdit, "txtCCDTemp");
    lblIstTemp_ = named(new QLabel, "lblIstTemp");
    pgbPower_ = named(new QProgressBar, "pgbPower");
    pgbPower_->setRange(0, 15);
    chipL->addRow("Soll:", txtCCDTemp_);
    chipL->addRow("Ist:", lblIstTemp_);
    chipL->addRow(pgbPower_);
    p0->addWidget(chip);
    auto* fraBinning = named(new QGroupBox("Binning:"), "fraBinning");
    auto* binL = new QVBoxLayout(fraBinning);
    cboBinning_ = named(new QComboBox, "cboBinning");
    binL->addWidget(cboBinning_);
    p0->addWidget(fraBinning);
    p0->addStretch();
    // Page 3: sub-frame and focus centre.
    auto* p3 = new QFormLayout(pages[3]);
    const char* xyNames[] = {"txtX1", "txtY1", "txtX2", "txtY2", "txtFX", "txtFY"};
    const char* xyCaps[] = {"von X:", "Y:", "bis   X:", "Y:", "Fokus X:", "Fokus Y:"};
    for (int i = 0; i < 6; ++i) {
        xy_[i] = named(new QLineEdit, xyNames[i]);
        p3->addRow(xyCaps[i], xy_[i]);
    }
    left->addWidget(tabStrip1_);

    auto* fraAufnahme = named(new QGroupBox("Aufnahme:"), "fraAufnahme");
    auto* aufL = new QGridLayout(fraAufnahme);
    const char* startCaps[] = {"Vorschau", "Einzelbild", "Ausschnitt"};
    for (int i = 0; i < 3; ++i) {
        cmdPicStart_[i] = named(new QPushButton(startCaps[i]), "cmdPicStart");
        cmdPicStart_[i]->setProperty("index", i);
        aufL->addWidget(cmdPicStart_[i], 0, i);
        connect(cmdPicStart_[i], &QPushButton::clicked, this, [this, i] {
            cmdPicStart_Click(*logic_, static_cast<int16_t>(i));
            refresh();
        });
    }
    cboIntegration_ = named(new QComboBox, "cboIntegration");
    cboIntegration_->setEditable(true);
    aufL->addWidget(new QLabel("Integrationszeit:"), 1, 0);
    aufL->addWidget(cboIntegration_, 1, 1, 1, 2);
    left->addWidget(fraAufnahme);

    auto* fraMsg = named(new QGroupBox("Hinweise:"), "fraMsg");
    auto* msgL = new QVBoxLayout(fraMsg);
    lblMsg_ = named(new QLabel, "lblMsg");
    lstMsg_ = named(new QListWidget, "lstMsg");
    auto* clear = named(new QPushButton("Löschen"), "cmdMsgClear");
    msgL->addWidget(lblMsg_);
    msgL->addWidget(lstMsg_);
    msgL->addWidget(clear);
    left->addWidget(fraMsg, 1);

    auto* right = new QVBoxLayout;
    image1_ = named(new QLabel, "Image1");
    image1_->setMinimumSize(320, 213);
    image1_->setAlignment(Qt::AlignCenter);
    image1_->setStyleSheet("background: black");
    right->addWidget(image1_, 1);
    image2_ = named(new QLabel, "Image2");
    image2_->setToolTip("Histogramm (zeigt Helligkeitsverteilung)");
    image2_->setFixedSize(128, 40);
    image2_->setStyleSheet("background: black");
    right->addWidget(image2_);
    statusBar1_ = named(new QStatusBar, "StatusBar1");
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel;
        statusBar1_->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
    right->addWidget(statusBar1_);
    top->addLayout(right, 1);

    FillIntegrationCombo(this);
    auto& logic = *logic_;
    logic.preview = this;
    logic.changed = [this] { refresh(); };
    logic.activateWindow = [this] {
        raise();
        setFocus();
    };

    connect(chkTalvoCooling_, &QCheckBox::toggled, this, [this](bool on) { logic_->chkTalvoCooling = on; });
    connect(cboBinning_, &QComboBox::activated, this, [this](int i) { logic_->cboBinning_Click(i); });
    connect(txtCCDTemp_, &QLineEdit::textEdited, this,
            [](const QString& t) { CamPoll::txtCCDTemp_Change(t.toStdString()); });
    connect(txtCCDTemp_, &QLineEdit::editingFinished, this, [this] {
        LineEditControl box(txtCCDTemp_);
        logic_->poll().txtCCDTemp_LostFocus(box);
    });
    std::array<std::string CamWindow::*, 6> fields{&CamWindow::txtX1, &CamWindow::txtY1, &CamWindow::txtX2,
                                                   &CamWindow::txtY2, &CamWindow::txtFX, &CamWindow::txtFY};
    for (int i = 0; i < 6; ++i)
        connect(xy_[i], &QLineEdit::textEdited, this,
                [this, f = fields[i]](const QString& t) { (*logic_).*f = t.toStdString(); });
    connect(cboIntegration_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (refreshing_ || !IsNumeric(t.toStdString()))
            return;
        settings().Integrationszeit = CSng(t.toStdString());
        acquisitionState().IntTime = settings().Integrationszeit;
    });
    connect(lstMsg_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!refreshing_)
            logic_->lstMsg_Click(row);
    });
    connect(clear, &QPushButton::clicked, this, [this] { logic_->cmdMsgClear_Click(); });
}

FrmCamOption::~FrmCamOption()
{
    logic_->changed = nullptr;
    logic_->preview = nullptr;
}

void FrmCamOption::load()
{
    show();
    logic_->Form_Load();
    logic_->Form_Activate();
    cboIntegration_->setCurrentText(q(CStrSingle(settings().Integrationszeit)));
}

void FrmCamOption::refresh()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    const CamWindow& w = *logic_;
    setWindowTitle(q(w.Caption));
    chkTalvoCooling_->setChecked(w.chkTalvoCooling);
    if (!txtCCDTemp_->hasFocus())
        txtCCDTemp_->setText(q(w.txtCCDTemp));
    lblIstTemp_->setText(q(w.lblIstTemp));
    pgbPower_->setValue(w.pgbPower);
    fraChipTemp_->setVisible(w.fraChipTempVisible);
    if (cboBinning_->count() != static_cast<int>(w.cboBinning.size())) {
        cboBinning_->clear();
        for (const auto& b : w.cboBinning)
            cboBinning_->addItem(q(b));
    }
    cboBinning_->setCurrentIndex(w.cboBinningIndex);
    const std::array<const std::string*, 6> xy{&w.txtX1, &w.txtY1, &w.txtX2, &w.txtY2, &w.txtFX, &w.txtFY};
    for (int i = 0; i < 6; ++i)
        if (!xy_[i]->hasFocus())
            xy_[i]->setText(q(*xy[i]));
    for (auto* b : cmdPicStart_)
        b->setEnabled(w.startButtonsEnabled);
    lblMsg_->setText(q(w.lblMsg));
    lblMsg_->setToolTip(q(w.lblMsg));
    QFont f = lblMsg_->font();
    f.setBold(w.lblMsgBold);
    lblMsg_->setFont(f);
    if (lstMsg_->count() != static_cast<int>(w.lstMsg.size())) {
        lstMsg_->clear();
        for (const auto& m : w.lstMsg)
            lstMsg_->addItem(q(m));
        if (!w.lstMsg.empty()) {
            lstMsg_->setCurrentRow(0);
            lstMsg_->setToolTip(q(w.lstMsg.front()));
        }
    }
    for (int i = 0; i < 3; ++i)
        panels_[i]->setText(q(w.StatusBar1[static_cast<size_t>(i + 1)]));
    setCursor(w.busyPointer ? Qt::BusyCursor : Qt::ArrowCursor);
    lblMsg_->repaint(); // messages appear at once during long runs
    refreshing_ = false;
}

void FrmCamOption::render(CCDFrame& frame, bool)
{
    if (!frame.holdsPicture())
        return;
    rendered_ = renderFrame(frame);
    showPreview();
}

void FrmCamOption::showPreview()
{
    if (rendered_.isNull())
        return;
    image1_->setPixmap(
        QPixmap::fromImage(rendered_.scaled(image1_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void FrmCamOption::saveBitmap(const std::string& path, bool jpeg)
{
    if (!rendered_.save(q(path), jpeg ? "JPG" : "BMP", jpeg ? 90 : -1))
        throw std::runtime_error("Datei kann nicht geschrieben werden: " + path);
}

void FrmCamOption::renderMiniHistogram(CCDFrame& chart)
{
    image2_->setPixmap(QPixmap::fromImage(renderFrame(chart).scaled(image2_->size())));
}

void FrmCamOption::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showPreview();
}

bool FrmCamOption::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && logic_->loaded())
        logic_->Form_Activate();
    return QWidget::event(event);
}

void FrmCamOption::closeEvent(QCloseEvent* event)
{
    if (logic_->loaded() && !logic_->Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

void installCameraWindow()
{
    mainLink().hooks.showCameraWindow = [] {
        static QPointer<FrmCamOption> window;
        if (window) {
            window->raise();
            window->setFocus();
            return;
        }
        auto* w = new FrmCamOption;
        w->setAttribute(Qt::WA_DeleteOnClose);
        window = w;
        if (auto& add = mainLink().window.addInnerWindow)
            add(w);
        w->load();
        w->setFocus();
    };
}

} // namespace kov
