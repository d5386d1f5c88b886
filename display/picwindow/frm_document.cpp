/*
 * Shows one picture in a window with scroll bars, a status bar and a mouse-drawn selection, and
 * opens such windows in the main window's multi-document area. The rules and the view centre live
 * in PictureDocument; the widget measures itself, lets computeLayout decide and places its
 * children. Scrolling goes the other way, turning bar positions into a view centre for the
 * document. Positions are twips in the document and selection code and pixels in Qt, so they are
 * converted at the border. Mouse events of the image arrive through an event filter and update the
 * shared selection. installPictureWindows must run before pictures can be opened through the main
 * link.
 */
#include "display/picwindow/frm_document.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

#include "core/place/form_position.h"
#include "display/headerdialog/show_header.h"
#include "display/histogram/frm_histogramm.h"
#include "display/model/picture_views.h"
#include "display/picwindow/file_commands.h"
#include "display/render/color_table.h"
#include "frame/ops/new_picture.h"

namespace kov {
namespace {

constexpr double kTw = kDocTwipsPerPixel;

// Rounds to the nearest pixel, so sizes that are whole pixels survive the way to twips and back
// despite floating-point error.
int px(double twips)
{
    return static_cast<int>(std::lround(twips / kTw));
}

} // namespace

PictureImage::PictureImage(QWidget* parent, const PictureDocument& doc) : QWidget(parent), doc_(doc)
{
    setObjectName("Image1");
    // Qt no longer clears the background before painting, so paintEvent itself has to cover the
    // exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureImage::setPicture(const QImage& image)
{
    painter_.setPicture(image);
    update();
}

QImage PictureImage::takePicture()
{
    return painter_.takePicture();
}

void PictureImage::setSelFrame(const QRect& r)
{
    // Mouse moves often give the same pixel rectangle again; leaving here saves the repaint.
    if (r == selFrame_)
        return;
    // Repaint where the old outline was and where the new one goes.
    if (!selFrame_.isNull())
        update(selFrame_.adjusted(-1, -1, 1, 1));
    selFrame_ = r;
    // The extra pixel on each side is needed because drawRect puts the right and bottom lines just
    // outside the rectangle.
    if (!selFrame_.isNull())
        update(selFrame_.adjusted(-1, -1, 1, 1));
}

std::optional<QPointF> PictureImage::pointOfPixel(double column, double row) const
{
    // The picture is stretched over the whole widget; rows count up from its bottom.
    const CCDFrame& f = doc_.frame();
    // The range tests also keep the divisions below from meeting a zero width or height, since no
    // column or row is below 0 and below the size at once.
    if (!f.sizeMatchesPixels() || f.PiCount == 3 || f.PiCount == 4 || column < 0 || row < 0 ||
        column >= f.Width || row >= f.Height)
        return std::nullopt;
    // The half pixel aims at the pixel's centre. In a 100 by 100 frame shown at 200 by 200, column
    // 0, row 0 gives (1, 199), close to the bottom left corner.
    return QPointF((column + 0.5) / f.Width * width(), (f.Height - row - 0.5) / f.Height * height());
}

void PictureImage::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The picture is drawn first because the outline is made by inverting what is already there.
    painter_.paint(p, event->rect(), QPointF(0, 0), QSizeF(width(), height()));
    if (selFrame_.isNull())
        return;
    // Inverted pixels stay visible on dark sky and on bright stars alike.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    // Width 0 is a cosmetic pen, one pixel wide at any scale. Its colour has no effect, as the
    // mode looks only at the destination.
    p.setPen(QPen(Qt::white, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(selFrame_);
}

FrmDocument::FrmDocument(QWidget* parent) : QWidget(parent), doc_(*this)
{
    setObjectName("frmDocument");
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    viewport_ = new QWidget(this);
    viewport_->setObjectName("viewport");
    // The image is a child of the viewport, which clips it; a zoomed picture can thus be larger
    // than the window without covering the bars.
    image_ = new PictureImage(viewport_, doc_);
    // Without tracking, moves would arrive only while a button is held, and the pixel readout
    // would stand still otherwise.
    image_->setMouseTracking(true);
    image_->installEventFilter(this);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName("HScroll1");
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName("VScroll1");
    cmdMax_ = new QPushButton("Z", this);
    cmdMax_->setObjectName("cmdMax");
    // Keeps the keyboard focus on the document when the button is clicked, so the zoom keys go on
    // working.
    cmdMax_->setFocusPolicy(Qt::NoFocus);
    status_ = new QStatusBar(this);
    status_->setObjectName("StatusBar1");
    status_->setSizeGripEnabled(false);
    panel1_ = new QLabel(status_);
    panel2_ = new QLabel(status_);
    status_->addWidget(panel1_, 1);
    status_->addWidget(panel2_, 3);
    connect(hScroll_, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(vScroll_, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    // The image is hidden while the view moves, so the steps in between are not seen.
    connect(cmdMax_, &QPushButton::clicked, this, [this] {
        image_->hide();
        doc_.centreView();
        image_->show();
    });
}

FrmDocument::~FrmDocument()
{
    // Clears the pointer only if it still names this window. This also covers a window deleted
    // without a close event, as happens after a failed load.
    auto& link = mainWindowLink();
    if (link.ActivePicForm == this)
        link.ActivePicForm = nullptr;
}

bool FrmDocument::load(double mainWidthTwips, double mainHeightTwips)
{
    return doc_.load(mainWidthTwips, mainHeightTwips);
}

QSize FrmDocument::initialOuterSize() const
{
    const TwipSize s = doc_.initialWindowSize();
    QSize size(px(s.width), px(s.height));
    // A small picture (a cut from "Bild aus Bereich") makes a narrow window; it
    // is widened until the status bar shows the maximum and star-centre line
    // whole: the text, the bar's margins and the readout panel's edge, and the
    // window's frame (the 390 twips of the picture-window size).
    const QString line = QString::fromStdString(doc_.maxValueText());
    // Measured with the panel's own font, so the width follows the platform's text size. Only the
    // width can grow; the height stays as the document gave it.
    const int text = panel2_->fontMetrics().horizontalAdvance(line) + 2 * panel2_->margin();
    constexpr int kStatusBarEdges = 40;
    size.setWidth(std::max(size.width(), text + kStatusBarEdges + px(390)));
    return size;
}

std::string FrmDocument::caption() const
{
    return windowTitle().toStdString();
}

void FrmDocument::activate()
{
    // The parent is a sub-window only when the picture sits in the multi-document area; a
    // free-standing window just takes the focus.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    setFocus();
    // Called directly because a sub-window that was already active changes no state and would send
    // no signal.
    activated();
}

void FrmDocument::activated()
{
    auto& link = mainWindowLink();
    // Set before RefreshValues, so that code run by the hook already finds this window as the
    // active one.
    link.ActivePicForm = this;
    if (link.RefreshValues)
        link.RefreshValues(this);
    panel2_->setText(QString::fromStdString(doc_.maxValueText()));
}

QString FrmDocument::statusPanel1() const
{
    return panel1_->text();
}

// Taken afresh from the image's present size at each call, because zooming changes the scale
// between twips and picture pixels.
SelectionGeometry FrmDocument::geometry() const
{
    return selectionGeometry(doc_.frame(), image_->width() * kTw, image_->height() * kTw);
}

void FrmDocument::Image1_MouseDown(Qt::MouseButton button, double x, double y, const QPoint& globalPos)
{
    if (button == Qt::LeftButton) {
        selecting_ = true;
        // Kept as the fixed corner for the outline during the drag and for finding the drag's
        // direction on release.
        selStartX_ = x;
        selStartY_ = y;
        startSelection(pictureSelection(), geometry(), x, y);
        return;
    }
    // A picture window offers neither the focus centre nor a single picture
    // nor the telescope; the camera window's popup does.
    const MainWindowServices& menus = mainLink().window;
    // Leaves before any entry is hidden, so the menu is unchanged when there is no way to show it.
    if (!menus.showPopupMenu)
        return;
    auto setVisible = [&menus](const char* item, bool visible) {
        if (menus.setMenuVisible)
            menus.setMenuVisible(item, visible);
    };
    for (const char* item : {"mnuSetFocusCenter", "mnuNewPicWindow", "mnuSlewAndSyncLX200"})
        setVisible(item, false);
    menus.showPopupMenu("mnuPicPopup", globalPos.x(), globalPos.y());
    setVisible("mnuNewPicWindow", true);
    setVisible("mnuSetFocusCenter", true);
}

void FrmDocument::Image1_MouseMove(double x, double y)
{
    const SelectionGeometry g = geometry();
    // Qt goes on sending moves to the image while a button is held outside it, so positions can be
    // negative or too large. They are limited to the picture before they reach the selection.
    x = std::clamp(x, 0.0, g.iw);
    y = std::clamp(y, 0.0, g.ih);
    if (selecting_) {
        dragSelection(pictureSelection(), g, x, y);
        DrawSelFrame(selStartX_, selStartY_, x, y);
    }
    // Without a readout the panel keeps its previous text.
    if (const auto text = pixelReadout(doc_.frame(), x, y, g.iw, g.ih))
        panel1_->setText(QString::fromStdString(*text));
}

void FrmDocument::Image1_MouseUp(Qt::MouseButton button, double x, double y)
{
    // A double click ends with a second release that had no ordinary press; selecting_ is already
    // false by then, so it cannot change the finished selection.
    if (button != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    // The two flags tell whether the drag went left and whether it went down, as y grows downwards
    // here.
    finishSelection(pictureSelection(), geometry(), x<selStartX_, y> selStartY_);
    // Redraws the outline from the finished selection, which replaces the one drawn from raw mouse
    // positions.
    ShowSelFrame();
}

void FrmDocument::Image1_DblClick()
{
    // The centre is worked out in picture coordinates, so it does not depend on the present zoom
    // or scroll position.
    const ViewCentre c = viewCentreOfSelection(pictureSelection(), doc_.planeHeight());
    image_->hide();
    doc_.setViewCenter(c.x, c.y);
    image_->show();
}

void FrmDocument::ShowSelFrame()
{
    const SelFrameRect r = selectionFrame(pictureSelection(), geometry());
    // The start corner follows the stored selection, so it matches the outline now shown.
    selStartX_ = r.x1;
    selStartY_ = r.y1;
    DrawSelFrame(r.x1, r.y1, r.x2, r.y2);
}

void FrmDocument::DrawSelFrame(double x1, double y1, double x2, double y2)
{
    if (x1 + y1 + x2 + y2 == 0) {
        image_->setSelFrame({});
        return;
    }
    // Sorting the corners makes a drag in any direction give a proper rectangle.
    const QPoint a(static_cast<int>(std::floor(std::min(x1, x2) / kTw)),
                   static_cast<int>(std::floor(std::min(y1, y2) / kTw)));
    const QPoint b(static_cast<int>(std::floor(std::max(x1, x2) / kTw)),
                   static_cast<int>(std::floor(std::max(y1, y2) / kTw)));
    // This constructor includes both corner pixels: equal corners give a rectangle of 1 by 1,
    // which is not null and is still drawn.
    image_->setSelFrame(QRect(a, b));
}

bool FrmDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != image_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Qt gives pixels, while the handlers and the selection work in twips.
        const double x = m->position().x() * kTw, y = m->position().y() * kTw;
        if (event->type() == QEvent::MouseButtonPress)
            Image1_MouseDown(m->button(), x, y, m->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseMove)
            Image1_MouseMove(x, y);
        else
            Image1_MouseUp(m->button(), x, y);
        // Returning true ends the event here, so the image widget does not handle it as well.
        return true;
    }
    // Qt sends this in place of the second press, so a double click does not start a new
    // selection.
    case QEvent::MouseButtonDblClick:
        Image1_DblClick();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

QString FrmDocument::statusPanel2() const
{
    return panel2_->text();
}

// A yes is remembered, so closeEvent does not put the question again after another caller has
// asked. A no is not, and the next attempt asks anew.
bool FrmDocument::mayClose()
{
    if (closeAgreed_)
        return true;
    closeAgreed_ = doc_.mayClose();
    return closeAgreed_;
}

void FrmDocument::setCaption(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
}

void FrmDocument::makeActive()
{
    mainWindowLink().ActivePicForm = this;
}

void FrmDocument::setRenderedPicture(const QImage& image, bool image2)
{
    if (!image2) // a picture window has no second picture
        image_->setPicture(image);
}

QImage FrmDocument::takeRenderedPicture(bool image2)
{
    // There is no second picture, so a request for it gets a null image.
    return image2 ? QImage() : image_->takePicture();
}

QImage FrmDocument::renderedPicture() const
{
    return image_->picture();
}

void FrmDocument::relayout()
{
    // Nothing can be laid out before loading or with an empty frame. layingOut_ stops the calls
    // that resizing and moving the bars below could bring back here.
    if (!doc_.ready() || doc_.frame().Width == 0 || layingOut_)
        return;
    layingOut_ = true;
    // A free-standing window has no parent and serves as its own outer frame.
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    LayoutInput in;
    in.innerWidth = width() * kTw;
    in.innerHeight = height() * kTw;
    in.outerWidth = outer->width() * kTw;
    in.outerHeight = outer->height() * kTw;
    in.vScrollWidth = vScroll_->sizeHint().width() * kTw;
    in.hScrollHeight = hScroll_->sizeHint().height() * kTw;
    in.statusHeight = status_->sizeHint().height() * kTw;
    in.imageWidth = doc_.imageWidth();
    in.imageHeight = doc_.imageHeight();
    in.frameWidth = doc_.frame().Width;
    in.planeHeight = doc_.planeHeight();
    in.viewCenterX = doc_.viewCenterX();
    in.viewCenterY = doc_.viewCenterY();
    in.fitView = doc_.fitViewPending();
    const LayoutResult r = computeLayout(in);
    // The layout may settle on another centre than it was given, so the one used goes back to the
    // document.
    doc_.viewCentreLaidOut(r.viewCenterX, r.viewCenterY);

    // Bar thickness and status height are used directly in pixels, which spares them the rounding
    // of a trip through twips.
    const int vw = vScroll_->sizeHint().width();
    const int hh = hScroll_->sizeHint().height();
    const int sh = status_->sizeHint().height();
    vScroll_->setVisible(r.vScrollVisible);
    vScroll_->setGeometry(px(r.vScrollLeft), 0, vw, px(r.vScrollHeight));
    hScroll_->setGeometry(0, px(r.hScrollTop), px(r.hScrollWidth), hh);
    cmdMax_->setGeometry(px(r.cmdMaxLeft), px(r.cmdMaxTop), vw, hh);
    cmdMax_->show();
    hScroll_->show();
    status_->setGeometry(0, height() - sh, width(), sh);
    status_->show();
    // Ends where the bars begin, so the picture is cut off at their edges.
    viewport_->setGeometry(0, 0, px(r.vScrollLeft), px(r.hScrollTop));
    // Kept for scrolled(), which needs the same ranges to turn a bar's value back into a centre.
    scrollRangeX_ = r.scrollRangeX;
    scrollRangeY_ = r.scrollRangeY;
    for (auto [bar, s] : {std::pair{hScroll_, r.h}, std::pair{vScroll_, r.v}}) {
        // Setting range and value would otherwise report a scroll that nobody made. The range goes
        // first because setValue limits the value to it.
        const QSignalBlocker block(bar);
        bar->setRange(s.min, s.max);
        bar->setValue(s.value);
        bar->setPageStep(s.largeChange);
        bar->setSingleStep(1);
    }
    // A strongly reduced picture can round to 0 pixels; at least one is kept in each direction.
    image_->setGeometry(px(r.imageLeft), px(r.imageTop), std::max(1, px(doc_.imageWidth())),
                        std::max(1, px(doc_.imageHeight())));
    layingOut_ = false;
}

void FrmDocument::scrolled()
{
    if (layingOut_)
        return;
    // Both directions are computed although only one bar moved, as the document takes the centre
    // as a pair.
    const double x =
        viewCentreOfScroll(hScroll_->value(), hScroll_->minimum(), scrollRangeX_, doc_.frame().Width);
    const double y =
        viewCentreOfScroll(vScroll_->value(), vScroll_->minimum(), scrollRangeY_, doc_.planeHeight());
    doc_.setViewCenter(x, y);
}

void FrmDocument::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void FrmDocument::keyPressEvent(QKeyEvent* event)
{
    int code = 0;
    // Qt reports the same key for the number pad and the main keyboard, so one code for each
    // direction is enough. Other keys go to the base class, which lets a parent widget have them.
    switch (event->key()) {
    case Qt::Key_Plus:
        code = 107;
        break;
    case Qt::Key_Minus:
        code = 109;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    MainHotKey(code, 0);
}

void FrmDocument::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open, with ActivePicForm unchanged.
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Cleared before another window is looked for, so the closing one no longer counts as active
    // during the search.
    if (mainWindowLink().ActivePicForm == this)
        mainWindowLink().ActivePicForm = nullptr;
    ActivateOtherPicWindow(caption());
}

void FrmDocument::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown more than once; a second connection would run activated() twice for
    // each activation.
    if (activationHooked_)
        return;
    activationHooked_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this,
                         [this](Qt::WindowStates was, Qt::WindowStates now) {
                             // Reacts only to the change from inactive to active; other changes,
                             // such as maximising an active window, pass by.
                             if ((now & Qt::WindowActive) && !(was & Qt::WindowActive))
                                 activated();
                         });
    }
    relayout();
}

namespace {

// The area is found by its object name below any top-level widget. A null result is allowed and
// leads to a free-standing picture window.
QMdiArea* findMdiArea()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* area = top->findChild<QMdiArea*>("mdiArea"))
            return area;
    return nullptr;
}

class MdiPictureWindows : public PictureWindowFactory {
public:
    void newPictureWindow() override
    {
        // Used as the main window's size in twips when no main window has registered itself.
        double mw = 12000, mh = 9000;
        if (MainFrameInfo* info = mainFrameInfo()) {
            mw = info->widthTwips();
            mh = info->heightTwips();
        }
        auto* doc = new FrmDocument;
        // Loading comes before showing, so a picture that cannot be loaded never appears. The
        // document has no parent yet and must be deleted here.
        if (!doc->load(mw, mh)) {
            delete doc;
            return;
        }
        const QSize size = doc->initialOuterSize();
        if (QMdiArea* area = findMdiArea()) {
            // From here on the sub-window owns the document, and closing it destroys both.
            QMdiSubWindow* sub = area->addSubWindow(doc);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->resize(size);
            sub->show();
            area->setActiveSubWindow(sub);
        } else {
            doc->resize(size);
            doc->show();
        }
        // Done explicitly for both cases, since a free-standing window has no sub-window whose
        // signal would call activated().
        doc->setFocus();
        doc->activated();
    }
};

} // namespace

void installPictureWindows()
{
    // Shared by the main link and the lambda, which holds its own reference, so the factory lives
    // as long as either needs it.
    auto factory = std::make_shared<MdiPictureWindows>();
    mainLink().pictureWindows = factory;
    newPictureLink().showNewPicWindow = [factory] { factory->newPictureWindow(); };
    auto& hooks = mainLink().hooks;
    // The hooks have no use for a result, so the lambdas drop the menu item names that
    // SetColMenuFlag and SetZoom return.
    hooks.BuildColorTable = [] { BuildColorTable(); };
    hooks.SetColMenuFlag = [](const std::string& letter) { SetColMenuFlag(letter); };
    hooks.SetZoom = [](const std::string& item) { SetZoom(item); };
    installHistogramWindow();
    pictureViews().showHeader = [](CCDFrame& frame, const std::string& title, bool blnFIT) {
        ShowHeader(frame, title, blnFIT);
    };
    renderHooks().printer = makeQtPrinter();
}

} // namespace kov
