/*
 * Lets the user set the sub-frame and the focus/guide centre by number, arrow button or maximum
 * position. What is typed goes straight into CamWindow's text fields; leaving a box, pressing an
 * arrow or clicking the maximum button runs a PreviewFrame method, and refresh() then shows what
 * that method made of the values. One table ties each box to its field and its leave rule.
 */
#include "acquisition/camwindow/frame_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/widget_text.h"

namespace kov {

namespace {

// One row per box. The two member pointers let a single loop wire the boxes to different fields
// and rules.
struct BoxControl {
    const char* name;
    const char* caption;
    std::string CamWindow::*field;
    void (PreviewFrame::*leave)();
};

// The row order is the order of boxes_, and the constructor places the boxes by these indexes. The
// last row has no caption because no label is requested for it: "X/Y:" serves both focus boxes.
const BoxControl kBoxes[6] = {
    {"txtX1", "von X:", &CamWindow::txtX1, &PreviewFrame::txtX1_LostFocus},
    {"txtY1", "Y:", &CamWindow::txtY1, &PreviewFrame::txtY1_LostFocus},
    {"txtX2", "b&is   X:", &CamWindow::txtX2, &PreviewFrame::txtX2_LostFocus},
    {"txtY2", "Y:", &CamWindow::txtY2, &PreviewFrame::txtY2_LostFocus},
    {"txtFX", "X/Y:", &CamWindow::txtFX, &PreviewFrame::txtFX_LostFocus},
    {"txtFY", nullptr, &CamWindow::txtFY, &PreviewFrame::txtFY_LostFocus},
};

} // namespace

FramePage::FramePage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    setObjectName("Rahmen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox("Positionsangaben");
    outer->addWidget(frame);
    auto* top = new QVBoxLayout(frame);

    for (int i = 0; i < 6; ++i) {
        boxes_[i] = new QLineEdit;
        boxes_[i]->setObjectName(kBoxes[i].name);
        // textEdited reports typing only, so a setText() from refresh() is not written back to the
        // field.
        connect(boxes_[i], &QLineEdit::textEdited, this,
                [this, f = kBoxes[i].field](const QString& t) { w_.*f = t.toStdString(); });
        // Comes on Return as well as on leaving the box. The rule works on the field, not on the
        // widget, so refresh() is needed to show a value it changed.
        connect(boxes_[i], &QLineEdit::editingFinished, this, [this, leave = kBoxes[i].leave] {
            (w_.preview.*leave)();
            refresh();
        });
    }
    auto labelFor = [this](int i) {
        auto* l = new QLabel(kBoxes[i].caption);
        l->setBuddy(boxes_[i]);
        return l;
    };

    auto* fraAusschnitt = new QGroupBox("Ausschnitt");
    fraAusschnitt->setObjectName("fraAusschnitt");
    auto* a = new QGridLayout(fraAusschnitt);
    a->addWidget(labelFor(0), 0, 0);
    a->addWidget(boxes_[0], 0, 1);
    a->addWidget(labelFor(1), 0, 2);
    a->addWidget(boxes_[1], 0, 3);
    a->addWidget(labelFor(2), 1, 0);
    a->addWidget(boxes_[2], 1, 1);
    a->addWidget(labelFor(3), 1, 2);
    a->addWidget(boxes_[3], 1, 3);
    top->addWidget(fraAusschnitt);

    auto* fraFokus = new QGroupBox("Fokus/Guide-Stern");
    fraFokus->setObjectName("fraFokuszentrum");
    auto* f = new QGridLayout(fraFokus);
    f->addWidget(labelFor(4), 0, 0);
    f->addWidget(boxes_[4], 0, 1);
    f->addWidget(boxes_[5], 0, 2);

    // The arrows as a cross: "^" above, ">" right, "v" below, "<" left.
    const char* caps[4] = {"^", ">", "v", "<"};
    // Read by arrow index: arrow 1, ">", sits in row 1, column 2, and the centre cell (1, 1) stays
    // empty. The same index goes to the mouse handlers.
    const int rows[4] = {0, 1, 2, 1}, cols[4] = {1, 2, 1, 0};
    auto* cross = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        arrows_[i] = new QPushButton(caps[i]);
        arrows_[i]->setObjectName(QString("cmdPicPosi_%1").arg(i));
        arrows_[i]->setProperty("index", i);
        arrows_[i]->setFixedWidth(28);
        arrows_[i]->setAutoRepeat(false); // the window's own repeat timer does that
        cross->addWidget(arrows_[i], rows[i], cols[i]);
        connect(arrows_[i], &QPushButton::pressed, this, [this, i] {
            w_.preview.cmdPicPosi_MouseDown(i);
            refresh();
        });
        connect(arrows_[i], &QPushButton::released, this, [this, i] { w_.preview.cmdPicPosi_MouseUp(i); });
    }
    f->addLayout(cross, 1, 0, 1, 3);

    cmdTackFokusfromMaxPosi_ = new QPushButton("Maximum-Posi");
    cmdTackFokusfromMaxPosi_->setObjectName("cmdTackFokusfromMaxPosi");
    f->addWidget(cmdTackFokusfromMaxPosi_, 2, 0, 1, 3);
    connect(cmdTackFokusfromMaxPosi_, &QPushButton::clicked, this, [this] {
        w_.preview.cmdTackFokusfromMaxPosi_Click();
        refresh();
    });

    chkAutoGuideCenter_ = new QCheckBox("Auto&posi(Max)");
    chkAutoGuideCenter_->setObjectName("chkAutoGuideCenter");
    f->addWidget(chkAutoGuideCenter_, 3, 0, 1, 3);
    connect(chkAutoGuideCenter_, &QCheckBox::toggled, this,
            [this](bool on) { w_.preview.chkAutoGuideCenter_Click(on ? 1 : 0); });

    top->addWidget(fraFokus);
    top->addStretch();
    refresh();
}

void FramePage::refresh()
{
    // Typing keeps box and field equal, so a box being typed into keeps its cursor.
    for (int i = 0; i < 6; ++i)
        if (boxes_[i]->text().toStdString() != w_.*kBoxes[i].field)
            boxes_[i]->setText(q(w_.*kBoxes[i].field));
    // setChecked() would emit toggled and so call chkAutoGuideCenter_Click() for a change the user
    // did not make.
    const QSignalBlocker block(chkAutoGuideCenter_);
    chkAutoGuideCenter_->setChecked(w_.preview.chkAutoGuideCenter == 1);
}

} // namespace kov
