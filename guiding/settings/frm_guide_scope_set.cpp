/*
 * Builds the dialog for the named guide settings and keeps its controls, the editor's entry list
 * and the program settings in step. Number boxes write to the entry shown when they lose the
 * focus, check boxes and the type text as they change; the two time limits go straight to
 * settings(). Rows of the name box and entries of editor_ share one index, which fillNames and
 * AddSetting maintain. While code rather than the user changes controls, showing_ mutes the change
 * handlers. OK checks the ranges, applies the values, stores them in the entry and saves, in that
 * order.
 */
#include "guiding/settings/frm_guide_scope_set.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/entry/error_box.h"
#include "core/guideset/guide_setting.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/widgets/qt_controls.h"
#include "platform/error.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"
#include "platform/ui_port.h"

namespace kov {
namespace {

// These lists are suggestions only: the boxes are editable, and the limits are set by the range
// checks.
const char* const kPauseList[] = {"0",    "100",  "300",  "500",  "700",  "900",  "1000", "1500", "2000",
                                  "3000", "4000", "5000", "6000", "7000", "8000", "9000", "10000"};
const char* const kKorrList[] = {"0", "50", "60", "70", "80", "90", "100"};
const char* const kGuideTimeList[] = {"10",  "30",  "50",  "70",  "90",  "100", "150", "200",
                                      "300", "400", "500", "600", "700", "800", "900", "1000"};

// N is deduced from the array, so a list can grow without a count being kept beside it.
template <size_t N> QComboBox* combo(const char* name, const char* const (&items)[N], QWidget* parent)
{
    auto* box = editableComboBox(name, parent);
    for (const char* item : items)
        box->addItem(q(item));
    installNumKeyFilter(box, true, true);
    return box;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

std::string text(const QLineEdit* box)
{
    return box->text().toStdString();
}

std::string text(const QComboBox* box)
{
    return box->currentText().toStdString();
}

// A box's number after its range check (which leaves a number in it).
double number(const std::string& t)
{
    // Text that is no number counts as 0 and never reaches CDbl.
    return IsNumeric(t) ? CDbl(t) : 0.0;
}

int16_t whole(const std::string& t)
{
    // Clamping before the conversion keeps the value inside int16_t: 40000 becomes 32767.
    return CInt(std::clamp(number(t), -32768.0, 32767.0));
}

} // namespace

FrmGuideScopeSet::~FrmGuideScopeSet()
{
    // The hooks capture this and use editor_. The child boxes are deleted later, by the QWidget
    // base, when editor_ is already gone, so the hooks must be dropped here.
    dropLostFocusHooks(this);
}

FrmGuideScopeSet::FrmGuideScopeSet(QWidget* parent, const std::string& file) : QDialog(parent), editor_(file)
{
    setObjectName("frmGuideScopeSet");
    const QString caption = QString::fromUtf8("Einstellung: Nachführverhalten am Teleskop ");
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);
    auto* top = new QVBoxLayout(this);
    auto* lblFrmCaption = new QLabel(caption, this);
    lblFrmCaption->setObjectName("lblFrmCaption");
    top->addWidget(lblFrmCaption);

    auto* fraIndividual = new QGroupBox(QString::fromUtf8("Individuelle Einstellungen:"), this);
    auto* grid = new QGridLayout(fraIndividual);
    cboScopeSetting_ = editableComboBox("cboScopeSetting", fraIndividual);
    grid->addWidget(new QLabel(q("Name:"), fraIndividual), 0, 0);
    grid->addWidget(cboScopeSetting_, 0, 1, 1, 2);
    auto* cmdSaveSetting = new QPushButton(q("&Speichern"), fraIndividual);
    cmdSaveSetting->setObjectName("cmdSaveSetting");
    auto* cmdDelete = new QPushButton(QString::fromUtf8("&Löschen"), fraIndividual);
    cmdDelete->setObjectName("cmdDeleteScopeBehaviour");
    auto* cmdCopy = new QPushButton(q("&Kopieren"), fraIndividual);
    cmdCopy->setObjectName("cmdCopieScopeBehaviour");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSaveSetting);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdCopy);
    grid->addLayout(buttons, 1, 0, 1, 3);

    auto* fraSpeed = new QGroupBox(q("Move Speed [Pixels/s]:"), fraIndividual);
    auto* speed = new QGridLayout(fraSpeed);
    // The order north, east, south, west is fixed by position: the arrays in the focus hook and in
    // showCurrent, the reads in fromControls and the argument of takeCalibration rely on it.
    const char* speedLabels[] = {"Nord:", "Ost:", "Süd  :", "West:"};
    for (int i = 0; i < 4; ++i) {
        txtPixPerSec_[i] = lineEdit("txtPixPerSec", fraSpeed);
        // The four boxes share one object name; this property tells them apart.
        txtPixPerSec_[i]->setProperty("index", i);
        installNumKeyFilter(txtPixPerSec_[i], true, false);
        speed->addWidget(new QLabel(QString::fromUtf8(speedLabels[i]), fraSpeed), i, 0);
        speed->addWidget(txtPixPerSec_[i], i, 1);
    }
    grid->addWidget(fraSpeed, 2, 0, 3, 1);

    cboBacklash_ = combo("cboBacklash", kPauseList, fraIndividual);
    cboKorrFaktor_ = combo("cboKorrFaktor", kKorrList, fraIndividual);
    grid->addWidget(new QLabel(q("Backlash [ms]:"), fraIndividual), 2, 1);
    grid->addWidget(cboBacklash_, 2, 2);
    grid->addWidget(new QLabel(q("Korrektur/ % :"), fraIndividual), 3, 1);
    grid->addWidget(cboKorrFaktor_, 3, 2);

    auto* fraMirror = new QGroupBox(q("Guiderbild"), fraIndividual);
    auto* mirror = new QVBoxLayout(fraMirror);
    chkMirrorEW_ = new QCheckBox(q("Ost <-> West"), fraMirror);
    chkMirrorEW_->setObjectName("chkMirrorEW");
    chkMirrorNS_ = new QCheckBox(QString::fromUtf8("Nord <-> Süd"), fraMirror);
    chkMirrorNS_->setObjectName("chkMirrorNS");
    mirror->addWidget(chkMirrorEW_);
    mirror->addWidget(chkMirrorNS_);
    grid->addWidget(fraMirror, 4, 1, 1, 2);

    auto* fraPad = new QGroupBox(q("Steuerkreuz:"), fraIndividual);
    auto* pad = new QGridLayout(fraPad);
    cboGuideTime_ = combo("cboGuideTime", kGuideTimeList, fraPad);
    cboPauseAfterMove_ = combo("cboPauseAfterMove", kPauseList, fraPad);
    pad->addWidget(new QLabel(q("man. Steuerzeit [ms]:"), fraPad), 0, 0);
    pad->addWidget(cboGuideTime_, 0, 1);
    pad->addWidget(new QLabel(q("Pause n. Move[ms]:"), fraPad), 1, 0);
    pad->addWidget(cboPauseAfterMove_, 1, 1);
    grid->addWidget(fraPad, 5, 0);

    auto* fraScope = new QGroupBox(q("Leitfernrohr"), fraIndividual);
    auto* scope = new QGridLayout(fraScope);
    txtLeitBrennweite_ = lineEdit("txtLeitBrennweite", fraScope);
    installNumKeyFilter(txtLeitBrennweite_, true, true);
    txtLeitrohrType_ = lineEdit("txtLeitrohrType", fraScope);
    scope->addWidget(new QLabel(q("Brennweite"), fraScope), 0, 0);
    scope->addWidget(txtLeitBrennweite_, 0, 1);
    scope->addWidget(new QLabel(q("mm"), fraScope), 0, 2);
    scope->addWidget(new QLabel(q("Typ:"), fraScope), 1, 0);
    scope->addWidget(txtLeitrohrType_, 1, 1);
    scope->addWidget(new QLabel(q("nur zur Info!"), fraScope), 1, 2);
    grid->addWidget(fraScope, 5, 1, 1, 2);
    top->addWidget(fraIndividual);

    auto* fraGeneral = new QGroupBox(q("Generelle Einstellungen"), this);
    auto* general = new QVBoxLayout(fraGeneral);
    auto* fraLimits = new QGroupBox(q("Begrenzung der Steuerzeiten"), fraGeneral);
    auto* limits = new QGridLayout(fraLimits);
    txtMinGuideTime_ = lineEdit("txtMinGuideTime", fraLimits);
    txtMaxGuideTime_ = lineEdit("txtMaxGuideTime", fraLimits);
    installNumKeyFilter(txtMinGuideTime_, true, true);
    installNumKeyFilter(txtMaxGuideTime_, true, true);
    limits->addWidget(new QLabel(q("Minimalzeit [ms]"), fraLimits), 0, 0);
    limits->addWidget(txtMinGuideTime_, 0, 1);
    limits->addWidget(new QLabel(q("Maximalzeit [ms]"), fraLimits), 1, 0);
    limits->addWidget(txtMaxGuideTime_, 1, 1);
    general->addWidget(fraLimits);
    top->addWidget(fraGeneral);

    auto* cmdOK = new QPushButton(q("&OK"), this);
    cmdOK->setObjectName("cmdOK");
    // Enter can press this button while a box still has the focus and its hook has not run, which
    // is why cmdOK_Click checks and reads the boxes again.
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(q("&Abbruch"), this);
    cmdCancel->setObjectName("cmdcancel");
    auto* endButtons = new QHBoxLayout;
    endButtons->addStretch();
    endButtons->addWidget(cmdOK);
    endButtons->addWidget(cmdCancel);
    top->addLayout(endButtons);

    // The boxes are filled before any hook or signal is connected, so this first filling cannot
    // write anything back.
    txtMaxGuideTime_->setText(q(CStr(int64_t{settings().GuideTimeMax})));
    txtMinGuideTime_->setText(q(CStr(int64_t{settings().GuideTimeMin})));
    fillNames();

    // Editing writes through to the entry shown.
    for (QLineEdit* box : txtPixPerSec_)
        onLostFocus(box, [this, box] {
            // The check comes first because it may change the text that is then read. It covers
            // only the box that was left, while all four speeds are stored.
            LineEditControl control(box);
            CheckTextRange(control, 0, 2000);
            GuideSetting& s = editor_.shown();
            float* speeds[] = {&s.GuidePixPerSecN, &s.GuidePixPerSecO, &s.GuidePixPerSecS,
                               &s.GuidePixPerSecW};
            for (int i = 0; i < 4; ++i)
                *speeds[i] = static_cast<float>(number(text(txtPixPerSec_[i])));
        });
    // Makes the focus hook for one combo box: range check, then store. The entry is looked up when
    // the hook runs, not when it is made, so the value goes to the entry current at that moment.
    const auto comboRule = [this](QComboBox* box, float min, float max, auto store) {
        onLostFocus(box, [this, box, min, max, store] {
            ComboBoxControl control(box);
            CheckComboRange(control, min, max);
            store(editor_.shown(), text(box));
        });
    };
    comboRule(cboBacklash_, 0, 32767, [](GuideSetting& s, const std::string& t) { s.Backlash = whole(t); });
    comboRule(cboKorrFaktor_, 0, 100, [](GuideSetting& s, const std::string& t) {
        s.GuideKorrFaktor = static_cast<float>(number(t));
    });
    comboRule(cboGuideTime_, 10, 32767,
              [](GuideSetting& s, const std::string& t) { s.GuideTime = whole(t); });
    comboRule(cboPauseAfterMove_, 0, 32767,
              [](GuideSetting& s, const std::string& t) { s.PauseAfterMove = whole(t); });
    onLostFocus(txtLeitBrennweite_, [this] {
        LineEditControl control(txtLeitBrennweite_);
        CheckTextRange(control, 30, 60000);
        editor_.shown().LeitBrennweite = number(text(txtLeitBrennweite_));
    });
    // The two time limits belong to the program settings and not to a named entry, so they bypass
    // editor_ and are absent from fromControls.
    onLostFocus(txtMinGuideTime_, [this] {
        LineEditControl control(txtMinGuideTime_);
        CheckTextRange(control, 30, 30000);
        settings().GuideTimeMin = whole(text(txtMinGuideTime_));
    });
    onLostFocus(txtMaxGuideTime_, [this] {
        LineEditControl control(txtMaxGuideTime_);
        CheckTextRange(control, 30, 30000);
        settings().GuideTimeMax = whole(text(txtMaxGuideTime_));
    });
    // The setting follows the boxes however they change (a click, the keyboard, an accessibility client).
    connect(chkMirrorEW_, &QCheckBox::toggled, this, [this](bool on) {
        // Without this test, filling the boxes for display would count as an edit by the user.
        if (!showing_)
            editor_.shown().MirrorEW = on;
    });
    connect(chkMirrorNS_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_)
            editor_.shown().MirrorNS = on;
    });
    // Free text has no range to check, so it is stored on each change instead of on losing the
    // focus.
    connect(txtLeitrohrType_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!showing_)
            editor_.shown().LeitRohrType = t.toStdString();
    });
    connect(cboScopeSetting_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that no row is current; cast to size_t it would become a huge
        // position.
        if (showing_ || index < 0)
            return;
        editor_.select(static_cast<size_t>(index));
        showCurrent();
    });
    onLostFocus(cboScopeSetting_, [this] { cboScopeSetting_LostFocus(); });
    connect(cmdSaveSetting, &QPushButton::clicked, this, [this] { SaveGuideSetting(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopieScopeBehaviour_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDeleteScopeBehaviour_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmGuideScopeSet::fillNames()
{
    // Clearing the box and adding its first row both change the current index. Unmuted, the
    // handler would select entry 0 in the editor, and the restoring of the current row below would
    // then use the wrong entry.
    showing_ = true;
    cboScopeSetting_->clear();
    for (const GuideSetting& s : editor_.settings())
        cboScopeSetting_->addItem(q(s.SettingName));
    cboScopeSetting_->setCurrentIndex(static_cast<int>(editor_.current()));
    showing_ = false;
    // The handler was muted while the row was set, so the values have to be shown explicitly.
    showCurrent();
}

// Copies the entry shown into the controls. showing_ is a plain flag and not a counter: it is
// false after this call, so a caller that still needs the muting must set it again.
void FrmGuideScopeSet::showCurrent()
{
    showing_ = true;
    const GuideSetting& s = editor_.shown();
    const float speeds[] = {s.GuidePixPerSecN, s.GuidePixPerSecO, s.GuidePixPerSecS, s.GuidePixPerSecW};
    for (int i = 0; i < 4; ++i)
        txtPixPerSec_[i]->setText(q(CStrSingle(speeds[i])));
    // The edit text is set instead of a list row, so a value that is not among the suggestions is
    // shown too.
    cboBacklash_->setEditText(q(CStr(int64_t{s.Backlash})));
    cboKorrFaktor_->setEditText(q(CStrSingle(s.GuideKorrFaktor)));
    cboGuideTime_->setEditText(q(CStr(int64_t{s.GuideTime})));
    cboPauseAfterMove_->setEditText(q(CStr(int64_t{s.PauseAfterMove})));
    chkMirrorEW_->setChecked(s.MirrorEW);
    chkMirrorNS_->setChecked(s.MirrorNS);
    txtLeitBrennweite_->setText(q(CStrDouble(s.LeitBrennweite)));
    txtLeitrohrType_->setText(q(s.LeitRohrType));
    showing_ = false;
}

// Reads the controls as they stand, without range checks: text that is no number gives 0. The name
// is the text in the name box, which may differ from the name of the entry shown.
GuideSetting FrmGuideScopeSet::fromControls() const
{
    GuideSetting s;
    s.SettingName = text(cboScopeSetting_);
    s.GuidePixPerSecN = static_cast<float>(number(text(txtPixPerSec_[0])));
    s.GuidePixPerSecO = static_cast<float>(number(text(txtPixPerSec_[1])));
    s.GuidePixPerSecS = static_cast<float>(number(text(txtPixPerSec_[2])));
    s.GuidePixPerSecW = static_cast<float>(number(text(txtPixPerSec_[3])));
    s.Backlash = whole(text(cboBacklash_));
    s.GuideKorrFaktor = static_cast<float>(number(text(cboKorrFaktor_)));
    s.GuideTime = whole(text(cboGuideTime_));
    s.PauseAfterMove = whole(text(cboPauseAfterMove_));
    s.MirrorEW = chkMirrorEW_->isChecked();
    s.MirrorNS = chkMirrorNS_->isChecked();
    s.LeitBrennweite = number(text(txtLeitBrennweite_));
    s.LeitRohrType = text(txtLeitrohrType_);
    return s;
}

// Runs every box's range check, so values typed into a box that still has the
// focus (OK by the Enter key) are checked before they are used.
bool FrmGuideScopeSet::checkRanges()
{
    bool ok = true;
    for (QLineEdit* box : txtPixPerSec_) {
        LineEditControl c(box);
        // Because && stops at the first failure, the boxes after a rejected one are not checked in
        // this pass. The limits here repeat those of the focus hooks in the constructor; change
        // both together.
        ok = ok && CheckTextRange(c, 0, 2000);
    }
    // 32767 is the largest value an int16_t holds, so a value that passes is not altered by the
    // clamp in whole().
    const std::pair<QComboBox*, std::pair<float, float>> combos[] = {{cboBacklash_, {0, 32767}},
                                                                     {cboKorrFaktor_, {0, 100}},
                                                                     {cboGuideTime_, {10, 32767}},
                                                                     {cboPauseAfterMove_, {0, 32767}}};
    for (const auto& [box, range] : combos) {
        ComboBoxControl c(box);
        ok = ok && CheckComboRange(c, range.first, range.second);
    }
    LineEditControl focal(txtLeitBrennweite_);
    return ok && CheckTextRange(focal, 30, 60000);
}

void FrmGuideScopeSet::AddSetting(const std::string& name, bool overwrite)
{
    // The values are read before the name box changes, since the steps below replace its text.
    const GuideSetting values = fromControls();
    if (!overwrite) {
        // The row must exist before the editor's current index is used on the box, otherwise the
        // new entry would have no row to name or select.
        showing_ = true;
        cboScopeSetting_->addItem(q(name));
        showing_ = false;
    }
    // The second argument is the opposite of overwrite: true asks for a new entry.
    editor_.addSetting(name, !overwrite, values);
    // Muted, because selecting the row would otherwise run the handler and reload the controls.
    // With overwrite set, no row is added and the current one is simply renamed.
    showing_ = true;
    cboScopeSetting_->setItemText(static_cast<int>(editor_.current()), q(name));
    cboScopeSetting_->setCurrentIndex(static_cast<int>(editor_.current()));
    showing_ = false;
}

void FrmGuideScopeSet::takeCalibration(const std::string& name, const float pixPerSec[4], int16_t backlashMs,
                                       bool mirrorNS, bool mirrorEW)
{
    // The new entry has to come first: the check boxes below are not muted and write to the
    // current entry at once, which would otherwise be the one shown before. Values that the
    // calibration does not supply are taken over from that entry.
    AddSetting(name, false);
    for (int i = 0; i < 4; ++i)
        txtPixPerSec_[i]->setText(q(CStrSingle(static_cast<float>(Round(pixPerSec[i], 1)))));
    // Setting text from code triggers no focus hook, so the speeds and the backlash reach the
    // entry only through the second AddSetting. That call reads the boxes, so the speeds are
    // stored rounded as well: 12.34 is kept as 12.3.
    cboBacklash_->setEditText(q(CStr(backlashMs)));
    chkMirrorNS_->setChecked(mirrorNS);
    chkMirrorEW_->setChecked(mirrorEW);
    AddSetting(name, true);
}

void FrmGuideScopeSet::cboScopeSetting_LostFocus()
{
    const std::string typed = text(cboScopeSetting_);
    // A name that is already in the list needs no question. The match is exact, so a different
    // upper or lower case counts as a new name.
    if (cboScopeSetting_->findText(q(typed), Qt::MatchExactly) >= 0)
        return;
    if (ui().askYesNo("Wollen Sie die Einstellungen nach '" + typed + "' kopieren ?"))
        AddSetting(typed, false);
    else {
        // Declining puts the name of the current entry back, so the box does not go on showing a
        // name that no entry has.
        showing_ = true;
        cboScopeSetting_->setCurrentIndex(static_cast<int>(editor_.current()));
        cboScopeSetting_->setEditText(q(editor_.shown().SettingName));
        showing_ = false;
    }
}

void FrmGuideScopeSet::cmdCopieScopeBehaviour_Click()
{
    const auto name = ui().inputBox({"Bitte Namen für das neue Setting eingeben:", {}, {}});
    // A cancelled input gives no value and an empty one gives no usable name; both leave the list
    // alone. Otherwise the copy takes the values on screen, including edits.
    if (!name || name->empty())
        return;
    AddSetting(*name, false);
}

void FrmGuideScopeSet::cmdDeleteScopeBehaviour_Click()
{
    // At least one entry must remain, because shown() and current() are used throughout without a
    // test for an empty list.
    if (cboScopeSetting_->count() < 2) {
        ui().message("Das ist die einzige Konfiguration und die darf nicht gelöscht werden!");
        return;
    }
    if (!ui().askYesNo("Möchen Sie wirklich die Setting '" + text(cboScopeSetting_) + "' löschen?"))
        return;
    editor_.removeCurrent();
    // The names are rebuilt from the editor, so the rows match its entries again whichever entry
    // is current after the removal.
    fillNames();
}

// Turns a KovError into false, so that cmdOK_Click can keep the dialog open.
bool FrmGuideScopeSet::SaveGuideSetting()
{
    try {
        editor_.save();
        return true;
    } catch (const KovError& e) {
        ui().message(e.description());
        ShowModuleError("FrmGuideScopeSet.SaveGuideSetting", e.description());
        return false;
    }
}

void FrmGuideScopeSet::cmdOK_Click()
{
    // Nothing has been applied or stored at this point, so a rejected value leaves the active
    // setting as it was.
    if (!checkRanges())
        return;
    const GuideSetting values = fromControls();
    applyActiveGuideSetting(values);
    // The entry shown keeps what the controls show, also a value typed into
    // the box that had the focus when Enter pressed OK.
    const std::string name = editor_.shown().SettingName;
    // The assignment replaces the whole entry, including its name, with what the name box shows.
    // That may be text typed but not yet accepted as a name, so the entry's own name, copied
    // beforehand, is put back.
    editor_.shown() = values;
    editor_.shown().SettingName = name;
    // The dialog stays open when the file could not be written, so the list is
    // not lost; the active setting has been taken already.
    if (SaveGuideSetting())
        accept();
}

void FrmGuideScopeSet::reportDamage() const
{
    // Damage is kept by the editor instead of being thrown, so the dialog can still open with the
    // defaults in place.
    if (const auto& damage = editor_.damage())
        ShowModuleError("FrmGuideScopeSet.Form_Load", damage->description());
}

bool showGuideScopeSet(QWidget* parent)
{
    try {
        // The constructor reads the file and may throw, so it stands inside the try. The dialog
        // lives on the stack and is gone before the parent could delete it.
        FrmGuideScopeSet dialog(parent, guideSettingsFile());
        dialog.reportDamage();
        return dialog.exec() == QDialog::Accepted;
    } catch (const KovError& e) {
        ShowModuleError("FrmGuideScopeSet.Form_Load", e.description());
        return false;
    }
}

bool showCalibratedSetting(QWidget* parent, const std::string& name, const float pixPerSec[4],
                           int16_t backlashMs, bool mirrorNS, bool mirrorEW)
{
    try {
        FrmGuideScopeSet dialog(parent, guideSettingsFile());
        dialog.reportDamage();
        // Runs before exec, so the dialog opens with the measured values already in the new entry.
        // pixPerSec must point to four values, since the size in the parameter is not enforced.
        dialog.takeCalibration(name, pixPerSec, backlashMs, mirrorNS, mirrorEW);
        return dialog.exec() == QDialog::Accepted;
    } catch (const KovError& e) {
        ShowModuleError("FrmGuideScopeSet.Form_Load", e.description());
        return false;
    }
}

} // namespace kov
