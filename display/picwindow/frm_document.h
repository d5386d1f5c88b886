#pragma once
// frmDocument: the picture window. Its rules live in PictureDocument; this
// widget lays out the picture (Image1), the scroll bars, the centring button
// and the status bar, and forwards activation, keys and closing.
#include <QWidget>

#include "core/paths/pic_windows.h"
#include "display/model/main_link.h"
#include "display/model/selection.h"
#include "display/picwindow/picture_document.h"
#include "display/zoom/zoom_paint.h"
#include "platform/script/scripted_picture.h"

class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace kov {

// Image1: shows the rendered picture stretched to its own size, painting only
// what is exposed (display/zoom).
class PictureImage : public QWidget, public ScriptedPicture {
public:
    PictureImage(QWidget* parent, const PictureDocument& doc);
    void setPicture(const QImage& image);
    const QImage& picture() const { return painter_.picture(); }
    QImage takePicture();
    // The selection outline over the picture (empty: none), in Image1's pixels.
    void setSelFrame(const QRect& r);
    QRect selFrame() const { return selFrame_; }
    // A pixel of a single-plane picture (column, row as the status bar shows them).
    std::optional<QPointF> pointOfPixel(double column, double row) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PictureDocument& doc_;
    ZoomPainter painter_;
    QRect selFrame_;
};

class FrmDocument : public QWidget,
                    public PicForm,
                    public PicWindowHolder,
                    public InnerWindow,
                    public DocumentView,
                    public RenderTarget {
public:
    explicit FrmDocument(QWidget* parent = nullptr);
    ~FrmDocument() override;

    // The load; false: the window must not be shown (the reason was shown).
    bool load(double mainWidthTwips, double mainHeightTwips);
    PictureDocument& document() { return doc_; }
    // The window's outer size in pixels after loading.
    QSize initialOuterSize() const;
    // The window became the active window: ActivePicForm, display panel, status panel 2.
    void activated();

    // PicForm
    std::string tag() const override { return kTagPicture; }
    std::string caption() const override;
    void activate() override;
    const PicForm& form() const override { return *this; }
    // PicWindowHolder
    PicWindow& picWindow() override { return doc_; }
    // InnerWindow
    bool mayClose() override;
    // DocumentView
    RenderTarget& renderTarget() override { return *this; }
    void setCaption(const std::string& caption) override;
    void relayout() override;
    void makeActive() override;
    // RenderTarget
    void setRenderedPicture(const QImage& image, bool image2) override;
    QImage renderedPicture() const override;
    QImage takeRenderedPicture(bool image2) override;

    QString statusPanel1() const;
    QString statusPanel2() const;

    // The mouse over Image1, positions in twips from its top-left corner.
    void Image1_MouseDown(Qt::MouseButton button, double x, double y, const QPoint& globalPos);
    void Image1_MouseMove(double x, double y);
    void Image1_MouseUp(Qt::MouseButton button, double x, double y);
    void Image1_DblClick();
    // Draws the outline with corners in twips from Image1's top-left; all 0: none.
    void DrawSelFrame(double x1, double y1, double x2, double y2);
    void ShowSelFrame();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SelectionGeometry geometry() const;

    void scrolled();

    PictureDocument doc_;
    QWidget* viewport_ = nullptr;
    PictureImage* image_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QScrollBar* vScroll_ = nullptr;
    QPushButton* cmdMax_ = nullptr;
    QStatusBar* status_ = nullptr;
    QLabel* panel1_ = nullptr;
    QLabel* panel2_ = nullptr;
    bool layingOut_ = false;
    bool closeAgreed_ = false;
    bool activationHooked_ = false;
    int32_t scrollRangeX_ = 10, scrollRangeY_ = 10;
    bool selecting_ = false;
    double selStartX_ = 0, selStartY_ = 0;
};

// Makes picture windows open in the main window's multi-document area
// (mainLink().pictureWindows, newPictureLink().showNewPicWindow), fills the
// main window's display hooks (palette, colour letter, zoom item), and installs
// the display's windows that other parts open (histogram, header dialogs) and
// the Qt printer.
void installPictureWindows();

// The printer through Qt's print dialog.
std::shared_ptr<PrinterPort> makeQtPrinter();

} // namespace kov
