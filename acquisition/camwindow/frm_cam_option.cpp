/*
 * Builds the camera window and joins it to its logic object, CamWindow, which holds the values
 * shown. User actions call the logic's handlers; the logic answers through callbacks and the
 * surface pointer set in the constructor, and refresh() copies its values into the controls.
 * Pictures come in through render(), which keeps the displayed image for saving. The window must
 * be put into its inner window before load() runs, since load() looks at its parent.
 * installCameraWindow() registers the opener, which keeps at most one camera window open.
 */
#include "acquisition/camwindow/frm_cam_option.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "acquisition/camwindow/correction_page.h"
#include "acquisition/camwindow/dark_serie_dialog.h"
#include "acquisition/camwindow/exposure_page.h"
#include "acquisition/camwindow/fit_page.h"
#include "acquisition/camwindow/frame_page.h"
#include "acquisition/camwindow/mosaic_page.h"
#include "acquisition/camwindow/preview_image.h"
#include "acquisition/camwindow/series_page.h"
#include "acquisition/camwindow/widget_text.h"
#include "core/numtext/numtext.h"
#include "core/place/form_position.h"
#include "core/place/window_place.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/row_list_view.h"
#include "core/widgets/top_rows_model.h"
#include "core/widgets/widget_window.h"
#include "display/model/main_link.h"
#include "display/model/picture_views.h"
#include "display/picsave/picture_save.h"
#include "display/render/render.h"
#include "frame/pixkorredit/frm_pix_korr_edit.h"
#include "platform/qt/qt_text.h"

namespace kov {

// The logic is created before the body runs because the pages built there keep a reference to it.
// The callbacks are set last, when the widgets they touch exist.
FrmCamOption::FrmCamOption(QWidget* parent) : QWidget(parent), logic_(std::make_unique<CamWindow>())
{
    setObjectName("frmCamOption");
    setWindowTitle("Kamera");
    auto& logic = *logic_;
    grid_ = new QGridLayout(this);

    tabStrip1_ = named(new QTabWidget, "TabStrip1");
    correctionPage_ = new CorrectionPage(logic);
    seriesPage_ = new SeriesPage(logic);
    framePage_ = new FramePage(logic);
    mosaicPage_ = new MosaicPage(logic);
    fitPage_ = new FitPage(logic);
    // The position in this array is both the tab's place and the number in its object name, so
    // "Serien" is fraCam_2. Inserting a page in the middle renames those after it.
    const std::array<std::pair<QWidget*, const char*>, 6> pages{{{buildCoolingPage(), "Kamera"},
                                                                 {correctionPage_, "Korrektur"},
                                                                 {seriesPage_, "Serien"},
                                                                 {framePage_, "Rahmen"},
                                                                 {mosaicPage_, "Mosaik"},
                                                                 {fitPage_, "FIT"}}};
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].first->setObjectName(QString("fraCam_%1").arg(i));
        tabStrip1_->addTab(pages[i].first, pages[i].second);
    }
    exposurePage_ = new ExposurePage(logic);
    auto* left = new QVBoxLayout;
    left->addWidget(tabStrip1_);
    left->addWidget(exposurePage_);
    grid_->addLayout(left, 0, 0);

    // The preview keeps the chip's aspect ratio inside whatever room the
    // right column has; the mini histogram sits below it.
    auto* right = new QVBoxLayout;
    previewHost_ = new QWidget;
    previewHost_->setMinimumSize(320, 220);
    // The preview is a plain child of the host, not part of a layout, so nothing sizes it by
    // itself. The filter calls layoutPreview() whenever the host is resized.
    previewHost_->installEventFilter(this);
    image1_ = new PreviewImage(logic, previewHost_);
    image1_->setObjectName("Image1");
    right->addWidget(previewHost_, 1);
    image2_ = named(new QLabel, "Image2");
    image2_->setToolTip("Histogramm (zeigt Helligkeitsverteilung)");
    image2_->setFixedSize(256, 64);
    image2_->setStyleSheet("background: black");
    image2_->installEventFilter(this);
    right->addWidget(image2_, 0, Qt::AlignLeft);
    // Spans rows 0 and 1, beside both the tabs and the message area; placeMessageArea() later
    // finds this column again at cell (0, 1).
    grid_->addLayout(right, 0, 1, 2, 1);
    grid_->setColumnStretch(1, 1);

    fraMsg_ = buildMessageArea();
    grid_->addWidget(fraMsg_, 1, 0);
    grid_->setRowStretch(1, 1);

    statusBar1_ = named(new QStatusBar, "StatusBar1");
    statusBar1_->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        panels_[static_cast<size_t>(i)] = new QLabel;
        // The middle panel has the stretch and takes the spare width; the outer two stay as wide
        // as their texts.
        statusBar1_->addWidget(panels_[static_cast<size_t>(i)], i == 1 ? 1 : 0);
    }
    grid_->addWidget(statusBar1_, 2, 0, 1, 2);

    logic.surface = this;
    logic.changed = [this] { refresh(); };
    logic.readingsChanged = [this] { refreshReadings(); };
    logic.activateWindow = [this] {
        raise();
        setFocus();
    };
    logic.restorePosition = [this] {
        WidgetWindow place(this);
        FormPosition(place, 1);
    };
    logic.showWindow = [this] { show(); };
    // The progress window of a run leaves the exposure controls uncovered.
    floatingPlaces().keepVisible = [this]() -> std::optional<Rect> {
        if (!exposurePage_->isVisible())
            return std::nullopt;
        const QRect r(exposurePage_->mapToGlobal(QPoint(0, 0)), exposurePage_->size());
        return Rect{r.x(), r.y(), r.width(), r.height()};
    };
    // A run locks the main window's top menus.
    logic.setMainMenusEnabled = [](bool enabled) {
        // With no setter registered by the main window the menus are left as they are.
        if (auto& set = mainLink().window.setMenuEnabled)
            for (const char* m :
                 {"mnuFile", "mnuTools", "mnuView", "mnuViewOptions", "mnuWindow", "mnuHelp", "mnuPic"})
                set(m, enabled);
    };
    // The main window's picture popup over the preview; the telescope items
    // only when a telescope is there to move.
    logic.preview.showPicPopup = [](bool slewItemsVisible) {
        MainWindowServices& menus = mainLink().window;
        if (!menus.showPopupMenu)
            return;
        auto slewItems = [&menus](bool visible) {
            if (menus.setMenuVisible)
                for (const char* item : {"mnuSlewLX200", "mnuSlewAndSyncLX200"})
                    menus.setMenuVisible(item, visible);
        };
        // The popup belongs to the main window, so the two telescope items are switched on just
        // for this call and hidden again once showPopupMenu() returns.
        slewItems(slewItemsVisible);
        const QPoint at = QCursor::pos();
        menus.showPopupMenu("mnuPicPopup", at.x(), at.y());
        slewItems(false);
    };
}

QWidget* FrmCamOption::buildCoolingPage()
{
    auto* page = new QWidget;
    auto* p0 = new QVBoxLayout(page);
    chkTalvoCooling_ = named(new QCheckBox("Kühlen"), "chkTalvoCooling");
    p0->addWidget(chkTalvoCooling_);
    auto* chip = named(new QGroupBox("Kühlung:"), "fraChipTemp");
    fraChipTemp_ = chip;
    auto* chipL = new QFormLayout(chip);
    txtCCDTemp_ = named(new QLineEdit, "txtCCDTemp");
    lblIstTemp_ = named(new QLabel, "lblIstTemp");
    pgbPower_ = named(new QProgressBar, "pgbPower");
    // The power is shown on a scale of 0 to 15: a value of 5 fills a third of the bar.
    pgbPower_->setRange(0, 15);
    pgbPower_->setTextVisible(false);
    chipL->addRow("Soll °C:", txtCCDTemp_);
    chipL->addRow("Ist °C:", lblIstTemp_);
    chipL->addRow("Leistung:", pgbPower_);
    p0->addWidget(chip);
    auto* fraBinning = named(new QGroupBox("&Binning:"), "fraBinning");
    auto* binL = new QVBoxLayout(fraBinning);
    cboBinning_ = named(new QComboBox, "cboBinning");
    binL->addWidget(cboBinning_);
    p0->addWidget(fraBinning);
    p0->addStretch();

    // setChecked() in refresh() also lands here when it changes the box; it then writes back the
    // value it came from.
    connect(chkTalvoCooling_, &QCheckBox::toggled, this, [this](bool on) { logic_->chkTalvoCooling = on; });
    // activated comes only from a choice by the user, so setCurrentIndex() in refresh() does not
    // run the click handler.
    connect(cboBinning_, &QComboBox::activated, this, [this](int i) { logic_->cboBinning_Click(i); });
    connect(txtCCDTemp_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->txtCCDTemp_Change(t.toStdString()); });
    connect(txtCCDTemp_, &QLineEdit::editingFinished, this, [this] {
        // The lambda gives the logic a way to put the focus back into the box without knowing the
        // widget.
        logic_->txtCCDTemp_LostFocus([this] { txtCCDTemp_->setFocus(); });
        // The range check may have put in another text while the box has the focus.
        if (txtCCDTemp_->text() != q(logic_->txtCCDTemp))
            txtCCDTemp_->setText(q(logic_->txtCCDTemp));
    });
    installNumKeyFilter(txtCCDTemp_, false, false);
    return page;
}

QGroupBox* FrmCamOption::buildMessageArea()
{
    auto* box = named(new QGroupBox("Hinweise:"), "fraMsg");
    auto* msgL = new QGridLayout(box);
    lblMsg_ = named(new QLabel, "lblMsg");
    lblMsg_->setTextFormat(Qt::PlainText);
    // A message comes with every exposure all night and the list is never
    // cut: the view reads the messages where the window keeps them and is told
    // only of the new one on top, so each costs the same at any length.
    lstMsg_ = named(new RowListView, "lstMsg");
    msgList_ = std::make_unique<TopRowsModel>(logic_->lstMsg);
    // The view does not own its model; msgList_ does. The destructor deletes the child widgets in
    // its body, so the view is gone before the model is.
    lstMsg_->setModel(msgList_.get());
    cmdHinweisMaxMin_ = named(new QPushButton(">"), "cmdHinweisMaxMin");
    cmdHinweisMaxMin_->setFixedWidth(28);
    auto* clear = named(new QPushButton("Löschen"), "cmdMsgClear");
    msgL->addWidget(lblMsg_, 0, 0);
    msgL->addWidget(cmdHinweisMaxMin_, 0, 1);
    msgL->addWidget(lstMsg_, 1, 0, 1, 2);
    msgL->addWidget(clear, 2, 0, 1, 2);
    // The selection model comes into being with setModel(), so this connection has to follow it.
    connect(lstMsg_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // refresh() moves the current row itself, and that must not count as a click. When
                // no row is current any more, the index is invalid and the handler gets -1.
                if (!refreshing_)
                    logic_->lstMsg_Click(current.row());
            });
    connect(clear, &QPushButton::clicked, this, [this] { logic_->cmdMsgClear_Click(); });
    connect(cmdHinweisMaxMin_, &QPushButton::clicked, this, [this] { logic_->cmdHinweisMaxMin_Click(); });
    return box;
}

FrmCamOption::~FrmCamOption()
{
    // The callbacks are dropped before any widget goes: a change reported while the pages are
    // being deleted would otherwise run refresh() on controls that no longer exist. The hook in
    // floatingPlaces() lies outside this object and would keep a dangling pointer to it.
    logic_->changed = nullptr;
    logic_->readingsChanged = nullptr;
    logic_->surface = nullptr;
    logic_->restorePosition = nullptr;
    logic_->showWindow = nullptr;
    floatingPlaces().keepVisible = nullptr;
    logic_->setMainMenusEnabled = nullptr;
    logic_->preview.showPicPopup = nullptr;
    // The pages hold the logic by reference and unhook themselves from it when
    // they go: they must go before it, not with the QWidget base afterwards.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

void FrmCamOption::load()
{
    // Inside the main window the camera window is the active picture only while
    // its own inner window is the active one; the toolkit's window activation
    // reaches every inner window whenever the main window becomes active again.
    // Never smaller than its controls need, also when the windows are tiled.
    setMinimumSize(minimumSizeHint());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setMinimumSize(sub->minimumSizeHint());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates was, Qt::WindowStates now) {
                    // Only the step from inactive to active counts. Maximizing the active inner
                    // window also reports a state change, but its old state already has
                    // WindowActive and is passed over.
                    if ((now & Qt::WindowActive) && !(was & Qt::WindowActive) && logic_->loaded())
                        logic_->Form_Activate();
                });
    logic_->Form_Load();
    show();
    logic_->Form_Activate();
}

void FrmCamOption::placeMessageArea()
{
    // Grown, the message area takes the bottom row across the whole window;
    // otherwise it stays under the tabs and the preview column reaches down.
    const bool grown = logic_->msgAreaGrown();
    // A grid item's span cannot be changed in place, so both parts are taken out and added again.
    // Grown, the preview column covers row 0 and the message area columns 0 and 1 of row 1;
    // otherwise the preview covers rows 0 and 1 and the message area column 0.
    grid_->removeWidget(fraMsg_);
    auto* right = grid_->itemAtPosition(0, 1);
    if (right && right->layout()) {
        grid_->removeItem(right);
        grid_->addLayout(right->layout(), 0, 1, grown ? 1 : 2, 1);
    }
    grid_->addWidget(fraMsg_, 1, 0, 1, grown ? 2 : 1);
}

void FrmCamOption::refresh()
{
    // Setting a control can emit signals that reach the logic, which may report a change and come
    // back here. The flag ends such a nested call, and the message list reads it to ignore row
    // changes made from here.
    if (refreshing_)
        return;
    refreshing_ = true;
    // The camera poll refreshes this window three times a second: controls
    // change only when their value does, and the event loop draws them (long
    // runs process events), never this refresh itself.
    const CamWindow& w = *logic_;
    setWindowTitle(q(w.Caption));
    chkTalvoCooling_->setChecked(w.chkTalvoCooling);
    showText(txtCCDTemp_, w.txtCCDTemp);
    refreshReadings();
    fraChipTemp_->setVisible(w.fraChipTempVisible);
    if (cboBinning_->count() != static_cast<int>(w.cboBinning.size())) {
        cboBinning_->clear();
        for (const auto& b : w.cboBinning)
            cboBinning_->addItem(q(b));
    }
    // Set after any refill, because clear() drops the current entry.
    cboBinning_->setCurrentIndex(w.cboBinningIndex);
    exposurePage_->refresh();
    correctionPage_->refresh();
    seriesPage_->refresh();
    framePage_->refresh();
    mosaicPage_->refresh();
    fitPage_->refresh();
    image1_->refresh();
    lblMsg_->setText(q(w.lblMsg));
    setToolTipIfChanged(lblMsg_, q(w.lblMsg));
    setBoldIfChanged(lblMsg_, w.lblMsgBold);
    // The model has to catch up with the messages first, as the next line checks the chosen row
    // against its row count.
    msgList_->sync();
    // A row past the end counts as no choice: with 3 messages, index 3 becomes -1, whose invalid
    // model index clears the current row.
    const int chosen = w.lstMsgIndex < msgList_->rowCount() ? w.lstMsgIndex : -1;
    if (lstMsg_->currentIndex().row() != chosen)
        lstMsg_->setCurrentIndex(msgList_->index(chosen));
    setToolTipIfChanged(lstMsg_, q(w.lstMsgToolTip));
    // The button's caption changes with the size of the message area, so a new caption is the sign
    // to rearrange the grid; other refreshes leave the layout alone.
    if (cmdHinweisMaxMin_->text() != q(w.cmdHinweisMaxMin)) {
        cmdHinweisMaxMin_->setText(q(w.cmdHinweisMaxMin));
        placeMessageArea();
    }
    // The logic's panel texts are used from index 1, the labels from 0, so panel n shows
    // StatusBar1[n + 1].
    panels_[0]->setText(q(w.StatusBar1[1]));
    panels_[1]->setText(q(w.StatusBar1[2]));
    setCursorIfChanged(this, w.busyPointer ? Qt::BusyCursor : Qt::ArrowCursor);
    refreshing_ = false;
}

// The short way for new measured values: readingsChanged calls it directly and spares the pages a
// whole refresh. refresh() calls it too, so both show the same.
void FrmCamOption::refreshReadings()
{
    const CamWindow& w = *logic_;
    showReading(lblIstTemp_, q(w.lblIstTemp));
    setBarValue(pgbPower_, w.pgbPower);
    showReading(panels_[2], q(w.StatusBar1[3])); // the poll's voltage and temperature
}

void FrmCamOption::layoutPreview()
{
    // The largest preview with the chip's aspect ratio that fits the room; the
    // widget's border (with the frame lines) lies around the picture area.
    const int border = PreviewImage::kBorder;
    // The border is taken off both sides, and at least one pixel is left when the host is narrower
    // than its borders.
    const int roomW = std::max(1, previewHost_->width() - 2 * border);
    const int roomH = std::max(1, previewHost_->height() - 2 * border);
    int w = roomW;
    int h = logic_->previewHeight(w);
    if (h > roomH && h > 0) {
        // Too high for the room, so the width is cut in proportion. In a room of 600 x 300, where
        // previewHeight(600) gives 400, the width becomes 600 * 300 / 400 = 450 and the height is
        // asked for again. The product is formed in long long so that it cannot overflow an int.
        w = std::max(1, static_cast<int>(static_cast<long long>(w) * roomH / h));
        h = logic_->previewHeight(w);
    }
    image1_->setGeometry(0, 0, w + 2 * border, std::max(1, h) + 2 * border);
    // Both calls follow setGeometry() because the preview has only then its new size.
    logic_->preview.RefreshAusschnitt();
    logic_->preview.NewFocusFrame();
}

void FrmCamOption::render(CCDFrame& frame, bool)
{
    // A frame without a picture leaves the last image on display, and also in rendered_ for
    // saving.
    if (!frame.holdsPicture())
        return;
    rendered_ = renderFrame(frame);
    image1_->setImage(rendered_);
}

// Writes the image last made by render(), so the file shows what the window displays rather than
// the raw frame data.
void FrmCamOption::saveBitmap(const std::string& path, bool jpeg)
{
    if (jpeg)
        SaveDisplayedAsJPG(rendered_, path);
    else
        SaveDisplayedAsBMP(rendered_, path);
}

void FrmCamOption::renderMiniHistogram(CCDFrame& chart)
{
    // Stretched to the label's fixed 256 x 64 without regard to the chart's own proportions.
    // rendered_ is not touched, so a saved picture is never the histogram.
    image2_->setPixmap(QPixmap::fromImage(renderFrame(chart).scaled(image2_->size())));
}

void FrmCamOption::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPreview();
}

void FrmCamOption::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // The logic knows F1 by the code 112, which is not the number of Qt::Key_F1.
        logic_->Form_KeyDown(112);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FrmCamOption::eventFilter(QObject* watched, QEvent* event)
{
    // The host can change size while the window does not, as when placeMessageArea() changes the
    // spans, so resizeEvent() alone would miss it.
    if (watched == previewHost_ && event->type() == QEvent::Resize)
        layoutPreview();
    if (watched == image2_ && event->type() == QEvent::MouseButtonDblClick) {
        // An exception must not leave an event handler and pass through Qt's event loop. If the
        // histogram cannot be shown, the double click simply has no effect.
        try {
            if (logic_->offers(PicOp::ShowHistogram))
                logic_->ShowHistogram();
        } catch (const std::exception&) {
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool FrmCamOption::event(QEvent* event)
{
    // For a camera window standing on its own. As an inner window it gets Form_Activate() from the
    // state change connected in load(); without the parent test it would also be activated each
    // time the main window comes to the front.
    if (event->type() == QEvent::WindowActivate && logic_->loaded() &&
        !qobject_cast<QMdiSubWindow*>(parentWidget()))
        logic_->Form_Activate();
    return QWidget::event(event);
}

void FrmCamOption::closeEvent(QCloseEvent* event)
{
    // Form_Unload() can refuse by returning false, and the window then stays open. A window that
    // was never loaded closes without being asked.
    if (logic_->loaded() && !logic_->Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Does nothing while the main window offers no way to connect menu items. The handlers keep the
// plain mainWindow pointer, so it has to outlive the menu entries.
void connectCameraMenus(QWidget* mainWindow)
{
    if (auto& connect = mainLink().window.connectMenuItem) {
        connect("mnuMultiSerie", [mainWindow] { showDarkSerieDialog(mainWindow); });
        connect("mnuPixKorrEdit", [mainWindow] { showPixKorrEditor(mainWindow); });
    }
}

namespace {
// The QPointer turns null by itself when the widget is deleted, so closing the window needs no
// step here and openCameraWindow() then returns null.
struct OpenCameraWindow {
    QPointer<FrmCamOption> window;
};
} // namespace

FrmCamOption* openCameraWindow()
{
    return program().get<OpenCameraWindow>().window.data();
}

void installCameraWindow()
{
    // The arithmetic dialog offers the camera window's picture too.
    addMathFrameSource([](PicForm* f) -> const CCDFrame* {
        // The cast picks out camera windows; for another kind of picture window the source answers
        // null. The pointer leads into the window's own frame and is valid only as long as that
        // window.
        auto* cam = dynamic_cast<CamWindow*>(f);
        return cam ? &cam->objCCDFrame : nullptr;
    });
    installPixKorrEditorLinks();
    mainLink().hooks.showCameraWindow = [] {
        if (FrmCamOption* open = openCameraWindow()) {
            open->raise();
            open->setFocus();
            return;
        }
        // The order matters: the window is recorded before load(), so code running during loading
        // already finds it, and it is added to the main window first, so load() sees the inner
        // window as its parent. Without addInnerWindow it stays a separate window.
        // WA_DeleteOnClose frees it on closing, and the next call builds a new one.
        auto* w = new FrmCamOption;
        w->setAttribute(Qt::WA_DeleteOnClose);
        program().get<OpenCameraWindow>().window = w;
        if (auto& add = mainLink().window.addInnerWindow)
            add(w);
        w->load();
        w->setFocus();
    };
}

} // namespace kov
