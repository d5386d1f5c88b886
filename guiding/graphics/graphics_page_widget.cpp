/*
 * Builds the page's controls and passes their events to the guide graphics, then calls the repaint
 * callback so that the change shows. The span takes a longer way: takeSpan hands the text over,
 * and refresh then writes the stored setting back into the box. The graphics object is held by
 * reference and has to outlive the page.
 */
#include "guiding/graphics/graphics_page_widget.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/dialogs/frm_cols.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/widgets/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace kov {

GraphicsPageWidget::GraphicsPageWidget(GuideGraphics& graphics, std::function<void()> repaint,
                                       QWidget* parent)
    : QWidget(parent), g_(graphics), repaint_(std::move(repaint))
{
    setObjectName("fraSet4");
    cboResulution_ = editableComboBox("cboResulution");
    for (const char* s : {"120", "180", "240", "300", "600", "1200", "1800", "3600"})
        cboResulution_->addItem(s);
    installNumKeyFilter(cboResulution_, true, false);
    cboLinienArt_ = new QComboBox;
    cboLinienArt_->setObjectName("cboLinienArt");
    cboLinienArt_->addItems({"Breit", "Schmal", "Aus"});
    cboLinienArt_->setCurrentIndex(static_cast<int>(LineStyle::Schmal)); // shown without applying
    auto* cmdClearField = new QPushButton("Target Löschen");
    cmdClearField->setObjectName("cmdClearField");
    // Gets its parent here because, unlike the other controls, it is not added to the grid, which
    // would have given it one.
    cmdCols_ = new QPushButton("Farben...", this);
    cmdCols_->setObjectName("cmdCols");

    auto* grid = grid_ = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(new QLabel("Graph-Auflösung:"), 0, 0);
    grid->addWidget(cboResulution_, 0, 1);
    grid->addWidget(new QLabel("sec"), 0, 2);
    grid->addWidget(new QLabel("Linien:"), 1, 0);
    grid->addWidget(cboLinienArt_, 1, 1);
    grid->addWidget(cmdClearField, 2, 0);
    grid->setRowStretch(4, 1);

    // A chosen span takes effect at once, a typed one when the box is left.
    connect(cboResulution_, &QComboBox::activated, this, [this] { takeSpan(); });
    new FocusOutFilter(cboResulution_, [this] { takeSpan(); });
    connect(cboLinienArt_, &QComboBox::activated, this, [this](int index) {
        g_.setLineStyle(index);
        repaint_();
    });
    connect(cmdClearField, &QPushButton::clicked, this, [this] {
        g_.clearField();
        repaint_();
    });
    // The colours are applied only after showCols has returned, and the repaint comes last so that
    // it shows them.
    connect(cmdCols_, &QPushButton::clicked, this, [this] {
        showCols(this);
        g_.applyProgramColours();
        repaint_();
    });
    refresh();
}

void GraphicsPageWidget::takeSpan()
{
    // Leaving the box with nothing changed does no work. Both values are compared: with "240" in
    // the box and in the settings but a chart still at 300, the span is applied all the same.
    const std::string text = cboResulution_->currentText().toStdString();
    // The message box of a refused span takes the focus: that is no second leave.
    if (taking_ ||
        (text == CStr(int64_t{settings().Resulution}) && g_.history().span() == settings().Resulution))
        return;
    taking_ = true;
    g_.setSpan(text);
    taking_ = false;
    refresh();
    repaint_();
}

// A box that has the focus is left alone, so a refresh during typing does not overwrite the
// half-finished entry.
void GraphicsPageWidget::refresh()
{
    const QString span = q(CStr(int64_t{settings().Resulution}));
    if (!cboResulution_->hasFocus() && cboResulution_->currentText() != span)
        cboResulution_->setEditText(span);
}

} // namespace kov
