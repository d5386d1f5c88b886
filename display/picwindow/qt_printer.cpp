/*
 * Prints one picture through Qt: the user accepts a print dialog, printLayout places the picture
 * on the page in millimetres, and a painter draws it scaled to device pixels. A null image or a
 * cancelled dialog prints nothing.
 */
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "display/picwindow/frm_document.h"
#include "display/render/render.h"

namespace kov {
namespace {

class QtPrinter : public PrinterPort {
public:
    void printPicture(const QImage& image) override
    {
        if (image.isNull())
            return;
        QPrinter printer(QPrinter::HighResolution);
        QPrintDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QRectF page = printer.pageLayout().paintRect(QPageLayout::Millimeter);
        const PrintRect r = printLayout(page.width(), image.width(), image.height());
        QPainter painter(&printer);
        // Device units per millimetre of the printable area.
        const double perMm =
            printer.pageLayout().paintRectPixels(printer.resolution()).width() / page.width();
        // At 300 dpi perMm is about 11.8, so a picture 100 mm wide covers about 1181 device
        // pixels.
        painter.drawImage(QRectF(r.left * perMm, r.top * perMm, r.width * perMm, r.height * perMm), image);
        painter.end(); // one picture, one job
    }
};

} // namespace

std::shared_ptr<PrinterPort> makeQtPrinter()
{
    return std::make_shared<QtPrinter>();
}

} // namespace kov
