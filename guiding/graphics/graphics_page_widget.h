#pragma once
// The graphics page ("Grafiken") of the guide window's tab strip: the
// chart's span, the style of the picture's lines, wiping the drift field and
// the colours of the marking lines.
#include <QWidget>

#include "guiding/graphics/guide_graphics.h"

class QComboBox;

namespace kov {

class GraphicsPageWidget : public QWidget {
public:
    // repaint runs after anything the backdrops must show anew.
    GraphicsPageWidget(GuideGraphics& graphics, std::function<void()> repaint, QWidget* parent = nullptr);

    // Shows the span (Resulution).
    void refresh();

private:
    GuideGraphics& g_;
    std::function<void()> repaint_;
    QComboBox* cboResulution_ = nullptr;
    QComboBox* cboLinienArt_ = nullptr;
    bool taking_ = false;

    void takeSpan();
};

} // namespace kov
