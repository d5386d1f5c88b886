/*
 * Builds the device settings window and keeps its controls in step with the PortSetting object it
 * owns. A control's signal goes through handle(), which runs the matching rule and then refresh(),
 * which writes the rules' values back into the controls. The refreshing_ flag breaks the circle,
 * as setting a control emits the same signals a user's click does. The constructor creates and
 * connects the controls before it calls Form_Load() and the first refresh(), which needs them to
 * exist. OK closes the window only when the rules agree, and Cancel just closes it.
 */
#include "acquisition/portsetting/frm_port_setting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "acquisition/portsetting/port_links.h"
#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "platform/ascom/choose_telescope.h"
#include "platform/qt/qt_text.h"

namespace kov {
namespace {

// Turns design sizes into pixels at 96 dpi: an inch has 1440 twips, and 1440 / 96 = 15.
constexpr int kTwipsPerPixel = 15;

QCheckBox* checkBox(const char* name, const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// Signals that arrive while refresh() is writing are dropped. Otherwise a value the rules have
// just set would run its own handler, and refresh() would start again from inside itself. A rule
// may change other values than the one clicked, so the whole window is refreshed after it.
template <typename F> void FrmPortSetting::handle(F&& f)
{
    if (refreshing_)
        return;
    f();
    refresh();
}

FrmPortSetting::FrmPortSetting(QWidget* parent) : QDialog(parent)
{
    // The link must be filled before Form_Load() below, which can already open the chooser when
    // ASCOM is selected without a driver name. A chooser set earlier is kept. The function
    // captures nothing of this dialog, so it may outlive it in the program's links.
    if (!portSettingLinks().chooseDriver)
        portSettingLinks().chooseDriver = [](const std::string& current) {
            return ascom::chooseTelescope(current);
        };
    setObjectName("frmPortSetting");
    setWindowTitle(QString::fromUtf8("Geräteeinstellung"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);
    auto* top = new QVBoxLayout(this);

    auto* fraCam = new QGroupBox(QString::fromUtf8("Kamera:"), this);
    fraCam->setObjectName("fraCam");
    auto* cam = new QGridLayout(fraCam);
    auto* camLabel = new QLabel(QString::fromUtf8("&CCD-Kamera:"), fraCam);
    cboKamera_ = new QComboBox(fraCam);
    cboKamera_->setObjectName("cboKamera");
    camLabel->setBuddy(cboKamera_);
    cam->addWidget(camLabel, 0, 0);
    cam->addWidget(cboKamera_, 0, 1);
    chkCCDMirror_ = checkBox("chkCCDMirror", "X-Gespiegelt einlesen", fraCam);
    chkCCDMirrorY_ = checkBox("chkCCDMirrorY", "Y-Gespiegelt einlesen", fraCam);
    chkGuider_ = checkBox("chkGuider", "Kamera ist Zweitkamera", fraCam);
    chkAutoKuehlung_ = checkBox("chkAutoKuehlung", "Kühlung autom. aktivieren", fraCam);
    chkNoTalvoControl_ = checkBox("chkNoTalvoControl", "Kamera-Kontrolle deaktivieren", fraCam);
    cam->addWidget(chkCCDMirror_, 1, 0);
    cam->addWidget(chkCCDMirrorY_, 1, 1);
    cam->addWidget(chkGuider_, 2, 0);
    cam->addWidget(chkAutoKuehlung_, 2, 1);
    cam->addWidget(chkNoTalvoControl_, 3, 0, 1, 2);
    top->addWidget(fraCam);

    auto* fraTeleskop = new QGroupBox(QString::fromUtf8("Teleskopsteuerung:"), this);
    fraTeleskop->setObjectName("fraTeleskop");
    auto* scope = new QGridLayout(fraTeleskop);
    auto* group = new QButtonGroup(this);
    const char* optCaptions[] = {"Kei&n Teleskop", "&ASCOM Treiber"};
    for (int i = 0; i < 2; ++i) {
        optTeleskopType_[i] = new QRadioButton(QString::fromUtf8(optCaptions[i]), fraTeleskop);
        optTeleskopType_[i]->setObjectName(indexed("optTeleskopType", i));
        group->addButton(optTeleskopType_[i], i);
        scope->addWidget(optTeleskopType_[i], i, 0);
        // A change of option makes both buttons emit toggled, one off and one on. Only the one
        // going on is passed to the rules, so the change is handled once.
        connect(optTeleskopType_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                handle([&] { rules_.optTeleskopType_Click(i); });
        });
    }
    auto* ascom = new QPushButton(QString::fromUtf8("Ascom Setting"), fraTeleskop);
    ascom->setObjectName("cmdAscomSetting");
    // No button of this dialog is an auto-default one, so Enter in a park angle box does not press
    // any of them.
    ascom->setAutoDefault(false);
    connect(ascom, &QPushButton::clicked, this, [this] { handle([&] { rules_.cmdAscomSetting_Click(); }); });
    scope->addWidget(ascom, 1, 1);
    // This box has to exist before the two parkBox() calls, which use it as the parent of their
    // line edits.
    fraParkposi_ = new QGroupBox(QString::fromUtf8("Parkposition"), fraTeleskop);
    fraParkposi_->setObjectName("fraParkposi");
    auto* park = new QHBoxLayout(fraParkposi_);
    txtParkAlt_ = parkBox("txtParkAlt", kParkAltMax, &PortSetting::txtParkAlt);
    txtParkAtz_ = parkBox("txtParkAtz", kParkAtzMax, &PortSetting::txtParkAtz);
    park->addWidget(new QLabel("Alt:", fraParkposi_));
    park->addWidget(txtParkAlt_);
    park->addWidget(new QLabel("Atz:", fraParkposi_));
    park->addWidget(txtParkAtz_);
    scope->addWidget(fraParkposi_, 2, 0, 1, 2);
    chkAktivateScope_ = checkBox("chkAktivateScope", "Beim Start Teleskop aktivieren", fraTeleskop);
    scope->addWidget(chkAktivateScope_, 3, 0, 1, 2);
    top->addWidget(fraTeleskop);

    lblVersion_ = new QLabel(this);
    lblVersion_->setObjectName("lblVersion");
    lblVersion_->installEventFilter(this);
    top->addWidget(lblVersion_);

    auto* fraTalvoKAF = new QGroupBox(QString::fromUtf8("Talvo Kamera KAF-Serie"), this);
    fraTalvoKAF->setObjectName("fraTalvoKAF");
    // 975 / 15 gives 65 pixels. The fixed height keeps the frame's size the same whether its test
    // buttons are hidden or shown.
    fraTalvoKAF->setFixedHeight(975 / kTwipsPerPixel);
    auto* tests = new QHBoxLayout(fraTalvoKAF);
    struct TestButton {
        const char* name;
        const char* caption;
        int index;
        void (PortSetting::*handler)(int);
    };
    // Index 0 switches on or opens, index 1 switches off or closes. The pair of name and index
    // also gives the object name, such as "cmdAmp(1)" for AmpOff.
    const TestButton buttons[] = {
        {"cmdTest", "TestOn", 0, &PortSetting::cmdTest_Click},
        {"cmdTest", "TestOff", 1, &PortSetting::cmdTest_Click},
        {"cmdAmp", "AmpOn", 0, &PortSetting::cmdAmp_Click},
        {"cmdAmp", "AmpOff", 1, &PortSetting::cmdAmp_Click},
        {"cmdShutter", "Shutter O", 0, &PortSetting::cmdShutter_Click},
        {"cmdShutter", "Shutter C", 1, &PortSetting::cmdShutter_Click},
    };
    for (size_t k = 0; k < std::size(buttons); ++k) {
        // The entry is copied and the lambda captures that copy, because the table is local to the
        // constructor and gone when a button is clicked.
        const auto b = buttons[k];
        auto* button = new QPushButton(QString::fromUtf8(b.caption), fraTalvoKAF);
        button->setObjectName(indexed(b.name, b.index));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, b] { handle([&] { (rules_.*b.handler)(b.index); }); });
        tests->addWidget(button);
        testButtons_[k] = button;
    }
    top->addWidget(fraTalvoKAF);

    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QString::fromUtf8("&Ok"), this);
    ok->setObjectName("cmdEnd");
    auto* cancel = new QPushButton(QString::fromUtf8("&Abbruch"), this);
    cancel->setObjectName("cmdCancel");
    for (auto* b : {ok, cancel}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    top->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    connect(cboKamera_, &QComboBox::currentIndexChanged, this,
            [this](int i) { handle([&] { rules_.cboKamera_Click(i); }); });
    connect(chkCCDMirror_, &QCheckBox::toggled, this,
            [this](bool on) { handle([&] { rules_.chkCCDMirror_Click(on); }); });
    connect(chkCCDMirrorY_, &QCheckBox::toggled, this,
            [this](bool on) { handle([&] { rules_.chkCCDMirrorY_Click(on); }); });
    connect(chkNoTalvoControl_, &QCheckBox::toggled, this,
            [this](bool on) { handle([&] { rules_.chkNoTalvoControl_Click(on); }); });
    connect(chkGuider_, &QCheckBox::toggled, this,
            [this](bool on) { handle([&] { rules_.chkGuider = on; }); });
    connect(chkAutoKuehlung_, &QCheckBox::toggled, this,
            [this](bool on) { handle([&] { rules_.chkAutoKuehlung = on; }); });
    connect(chkAktivateScope_, &QCheckBox::toggled, this,
            [this](bool on) { handle([&] { rules_.chkAktivateScope = on; }); });

    // The dialog's size from its design, in twips.
    resize(5955 / kTwipsPerPixel, 5520 / kTwipsPerPixel);

    // The rules load their values without touching a control; the refresh after it shows them with
    // the handlers held off.
    rules_.Form_Load();
    refresh();
}

// Makes one park angle box and ties it to a string of the rules through a member pointer, so both
// angles share this code. Each edit is stored at once as plain text. The range from 0 to max is
// checked when the box loses focus, and again by cmdEnd_Click().
QLineEdit* FrmPortSetting::parkBox(const char* name, float max, std::string PortSetting::*text)
{
    auto* box = new QLineEdit(fraParkposi_);
    box->setObjectName(name);
    installNumKeyFilter(box, true, true);
    connect(box, &QLineEdit::textChanged, this,
            [this, text](const QString& t) { handle([&] { rules_.*text = t.toStdString(); }); });
    onLostFocus(box, [box, max] {
        LineEditControl control(box);
        CheckTextRange(control, 0, max);
    });
    return box;
}

void FrmPortSetting::refresh()
{
    refreshing_ = true;
    lblVersion_->setText(q(rules_.lblVersion));
    // The names are filled in once, by Form_Load(), so a differing count is enough to tell that
    // the list is not shown yet. Rebuilding it at each refresh would reset the selection every
    // time.
    if (cboKamera_->count() != static_cast<int>(rules_.cboKameraItems.size())) {
        cboKamera_->clear();
        for (const auto& name : rules_.cboKameraItems)
            cboKamera_->addItem(q(name));
    }
    // This must follow the filling of the list, as an index without an item cannot be selected.
    // With no models it is -1, which selects nothing.
    cboKamera_->setCurrentIndex(rules_.cboKamera);
    chkCCDMirror_->setChecked(rules_.chkCCDMirror);
    chkCCDMirrorY_->setChecked(rules_.chkCCDMirrorY);
    chkCCDMirror_->setEnabled(rules_.mirrorEnabled);
    chkCCDMirrorY_->setEnabled(rules_.mirrorEnabled);
    chkGuider_->setChecked(rules_.chkGuider);
    chkAutoKuehlung_->setChecked(rules_.chkAutoKuehlung);
    chkNoTalvoControl_->setChecked(rules_.chkNoTalvoControl);
    // A value other than 1 shows as "no telescope". Checking one button unchecks the other through
    // their group. This is also how the selection jumps back when the rules refuse ASCOM for want
    // of a driver.
    optTeleskopType_[rules_.optTeleskopType == 1 ? 1 : 0]->setChecked(true);
    chkAktivateScope_->setChecked(rules_.chkAktivateScope);
    chkAktivateScope_->setEnabled(rules_.chkAktivateScopeEnabled);
    fraParkposi_->setVisible(rules_.fraParkposiVisible);
    // The text is set only when it differs. A refresh follows each keystroke, and setText() would
    // move the cursor to the end while the user types in the middle.
    if (txtParkAlt_->text().toStdString() != rules_.txtParkAlt)
        txtParkAlt_->setText(q(rules_.txtParkAlt));
    if (txtParkAtz_->text().toStdString() != rules_.txtParkAtz)
        txtParkAtz_->setText(q(rules_.txtParkAtz));
    for (auto* b : testButtons_)
        b->setVisible(rules_.testButtonsVisible);
    refreshing_ = false;
}

bool FrmPortSetting::eventFilter(QObject* watched, QEvent* event)
{
    // A QLabel has no double-click signal, so the label's events are watched here. The double
    // click reveals the test buttons, and the event still goes on to the base class.
    if (watched == lblVersion_ && event->type() == QEvent::MouseButtonDblClick)
        handle([&] { rules_.lblVersion_DblClick(); });
    return QDialog::eventFilter(watched, event);
}

void FrmPortSetting::cmdEnd_Click()
{
    // A park angle still out of range (OK reached by its key) gets its message first.
    for (auto [box, max] : {std::pair{txtParkAlt_, kParkAltMax}, std::pair{txtParkAtz_, kParkAtzMax}}) {
        LineEditControl control(box);
        // The first box that fails keeps the dialog open, before the rules have stored anything.
        if (!CheckTextRange(control, 0, max))
            return;
    }
    rules_.txtParkAlt = txtParkAlt_->text().toStdString();
    rules_.txtParkAtz = txtParkAtz_->text().toStdString();
    // False keeps the dialog open, after a cancelled question or an error. The refresh comes first
    // so that the controls match the rules in that case too.
    const bool close = rules_.cmdEnd_Click();
    refresh();
    if (close)
        accept();
}

void FrmPortSetting::cmdCancel_Click()
{
    // Nothing is rolled back here: what the handlers wrote at once, such as the mirror flags, the
    // camera-control switch and the driver name, stays as it is.
    reject();
}

void showPortSetting(QWidget* parent)
{
    FrmPortSetting dialog(parent);
    dialog.exec();
}

} // namespace kov
