/*
 * Edits three colours in a working copy, colours_, which the constructor loads and OK alone writes
 * back. A row's button leads to chooseFor, which replaces the colour and lets paint show it;
 * Cancel drops the copy together with the dialog.
 */
#include "core/dialogs/frm_cols.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/cols.h"
#include "core/entry/entry.h"

namespace kov {

FrmCols::FrmCols(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCols");
    setWindowTitle(QString::fromUtf8("Farbeinstellungen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);

    // Must come before the row loop, where paint already reads colours_; otherwise the swatches
    // would start black.
    colours_ = loadCols();
    static constexpr const char* kSwatchNames[] = {"picColLineX", "picColLineY", "picColGuide"};
    static constexpr const char* kButtonNames[] = {"cmdXLineCol", "cmdYLineCol", "cmdGuideCol"};

    auto* top = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QString::fromUtf8("Farbeinstellung Fokus/Guider"), this);
    auto* grid = new QGridLayout(frame);
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(kColLabels[row]), frame), row, 0);
        swatches_[row] = new QFrame(frame);
        swatches_[row]->setObjectName(kSwatchNames[row]);
        swatches_[row]->setFrameShape(QFrame::Box);
        swatches_[row]->setFixedSize(48, 20);
        // A child widget does not fill its own background by default, so the colour set by paint
        // would not show.
        swatches_[row]->setAutoFillBackground(true);
        paint(row);
        grid->addWidget(swatches_[row], row, 1);
        auto* button = new QPushButton("...", frame);
        button->setObjectName(kButtonNames[row]);
        button->setAutoDefault(false);
        // row is captured by value, so each button keeps its own index after the loop.
        connect(button, &QPushButton::clicked, this, [this, row] { chooseFor(row); });
        grid->addWidget(button, row, 2);
    }
    top->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QString::fromUtf8("&Ok"), this);
    ok->setObjectName("cmdOK");
    auto* cancel = new QPushButton(QString::fromUtf8("&Abbruch"), this);
    cancel->setObjectName("cmdCancel");
    for (auto* b : {ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void FrmCols::paint(int row)
{
    const uint32_t c = colours_[row];
    QPalette p = swatches_[row]->palette();
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
    p.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    swatches_[row]->setPalette(p);
}

void FrmCols::chooseFor(int row)
{
    // The result is taken unconditionally, so chooseSwatchColour also decides what a cancelled
    // choice leaves in the row.
    colours_[row] = chooseSwatchColour(colours_[row]);
    paint(row);
}

void FrmCols::cmdOK_Click()
{
    storeCols(colours_);
    accept();
}

void FrmCols::cmdCancel_Click()
{
    reject();
}

void showCols(QWidget* parent)
{
    FrmCols dialog(parent);
    dialog.exec();
}

} // namespace kov
