/*
 * Builds the dialog for optics and CCD field and keeps its widgets in step with logic_, which
 * holds the values. A user action calls the logic, and refresh() then usually copies the logic's
 * control state into the widgets, so data runs from widget to logic and back. The circle ends
 * there because the handlers listen to signals that program writes do not raise, such as
 * textEdited and activated, or because refresh() blocks the signal. The constructor has to create
 * every box before the first refresh(), which uses the pointers without null checks.
 */
#include "telescope/optics/frm_calc_ccd_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

QString s(const std::string& text)
{
    return QString::fromStdString(text);
}

// Sets a box only when its text differs, so the caret stays where the user types.
void showText(QLineEdit* box, const std::string& text)
{
    if (box->text() != s(text))
        box->setText(s(text));
}

void showText(QComboBox* combo, const std::vector<std::string>& items, int index)
{
    // Items are rebuilt only when the list changed.
    QStringList list;
    for (const std::string& item : items)
        list << s(item);
    QStringList now;
    for (int i = 0; i < combo->count(); ++i)
        now << combo->itemText(i);
    // clear(), addItems() and setCurrentIndex() all raise change signals, so these stay blocked
    // until the function returns. After a rebuild Qt selects entry 0 of the refilled list even
    // when index is -1; for the editable optic box refresh() therefore sets the typed text
    // afterwards.
    const QSignalBlocker block(combo);
    if (now != list) {
        combo->clear();
        combo->addItems(list);
    }
    // A typed name (-1) leaves the list's position alone, so the caret stays.
    if (index >= 0 && combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}

} // namespace

QLineEdit* FrmCalcCCDField::box(const char* name, bool readOnly)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    b->setMaximumWidth(90);
    return b;
}

// The hooks have to go in the destructor's body: logic_ is destroyed right after it, but the boxes
// only later, in the QWidget base. A focus loss in between would run a lambda that uses the
// destroyed logic_.
FrmCalcCCDField::~FrmCalcCCDField()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
}

FrmCalcCCDField::FrmCalcCCDField(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCalcCCDField");
    setWindowTitle(q("Optik / CCD-Feld"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);
    auto* top = new QGridLayout(this);

    // Optic list and values.
    auto* optic = new QGroupBox(q("Optik:"), this);
    auto* ol = new QGridLayout(optic);
    cboOptik_ = editableComboBox("cboOptik", optic);
    ol->addWidget(cboOptik_, 0, 0, 1, 3);
    txtDiameter_ = box("txtDiameter", false);
    txtBweite_ = box("txtBweite", false);
    txtEffBweite_ = box("txtEffBweite", false);
    txtF_ = box("txtF", true);
    const std::array<std::pair<const char*, QLineEdit*>, 3> opticRows = {
        {{"Diameter:", txtDiameter_}, {"Brennweite:", txtBweite_}, {"E&ff. Brennw.:", txtEffBweite_}}};
    // row runs on after the loop: the three value rows take 1 to 3, the ratio 4 and the buttons 5,
    // so a new row in the table moves the rest down by itself.
    int row = 1;
    for (const auto& [label, b] : opticRows) {
        auto* l = new QLabel(q(label), optic);
        l->setBuddy(b);
        ol->addWidget(l, row, 0);
        ol->addWidget(b, row, 1);
        ol->addWidget(new QLabel("mm", optic), row++, 2);
    }
    ol->addWidget(new QLabel(q("F-Ratio"), optic), row, 0);
    ol->addWidget(txtF_, row++, 1);
    auto* opticButtons = new QHBoxLayout;
    const std::array<std::pair<const char*, const char*>, 3> opticButtonTexts = {
        {{"cmdNeu", "&Neu"}, {"cmdDel", "&Löschen"}, {"cmdSave", "&Speichern"}}};
    std::array<QPushButton*, 3> ob{};
    for (size_t i = 0; i < ob.size(); ++i) {
        ob[i] = new QPushButton(q(opticButtonTexts[i].second), optic);
        ob[i]->setObjectName(opticButtonTexts[i].first);
        // Buttons in a QDialog are auto-default, so Enter in a box would press one of them. With
        // this off, Enter while typing a diameter cannot add or delete an optic.
        ob[i]->setAutoDefault(false);
        opticButtons->addWidget(ob[i]);
    }
    ol->addLayout(opticButtons, row, 0, 1, 3);
    top->addWidget(optic, 0, 0);

    // Camera model and binning, only for the calculation.
    auto* camera = new QGroupBox(q("Kamera"), this);
    auto* cl = new QVBoxLayout(camera);
    cboKamera_ = new QComboBox(camera);
    cboKamera_->setObjectName("cboKamera");
    cboBinning_ = new QComboBox(camera);
    cboBinning_->setObjectName("cboBinning");
    cl->addWidget(cboKamera_);
    cl->addWidget(cboBinning_);
    auto* note =
        new QLabel(q("Hinweis: Die Kameraeinstellungen sind nur änderbar um zu ermitteln, wie sich die "
                     "Auf- lösung verhalten würde. Änderung werden daher nicht gespeichert!"),
                   camera);
    note->setWordWrap(true);
    cl->addWidget(note);
    top->addWidget(camera, 0, 1);

    // The chip of the model.
    auto* chip = new QGroupBox(q("Chipgröße:"), this);
    auto* chl = new QGridLayout(chip);
    txtResX_ = box("txtResX", true);
    txtResY_ = box("txtResY", true);
    txtPixelX_ = box("txtPixelX", true);
    txtPixelY_ = box("txtPixelY", true);
    txtCCDFieldX_ = box("txtCCDFieldX", true);
    txtCCDFieldY_ = box("txtCCDFieldY", true);
    txtXresReal_ = box("txtXresReal", true);
    txtYresReal_ = box("txtYresReal", true);
    txtPixelXReal_ = box("txtPixelXReal", true);
    txtPixelYReal_ = box("txtPixelYReal", true);
    txtCCDFieldXReal_ = box("txtCCDFieldXReal", true);
    txtCCDFieldYReal_ = box("txtCCDFieldYReal", true);
    // One line of the chip table: the chip's own x and y values, then the same pair with binning.
    // The initializers below go by position, so the order of the pointers decides which box lands
    // in which column.
    struct ChipRow {
        const char* label;
        QLineEdit *x, *y, *xBinned, *yBinned;
        const char* unit;
    };
    const ChipRow chipRows[] = {
        {"Pixelanzahl:", txtResX_, txtResY_, txtXresReal_, txtYresReal_, ""},
        {"Pixel-Größe:", txtPixelX_, txtPixelY_, txtPixelXReal_, txtPixelYReal_, "µm"},
        {"CCD-Feld", txtCCDFieldX_, txtCCDFieldY_, txtCCDFieldXReal_, txtCCDFieldYReal_, "mm"},
    };
    chl->addWidget(new QLabel(q("Chip"), chip), 0, 1, 1, 2);
    chl->addWidget(new QLabel(q("mit Binning"), chip), 0, 3, 1, 2);
    row = 1;
    for (const ChipRow& r : chipRows) {
        chl->addWidget(new QLabel(q(r.label), chip), row, 0);
        chl->addWidget(r.x, row, 1);
        chl->addWidget(r.y, row, 2);
        chl->addWidget(r.xBinned, row, 3);
        chl->addWidget(r.yBinned, row, 4);
        chl->addWidget(new QLabel(q(r.unit), chip), row++, 5);
    }
    top->addWidget(chip, 1, 0, 1, 2);

    // Angles at the effective focal length.
    auto* angles = new QGroupBox(q("Auflösung in Bogenmaß: "), this);
    auto* al = new QGridLayout(angles);
    struct AngleRow {
        const char* label;
        const char* name;
        std::array<QLineEdit*, 3>* boxes;
    };
    const AngleRow angleRows[] = {{"Pixelbreite(X):", "txtPxWidth", &txtPxWidth_},
                                  {"Pixelhöhe (Y):", "txtPxHeight", &txtPxHeight_},
                                  {"CCD-Feld (X):", "txtCCDX", &txtCCDX_},
                                  {"CCD-Feld (Y):", "txtCCDY", &txtCCDY_}};
    const char* angleUnits[] = {"°", "'", "\""};
    row = 0;
    for (const AngleRow& r : angleRows) {
        al->addWidget(new QLabel(q(r.label), angles), row, 0);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QLineEdit(angles);
            b->setObjectName(indexed(r.name, i));
            b->setReadOnly(true);
            b->setMaximumWidth(70);
            (*r.boxes)[static_cast<size_t>(i)] = b;
            // Boxes and unit labels alternate: i = 0, 1, 2 gives columns 1, 3, 5 for the boxes and
            // 2, 4, 6 for the labels.
            al->addWidget(b, row, 1 + 2 * i);
            al->addWidget(new QLabel(q(angleUnits[i]), angles), row, 2 + 2 * i);
        }
        ++row;
    }
    top->addWidget(angles, 2, 0);

    // Orientation of new pictures.
    auto* orient = new QGroupBox(q("Ausrichtung am Teleskop"), this);
    auto* rl = new QGridLayout(orient);
    struct OrientRow {
        const char* label;
        const char* name;
        // The row's first part; the loop adds 0, 1 and 2 to it, so the three parts of an angle
        // must follow each other in the enum.
        Orient first;
        std::array<const char*, 3> units;
    };
    const OrientRow orientRows[] = {{"Rektaszension:", "txtRektas", Orient::Rektas0, {"h", "m", "s"}},
                                    {"Deklination:", "txtDeklin", Orient::Deklin0, {"°", "'", "\""}},
                                    {"Bildfeldrotation:", "txtImagRot", Orient::ImagRot0, {"°", "'", "\""}}};
    // Ties one orientation box to the logic. A keystroke goes to setOrient() without a refresh(),
    // so a half-typed value is not rewritten under the user; checkOrient() runs when the box loses
    // the focus. The inner lambdas copy b and which because they run long after this local
    // function is gone.
    auto wireOrient = [this](QLineEdit* b, Orient which) {
        const OrientRule& rule = orientRule(which);
        installNumKeyFilter(b, rule.noMinus, rule.noDecimal);
        connect(b, &QLineEdit::textEdited, this,
                [this, which](const QString& text) { logic_.setOrient(which, text.toStdString()); });
        // The logic decides in checkOrient() whether to use the callback, which puts the focus
        // back into this box. refresh() follows in either case and shows the text the logic now
        // holds.
        onLostFocus(b, [this, b, which] {
            logic_.checkOrient(which, [b] { b->setFocus(); });
            refresh();
        });
        // The enum value is the index in orient_, and refresh() and cmdEnd_Click() rely on the
        // same numbering.
        orient_[static_cast<size_t>(which)] = b;
    };
    row = 0;
    for (const OrientRow& r : orientRows) {
        rl->addWidget(new QLabel(q(r.label), orient), row, 0);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QLineEdit(orient);
            b->setObjectName(indexed(r.name, i));
            b->setMaximumWidth(70);
            wireOrient(b, static_cast<Orient>(static_cast<int>(r.first) + i));
            rl->addWidget(b, row, 1 + 2 * i);
            rl->addWidget(new QLabel(q(r.units[static_cast<size_t>(i)]), orient), row, 2 + 2 * i);
        }
        ++row;
    }
    rl->addWidget(new QLabel(q("Epoche:"), orient), row, 0);
    auto* epoche = new QLineEdit(orient);
    epoche->setObjectName("txtEpoche");
    epoche->setMaximumWidth(70);
    wireOrient(epoche, Orient::Epoche);
    rl->addWidget(epoche, row++, 1);
    auto* orientNote = new QLabel(q("Hinweis:Dieses Einstellungen werden u.U. übersteuert, wenn ein "
                                    "Goto-Teleskop an- geschlossen ist."),
                                  orient);
    orientNote->setWordWrap(true);
    rl->addWidget(orientNote, row, 0, 1, 7);
    top->addWidget(orient, 2, 1);

    // Header switch and the closing buttons.
    auto* bottom = new QHBoxLayout;
    chkHeaderUpdate_ = new QCheckBox(q("Werte bei Neuaufnahme im Header speichern"), this);
    chkHeaderUpdate_->setObjectName("chkHeaderUpdate");
    bottom->addWidget(chkHeaderUpdate_);
    bottom->addStretch();
    auto* end = new QPushButton(q("&Fertig"), this);
    end->setObjectName("cmdEnd");
    auto* cancel = new QPushButton(q("&Abbruch"), this);
    cancel->setObjectName("cmdCancel");
    for (auto* b : {end, cancel}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    top->addLayout(bottom, 3, 0, 1, 2);

    // What the user does goes to the logic; then the window shows its controls.
    connect(cboOptik_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        logic_.cboOptik_Click(i);
        refresh();
    });
    // Typing into the combo box is taken from its line edit, because textEdited does not fire when
    // refresh() calls setEditText(). Every keystroke is passed on, so the logic sees each stage of
    // a name.
    connect(cboOptik_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        logic_.cboOptik_Change(text.toStdString());
        refresh();
    });
    connect(cboKamera_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        logic_.cboKamera_Click(i);
        refresh();
    });
    connect(cboBinning_, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        logic_.cboBinning_Click(i);
        refresh();
    });
    connect(txtBweite_, &QLineEdit::textEdited, this,
            [this] { opticEdited(OpticField::Bweite, txtBweite_); });
    connect(txtDiameter_, &QLineEdit::textEdited, this,
            [this] { opticEdited(OpticField::Diameter, txtDiameter_); });
    connect(txtEffBweite_, &QLineEdit::textEdited, this,
            [this] { opticEdited(OpticField::EffBweite, txtEffBweite_); });
    // The switch follows its state however it changes (a click, the keyboard,
    // an accessibility client); refresh() shows the setting without writing it.
    connect(chkHeaderUpdate_, &QCheckBox::toggled, this,
            [this](bool on) { logic_.chkHeaderUpdate_Click(on); });
    connect(ob[0], &QPushButton::clicked, this, [this] {
        logic_.cmdNeu_Click();
        refresh();
    });
    connect(ob[1], &QPushButton::clicked, this, [this] {
        logic_.cmdDel_Click();
        refresh();
    });
    connect(ob[2], &QPushButton::clicked, this, [this] { logic_.cmdSave_Click(); });
    connect(end, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    logic_.Form_Load();
    refresh();
}

void FrmCalcCCDField::opticEdited(OpticField field, QLineEdit* b)
{
    // The typed text is kept first because refresh() may replace it. When the user clears a box,
    // typed is empty; if the logic puts "1" there, the texts differ and the "1" is selected, so
    // typing 8 gives 8 and not 18. An accepted text stays equal and keeps its caret.
    const QString typed = b->text();
    logic_.opticFieldChange(field, typed.toStdString());
    refresh();
    // A replaced text ("1" for no number) is selected, so the next key types over it.
    if (b->text() != typed)
        b->selectAll();
}

void FrmCalcCCDField::refresh()
{
    // Copies one way only, from the logic to the widgets. Text is written only where it differs,
    // so this can run after every keystroke without disturbing the box being edited.
    const CCDFieldControls& c = logic_.controls();
    showText(cboOptik_, c.cboOptikList, c.cboOptikIndex);
    // Choosing an index also puts that entry's name into the edit line, and a rebuilt list puts
    // its first name there. So the wanted text comes after showText(), and it is compared first to
    // keep the caret.
    if (cboOptik_->currentText() != s(c.cboOptikText)) {
        const QSignalBlocker block(cboOptik_);
        cboOptik_->setEditText(s(c.cboOptikText));
    }
    showText(txtDiameter_, c.txtDiameter);
    showText(txtBweite_, c.txtBweite);
    showText(txtEffBweite_, c.txtEffBweite);
    showText(txtF_, c.txtF);
    showText(cboKamera_, c.cboKameraList, c.cboKameraIndex);
    showText(cboBinning_, c.cboBinningList, c.cboBinningIndex);
    showText(txtResX_, c.txtResX);
    showText(txtResY_, c.txtResY);
    showText(txtPixelX_, c.txtPixelX);
    showText(txtPixelY_, c.txtPixelY);
    showText(txtCCDFieldX_, c.txtCCDFieldX);
    showText(txtCCDFieldY_, c.txtCCDFieldY);
    for (size_t i = 0; i < 3; ++i) {
        showText(txtPxWidth_[i], c.txtPxWidth[i]);
        showText(txtPxHeight_[i], c.txtPxHeight[i]);
        showText(txtCCDX_[i], c.txtCCDX[i]);
        showText(txtCCDY_[i], c.txtCCDY[i]);
    }
    showText(txtPixelXReal_, c.txtPixelXReal);
    showText(txtPixelYReal_, c.txtPixelYReal);
    showText(txtCCDFieldXReal_, c.txtCCDFieldXReal);
    showText(txtCCDFieldYReal_, c.txtCCDFieldYReal);
    showText(txtXresReal_, c.txtXresReal);
    showText(txtYresReal_, c.txtYresReal);
    for (size_t i = 0; i < orient_.size(); ++i)
        showText(orient_[i], c.orient[i]);
    const QSignalBlocker block(chkHeaderUpdate_);
    chkHeaderUpdate_->setChecked(c.chkHeaderUpdate);
}

void FrmCalcCCDField::cmdEnd_Click()
{
    // The logic answers whether the window may close and can use the callback to put the focus
    // into one of the orientation boxes. refresh() runs before accept(), so when the answer is no,
    // the open window shows the logic's current texts.
    const bool close =
        logic_.cmdEnd_Click([this](Orient which) { orient_[static_cast<size_t>(which)]->setFocus(); });
    refresh();
    if (close)
        accept();
}

void FrmCalcCCDField::cmdCancel_Click()
{
    reject();
}

// exec() returns only when the dialog is accepted or rejected, and the result is not used. The
// dialog lives on the stack, so every opening builds a new one and runs Form_Load() again.
void showCalcCCDField(QWidget* parent)
{
    FrmCalcCCDField dialog(parent);
    dialog.exec();
}

} // namespace kov
