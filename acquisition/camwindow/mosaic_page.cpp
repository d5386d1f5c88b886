/*
 * Binds the mosaic tab's input boxes to the string fields of MosaicTab, in both directions. A
 * table drives the six editable boxes: the constructor builds them from it, an edit writes the
 * text into the field and runs the handler, and refresh copies the fields back. Handlers may
 * change the values they are given, so the window's changed callback and a refresh follow them.
 * The refreshing_ flag keeps the signals raised by that copying from starting handlers again.
 */
#include "acquisition/camwindow/mosaic_page.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/mosaic_run.h"
#include "acquisition/camwindow/widget_text.h"
#include "core/dialogs/focus_hook.h"
#include "core/widgets/qt_controls.h"

namespace kov {

namespace {
// The member pointers let the same lambdas serve all six boxes. The order of the rows is fixed,
// because the constructor and refresh address boxes 5 and 3 by number.
struct MosaicBox {
    const char* name;
    const char* label;
    const std::vector<std::string>& (*list)();
    std::string MosaicTab::*text;
    void (MosaicTab::*click)();
    void (MosaicTab::*lostFocus)();
};

const std::array<MosaicBox, 6>& mosaicBoxes()
{
    static const std::array<MosaicBox, 6> boxes = {{
        {"cboMosaikX", "X-Schritte:", &MosaicTab::stepList, &MosaicTab::cboMosaikX,
         &MosaicTab::cboMosaikX_Click, &MosaicTab::cboMosaikX_LostFocus},
        {"cboMosaikY", "Y-Schritte:", &MosaicTab::stepList, &MosaicTab::cboMosaikY,
         &MosaicTab::cboMosaikY_Click, &MosaicTab::cboMosaikY_LostFocus},
        {"cboMosaikAnzahl", "Bilder/Position.:", &MosaicTab::countList, &MosaicTab::cboMosaikAnzahl,
         &MosaicTab::cboMosaikAnzahl_Click, &MosaicTab::cboMosaikAnzahl_LostFocus},
        {"cboMosaikRepeats", "Durchläufe.:", &MosaicTab::repeatList, &MosaicTab::cboMosaikRepeats,
         &MosaicTab::cboMosaikRepeats_Click, &MosaicTab::cboMosaikRepeats_LostFocus},
        {"cboMosaikUeberlappung", "Überlappung [%]:", &MosaicTab::overlapList,
         &MosaicTab::cboMosaikUeberlappung, &MosaicTab::cboMosaikUeberlappung_Click,
         &MosaicTab::cboMosaikUeberlappung_LostFocus},
        {"cboMosaikWaitAfterMove", "Pause [sec]:", &MosaicTab::waitList, &MosaicTab::cboMosaikWaitAfterMove,
         &MosaicTab::cboMosaikWaitAfterMove_Click, &MosaicTab::cboMosaikWaitAfterMove_LostFocus},
    }};
    return boxes;
}
} // namespace

template <class F> void MosaicPage::act(F&& handler)
{
    // A signal raised by refresh itself is dropped here; without the test, setEditText would run
    // Click and another refresh from inside the loop.
    if (refreshing_)
        return;
    handler(w_.series.mosaicTab());
    if (w_.changed)
        w_.changed();
    refresh();
}

MosaicPage::~MosaicPage()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
}

MosaicPage::MosaicPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    setObjectName("fraCam_4");
    auto* grid = new QGridLayout(this);
    const auto& boxes = mosaicBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const MosaicBox& def = boxes[i];
        auto* box = editableComboBox(def.name);
        // The items go in before the signals are connected, so filling the list cannot overwrite
        // the tab's stored value.
        for (const auto& item : def.list())
            box->addItem(q(item));
        boxes_[i] = box;
        // Three boxes share a pair of columns: box 4 lands in row 1 with its label in column 2 and
        // its field in column 3.
        const int row = static_cast<int>(i % 3), col = static_cast<int>(i / 3) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(def.label)), row, col);
        grid->addWidget(box, row, col + 1);
        // Any change of the text runs Click, which replaces a text that is no number.
        connect(box, &QComboBox::editTextChanged, this, [this, i](const QString& text) {
            act([&](MosaicTab& t) {
                const MosaicBox& s = mosaicBoxes()[i];
                t.*s.text = text.toStdString();
                (t.*s.click)();
            });
        });
        onLostFocus(box, [this, i] { act([&](MosaicTab& t) { (t.*mosaicBoxes()[i].lostFocus)(); }); });
    }
    boxes_[5]->setToolTip("Pause nach einer Positionierung");
    cboPfad_ = new QComboBox;
    cboPfad_->setObjectName("cboPfad");
    for (const auto& p : MosaicTab::pathList())
        cboPfad_->addItem(q(p));
    grid->addWidget(new QLabel("Richtung:"), 3, 0);
    grid->addWidget(cboPfad_, 3, 1);
    connect(cboPfad_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { act([&](MosaicTab& t) { t.cboPfad = text.toStdString(); }); });
    cmdStartSerie1_ = new QPushButton;
    cmdStartSerie1_->setObjectName("cmdStartSerie_1");
    grid->addWidget(cmdStartSerie1_, 3, 3);
    connect(cmdStartSerie1_, &QPushButton::clicked, this, [this] {
        w_.series.cmdStartSerie_Click(1);
        if (w_.changed)
            w_.changed();
        refresh();
    });
    grid->setRowStretch(4, 1);
    refresh();
}

void MosaicPage::refresh()
{
    refreshing_ = true;
    MosaicTab& t = w_.series.mosaicTab();
    const auto& boxes = mosaicBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QString text = q(t.*boxes[i].text);
        // An equal text is left alone. Otherwise the cursor is put back after setEditText, cut to
        // the new length: from position 3, a replacement by "1" leaves it at 1.
        if (boxes_[i]->currentText() != text) {
            QLineEdit* edit = boxes_[i]->lineEdit();
            const int cursor = edit ? edit->cursorPosition() : 0;
            boxes_[i]->setEditText(text);
            if (edit)
                edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
        }
    }
    cboPfad_->setCurrentText(q(t.cboPfad));
    cmdStartSerie1_->setText(q(w_.series.cmdStartSerie[1]));
    cmdStartSerie1_->setEnabled(w_.series.startSerieEnabled(1));
    refreshing_ = false;
    // The focus moves only after refreshing_ is down, so that a box losing it can still run its
    // LostFocus handler. The request is cleared first because that handler calls refresh again.
    if (t.focusRequest == "cboMosaikRepeats") {
        t.focusRequest.clear();
        boxes_[3]->setFocus();
    }
}

} // namespace kov
