/*
 * Builds three dialogs in code: the about box, the desiccant reminder and the status report. They
 * hold layout and button wiring, while the texts, the reminder's date and the file writing come
 * from about.h. Each constructor creates the widgets and connects the buttons to the _Click
 * methods, which call those functions or close the dialog. The dialog owns its widgets through
 * Qt's parent relation, so nothing is deleted by hand.
 */
#include "core/about/frm_about.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/about/about.h"
#include "core/entry/entry.h"
#include "core/settings/settings.h"
#include "core/startscreen/frm_splash.h"
#include "core/startscreen/splash.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {
// The object name is what findChild and style sheets go by, so it should stay stable when the text
// changes. Word wrap lets the long German sentences follow the width of the dialog.
QLabel* label(QWidget* parent, const char* name, const std::string& text)
{
    auto* l = new QLabel(qLines(text), parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
} // namespace

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle("Info QZM");
    SetFormLanguage(this);
    const AboutTexts t = aboutTexts();
    auto* v = new QVBoxLayout(this);
    v->addWidget(label(this, "lblTitle", t.title));
    v->addWidget(label(this, "lblVersion", t.version));
    v->addWidget(label(this, "lblDescription", t.description));
    v->addWidget(label(this, "lblDisclaimer", t.disclaimer));
    // Created without a parent; addLayout below hands it to the dialog's layout, which then owns
    // it.
    auto* row = new QHBoxLayout;
    auto* ok = button(this, "cmdOK", "OK");
    auto* sys = button(this, "cmdSysInfo", "&Systeminfo...");
    auto* info = button(this, "cmdInfoScreen", "Info Screen");
    row->addWidget(info);
    row->addStretch();
    row->addWidget(sys);
    row->addWidget(ok);
    v->addLayout(row);
    // Makes the Enter key press OK, although it is the last button in the row.
    ok->setDefault(true);
    // Passing the dialog as context ends the connection with it, so the lambda cannot run on a
    // destroyed object.
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(sys, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
    connect(info, &QPushButton::clicked, this, [this] { cmdInfoScreen_Click(); });
    setMinimumWidth(480);
}

void FrmAbout::cmdOK_Click()
{
    accept();
}

void FrmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void FrmAbout::cmdInfoScreen_Click()
{
    showSplashModal(this, kSplashInfo);
}

FrmRemember::FrmRemember(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmRemember");
    setWindowTitle("Erinnerungsfunktion Kühlmittel");
    SetFormLanguage(this);
    // Used for the texts only. When the answer is stored, applyRememberChoice reads the period
    // from the settings again.
    const int32_t period = settings().NextRememberPeriod;
    auto* v = new QVBoxLayout(this);
    auto* heading = label(this, "lblTitle", "Erinnerungsfunktion Kühlmittel");
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);
    v->addWidget(label(this, "lblHinweis", rememberHintText(period)));
    auto* group = new QGroupBox("Antwort:", this);
    group->setObjectName("fraAntwort");
    auto* gv = new QVBoxLayout(group);
    options_ = new QButtonGroup(this);
    // The position in this array becomes the button's id and later the option number given to
    // applyRememberChoice. Reordering the texts would store the wrong date.
    const std::string texts[] = {kRememberOption0, rememberOption1Text(period), kRememberOption2};
    for (int i = 0; i < 3; ++i) {
        auto* o = new QRadioButton(qLines(texts[i]), group);
        o->setObjectName(QString("optAntwort_%1").arg(i));
        // The explicit id matters: without it the group would assign negative numbers of its own.
        options_->addButton(o, i);
        gv->addWidget(o);
    }
    // One answer is selected from the start, and it is the one that stores nothing; pressing
    // "Weiter" at once just brings the reminder back at the next start.
    options_->button(0)->setChecked(true);
    v->addWidget(group);
    auto* go = button(this, "cmdGo", "&Weiter");
    v->addWidget(go, 0, Qt::AlignRight);
    connect(go, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    setMinimumWidth(520);
}

void FrmRemember::setOption(int index)
{
    // The group returns null for an unknown id, and the selection then stays as it was. Checking
    // one button clears the others, because the group is exclusive.
    if (auto* b = options_->button(index))
        b->setChecked(true);
}

// The only place in this dialog that stores an answer. Closing the window in another way leaves
// the reminder date unchanged.
void FrmRemember::cmdGo_Click()
{
    applyRememberChoice(options_->checkedId());
    accept();
}

FrmStatusbericht::FrmStatusbericht(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmStatusbericht");
    setWindowTitle("Statusbericht");
    SetFormLanguage(this);
    auto* v = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("lstStatusLines");
    // A fixed-width font keeps columns aligned that are padded with spaces.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    v->addWidget(list_);
    auto* row = new QHBoxLayout;
    auto* save = button(this, "cmdSave", "Speichern");
    auto* ok = button(this, "cmdOK", "Fertig");
    row->addStretch();
    row->addWidget(save);
    row->addWidget(ok);
    v->addLayout(row);
    connect(save, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    resize(760, 560);
}

// Reads the rows back from the list in display order, so the saved file matches what the user
// sees. The strings are UTF-8, as toStdString produces them.
std::vector<std::string> FrmStatusbericht::lines() const
{
    std::vector<std::string> out;
    for (int i = 0; i < list_->count(); ++i)
        out.push_back(list_->item(i)->text().toStdString());
    return out;
}

void FrmStatusbericht::cmdSave_Click()
{
    // The result is not needed here, since saveStatusReport reports success and failure itself.
    // The dialog stays open, so saving can be repeated.
    saveStatusReport(lines());
}

void FrmStatusbericht::cmdOK_Click()
{
    accept();
}

} // namespace kov
