#pragma once
// The guide window's graphics and comet tracking attached to the window: the
// lines over the guide picture, the lower band with the drift field and the
// history chart (laid out as the band's size changes), the pages "Komet" and
// "Grafiken" of the tab strip, and the slots of GuideParts they fill.
#include <QPointer>
#include <memory>

#include "guiding/comet/comet_page.h"
#include "guiding/comet/comet_page_widget.h"
#include "guiding/graphics/graphics_page_widget.h"
#include "guiding/graphics/guide_backdrop.h"
#include "guiding/graphics/guide_graphics.h"

class QTabWidget;

namespace kov {

class GuideWindow;

class GuideGraphicsPart {
public:
    // picture: the widget that shows the guide picture (the overlay lies on it);
    // tabs: the window's tab strip. The band is given back for the window's layout.
    GuideGraphicsPart(GuideWindow& logic, QWidget* picture, QTabWidget* tabs);
    ~GuideGraphicsPart();

    QWidget* band() const;
    // Follows the window's client area (twips), shown at the given twips per
    // pixel: the band takes the window's lower part from a little above the
    // chart. A client area ending above the band leaves everything as it was.
    void layout(const GuideClientSize& client, double twipsPerPixel);
    GraphicsPageWidget* graphicsPage() const { return graphicsPage_; }
    GuideGraphics& graphics() { return *graphics_; }
    CometPage& comet() { return comet_; }

private:
    GuideWindow& logic_;
    // Owned by the window: it may delete them before this part goes.
    QPointer<GuideBackdrop> band_;
    QPointer<GuideBackdrop> overlay_;
    QPointer<CometPageWidget> cometPage_;
    QPointer<GraphicsPageWidget> graphicsPage_;
    std::unique_ptr<GuideGraphics> graphics_;
    CometPage comet_;

    void repaint();
};

} // namespace kov
