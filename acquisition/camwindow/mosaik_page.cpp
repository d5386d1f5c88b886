/*
 * Builds the tab page for mosaic series and keeps it in step with the MosaikTab that w_.serien
 * hands out. One table row describes an editable box, so construction, editing, leaving a box and
 * refreshing run through the same few lines. User input goes to the tab first; then the changed
 * callback tells the window, and refresh brings back what the tab made of it. While refresh writes
 * to the widgets, refreshing_ is set so that this is not taken for input.
 */
#include "acquisition/camwindow/mosaik_page.h"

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

namespace kov {

namespace {
struct MosaicBox {
    const char* name;
    const char* label;
    const std::vector<std::string>& (*list)();
    std::string MosaikTab::*text;
    void (MosaikTab::*click)();
    void (MosaikTab::*lostFocus)();
};

// A function-local static keeps the table alive for the whole program, so a lambda can look its
// row up by index long after the constructor has ended.
const std::array<MosaicBox, 6>& mosaicBoxes()
{
    static const std::array<MosaicBox, 6> boxes = {{
        {"cboMosaikX", "X-Schritte:", &MosaikTab::stepList, &MosaikTab::cboMosaikX,
         &MosaikTab::cboMosaikX_Click, &MosaikTab::cboMosaikX_LostFocus},
        {"cboMosaikY", "Y-Schritte:", &MosaikTab::stepList, &MosaikTab::cboMosaikY,
         &MosaikTab::cboMosaikY_Click, &MosaikTab::cboMosaikY_LostFocus},
        {"cboMosaikAnzahl", "Bilder/Position.:", &MosaikTab::countList, &MosaikTab::cboMosaikAnzahl,
         &MosaikTab::cboMosaikAnzahl_Click, &MosaikTab::cboMosaikAnzahl_LostFocus},
        {"cboMosaikRepeats", "Durchläufe.:", &MosaikTab::repeatList, &MosaikTab::cboMosaikRepeats,
         &MosaikTab::cboMosaikRepeats_Click, &MosaikTab::cboMosaikRepeats_LostFocus},
        {"cboMosaikUeberlappung", "Überlappung [%]:", &MosaikTab::overlapList,
         &MosaikTab::cboMosaikUeberlappung, &MosaikTab::cboMosaikUeberlappung_Click,
         &MosaikTab::cboMosaikUeberlappung_LostFocus},
        {"cboMosaikWaitAfterMove", "Pause [sec]:", &MosaikTab::waitList, &MosaikTab::cboMosaikWaitAfterMove,
         &MosaikTab::cboMosaikWaitAfterMove_Click, &MosaikTab::cboMosaikWaitAfterMove_LostFocus},
    }};
    return boxes;
}
} // namespace

// The order matters: the handler works on the tab's fields, the callback then lets the rest of the
// window see them, and refresh comes last to show a corrected text.
template <class F> void MosaikPage::act(F&& handler)
{
    if (refreshing_)
        return;
    handler(w_.serien.mosaikTab());
    if (w_.changed)
        w_.changed();
    refresh();
}

MosaikPage::MosaikPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    setObjectName("fraCam_4");
    auto* grid = new QGridLayout(this);
    const auto& boxes = mosaicBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const MosaicBox& def = boxes[i];
        auto* box = new QComboBox;
        box->setObjectName(def.name);
        box->setEditable(true);
        // NoInsert keeps Enter from adding the typed text to the drop-down list.
        box->setInsertPolicy(QComboBox::NoInsert);
        for (const auto& item : def.list())
            box->addItem(q(item));
        boxes_[i] = box;
        const int row = static_cast<int>(i % 3), col = static_cast<int>(i / 3) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(def.label)), row, col);
        grid->addWidget(box, row, col + 1);
        // Any change of the text runs Click, which replaces a text that is no number.
        connect(box, &QComboBox::editTextChanged, this, [this, i](const QString& text) {
            act([&](MosaikTab& t) {
                const MosaicBox& s = mosaicBoxes()[i];
                t.*s.text = text.toStdString();
                (t.*s.click)();
            });
        });
        // Leaving a box passes no text, since editTextChanged has already stored it.
        onLostFocus(box, [this, i] { act([&](MosaikTab& t) { (t.*mosaicBoxes()[i].lostFocus)(); }); });
    }
    boxes_[5]->setToolTip("Pause nach einer Positionierung");
    cboPfad_ = new QComboBox;
    cboPfad_->setObjectName("cboPfad");
    // Adding the first item makes it current; the connection follows later so that this does not
    // replace the stored path.
    for (const auto& p : MosaikTab::pathList())
        cboPfad_->addItem(q(p));
    grid->addWidget(new QLabel("Richtung:"), 3, 0);
    grid->addWidget(cboPfad_, 3, 1);
    connect(cboPfad_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { act([&](MosaikTab& t) { t.cboPfad = text.toStdString(); }); });
    cmdStartSerie1_ = new QPushButton;
    cmdStartSerie1_->setObjectName("cmdStartSerie_1");
    grid->addWidget(cmdStartSerie1_, 3, 3);
    connect(cmdStartSerie1_, &QPushButton::clicked, this, [this] {
        w_.serien.cmdStartSerie_Click(1);
        if (w_.changed)
            w_.changed();
        refresh();
    });
    grid->setRowStretch(4, 1);
    // Puts the tab's values in place of the list items that were selected while the boxes were
    // filled.
    refresh();
}

void MosaikPage::refresh()
{
    refreshing_ = true;
    MosaikTab& t = w_.serien.mosaikTab();
    const auto& boxes = mosaicBoxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        const QString text = q(t.*boxes[i].text);
        // While the user types, field and box agree and the box is not touched. A text the tab has
        // replaced differs and is written, with the cursor held as near its place as the new
        // length allows.
        if (boxes_[i]->currentText() != text) {
            QLineEdit* edit = boxes_[i]->lineEdit();
            const int cursor = edit ? edit->cursorPosition() : 0;
            boxes_[i]->setEditText(text);
            if (edit)
                edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
        }
    }
    cboPfad_->setCurrentText(q(t.cboPfad));
    cmdStartSerie1_->setText(q(w_.serien.cmdStartSerie[1]));
    cmdStartSerie1_->setEnabled(w_.serien.startSerieEnabled(1));
    refreshing_ = false;
    // Comes after refreshing_ is reset, since moving the focus can make another box run its
    // lost-focus handler through act.
    if (t.focusRequest == "cboMosaikRepeats") {
        t.focusRequest.clear();
        boxes_[3]->setFocus();
    }
}

} // namespace kov
