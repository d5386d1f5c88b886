/*
 * Builds the start screen in code from the mode in splashState() and the layout that splashLayout
 * gives for it. The constructor reads the mode once, so it must be set before the window is
 * created, as showSplashModal does. The answer goes back through the shared state: the continue
 * button sets SplashAccepted, and showSplashModal returns that flag instead of the dialog's result
 * code. The check box is saved when it loses the focus, not when it is clicked.
 */
#include "core/startscreen/frm_splash.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/entry/entry.h"
#include "core/startscreen/splash.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {
constexpr int kDesignWidth = 700; // pixels
const char* kOrange = "color: rgb(255,128,0); background: black;";
// The check box lies on the window's black without a background of its own:
// its box keeps the style's light face, so it does not vanish into the black.
const char* kOrangeText = "color: rgb(255,128,0);";
} // namespace

FrmSplash::FrmSplash(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName("frmSplash");
    // The selector names this dialog, so the black background is not inherited by the child
    // widgets.
    setStyleSheet("QDialog#frmSplash { background: black; }");
    SetFormLanguage(this);
    const int32_t mode = splashState().NoSplash;
    const SplashLayout layout = splashLayout(mode);
    // Without a dllVersion hook the first call loads the camera library, so that can happen while
    // the window is being built.
    const int32_t dll = splashDllVersion();

    auto* v = new QVBoxLayout(this);
    auto* logo = new QLabel(this);
    logo->setObjectName("picLogo");
    logo->setMinimumHeight(77);
    // Loaded by plain name from the current folder, the program's folder at start;
    // a missing or unreadable picture leaves the banner empty.
    QPixmap banner;
    if (QFile::exists("talvo_start.bmp") && banner.load("talvo_start.bmp"))
        logo->setPixmap(banner);
    v->addWidget(logo);

    v->addWidget(addLabel("lblProductName", kSplashProductName, 21.75, true));
    v->addWidget(addLabel("lblPlatform", kSplashPlatform, 15.75, true));
    v->addWidget(addLabel("lblVersion", qLines(splashVersionLine(dll)), 12, true));
    auto* label2 = addLabel("Label2", "Benutzung erfolgt ohne Gewährleistung!", 9.75, false);
    v->addWidget(label2);
    v->addWidget(addLabel("lblCompany", qLines(splashCompanyText()), 8.25, false));

    chk_ = new QCheckBox("Diesen Dialog automatisch ausblenden", this);
    chk_->setObjectName("chkNoSplash");
    chk_->setStyleSheet(kOrangeText);
    chk_->setVisible(layout.checkVisible);
    // The stored key is read for the info screen alone; as disclaimer the window starts with the
    // box unchecked.
    if (mode == kSplashInfo)
        chk_->setChecked(splashStoredChecked());
    // QCheckBox has no signal for a lost focus, so the dialog watches the box's events itself.
    chk_->installEventFilter(this);
    v->addWidget(chk_);

    auto* row = new QHBoxLayout;
    auto makeButton = [&](const char* name, const QString& text, bool visible) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise. Switched off here, so
        // that Enter does not pick one of them as the dialog's default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        // Every button exists in each mode; a hidden one takes no room in the row.
        b->setVisible(visible);
        row->addWidget(b);
        return b;
    };
    auto* history = makeButton("cmdHistory", "&History", layout.disclaimerButtons);
    auto* readme = makeButton("cmdReadme", "&Readme", layout.disclaimerButtons);
    auto* cancel = makeButton("cmdCancel", "&Abbrechen", layout.disclaimerButtons);
    auto* ok = makeButton("cmdOK", qLines(layout.okText), layout.okVisible);
    auto* start = addLabel("lblStarttext", "Programm wird gestartet ...", 18, false);
    start->setVisible(layout.startTextVisible);
    row->addWidget(start);
    v->addLayout(row);
    connect(history, &QPushButton::clicked, this, [this] { cmdHistory_Click(); });
    connect(readme, &QPushButton::clicked, this, [this] { cmdReadme_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

    warning_ = addLabel("lblWarning", qLines(splashWarningText()), 11, false);
    v->addWidget(warning_);
    v->addSpacing(20); // 300 twips below the warning

    // Centred with the design size; a longer warning grows the window downwards.
    setFixedWidth(kDesignWidth);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // The height counts as 300 whatever the text needs, so a longer warning does not move the
        // top edge. An available area of 1920 x 1040 at 0,0 gives x = (1920 - 700) / 2 = 610 and y
        // = (1040 - 300) / 2 = 370.
        move(r.x() + (r.width() - kDesignWidth) / 2, r.y() + (r.height() - 300) / 2);
    }
}

// The label is a child of the dialog, which deletes it; the caller still has to put it into a
// layout.
QLabel* FrmSplash::addLabel(const char* name, const QString& text, double pointSize, bool bold)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    QFont f("Arial");
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(kOrange);
    return l;
}

void FrmSplash::cmdOK_Click()
{
    splashState().SplashAccepted = true;
    accept();
}

void FrmSplash::cmdCancel_Click()
{
    // SplashAccepted stays as it is. Escape, which QDialog turns into reject(), ends the same way.
    reject();
}

void FrmSplash::cmdReadme_Click()
{
    ShowInNotepad("readme.txt", true);
}

void FrmSplash::cmdHistory_Click()
{
    ShowInNotepad("history.txt", true);
}

void FrmSplash::chkNoSplash_LostFocus()
{
    writeSplashSwitch(chk_->isChecked());
}

bool FrmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chk_ && event->type() == QEvent::FocusOut)
        chkNoSplash_LostFocus();
    // The event is passed on after saving, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

bool showSplashModal(QWidget* parent, int mode)
{
    splashState().NoSplash = mode;
    FrmSplash splash(parent);
    splash.exec();
    return splashState().SplashAccepted;
}

} // namespace kov
