/*
 * Builds the tab page for dark, flat and pixel correction out of Qt widgets and ties it to
 * w_.correction, which holds the values and the rules. A user's action runs through act() into a
 * CorrectionTab handler; afterwards refresh() copies the tab's fields back into the widgets, so
 * they show what the handler made of the action. Setting a check box from code emits toggled as
 * well, so act() and refresh() share refreshing_ to keep that copy from being taken for user
 * input. The constructor makes the widgets first, then the connections, and ends with a first
 * refresh().
 */
#include "acquisition/camwindow/correction_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/widget_text.h"
#include "core/widgets/qt_controls.h"
#include "frame/pixkorredit/frm_pix_korr_edit.h"
#include "platform/qt/qt_text.h"

namespace kov {

template <class F> void CorrectionPage::act(F&& handler)
{
    // toggled also fires when refresh() changes a box; without this return, showing a value would
    // run its handler.
    if (refreshing_)
        return;
    handler(w_.correction);
    if (w_.changed)
        w_.changed();
    // Needed even after changed(), which may be unset. A handler can also undo the action: a tick
    // for which no file is found and none is chosen ends unticked in the tab, and the box must
    // follow.
    refresh();
}

CorrectionPage::CorrectionPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    auto* top = new QVBoxLayout(this);

    auto* dark = named(new QGroupBox("Darkfield"), "fraDarkfield");
    auto* dl = new QGridLayout(dark);
    chkDF_ = named(new QCheckBox("Aktivieren:"), "chkDF");
    chkDF_->setLayoutDirection(Qt::RightToLeft);
    txtDarkFrame_ = named(new QLineEdit, "txtDarkFrame");
    cmdDarkframe_ = named(new QPushButton("Neu"), "cmdDarkframe");
    cmdOpenDarkFrameFile_ = named(new QPushButton("..."), "cmdOpenDarkFrameFile");
    chkDAutoSel_ = named(new QCheckBox("Autoselect:"), "chkDAutoSel");
    chkDAutoSel_->setLayoutDirection(Qt::RightToLeft);
    chkDAutoSel_->setToolTip("dssssbbbtt");
    chkNotNegValues_ = named(new QCheckBox("keine negativen Werte:"), "chkNotNegValues");
    chkNotNegValues_->setLayoutDirection(Qt::RightToLeft);
    label10_ = named(new QLabel("Offset:"), "Label10");
    txtDFNoNegOffset_ = named(new QLineEdit, "txtDFNoNegOffset");
    dl->addWidget(chkDF_, 0, 0);
    dl->addWidget(chkDAutoSel_, 0, 1);
    dl->addWidget(cmdDarkframe_, 0, 2);
    dl->addWidget(cmdOpenDarkFrameFile_, 0, 3);
    dl->addWidget(txtDarkFrame_, 1, 0, 1, 4);
    dl->addWidget(chkNotNegValues_, 2, 0, 1, 2);
    dl->addWidget(label10_, 2, 2);
    dl->addWidget(txtDFNoNegOffset_, 2, 3);
    top->addWidget(dark);

    auto* flat = named(new QGroupBox("Flatfield"), "fraFlatfield");
    auto* fl = new QGridLayout(flat);
    chkFF_ = named(new QCheckBox("Aktivieren.:"), "chkFF");
    chkFF_->setLayoutDirection(Qt::RightToLeft);
    txtFFFrame_ = named(new QLineEdit, "txtFFFrame");
    cmdFField_ = named(new QPushButton("Neu"), "cmdFField");
    cmdOpenFlatFile_ = named(new QPushButton("..."), "cmdOpenFlatFile");
    chkFAutoSel_ = named(new QCheckBox("Autoselect:"), "chkFAutoSel");
    chkFAutoSel_->setLayoutDirection(Qt::RightToLeft);
    fl->addWidget(chkFF_, 0, 0);
    fl->addWidget(chkFAutoSel_, 0, 1);
    fl->addWidget(cmdFField_, 0, 2);
    fl->addWidget(cmdOpenFlatFile_, 0, 3);
    fl->addWidget(txtFFFrame_, 1, 0, 1, 4);
    top->addWidget(flat);

    auto* pix = new QGridLayout;
    for (int i = 0; i < kPixKorrBoxes; ++i) {
        auto* box = named(new QCheckBox(QString("Pixelkorr. für Binning %1").arg(i + 1)),
                          QString("chkPixKorr_%1").arg(i));
        // Hidden until the tab's chkPixKorrVisible entry is set, which refresh() applies.
        box->setVisible(false);
        chkPixKorr_[static_cast<size_t>(i)] = box;
        // Two boxes to a row: i = 3 goes to row 1, column 1, and is labelled Binning 4.
        pix->addWidget(box, i / 2, i % 2);
        connect(box, &QCheckBox::toggled, this,
                [this, i](bool on) { act([&](CorrectionTab& t) { t.setChkPixKorr(i, on); }); });
    }
    // pix has no parent widget before this call, which makes its boxes children of the page. It
    // must stay ahead of refresh(): a visible box without a parent would be a window of its own.
    top->addLayout(pix);
    top->addStretch();

    // The handlers follow the boxes' state however it changes (a click, the
    // keyboard, an accessibility client); refresh() shows the tab's own values
    // without running them.
    connect(chkDF_, &QCheckBox::toggled, this,
            [this](bool on) { act([&](CorrectionTab& t) { t.setChkDF(on); }); });
    connect(chkFF_, &QCheckBox::toggled, this,
            [this](bool on) { act([&](CorrectionTab& t) { t.setChkFF(on); }); });
    connect(chkDAutoSel_, &QCheckBox::toggled, this,
            [this](bool on) { act([&](CorrectionTab& t) { t.setChkDAutoSel(on); }); });
    connect(chkFAutoSel_, &QCheckBox::toggled, this,
            [this](bool on) { act([&](CorrectionTab& t) { t.setChkFAutoSel(on); }); });
    connect(chkNotNegValues_, &QCheckBox::toggled, this,
            [this](bool on) { act([&](CorrectionTab& t) { t.setChkNotNegValues(on); }); });
    connect(cmdDarkframe_, &QPushButton::clicked, this,
            [this] { act([](CorrectionTab& t) { t.cmdDarkframe_Click(); }); });
    connect(cmdFField_, &QPushButton::clicked, this,
            [this] { act([](CorrectionTab& t) { t.cmdFField_Click(); }); });
    connect(cmdOpenDarkFrameFile_, &QPushButton::clicked, this,
            [this] { act([](CorrectionTab& t) { t.cmdOpenDarkFrameFile_Click(); }); });
    connect(cmdOpenFlatFile_, &QPushButton::clicked, this,
            [this] { act([](CorrectionTab& t) { t.cmdOpenFlatFile_Click(); }); });
    // textEdited reports typing, not setText() from code, so these three need no guard of their
    // own. Each edit reaches the tab at once; whether a path names a file is checked at
    // editingFinished, on Return or when focus leaves.
    connect(txtDarkFrame_, &QLineEdit::textEdited, this,
            [this](const QString& s) { act([&](CorrectionTab& t) { t.setTxtDarkFrame(s.toStdString()); }); });
    connect(txtFFFrame_, &QLineEdit::textEdited, this,
            [this](const QString& s) { act([&](CorrectionTab& t) { t.setTxtFFFrame(s.toStdString()); }); });
    connect(txtDFNoNegOffset_, &QLineEdit::textEdited, this, [this](const QString& s) {
        act([&](CorrectionTab& t) { t.setTxtDFNoNegOffset(s.toStdString()); });
    });
    connect(txtDarkFrame_, &QLineEdit::editingFinished, this,
            [this] { act([](CorrectionTab& t) { t.txtDarkFrame_LostFocus(); }); });
    connect(txtFFFrame_, &QLineEdit::editingFinished, this,
            [this] { act([](CorrectionTab& t) { t.txtFFFrame_LostFocus(); }); });
    connect(txtDFNoNegOffset_, &QLineEdit::editingFinished, this,
            [this] { act([](CorrectionTab& t) { t.txtDFNoNegOffset_LostFocus(); }); });
    new KeyPressFilter(txtDFNoNegOffset_,
                       [this](int key) { return w_.correction.txtDFNoNegOffset_KeyPress(key); });
    // The tab knows no widgets and asks for focus and editor through these two callbacks. They
    // hold pointers into this page, so it must outlive their use.
    w_.correction.focusDFNoNegOffset = [box = txtDFNoNegOffset_] { box->setFocus(); };
    // window() is asked at the call, since the page may get its top-level window after
    // construction.
    w_.correction.openPixKorrEditor = [this](int binning) { execPixKorrEditor(window(), binning); };
    refresh();
}

void CorrectionPage::refresh()
{
    // A nested pass would clear the flag at its end, and the rest of the outer pass would then run
    // handlers.
    if (refreshing_)
        return;
    refreshing_ = true;
    const CorrectionTab& t = w_.correction;
    chkDF_->setChecked(t.chkDF);
    chkDF_->setVisible(t.chkDFVisible);
    showText(txtDarkFrame_, t.txtDarkFrame);
    txtDarkFrame_->setVisible(t.txtDarkFrameVisible);
    chkDAutoSel_->setChecked(t.chkDAutoSel);
    chkNotNegValues_->setChecked(t.chkNotNegValues);
    chkNotNegValues_->setEnabled(t.chkNotNegValuesEnabled);
    showText(txtDFNoNegOffset_, t.txtDFNoNegOffset);
    txtDFNoNegOffset_->setEnabled(t.txtDFNoNegOffsetEnabled);
    label10_->setEnabled(t.Label10Enabled);
    chkFF_->setChecked(t.chkFF);
    showText(txtFFFrame_, t.txtFFFrame);
    chkFAutoSel_->setChecked(t.chkFAutoSel);
    for (size_t i = 0; i < chkPixKorr_.size(); ++i) {
        chkPixKorr_[i]->setChecked(t.chkPixKorr[i]);
        chkPixKorr_[i]->setVisible(t.chkPixKorrVisible[i]);
    }
    // busyPointer is read here, so a change of it shows on this page at the next refresh.
    setCursorIfChanged(this, w_.busyPointer ? Qt::BusyCursor : Qt::ArrowCursor);
    refreshing_ = false;
}

} // namespace kov
