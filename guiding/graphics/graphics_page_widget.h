#pragma once
// The graphics page ("Grafiken") of the guide window's tab strip: the
// chart's span, the style of the picture's lines, wiping the drift field and
// the colours of the marking lines ("Farben...", shown by the window).
#include <QWidget>

#include "guiding/graphics/guide_graphics.h"

class QComboBox;
class QGridLayout;
class QPushButton;

namespace kov {

class GraphicsPageWidget : public QWidget {
public:
    // repaint runs after anything the backdrops must show anew.
    GraphicsPageWidget(GuideGraphics& graphics, std::function<void()> repaint, QWidget* parent = nullptr);

    // Shows the span (Resulution).
    void refresh();

    // The window adds its own controls of the page ("Target- Scale:", "Alles
    // Löschen") to the grid (rows 2 and 3 have room) and shows "Farben..."
    // below the guide picture, where it belongs to the lines it colours.
    QGridLayout* grid() const { return grid_; }
    QPushButton* colsButton() const { return cmdCols_; }

private:
    GuideGraphics& g_;
    std::function<void()> repaint_;
    QComboBox* cboResulution_ = nullptr;
    QComboBox* cboLinienArt_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QPushButton* cmdCols_ = nullptr;
    bool taking_ = false;

    void takeSpan();
};

} // namespace kov
