/*
 * Builds the guide window's control page and connects its buttons to GuideControls, which carries
 * out the clicks. State flows back through the changed callback: refresh() reads the pressed
 * button and the calibration state and adjusts the buttons to them. The page also puts its
 * protocol buttons into a layout of the window. Besides this, the code provides the legend dialog
 * and passes a calibration result on to the settings dialog.
 */
#include "guiding/controls/frm_guide_controls.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

#include "guiding/controls/guide_controls.h"
#include "guiding/settings/frm_guide_scope_set.h"
#include "guiding/window/frm_guide.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

constexpr const char* kCalibrationTip = "Positionierverhalten des Teleskops ermitteln";
constexpr const char* kCalibrationWaitingTip =
    "Das Ermitteln des Positionierverhaltens beginnt nach dem laufenden Nachführzyklus";

QPushButton* button(const char* caption, const char* name, QWidget* parent = nullptr)
{
    // Captions hold UTF-8 text with umlauts, hence the explicit conversion. An ampersand in a
    // caption marks the shortcut letter, so "Dark&frame" answers to Alt+F.
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    return b;
}

// The page "Steuerung" of the guide window's tabs; it owns the controls'
// logic, so both live as long as the window.
class GuideControlsPage : public QWidget {
public:
    explicit GuideControlsPage(FrmGuide& frm) : frm_(frm), controls_(frm.logic())
    {
        setObjectName("fraSteuerung");
        auto* grid = new QGridLayout(this);
        // Created without a parent, as are the buttons; adding them to a layout that is installed
        // on a widget makes that widget their parent.
        auto* moves = new QGroupBox(QString::fromUtf8("Steuerung:"));
        auto* cross = new QGridLayout(moves);
        cmdDeltaPlus_ = button("N", "cmdDeltaPlus");
        cmdDeltaMinus_ = button("S", "cmdDeltaMinus");
        cmdAlphaPlus_ = button("E", "cmdAlphaPlus");
        cmdAlphaMinus_ = button("W", "cmdAlphaMinus");
        // The buttons form a compass cross with east on the left and west on the right, as on the
        // sky seen with north up.
        cross->addWidget(cmdDeltaPlus_, 0, 1);
        cross->addWidget(cmdAlphaPlus_, 1, 0);
        cross->addWidget(cmdAlphaMinus_, 1, 2);
        cross->addWidget(cmdDeltaMinus_, 2, 1);
        grid->addWidget(moves, 0, 0, 3, 1);

        // The buttons that refresh() changes later are kept in members; this one and
        // cmdLoadGuideDark stay local.
        auto* cmdSetting = button("Ändern", "cmdSetting");
        cmdDarkframe_ = button("Dark&frame", "cmdDarkframe");
        auto* cmdLoadGuideDark = button("...", "cmdLoadGuideDark");
        cmdLoadGuideDark->setToolTip(QString::fromUtf8("Darkframe für Nachführkamera laden ..."));
        cmdTestScopeBehaviour_ = button("&Ermitteln", "cmdTestScopeBehaviour");
        cmdTestScopeBehaviour_->setToolTip(q(kCalibrationTip));
        grid->addWidget(cmdSetting, 0, 1, 1, 2);
        grid->addWidget(cmdDarkframe_, 1, 1);
        grid->addWidget(cmdLoadGuideDark, 1, 2);
        grid->addWidget(cmdTestScopeBehaviour_, 2, 1, 1, 2);

        connect(cmdDeltaPlus_, &QPushButton::clicked, this, [this] { controls_.cmdDeltaPlus_Click(); });
        connect(cmdDeltaMinus_, &QPushButton::clicked, this, [this] { controls_.cmdDeltaMinus_Click(); });
        connect(cmdAlphaPlus_, &QPushButton::clicked, this, [this] { controls_.cmdAlphaPlus_Click(); });
        connect(cmdAlphaMinus_, &QPushButton::clicked, this, [this] { controls_.cmdAlphaMinus_Click(); });
        connect(cmdDarkframe_, &QPushButton::clicked, this, [this] { controls_.cmdDarkframe_Click(); });
        connect(cmdLoadGuideDark, &QPushButton::clicked, this,
                [this] { controls_.cmdLoadGuideDark_Click(); });
        connect(cmdTestScopeBehaviour_, &QPushButton::clicked, this,
                [this] { controls_.cmdTestScopeBehaviour_Click(); });
        // The caption and the setting's details are renewed after the call without looking at how
        // the dialog ended, since the active setting may be another one by then.
        connect(cmdSetting, &QPushButton::clicked, this, [this] {
            showGuideScopeSet(&frm_);
            frm_.logic().setFormCaption();
            frm_.logic().SetGuideSetInfo();
        });

        // controls_ is a member of this page, so the captured pointer stays valid as long as the
        // callbacks stored in it.
        controls_.changed = [this] { refresh(); };
        // Qt keeps override cursors on a stack: every call with true needs one with false,
        // otherwise the wait cursor remains.
        controls_.busyCursor = [](bool on) {
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        };
        controls_.showCalibratedSetting = [this](const std::string& name, const ScopeBehaviour& b) {
            showCalibration(&frm_, name, b);
        };

        // The protocol frame's buttons.
        QVBoxLayout* prot = frm_.protocolButtons();
        auto* cmdLegProtokoll = button("Legende", "cmdLegProtokoll");
        auto* cmdProtSave = button("Speichern", "cmdProtSave");
        auto* cmdDelProtokoll = button("Löschen", "cmdDelProtokoll");
        for (QPushButton* b : {cmdLegProtokoll, cmdProtSave, cmdDelProtokoll})
            prot->addWidget(b);
        // The stretch takes the remaining height and keeps the three buttons at the top of the
        // frame's layout.
        prot->addStretch(1);
        // exec() blocks until the dialog is closed, so the legend can live on the stack and is
        // destroyed when the handler returns.
        connect(cmdLegProtokoll, &QPushButton::clicked, this, [this] {
            FrmLegendeGuide legend(&frm_);
            legend.exec();
        });
        connect(cmdProtSave, &QPushButton::clicked, this, [this] { controls_.cmdProtSave_Click(); });
        connect(cmdDelProtokoll, &QPushButton::clicked, this, [this] { controls_.cmdDelProtokoll_Click(); });

        // The page was constructed without a parent; addTab() places it in the tab widget, which
        // then owns and deletes it.
        frm_.tabs()->addTab(this, QString::fromUtf8("Steuerung"));
        frm_.tabs()->setVisible(true);
    }

    GuideControls& controls() { return controls_; }

private:
    void refresh()
    {
        // pressedButton() returns a single code, so at most one of the four direction buttons is
        // bold; 0 stands for none and clears them. The letters have to agree with those
        // GuideControls uses.
        setBoldIfChanged(cmdDeltaPlus_, controls_.pressedButton() == 'N');
        setBoldIfChanged(cmdDeltaMinus_, controls_.pressedButton() == 'S');
        setBoldIfChanged(cmdAlphaPlus_, controls_.pressedButton() == 'E');
        setBoldIfChanged(cmdAlphaMinus_, controls_.pressedButton() == 'W');
        setBoldIfChanged(cmdDarkframe_, controls_.cmdDarkframePressed());
        // A calibration asked for during a guide cycle waits for its end: the
        // button says so and takes no second click until the calibration ran.
        const GuideControls::Calibration c = controls_.calibration();
        cmdTestScopeBehaviour_->setEnabled(c == GuideControls::Calibration::None);
        // The waiting text appears in the Waiting state alone; in the other states the button has
        // its usual tip, even while it is disabled.
        setToolTipIfChanged(
            cmdTestScopeBehaviour_,
            q(c == GuideControls::Calibration::Waiting ? kCalibrationWaitingTip : kCalibrationTip));
        // A pressed button shows at once, before its move is sent.
        if (controls_.pressedButton())
            repaint();
    }

    FrmGuide& frm_;
    GuideControls controls_;
    QPushButton* cmdDeltaPlus_ = nullptr;
    QPushButton* cmdDeltaMinus_ = nullptr;
    QPushButton* cmdAlphaPlus_ = nullptr;
    QPushButton* cmdAlphaMinus_ = nullptr;
    QPushButton* cmdDarkframe_ = nullptr;
    QPushButton* cmdTestScopeBehaviour_ = nullptr;
};

} // namespace

void installGuideControls()
{
    // The new page is not kept here because its constructor adds it to the window's tabs, where
    // Qt's parent ownership takes over.
    addGuideWindowPart([](FrmGuide& frm) { new GuideControlsPage(frm); });
}

FrmLegendeGuide::FrmLegendeGuide(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmLegendeGuide");
    setWindowTitle(QString::fromUtf8("Legende Guideprotokoll"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromUtf8("Legende Guideprotokoll"));
    title->setObjectName("lblFrmCaption");
    // Starts from the label's own font, so family and size stay as they are and the weight alone
    // changes.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // The newline goes in front of a line once there is text, so the result neither begins nor
    // ends with an extra one: "a" and "b" become "a\nb".
    std::string text;
    for (const std::string& line : guideProtocolLegend())
        text += (text.empty() ? "" : "\n") + line;
    auto* legend = new QLabel(QString::fromStdString(text));
    legend->setObjectName("lblLegende");
    // Fixed-width characters keep the legend's columns aligned; the style hint asks for another
    // monospaced font where Courier New is not installed.
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    legend->setFont(mono);
    layout->addWidget(legend);
    auto* ok = button("OK", "OKButton");
    // accept() ends the exec() loop the dialog was opened with.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

bool showCalibration(QWidget* parent, const std::string& name, const ScopeBehaviour& b)
{
    // The speeds travel by position in the order north, east, south, west, so swapping two entries
    // would assign them to the wrong directions. They go on unrounded, whereas the backlash is
    // converted from seconds to whole milliseconds: 0.25 becomes 250.
    const float speeds[4] = {b.vN, b.vE, b.vS, b.vW};
    return showCalibratedSetting(parent, name, speeds, b.backlashMs(), b.mirrorNS, b.mirrorEW);
}

} // namespace kov
