// Every window the program opens, walked control by control. The windows come
// from how the program opens them: the program's own wiring, every item of the
// main window's menus and of its picture popup, and the buttons inside those
// windows that open further windows. A window added to a menu is walked
// without being named here.
//
// In each window: every editable combo box holds a number typed into it as
// typed, also when the number begins an entry of its list (12 must not become
// 128 when the box is left); and every check box does the same whether it is
// clicked or toggled from outside (an accessibility client, code), so a box
// whose handler hangs on the click alone shows as a difference in its window.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "acquisition/camwindow/frm_cam_option.h"
#include "app/windows/program_windows.h"
#include "display/mainwindow/frm_main.h"
#include "display/model/main_link.h"
#include "platform/ascom/driver_profile.h"
#include "platform/services.h"
#include "platform/testing/fixed_answer_ui.h"
#include "tests/app/picture_session.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

// Buttons that open a further window of their own (the goto window of the hand
// box, the colour and legend dialogs, the pixel-correction line editor, the
// telescope driver chooser, the guide settings from the guide window).
const char* const kOpeners[] = {"cmdLX200",   "cmdCols",         "cmdLegProtokoll",
                                "cmdNewLine", "cmdAscomSetting", "cmdSetting"};

// Menu items that open no window and would end the walk: the program's end,
// the closing of the picture the picture commands act on, and demo mode (the
// camera windows' pictures come from it).
const std::set<std::string> kNotWalked = {"mnuFileExit", "mnuFileClose", "mnuDemo"};

std::string nameOf(const QObject* o)
{
    return std::string(o->metaObject()->className()) + " " + o->objectName().toStdString();
}

// A control of the window itself, not of an inner window it holds.
bool ownControl(QWidget* c, QWidget* window)
{
    for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p))
            return false;
    return true;
}

// What a window shows, control by control.
std::vector<std::string> snapshot(QWidget* window)
{
    std::vector<std::string> shown;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!ownControl(c, window))
            continue;
        std::string s = nameOf(c) + (c->isEnabled() ? " enabled" : " disabled") +
                        (c->isVisibleTo(window) ? " visible" : " hidden");
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            s += " '" + b->text().toStdString() + "'" + (b->isChecked() ? " checked" : "");
        else if (auto* l = qobject_cast<QLabel*>(c))
            s += " '" + l->text().toStdString() + "'";
        else if (auto* e = qobject_cast<QLineEdit*>(c))
            s += " '" + e->text().toStdString() + "'";
        else if (auto* box = qobject_cast<QComboBox*>(c))
            s += " '" + box->currentText().toStdString() + "'";
        shown.push_back(s);
    }
    return shown;
}

std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return a[i] + "  /  " + b[i];
    return a.size() == b.size() ? std::string() : "a control more or less";
}

bool isNumber(const QString& text)
{
    bool ok = false;
    QString(text).replace(',', '.').toDouble(&ok);
    return ok;
}

// The numbers that begin an entry of the box's list without being an entry.
QStringList numbersBeginningAnEntry(const QComboBox* box)
{
    QStringList items, numbers;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i).trimmed();
    for (const QString& item : items)
        for (qsizetype n = item.size() - 1; n >= 1; --n) {
            const QString prefix = item.left(n);
            if (isNumber(prefix) && !items.contains(prefix) && !numbers.contains(prefix))
                numbers << prefix;
        }
    return numbers;
}

// The box takes the keyboard focus in its active window, as a user's click gives it.
bool enter(QComboBox* box)
{
    QWidget* top = box->window();
    if (!top->isActiveWindow()) {
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top, 60000))
            return false;
    }
    box->setFocus(Qt::MouseFocusReason);
    return box->hasFocus() || box->lineEdit()->hasFocus();
}

// The box is left: its handlers of the lost focus run.
void leave()
{
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

class WindowWalker : public QObject {
public:
    WindowWalker() { qApp->installEventFilter(this); }
    ~WindowWalker() override { qApp->removeEventFilter(this); }

    std::set<std::string> walked;
    std::vector<std::string> faults;
    std::set<std::string> typedBoxes, checkBoxes; // "window: box"

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        QWidget* window = nullptr;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            window = sub->widget();
        else if (w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip &&
                 !w->inherits("QComboBoxPrivateContainer"))
            window = w;
        if (window) {
            // Walked once its opening has run to its end (a modal dialog: inside its own loop).
            QPointer<QWidget> p(window);
            QTimer::singleShot(0, this, [this, p] {
                if (p)
                    visit(p);
            });
        }
        return false;
    }

private:
    void visit(QWidget* window)
    {
        const std::string name = nameOf(window);
        if (walked.insert(name).second) {
            walkComboBoxes(window, name);
            walkCheckBoxes(window, name);
            for (const char* opener : kOpeners)
                if (auto* b = window->findChild<QPushButton*>(opener); b && b->isEnabled())
                    b->click();
        }
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isModal())
            dialog->reject();
    }

    void walkComboBoxes(QWidget* window, const std::string& windowName)
    {
        for (QComboBox* box : window->findChildren<QComboBox*>()) {
            if (!box->isEditable() || !ownControl(box, window))
                continue;
            const std::string where = windowName + ": " + box->objectName().toStdString();
            if (box->completer())
                faults.push_back(where + " completes what is typed from its list");
            QLineEdit* edit = box->lineEdit();
            if (!box->isEnabled() || edit->isReadOnly())
                continue;
            // A number the window's own rules keep when code puts it into the
            // box (some boxes hold only their entries, or a range).
            QString typed;
            for (const QString& number : numbersBeginningAnEntry(box)) {
                if (!enter(box))
                    break;
                box->setEditText(number);
                leave();
                if (box->currentText() == number) {
                    typed = number;
                    break;
                }
            }
            if (typed.isEmpty())
                continue;
            typedBoxes.insert(where);
            // Typed over the whole text, as a user does who selects it first.
            if (!enter(box)) {
                faults.push_back(where + " takes no keyboard focus");
                continue;
            }
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            leave();
            if (box->currentText() != typed)
                faults.push_back(where + " typed " + typed.toStdString() + ", holds " +
                                 box->currentText().toStdString());
        }
    }

    void walkCheckBoxes(QWidget* window, const std::string& windowName)
    {
        for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
            if (!box->isEnabled() || !ownControl(box, window))
                continue;
            const std::string where = windowName + ": " + box->objectName().toStdString();
            checkBoxes.insert(where);
            const auto before = snapshot(window);
            if (!toggleFromOutside(box)) {
                faults.push_back(where + " cannot be toggled from outside");
                continue;
            }
            const auto toggled = snapshot(window);
            toggleFromOutside(box);
            const auto back = snapshot(window);
            box->click();
            const auto clicked = snapshot(window);
            box->click();
            // From the same state, toggling and clicking leave the same window.
            if (before == back && toggled != clicked)
                faults.push_back(where + " toggled and clicked differ: " + firstDifference(toggled, clicked));
        }
    }
};

class EveryWindow : public PictureSession {
protected:
    EveryWindow()
    {
        installProgramWindows([this] { return main_; });
        // A telescope the hand box can hold: the simulated mount.
        settings().ScopeType = 1;
        settings().AscomScopeName = ascom::kSimulatorProgId;
    }

    FrmMain* main_ = nullptr;
};

TEST_F(EveryWindow, TypedNumbersStayAndCheckBoxesActHoweverTheyChange)
{
    WindowWalker walker;
    FrmMain w;
    main_ = &w;
    connectProgramMenus(w);
    w.resize(1600, 1000);
    w.show();
    // The camera window with a focus and guide centre (the focusing and guide
    // windows open only then) and a picture window for the picture commands.
    mainLink().hooks.showCameraWindow();
    auto* cam = w.findChild<FrmCamOption*>("frmCamOption");
    ASSERT_NE(cam, nullptr);
    cam->logic().txtFX = "400";
    cam->logic().txtFY = "300";
    services.ui().expectOpenFile(savePicture("m42.fit"), 2);
    w.action("mnuFileOpen")->trigger();
    ASSERT_NE(mainWindowLink().ActivePicForm, nullptr);

    // From here every question is answered No and every file dialog cancelled.
    auto answers = std::make_shared<FixedAnswerUi>(MsgResult::No);
    kov::services().ui = answers;
    QApplication::processEvents();
    for (QAction* a : w.findChildren<QAction*>()) {
        const std::string name = a->objectName().toStdString();
        if (name.rfind("mnu", 0) != 0 || a->menu() || kNotWalked.count(name))
            continue;
        SCOPED_TRACE(name);
        a->trigger();
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // The camera test, opened by a double click on the display panel's range.
    mainLink().hooks.showCamTest();
    QApplication::processEvents();
    QApplication::processEvents();

    for (const std::string& f : walker.faults)
        ADD_FAILURE() << f;
    // The walk reached the windows the menus open and the boxes they hold.
    std::string all;
    for (const std::string& name : walker.walked)
        all += name + "\n";
    for (const char* window :
         {"frmCamOption", "frmGuide", "frmGuideScopeSet", "frmFocus", "frmTeleskopMini", "frmTeleskopGoto",
          "frmCalcCCDField", "frmLocation", "frmMath", "frmDarkSerie", "frmPixKorrEdit", "frmCapSetting",
          "frmZeitCalc", "frmPortSetting", "frmCamtest", "frmChooser"})
        EXPECT_NE(all.find(std::string(" ") + window), std::string::npos) << window << " in\n" << all;
    for (const char* box :
         {"QWidget frmCamOption: cboMosaikUeberlappung", "QWidget frmCamOption: cboMosaikWaitAfterMove",
          "QWidget frmCamOption: cboIntegration", "QWidget frmGuide: cboFieldSize",
          "QWidget frmGuide: cboResulution", "QWidget frmFocus: cboIntegration",
          "QWidget frmTeleskopMini: cboMoveTime", "QDialog frmGuideScopeSet: cboGuideTime"})
        EXPECT_EQ(walker.typedBoxes.count(box), 1u) << box;
    for (const char* box : {"QWidget frmFocus: chkAutoClipping", "QWidget frmFocus: chkAllwaysBinning0",
                            "QWidget frmFocus: chkFokusGuide", "QDialog frmGuideScopeSet: chkMirrorEW",
                            "QDialog frmGuideScopeSet: chkMirrorNS", "QWidget frmGuide: chkGuideAktiv"})
        EXPECT_EQ(walker.checkBoxes.count(box), 1u) << box;
}

} // namespace
} // namespace kov::test
