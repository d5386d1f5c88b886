/*
 * Builds a modal dialog, fills it from the stored settings and writes them back on OK alone. fill
 * and controls mirror each other: a CapSettingControls carries the values between the widgets and
 * the load and store functions, a negative index standing for a group with nothing chosen. The
 * number boxes are checked when they are left and again on OK, so nothing out of range is stored.
 */
#include "core/dialogs/frm_cap_setting.h"
#include "platform/qt/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "platform/error.h"

namespace kov {

FrmCapSetting::FrmCapSetting(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCapSetting");
    setWindowTitle(q("Vorgaben für neu erstellte Bilder"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);

    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(
        q("Neu aufgenommene  werden standardmäßig mit den hier eingestellten Werten angezeigt:"), this));

    auto* display = new QGroupBox(q("Darstellungsart:"), this);
    auto* dl = new QGridLayout(display);
    for (int i = 0; i < 3; ++i) {
        // Radio buttons exclude each other among those with the same parent. This set belongs to
        // its own group box, so it does not disturb the four buttons for the orientation further
        // down.
        optDisplayRange_[i] = new QRadioButton(q(kDisplayRangeTexts[i]), display);
        optDisplayRange_[i]->setObjectName(indexed("optDisplayRange", i));
        dl->addWidget(optDisplayRange_[i], i, 0);
    }
    dl->addWidget(new QLabel(q("Farbpalette"), display), 0, 1);
    cboColTable_ = editableComboBox("cboColTable", display);
    for (const char* item : kColTableItems)
        cboColTable_->addItem(q(item));
    dl->addWidget(cboColTable_, 1, 1);
    chkInv_ = new QCheckBox(q("Inversdarstellung"), display);
    chkInv_->setObjectName("chkInv");
    dl->addWidget(chkInv_, 2, 1);
    top->addWidget(display);

    auto* cuts = new QGroupBox(q("Automatische Bereichsdarstellung"), this);
    auto* cl = new QGridLayout(cuts);
    // numberBox gives the box the dialog as parent; adding it to the grid moves it into the group
    // box.
    txtCutAutoMin_ = numberBox("txtCutAutoMin", kCutMin, kCutMax);
    txtCutAutoMax_ = numberBox("txtCutAutoMax", kCutMin, kCutMax);
    cl->addWidget(new QLabel(q("Nicht berücksichtigen der untersten  Werte:"), cuts), 0, 0);
    cl->addWidget(txtCutAutoMin_, 0, 1);
    cl->addWidget(new QLabel("%", cuts), 0, 2);
    cl->addWidget(new QLabel(q("Nicht berücksichtigen der obersten Werte:"), cuts), 1, 0);
    cl->addWidget(txtCutAutoMax_, 1, 1);
    cl->addWidget(new QLabel("%", cuts), 1, 2);
    auto* why =
        new QLabel(q("Bei der Berechnung des automatischen Min und Max-Wertes, werden die in % angegeben "
                     "Anzahl der hellsten/dunkelsten Pixels nicht berücksichtigt. "),
                   cuts);
    why->setWordWrap(true);
    // Row 2, column 0, one row high and three columns wide, so the wrapped text runs under
    // caption, box and percent sign.
    cl->addWidget(why, 2, 0, 1, 3);
    top->addWidget(cuts);

    auto* limit = new QGroupBox(q("Grenze für Exposer Test"), this);
    auto* ll = new QHBoxLayout(limit);
    txtExpLimit_ = numberBox("txtExpLimit", kExpLimitMin, kExpLimitMax);
    ll->addWidget(new QLabel(q("Grenze wann Bildwerte rot dargestellt werden: "), limit));
    ll->addWidget(txtExpLimit_);
    top->addWidget(limit);

    chkAstroArtValues_ = new QCheckBox(q("Nicht normierte FITS-Werte  verwenden"), this);
    chkAstroArtValues_->setObjectName("chkAstroArtValues");
    top->addWidget(chkAstroArtValues_);

    auto* flip = new QGroupBox(q("Bildorientierung beim Speichern"), this);
    auto* fl = new QVBoxLayout(flip);
    for (int i = 0; i < 4; ++i) {
        optFlipSaveModus_[i] = new QRadioButton(q(kFlipSaveTexts[i]), flip);
        optFlipSaveModus_[i]->setObjectName(indexed("optFlipSaveModus", i));
        fl->addWidget(optFlipSaveModus_[i]);
    }
    top->addWidget(flip);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(q("&OK"), this);
    ok->setObjectName("cmdEnd");
    auto* cancel = new QPushButton(q("&Abbruch"), this);
    cancel->setObjectName("cmdCancel");
    // Push buttons in a QDialog are auto-default, and Enter in a number box would press one of
    // them. With both properties off, Enter does not close the dialog.
    for (auto* b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Comes last, because fill writes through the member pointers, which are null until the
    // widgets above exist.
    fill(loadCapSetting(settings()));
}

// Makes a line edit whose range check runs when it is left. The handler holds the box and its two
// limits by value and uses no member of the dialog; the LineEditControl is a short-lived adapter
// made anew for each check.
QLineEdit* FrmCapSetting::numberBox(const char* name, float min, float max)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    installNumKeyFilter(box, true, false);
    onLostFocus(box, [box, min, max] {
        LineEditControl control(box);
        CheckTextRange(control, min, max);
    });
    return box;
}

// Expects a freshly built dialog: a negative index skips its group, so a button checked earlier
// would stay checked. The other indexes must lie in 0 to 2 and 0 to 3, as the array access does
// not check them.
void FrmCapSetting::fill(const CapSettingControls& c)
{
    // Radio buttons of a group are exclusive only once one is checked, so "none" stays possible.
    if (c.optDisplayRange >= 0)
        optDisplayRange_[c.optDisplayRange]->setChecked(true);
    if (c.optFlipSaveModus >= 0)
        optFlipSaveModus_[c.optFlipSaveModus]->setChecked(true);
    chkInv_->setChecked(c.chkInv);
    txtCutAutoMax_->setText(QString::fromStdString(c.txtCutAutoMax));
    txtCutAutoMin_->setText(QString::fromStdString(c.txtCutAutoMin));
    chkAstroArtValues_->setChecked(c.chkAstroArtValues);
    txtExpLimit_->setText(QString::fromStdString(c.txtExpLimit));
    // Sets the text rather than an index, so a stored palette name that is not in the list still
    // shows. controls() reads the text back in the same way.
    cboColTable_->setEditText(QString::fromStdString(c.cboColTable));
}

CapSettingControls FrmCapSetting::controls() const
{
    CapSettingControls c;
    // The loop ends once an index is found: with the second button checked, i = 1 is stored and
    // the condition fails before i = 2. With none checked the index keeps its negative start
    // value, which fill understands as no choice.
    for (int i = 0; i < 3 && c.optDisplayRange < 0; ++i)
        if (optDisplayRange_[i]->isChecked())
            c.optDisplayRange = i;
    for (int i = 0; i < 4 && c.optFlipSaveModus < 0; ++i)
        if (optFlipSaveModus_[i]->isChecked())
            c.optFlipSaveModus = i;
    c.cboColTable = cboColTable_->currentText().toStdString();
    c.chkInv = chkInv_->isChecked();
    c.chkAstroArtValues = chkAstroArtValues_->isChecked();
    c.txtCutAutoMin = txtCutAutoMin_->text().toStdString();
    c.txtCutAutoMax = txtCutAutoMax_->text().toStdString();
    c.txtExpLimit = txtExpLimit_->text().toStdString();
    return c;
}

void FrmCapSetting::cmdEnd_Click()
{
    // A box still holding a value out of range (OK reached by its key without
    // leaving the box) gets its range message, and the dialog stays open.
    const std::array<std::pair<QLineEdit*, std::pair<float, float>>, 3> boxes = {{
        {txtCutAutoMin_, {kCutMin, kCutMax}},
        {txtCutAutoMax_, {kCutMin, kCutMax}},
        {txtExpLimit_, {kExpLimitMin, kExpLimitMax}},
    }};
    // The boxes are tested in the order listed, and the first failure returns before the store, so
    // the user gets one message at a time and the settings stay as they were.
    for (const auto& [box, range] : boxes) {
        LineEditControl control(box);
        if (!CheckTextRange(control, range.first, range.second))
            return;
    }
    storeCapSetting(controls(), settings());
    accept();
}

void FrmCapSetting::cmdCancel_Click()
{
    // There is nothing to undo, since until OK the edits exist only in the widgets.
    reject();
}

void showCapSetting(QWidget* parent)
{
    // A new dialog for each call shows the stored settings, not what a cancelled one left behind.
    // exec returns after accept or reject.
    FrmCapSetting dialog(parent);
    dialog.exec();
}

} // namespace kov
