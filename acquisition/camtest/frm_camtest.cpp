/*
 * Builds the camera test window and keeps its controls in step with rules_, the CameraTest object
 * that holds the box texts, the labels and the enabled flag. A click or an edit first writes the
 * box text into rules_, then runs a handler there, and refresh() copies the outcome back to the
 * widgets. A timer calls refresh() as well, so the buttons follow the exposure without any user
 * action. openCamTest() allows one window at a time and is reached through the hook that
 * installCamTest() sets.
 */
#include "acquisition/camtest/frm_camtest.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "display/model/main_link.h"
#include "platform/program.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace kov {
namespace {

// How often the window looks whether an exposure has started or ended.
constexpr int kBusyPollMs = 200;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The settings lines are separated by CR.
QString lines(const std::string& text)
{
    QString t = q(text);
    t.replace('\r', '\n');
    return t;
}

QGroupBox* frame(const char* name, const char* caption, QWidget* parent)
{
    auto* f = new QGroupBox(QString::fromUtf8(caption), parent);
    f->setObjectName(name);
    return f;
}

QPushButton* button(const QString& name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QString indexed(const char* name, int i)
{
    // indexed("cmdAmp", 1) gives "cmdAmp(1)".
    return QString("%1(%2)").arg(name).arg(i);
}

} // namespace

FrmCamtest::FrmCamtest(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmCamtest");
    setWindowTitle(QString::fromUtf8("Testfunktionen"));
    // Closing deletes the object, which also clears the QPointer kept in OpenCamTest, so the next
    // openCamTest() builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    SetFormLanguage(this);
    auto* top = new QVBoxLayout(this);

    struct Pair {
        const char* name;
        const char* on;
        const char* off;
        // Gets the button's index: 0 for the one captioned with on, 1 for the one captioned with
        // off.
        void (CameraTest::*handler)(int);
    };
    const auto pairRow = [this](QGroupBox* f, const Pair& p) {
        auto* row = new QHBoxLayout;
        for (int i = 0; i < 2; ++i) {
            auto* b = button(indexed(p.name, i), i == 0 ? p.on : p.off, f);
            // p is captured by value because the Pair handed to pairRow is a temporary, long gone
            // when a click arrives.
            connect(b, &QPushButton::clicked, this, [this, p, i] {
                (rules_.*p.handler)(i);
                refresh();
            });
            cameraButtons_.push_back(b);
            row->addWidget(b);
        }
        return row;
    };

    auto* frame2 = frame("Frame2", "Ausleseverstärker", this);
    frame2->setLayout(pairRow(frame2, {"cmdAmp", "AmpOn", "AmpOff", &CameraTest::cmdAmp_Click}));
    top->addWidget(frame2);

    auto* frame1 = frame("Frame1", "Schutter", this);
    auto* shutter = new QGridLayout(frame1);
    txtShutterOpenVal_ = valueBox("txtShutterOpenVal", true);
    txtShutterCloseVal_ = valueBox("txtShutterCloseVal", false);
    auto* cmdSetOpen = button("cmdSetOpen", "Set", frame1);
    auto* cmdSetClose = button("cmdSetClose", "Set", frame1);
    shutter->addWidget(new QLabel("Open:", frame1), 0, 0);
    shutter->addWidget(txtShutterOpenVal_, 0, 1);
    shutter->addWidget(cmdSetOpen, 0, 2);
    shutter->addWidget(new QLabel("Close:", frame1), 1, 0);
    shutter->addWidget(txtShutterCloseVal_, 1, 1);
    shutter->addWidget(cmdSetClose, 1, 2);
    shutter->addLayout(pairRow(frame1, {"cmdShutter", "Open", "Close", &CameraTest::cmdShutter_Click}), 2, 0,
                       1, 3);
    top->addWidget(frame1);
    for (auto [b, handler] : {std::pair{cmdSetOpen, &CameraTest::cmdSetOpen_Click},
                              std::pair{cmdSetClose, &CameraTest::cmdSetClose_Click}}) {
        // The explicit handler = handler is needed because C++17 does not let a lambda capture a
        // structured binding by its bare name.
        connect(b, &QPushButton::clicked, this, [this, handler = handler] {
            // The box being typed into hands its text over first.
            rules_.txtShutterOpenVal = txtShutterOpenVal_->text().toStdString();
            rules_.txtShutterCloseVal = txtShutterCloseVal_->text().toStdString();
            (rules_.*handler)();
            refresh();
        });
        cameraButtons_.push_back(b);
    }

    auto* fraTalvoKAF = frame("fraTalvoKAF", "Readout Test", this);
    fraTalvoKAF->setLayout(pairRow(fraTalvoKAF, {"cmdTest", "On", "Off", &CameraTest::cmdTest_Click}));
    top->addWidget(fraTalvoKAF);

    lblSettings_ = new QLabel(this);
    lblSettings_->setObjectName("lblSettings");
    lblSettings_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    top->addWidget(lblSettings_);

    auto* versions = new QGridLayout;
    auto* lblDLL = new QLabel("Talvo.dll: ", this);
    lblDLL->setObjectName("lblDLL");
    lblDLLVersion_ = new QLabel(this);
    lblDLLVersion_->setObjectName("lblDLLVersion");
    auto* lblUSB = new QLabel("USB: ", this);
    lblUSB->setObjectName("lblUSB");
    lblUSBVersion_ = new QLabel(this);
    lblUSBVersion_->setObjectName("lblUSBVersion");
    versions->addWidget(lblDLL, 0, 0);
    versions->addWidget(lblDLLVersion_, 0, 1);
    versions->addWidget(lblUSB, 1, 0);
    versions->addWidget(lblUSBVersion_, 1, 1);
    top->addLayout(versions);
    top->addStretch();

    // Set once both boxes exist and before Form_Load(), so the callback is ready for every rule
    // that runs from there on.
    rules_.focusShutterBox = [this](bool open) {
        (open ? txtShutterOpenVal_ : txtShutterCloseVal_)->setFocus();
    };
    rules_.Form_Load();
    refresh();

    // The timer comes last: its handler is refresh(), which uses all the labels and boxes made
    // above.
    busyTimer_ = makeTimer("frmCamtest.busy");
    busyTimer_->setHandler([this] { refresh(); });
    busyTimer_->setInterval(kBusyPollMs);
}

// The focus hooks use rules_ and the labels. Members are destroyed before the QWidget base deletes
// the child boxes, so a hook still in place then would work on members that are gone.
FrmCamtest::~FrmCamtest()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
}

QLineEdit* FrmCamtest::valueBox(const char* name, bool open)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(5);
    new KeyPressFilter(box, [](int key) { return CameraTest::txtShutterVal_KeyPress(key); });
    // textEdited reports typing only, not setText(), so the texts that refresh() writes do not
    // come back through this handler.
    connect(box, &QLineEdit::textEdited, this, [this, open](const QString& t) {
        (open ? rules_.txtShutterOpenVal : rules_.txtShutterCloseVal) = t.toStdString();
    });
    // The text is taken over again before the rule runs, and refresh() afterwards shows whatever
    // the rule left in rules_.
    onLostFocus(box, [this, box, open] {
        (open ? rules_.txtShutterOpenVal : rules_.txtShutterCloseVal) = box->text().toStdString();
        if (open)
            rules_.txtShutterOpenVal_LostFocus();
        else
            rules_.txtShutterCloseVal_LostFocus();
        refresh();
    });
    return box;
}

void FrmCamtest::refresh()
{
    // Comes first, because commandsEnabled is read for the buttons at the end.
    rules_.refreshEnabled();
    lblSettings_->setText(lines(rules_.lblSettings));
    lblDLLVersion_->setText(q(rules_.lblDLLVersion));
    lblUSBVersion_->setText(q(rules_.lblUSBVersion));
    // A box is written only when its text differs: setText() moves the cursor to the end and drops
    // the selection, which would disturb typing on every timer tick.
    for (auto [box, text] : {std::pair{txtShutterOpenVal_, &rules_.txtShutterOpenVal},
                             std::pair{txtShutterCloseVal_, &rules_.txtShutterCloseVal}})
        if (box->text() != q(*text))
            box->setText(q(*text));
    for (auto* b : cameraButtons_)
        b->setEnabled(rules_.commandsEnabled);
}

namespace {
// The open camera test window (one at a time), in the program state.
struct OpenCamTest {
    QPointer<FrmCamtest> window;
};
} // namespace

void installCamTest()
{
    mainLink().hooks.showCamTest = [] { openCamTest(); };
}

void openCamTest()
{
    QPointer<FrmCamtest>& window = program().get<OpenCamTest>().window;
    if (window) {
        // Inside the main window the form sits in a parent widget, and raising the form alone
        // would change its order only within that parent.
        if (auto* sub = window->parentWidget())
            sub->raise();
        window->raise();
        window->setFocus();
        return;
    }
    auto* w = new FrmCamtest;
    window = w;
    // Without a main window to take it in, the form opens as a window of its own.
    if (auto& add = mainLink().window.addInnerWindow)
        add(w);
    else
        w->show();
}

} // namespace kov
