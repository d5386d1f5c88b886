#include "display/picwindow/frm_document.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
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

int px(double twips)
{
    return static_cast<int>(std::lround(twips / kTw));
}

} // namespace

PictureImage::PictureImage(QWidget* parent) : QWidget(parent)
{
    setObjectName("Image1");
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

void PictureImage::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    painter_.paint(p, event->rect(), QPointF(0, 0), QSizeF(width(), height()));
}

FrmDocument::FrmDocument(QWidget* parent) : QWidget(parent), doc_(*this)
{
    setObjectName("frmDocument");
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    viewport_ = new QWidget(this);
    viewport_->setObjectName("viewport");
    image_ = new PictureImage(viewport_);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName("HScroll1");
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName("VScroll1");
    cmdMax_ = new QPushButton("Z", this);
    cmdMax_->setObjectName("cmdMax");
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
    connect(cmdMax_, &QPushButton::clicked, this, [this] {
        image_->hide();
        doc_.centreView();
        image_->show();
    });
}

FrmDocument::~FrmDocument()
{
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
    return QSize(px(s.width), px(s.height));
}

std::string FrmDocument::caption() const
{
    return windowTitle().toStdString();
}

void FrmDocument::activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    setFocus();
    activated();
}

void FrmDocument::activated()
{
    auto& link = mainWindowLink();
    link.ActivePicForm = this;
    if (link.RefreshValues)
        link.RefreshValues(this);
    panel2_->setText(QString::fromStdString(doc_.maxValueText()));
}

QString FrmDocument::statusPanel2() const
{
    return panel2_->text();
}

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
    return image2 ? QImage() : image_->takePicture();
}

QImage FrmDocument::renderedPicture() const
{
    return image_->picture();
}

void FrmDocument::relayout()
{
    if (!doc_.ready() || doc_.frame().Width == 0 || layingOut_)
        return;
    layingOut_ = true;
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
    const LayoutResult r = computeLayout(in);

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
    viewport_->setGeometry(0, 0, px(r.vScrollLeft), px(r.hScrollTop));
    scrollRangeX_ = r.scrollRangeX;
    scrollRangeY_ = r.scrollRangeY;
    for (auto [bar, s] : {std::pair{hScroll_, r.h}, std::pair{vScroll_, r.v}}) {
        const QSignalBlocker block(bar);
        bar->setRange(s.min, s.max);
        bar->setValue(s.value);
        bar->setPageStep(s.largeChange);
        bar->setSingleStep(1);
    }
    image_->setGeometry(px(r.imageLeft), px(r.imageTop), std::max(1, px(doc_.imageWidth())),
                        std::max(1, px(doc_.imageHeight())));
    layingOut_ = false;
}

void FrmDocument::scrolled()
{
    if (layingOut_)
        return;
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
    if (!mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    if (mainWindowLink().ActivePicForm == this)
        mainWindowLink().ActivePicForm = nullptr;
    ActivateOtherPicWindow(caption());
}

void FrmDocument::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (activationHooked_)
        return;
    activationHooked_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this,
                         [this](Qt::WindowStates was, Qt::WindowStates now) {
                             if ((now & Qt::WindowActive) && !(was & Qt::WindowActive))
                                 activated();
                         });
    }
    relayout();
}

namespace {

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
        double mw = 12000, mh = 9000;
        if (MainFrameInfo* info = mainFrameInfo()) {
            mw = info->widthTwips();
            mh = info->heightTwips();
        }
        auto* doc = new FrmDocument;
        if (!doc->load(mw, mh)) {
            delete doc;
            return;
        }
        const QSize size = doc->initialOuterSize();
        if (QMdiArea* area = findMdiArea()) {
            QMdiSubWindow* sub = area->addSubWindow(doc);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->resize(size);
            sub->show();
            area->setActiveSubWindow(sub);
        } else {
            doc->resize(size);
            doc->show();
        }
        doc->setFocus();
        doc->activated();
    }
};

} // namespace

void installPictureWindows()
{
    auto factory = std::make_shared<MdiPictureWindows>();
    mainLink().pictureWindows = factory;
    newPictureLink().showNewPicWindow = [factory] { factory->newPictureWindow(); };
    auto& hooks = mainLink().hooks;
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
