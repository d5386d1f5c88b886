/*
 * Shows a CometPage as line edits and feeds input back to it. Typing stores the text in the page,
 * converts it and refreshes the other boxes; leaving a box runs the range check first. The page is
 * held by reference and has to outlive the widget's use of it.
 */
#include "guiding/comet/comet_page_widget.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/widgets/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

// Without a focus policy the outputs are skipped by the tab key and by clicks.
QLineEdit* output(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

CometPageWidget::CometPageWidget(CometPage& page, QWidget* parent) : QWidget(parent), page_(page)
{
    setObjectName("fraSet2");
    // The order has to match CometBox, because the loop index is cast to it and also selects the
    // entry in boxes_.
    const char* names[] = {"txtCometPosWinkel", "txtCometSpeed", "txtCometRADrift", "txtCometDEDrift"};
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<CometBox>(i);
        auto* box = new QLineEdit;
        box->setObjectName(names[i]);
        // Angle and speed are never negative; the drifts may be.
        installNumKeyFilter(box, b == CometBox::PosWinkel || b == CometBox::Speed, false);
        // textEdited reports the user's changes but not setText(), so the texts written by
        // refresh() do not start another conversion.
        connect(box, &QLineEdit::textEdited, this, [this, b](const QString& text) {
            page_.text(b) = text.toStdString();
            page_.keyReleased(b);
            refresh();
        });
        new FocusOutFilter(box, [this, b, box] {
            page_.text(b) = box->text().toStdString();
            page_.leave(b);
            // Written directly because the check may have replaced the text and given the focus
            // back, and refresh() passes over a focused box.
            box->setText(q(page_.text(b)));
            refresh();
        });
        boxes_[i] = box;
    }
    page_.focus = [this](CometBox b) { box(b)->setFocus(); };
    raDriftPix_ = output("txtCometRADriftPix");
    deDriftPix_ = output("txtCometDEDriftPix");
    maxGuideTime_ = output("txtCometMaxGuideTime");

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Positionswinkel:"), 0, 0);
    grid->addWidget(box(CometBox::PosWinkel), 0, 1);
    grid->addWidget(new QLabel("Grad"), 0, 2);
    grid->addWidget(new QLabel("Geschwindigkeit:"), 1, 0);
    grid->addWidget(box(CometBox::Speed), 1, 1);
    grid->addWidget(new QLabel("\"/min"), 1, 2);
    grid->addWidget(new QLabel("Rekt /Dekl. Drift:"), 2, 0);
    grid->addWidget(box(CometBox::RADrift), 2, 1);
    grid->addWidget(box(CometBox::DEDrift), 2, 2);
    grid->addWidget(new QLabel("\"/min"), 2, 3);
    grid->addWidget(new QLabel("X / Y Drift:"), 3, 0);
    grid->addWidget(raDriftPix_, 3, 1);
    grid->addWidget(deDriftPix_, 3, 2);
    grid->addWidget(new QLabel("Pix/min"), 3, 3);
    grid->addWidget(new QLabel("Max. Nachführdauer:"), 4, 0);
    grid->addWidget(maxGuideTime_, 4, 1);
    grid->addWidget(new QLabel("Min."), 4, 2);
    // The empty row 5 takes the spare height and keeps the rows above together at the top.
    grid->setRowStretch(5, 1);
    refresh();
}

void CometPageWidget::refresh()
{
    for (int i = 0; i < 4; ++i) {
        QLineEdit* b = boxes_[i];
        const QString text = q(page_.text(static_cast<CometBox>(i)));
        if (!b->hasFocus() && b->text() != text)
            b->setText(text);
    }
    // The outputs cannot take the focus, so they are written without the test used for the input
    // boxes.
    raDriftPix_->setText(q(page_.raDriftPix()));
    deDriftPix_->setText(q(page_.deDriftPix()));
    maxGuideTime_->setText(q(page_.maxGuideTime()));
}

} // namespace kov
