/*
 * Builds the goto window and connects its widgets to one TeleskopGoto object, which holds the
 * values and makes the decisions. A user action travels from a widget signal, or from the focus
 * leaving a watched box, into act(), which runs a handler on the logic and then copies the logic's
 * fields back through refreshControls(). A handler that runs for a long time calls the same copy
 * itself through the refresh callback. Two flags shared by these methods keep a refresh from being
 * taken for user input and put off a close until a running goto has ended. load() belongs after
 * construction, because it queries the mount.
 */
#include "telescope/goto/frm_teleskop_goto.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "platform/program.h"
#include "platform/qt/qt_text.h"
#include "telescope/goto/star_lists.h"
#include "telescope/handbox/frm_teleskop_mini.h"
#include "telescope/handbox/hand_box.h"

namespace kov {

namespace {

// The program object holds this slot. The QPointer turns null by itself when the window is
// deleted, so closing the window needs no code to clear it.
struct OpenGotoWindow {
    QPointer<FrmTeleskopGoto> window;
};

QPointer<FrmTeleskopGoto>& openWindow()
{
    return program().get<OpenGotoWindow>().window;
}

// The parent owns the returned box, so callers keep only a plain pointer and never delete it.
QLineEdit* textBox(const char* name, QWidget* parent, bool readOnly)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setMaximumWidth(150);
    return box;
}

QComboBox* starBox(const char* name, QWidget* parent)
{
    // A typed text stays a typed text: it is never added to the list.
    auto* box = editableComboBox(name, parent);
    box->setMaxVisibleItems(20);
    return box;
}

} // namespace

// build() runs before the callbacks are set, because refreshControls() uses the widget pointers
// without checking them for null.
FrmTeleskopGoto::FrmTeleskopGoto()
{
    setObjectName("frmTeleskopGoto");
    setWindowTitle("Teleskop Goto");
    // An accepted close also deletes the object. This is why act() checks that the window still
    // exists after a handler, and why closeEvent() refuses to close during a goto.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // The logic calls this in the middle of a handler, for example after each distance query.
    // repaint() draws at once, without waiting for control to return to the event loop.
    goto_.refresh = [this] {
        refreshControls();
        repaint();
    };
    // The hand box is looked up on each call and not stored, so one that was closed during a slew
    // comes back as null and not as a dangling pointer.
    goto_.handBoxLogic = []() -> HandBox* {
        FrmTeleskopMini* box = teleskopMini();
        return box ? &box->logic() : nullptr;
    };
}

// The callback captures this. Once it is cleared, show() in the logic does nothing while the
// window is being taken apart.
FrmTeleskopGoto::~FrmTeleskopGoto()
{
    goto_.refresh = nullptr;
}

// Creates the widgets in two columns, each group box under this window and each control under its
// group box, so Qt frees them together. Handlers capture indices and texts by value, since they
// run long after this method has returned.
void FrmTeleskopGoto::build()
{
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    top->addLayout(left);
    top->addLayout(right);

    auto* search = new QGroupBox(q("Objektsuche:"), this);
    search->setObjectName("fraObjektsuche");
    auto* sl = new QGridLayout(search);
    txtObjectNumber_ = textBox("txtObjectNumber", search, false);
    // textEdited reports only the user's typing, not setText(), so the writes of refreshControls()
    // do not come back here. The logic's copy has to follow each keystroke because cmdGoto_Click()
    // reads that copy and not the widget.
    connect(txtObjectNumber_, &QLineEdit::textEdited, this,
            [this](const QString& t) { goto_.txtObjectNumber = t.toStdString(); });
    cboStar_ = starBox("cboStar", search);
    // A string_view need not end in a null character, so the length is passed along with the
    // pointer.
    for (std::string_view entry : starList())
        cboStar_->addItem(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    cboRefStar_ = starBox("cboRefStar", search);
    // The names are filled to one width: a fixed-pitch font shows the numbers in a column.
    QFont fixed("Monospace");
    // The hint makes Qt choose another fixed-pitch font where no font named Monospace is
    // installed.
    fixed.setStyleHint(QFont::TypeWriter);
    cboRefStar_->setFont(fixed);
    for (const RefStar& star : refStarList())
        cboRefStar_->addItem(q(refStarText(star)));
    // Adding the first item to an empty combo box selects it. Index -1 undoes that, so the window
    // opens without a star that looks chosen.
    cboStar_->setCurrentIndex(-1);
    cboRefStar_->setCurrentIndex(-1);
    for (QComboBox* box : {cboStar_, cboRefStar_}) {
        // activated reports a choice by the user even when the entry is the current one, so the
        // same star can be picked again after the object box has been changed.
        connect(box, &QComboBox::activated, this, [this, box](int) {
            const std::string text = box->currentText().toStdString();
            act([box, text, this](TeleskopGoto& g) {
                box == cboStar_ ? g.cboStar_Click(text) : g.cboRefStar_Click(text);
            });
        });
        box->lineEdit()->installEventFilter(this);
    }
    auto* cmdGoto = new QPushButton("Goto", search);
    cmdGoto->setObjectName("cmdGoto");
    connect(cmdGoto, &QPushButton::clicked, this,
            [this] { act([](TeleskopGoto& g) { g.cmdGoto_Click(); }); });
    sl->addWidget(new QLabel("Katalog-Name:", search), 0, 0);
    sl->addWidget(txtObjectNumber_, 0, 1);
    sl->addWidget(new QLabel("Sternnummer:", search), 1, 0);
    sl->addWidget(cboStar_, 1, 1);
    sl->addWidget(new QLabel("Referenzstern:", search), 2, 0);
    sl->addWidget(cboRefStar_, 2, 1);
    sl->addWidget(cmdGoto, 3, 0, 1, 2);
    left->addWidget(search);

    auto* keypad = new QGroupBox("Eingabehilfe", this);
    keypad->setObjectName("fraEingabehilfe");
    auto* kl = new QGridLayout(keypad);
    kl->setSpacing(2);
    // The index gives both the grid cell and the caption that cmdNums_Click() looks up: index 7
    // would sit in row 2, column 1.
    for (int i = 0; i < static_cast<int>(kKeypadCaptions.size()); ++i) {
        auto* b = new QPushButton(q(kKeypadCaptions[static_cast<size_t>(i)]), keypad);
        b->setObjectName(indexed("cmdNums", i));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus); // the keypad edits the object box, which keeps the focus
        connect(b, &QPushButton::clicked, this,
                [this, i] { act([i](TeleskopGoto& g) { g.cmdNums_Click(i); }); });
        kl->addWidget(b, i / 3, i % 3);
    }
    left->addWidget(keypad);

    auto* info = new QGroupBox("Objekt-Info", this);
    info->setObjectName("fraObjektInfo");
    auto* il = new QVBoxLayout(info);
    lblObjektInfo_ = new QLabel(info);
    lblObjektInfo_->setObjectName("lblObjektInfo");
    lblObjektInfo_->setWordWrap(true);
    lblObjektInfo_->setMinimumHeight(32);
    il->addWidget(lblObjektInfo_);
    left->addWidget(info);
    left->addStretch();

    auto* distance = new QGroupBox("Move Distance", this);
    distance->setObjectName("fraMoveDistance");
    auto* dl = new QGridLayout(distance);
    // Each step of a bar stands for one character of the mount's distance reply. The maximum of 16
    // has to match the cap that barLength() in the logic puts on its result.
    auto bar = [distance](const char* name) {
        auto* b = new QProgressBar(distance);
        b->setObjectName(name);
        b->setRange(0, 16);
        b->setMinimumWidth(160);
        b->setValue(0);
        b->setTextVisible(false);
        return b;
    };
    pbrRA_ = bar("pbrRA");
    pbrDE_ = bar("pbrDE");
    lblOrgValue_ = new QLabel(distance);
    lblOrgValue_->setObjectName("lblOrgValue");
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    lblOrgValue_->setFont(mono);
    dl->addWidget(new QLabel("RA:", distance), 0, 0);
    dl->addWidget(pbrRA_, 0, 1);
    dl->addWidget(new QLabel("DE:", distance), 1, 0);
    dl->addWidget(pbrDE_, 1, 1);
    dl->addWidget(lblOrgValue_, 2, 0, 1, 2);
    right->addWidget(distance);

    auto* reticle = new QGroupBox("Helligkeit Sucher", this);
    reticle->setObjectName("fraHelligkeitSucher");
    auto* rl = new QGridLayout(reticle);
    rl->setSpacing(2);
    for (int i = 0; i < static_cast<int>(kReticleCaptions.size()); ++i) {
        auto* b = new QPushButton(q(kReticleCaptions[static_cast<size_t>(i)]), reticle);
        b->setObjectName(indexed("cmdRetBright", i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
                [this, i] { act([i](TeleskopGoto& g) { g.cmdRetBright_Click(i); }); });
        rl->addWidget(b, 0, i);
        // Kept so that refreshControls() can set the bold font. The array has six places, so
        // kReticleCaptions must not grow beyond six without it.
        cmdRetBright_[static_cast<size_t>(i)] = b;
    }
    auto* lowest = new QPushButton("Lowest", reticle);
    lowest->setObjectName("cmdRetBrightLowest");
    connect(lowest, &QPushButton::clicked, this,
            [this] { act([](TeleskopGoto& g) { g.cmdRetBrightLowest_Click(); }); });
    rl->addWidget(lowest, 1, 0, 1, 6);
    right->addWidget(reticle);

    auto* site = new QGroupBox("Standort:", this);
    site->setObjectName("fraStandort");
    auto* stl = new QGridLayout(site);
    cboStandortName_ = editableComboBox("cboStandortName", site);
    cboStandortName_->setMaximumWidth(150);
    // The position matters as much as the name: the logic selects mount site index + 1, so the
    // first entry is site 1.
    connect(cboStandortName_, &QComboBox::activated, this, [this](int index) {
        const std::string text = cboStandortName_->itemText(index).toStdString();
        act([index, text](TeleskopGoto& g) { g.cboStandortName_Change(index, text); });
    });
    txtLaengengrad_ = textBox("txtLaengengrad", site, true);
    txtBreitengrad_ = textBox("txtBreitengrad", site, true);
    stl->addWidget(new QLabel("Name:", site), 0, 0);
    stl->addWidget(cboStandortName_, 0, 1);
    stl->addWidget(new QLabel("L:", site), 1, 0);
    stl->addWidget(txtLaengengrad_, 1, 1);
    stl->addWidget(new QLabel("B:", site), 2, 0);
    stl->addWidget(txtBreitengrad_, 2, 1);
    right->addWidget(site);

    auto* clock = new QGroupBox("Teleskop Datum:", this);
    clock->setObjectName("fraTeleskopDatum");
    auto* cl = new QGridLayout(clock);
    txtScopeDate_ = textBox("txtScopeDate", clock, true);
    txtScopeTime_ = textBox("txtScopeTime", clock, true);
    txtUTCGap_ = textBox("txtUTCGap", clock, false);
    installNumKeyFilter(txtUTCGap_, false, false);
    // Qt asks the filter installed last first. Ours passes its events on, so the key filter
    // installed before it still sees them.
    txtUTCGap_->installEventFilter(this);
    connect(txtUTCGap_, &QLineEdit::textEdited, this,
            [this](const QString& t) { goto_.txtUTCGap = t.toStdString(); });
    txtSidTime_ = textBox("txtSidTime", clock, true);
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Datum:", txtScopeDate_}, {"Zeit:", txtScopeTime_}, {"UTC:", txtUTCGap_}, {"SD:", txtSidTime_}};
    // Counts on past the loop: the four boxes take rows 0 to 3, which leaves row 4 for the two
    // buttons.
    int row = 0;
    for (const auto& [caption, box] : rows) {
        cl->addWidget(new QLabel(caption, clock), row, 0);
        cl->addWidget(box, row++, 1);
    }
    auto* refreshButton = new QPushButton("Refresh", clock);
    refreshButton->setObjectName("cmdScopeTimeRefresh");
    connect(refreshButton, &QPushButton::clicked, this,
            [this] { act([](TeleskopGoto& g) { g.cmdScopeTimeRefresh_Click(); }); });
    auto* send = new QPushButton("Send PC Date", clock);
    send->setObjectName("cmdSendPCDate");
    connect(send, &QPushButton::clicked, this,
            [this] { act([](TeleskopGoto& g) { g.cmdSendPCDate_Click(); }); });
    cl->addWidget(refreshButton, row, 0);
    cl->addWidget(send, row, 1);
    right->addWidget(clock);
    right->addStretch();
}

// The language is set first, then Form_Load() asks the mount for its sites, date and time, and
// act() shows the answers.
void FrmTeleskopGoto::load()
{
    SetFormLanguage(this);
    act([](TeleskopGoto& g) { g.Form_Load(); });
    txtObjectNumber_->setFocus();
}

// Handlers may wait and process events meanwhile, so a click during a goto can start a second
// act() inside the first.
void FrmTeleskopGoto::act(const std::function<void(TeleskopGoto&)>& handler)
{
    // The window can be deleted while the handler waits. The guard lives on the stack, so it can
    // still be read then, and no member is touched once it is null.
    QPointer<FrmTeleskopGoto> self(this);
    handler(goto_);
    if (!self)
        return;
    refreshControls();
    // A nested act() finds the goto still busy and leaves the close to the outer one. The flag is
    // cleared before close() so that the request is carried out once.
    if (closeAfterRun_ && !goto_.busy()) {
        closeAfterRun_ = false;
        QWidget* frame = parentWidget() ? parentWidget() : this;
        frame->close();
    }
}

// Copies in one direction, from logic to widgets. While refreshing_ is set, eventFilter() ignores
// focus changes, so an update cannot start another handler.
void FrmTeleskopGoto::refreshControls()
{
    refreshing_ = true;
    const TeleskopGoto& g = goto_;
    // setText() moves the cursor to the end, so an unchanged text is left alone while the user is
    // typing in it.
    if (txtObjectNumber_->text() != q(g.txtObjectNumber))
        txtObjectNumber_->setText(q(g.txtObjectNumber));
    lblObjektInfo_->setText(q(g.lblObjektInfo));
    setBarValue(pbrRA_, g.pbrRA);
    setBarValue(pbrDE_, g.pbrDE);
    lblOrgValue_->setText(q(g.lblOrgValue));
    // Starts at 2 because cmdRetBright_Click() stores only indices above 1 in retBold. After
    // "Lowest" the value is 5, and only the last button is bold.
    for (size_t i = 2; i < cmdRetBright_.size(); ++i) {
        QFont f = cmdRetBright_[i]->font();
        f.setBold(static_cast<int>(i) == g.retBold);
        cmdRetBright_[i]->setFont(f);
    }
    QStringList sites;
    for (const std::string& s : g.cboStandortNameList)
        sites << q(s);
    QStringList shown;
    for (int i = 0; i < cboStandortName_->count(); ++i)
        shown << cboStandortName_->itemText(i);
    {
        const QSignalBlocker block(cboStandortName_);
        // Refilling the list also changes the shown text, as the first added entry becomes
        // current. The stored name is therefore compared and written after this step.
        if (shown != sites) {
            cboStandortName_->clear();
            cboStandortName_->addItems(sites);
        }
        // The stored name is shown without choosing the entry: showing it sends nothing to the mount.
        if (cboStandortName_->currentText() != q(g.cboStandortName))
            cboStandortName_->setEditText(q(g.cboStandortName));
    }
    txtLaengengrad_->setText(q(g.txtLaengengrad));
    txtBreitengrad_->setText(q(g.txtBreitengrad));
    txtScopeDate_->setText(q(g.txtScopeDate));
    txtScopeTime_->setText(q(g.txtScopeTime));
    if (txtUTCGap_->text() != q(g.txtUTCGap))
        txtUTCGap_->setText(q(g.txtUTCGap));
    txtSidTime_->setText(q(g.txtSidTime));
    refreshing_ = false;
}

// Accepting a close during a goto would schedule the deletion of the window while cmdGoto_Click()
// is still on the call stack and using goto_. The flag set here makes act() repeat the close once
// that call has returned.
void FrmTeleskopGoto::closeEvent(QCloseEvent* event)
{
    if (goto_.busy()) {
        // A goto is waiting for the mount: it ends after its current query, then the window closes.
        goto_.requestStop();
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

// Acts on focus changes without consuming them: the base class result is returned, so the watched
// box still handles the event itself.
bool FrmTeleskopGoto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !refreshing_) {
        if (watched == txtUTCGap_) {
            // The logic knows no widgets, so it receives a function that can put the focus back
            // into the box when its check of the range -12 to 12 calls for it.
            act([this](TeleskopGoto& g) { g.txtUTCGap_LostFocus([this] { txtUTCGap_->setFocus(); }); });
        } else if (watched == cboStar_->lineEdit()) {
            const std::string text = cboStar_->currentText().toStdString();
            act([text](TeleskopGoto& g) { g.cboStar_Click(text); });
        } else if (watched == cboRefStar_->lineEdit()) {
            const std::string text = cboRefStar_->currentText().toStdString();
            act([text](TeleskopGoto& g) { g.cboRefStar_Click(text); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the one goto window of the program ---------------------------------------------

void showTeleskopGoto(const std::function<void(QWidget*)>& host)
{
    if (FrmTeleskopGoto* w = openSingleWindow(openWindow(), host))
        w->load();
}

// The result is null again once the window has been deleted, so callers should ask each time and
// not keep the pointer.
FrmTeleskopGoto* teleskopGoto()
{
    return openWindow().data();
}

// The link keeps its own copy of host, which therefore has to stay callable for as long as the
// link is set. A second call replaces the first.
void installTeleskopGoto(std::function<void(QWidget*)> host)
{
    handBoxLinks().showGotoWindow = [host = std::move(host)] { showTeleskopGoto(host); };
}

} // namespace kov
