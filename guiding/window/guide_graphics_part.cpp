/*
 * Connects the guide window's logic to its drawing: one set of graphic elements is shown by two
 * backdrops, an overlay on the guide picture and a band along the lower edge. Construction builds
 * both, adds the two tab pages and fills slots of the logic's parts with lambdas, through which
 * found stars, tolerance changes and resets reach the graphics; changes to the drawing end in a
 * repaint of both backdrops. Calls of layout() then give the band its place. Destruction empties
 * the slots before the widgets go.
 */
#include "guiding/window/guide_graphics_part.h"

#include <QEvent>
#include <QTabWidget>
#include <cmath>

#include "acquisition/readout/readout.h"
#include "core/settings/settings.h"
#include "guiding/comet/comet_page_widget.h"
#include "guiding/graphics/graphics_page_widget.h"
#include "guiding/graphics/guide_backdrop.h"
#include "guiding/window/guide_window.h"

namespace kov {

namespace {

// The band shows the window's plane from a little above the chart, so the
// chart's labels have their row.
constexpr double kLabelRow = 270;

// Runs an action whenever the watched widget changes its size.
class ResizeWatch : public QObject {
public:
    // The watched widget becomes the parent, so Qt deletes the watch together with it and nobody
    // has to keep the pointer.
    ResizeWatch(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), onResize_(std::move(onResize))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            onResize_();
        // False lets the event go on to the widget, which still has to handle its own resize.
        return false;
    }

private:
    std::function<void()> onResize_;
};

} // namespace

GuideGraphicsPart::GuideGraphicsPart(GuideWindow& logic, QWidget* picture, QTabWidget* tabs) : logic_(logic)
{
    // No parent yet: the band is handed out through band() for the window's layout, and the
    // destructor deletes it if it is still there.
    band_ = new GuideBackdrop(GuideBackdrop::Kind::Band);
    band_->setMinimumHeight(120);
    graphics_ = std::make_unique<GuideGraphics>(*band_);
    band_->setElements(&graphics_->elements());
    overlay_ = new GuideBackdrop(GuideBackdrop::Kind::Overlay, picture);
    overlay_->setElements(&graphics_->elements());
    overlay_->setSource(graphics_->elements().image1);
    overlay_->setGeometry(picture->rect());
    new ResizeWatch(picture, [this, picture] {
        if (overlay_)
            overlay_->setGeometry(picture->rect());
    });

    graphics_->loadSpan();
    applyLineStyle(graphics_->elements(), static_cast<int>(LineStyle::Schmal));

    cometPage_ = new CometPageWidget(comet_);
    graphicsPage_ = new GraphicsPageWidget(*graphics_, [this] { repaint(); });
    tabs->addTab(cometPage_, "Komet");
    tabs->addTab(graphicsPage_, "Grafiken");
    tabs->setVisible(true);

    GuideParts& p = logic_.parts;
    p.BrightnessGraph = [this](const GuideDetection& d) {
        const CCDFrame& f = logic_.GuidePic();
        graphics_->starCross(f.Width, f.Height, d.StarDevX, d.StarDevY);
        repaint();
    };
    p.HistoryGraph = [this](const GuideDetection& d) {
        graphics_->addToHistory(d.StarDevX, d.StarDevY, secondsSinceMidnight());
        repaint();
    };
    // With chkQuard ticked the two slots call each other through the bars' change handlers, and
    // the comparison ends this. With X at 12 and Y at 5, the Y handler stores 12 and runs
    // SetYBoarders, which finds X already at 12 and goes no further.
    p.SetXBoarders = [this] {
        const int v = logic_.hscMaxXScale;
        graphics_->setQuard(logic_.chkQuard);
        graphics_->setToleranceX(v, settings().GuideSize);
        // "x = y": the Y bar follows, and with it the setting and the Y band.
        if (logic_.chkQuard && logic_.vscMaxYScale != v)
            logic_.vscMaxYScale_Change(v);
        repaint();
    };
    p.SetYBoarders = [this] {
        const int v = logic_.vscMaxYScale;
        graphics_->setQuard(logic_.chkQuard);
        graphics_->setToleranceY(v, settings().GuideSize);
        if (logic_.chkQuard && logic_.hscMaxXScale != v)
            logic_.hscMaxXScale_Change(v);
        repaint();
    };
    p.clearFieldAndHistory = [this] {
        const GuideDetection& d = logic_.detection();
        graphics_->clearAll(secondsSinceMidnight(), d.StarDevX, d.StarDevY);
        repaint();
    };
    p.cboFieldSize_Click = [this] {
        graphics_->setFieldSize(logic_.cboFieldSize);
        // The text is read back, so the control shows the size the graphics hold after the call.
        logic_.cboFieldSize = graphics_->fieldSizeText();
        repaint();
    };
    p.cboResulution_Change = [this](const std::string& text) {
        graphics_->setSpan(text);
        if (graphicsPage_)
            graphicsPage_->refresh();
        repaint();
    };
    p.showHistoryTime = [this] {
        graphics_->showHistoryTime();
        repaint();
    };
    p.CalcCometMoveValue = [this] {
        comet_.calcMoveValue();
        if (cometPage_)
            cometPage_->refresh();
    };
    p.setCols = [this] {
        graphics_->applyProgramColours();
        repaint();
    };
}

GuideGraphicsPart::~GuideGraphicsPart()
{
    // The window's logic outlives the widgets: its slots must not call into them.
    logic_.parts.BrightnessGraph = nullptr;
    logic_.parts.HistoryGraph = nullptr;
    logic_.parts.SetXBoarders = nullptr;
    logic_.parts.SetYBoarders = nullptr;
    logic_.parts.clearFieldAndHistory = nullptr;
    logic_.parts.cboFieldSize_Click = nullptr;
    logic_.parts.cboResulution_Change = nullptr;
    logic_.parts.showHistoryTime = nullptr;
    logic_.parts.CalcCometMoveValue = nullptr;
    logic_.parts.setCols = nullptr;
    // The pages and backdrops hold on to this part: those the window has not
    // deleted yet go first, so that no focus change of their end reaches it.
    delete cometPage_.data();
    // An emptied QPointer gives null, and deleting null does nothing, so a page the window has
    // already deleted is not deleted twice.
    delete graphicsPage_.data();
    delete overlay_.data();
    delete band_.data();
}

QWidget* GuideGraphicsPart::band() const
{
    return band_;
}

void GuideGraphicsPart::repaint()
{
    if (band_)
        band_->update();
    if (overlay_)
        overlay_->update();
}

void GuideGraphicsPart::layout(const GuideClientSize& client, double twipsPerPixel)
{
    if (client.height < kGuideBandTop)
        return;
    // One top edge in twips serves both the widget's place and its source rectangle, so the
    // elements keep their window coordinates. At 15 twips per pixel the label row of 270 twips
    // takes 18 pixels, and a client width of 9000 gives a band 600 pixels wide.
    const double top = kGuideBandTop - kLabelRow;
    if (band_) {
        band_->setGeometry(0, static_cast<int>(std::lround(top / twipsPerPixel)),
                           static_cast<int>(std::lround(client.width / twipsPerPixel)),
                           static_cast<int>(std::lround((client.height - top) / twipsPerPixel)));
        band_->setSource({0, top, client.width, client.height - top});
    }
    graphics_->resize(client);
    if (graphicsPage_)
        graphicsPage_->refresh();
    repaint();
}

} // namespace kov
