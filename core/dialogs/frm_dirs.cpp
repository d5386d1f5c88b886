/*
 * Shows the directory rows, the picture prefix and a check box, and passes them on at different
 * moments. The rows stay in their boxes until cmdEnd_Click hands them over together. The prefix is
 * stored when its box is left and the check box at each toggle, so Cancel takes back neither. A
 * failed check returns the focus to its box, and the hook's own guard keeps that from starting the
 * check again.
 */
#include "core/dialogs/frm_dirs.h"
#include "platform/qt/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/settings/settings.h"
#include "core/widgets/qt_controls.h"

namespace kov {

// The hooks must go here, in the destructor body: the base class deletes the boxes only
// afterwards, when txtDir_ and txtPrefix_, which the handlers read through this, are already gone.
FrmDirs::~FrmDirs()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
}

FrmDirs::FrmDirs(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDirs");
    setWindowTitle(q("Verzeichnisauswahl"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);

    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(q("Vorgabeverzeichnisse:"), this));
    auto* rows = new QGridLayout;
    const auto dirs = loadDirs();
    for (int i = 0; i < kDirRows; ++i) {
        auto* label = new QLabel(q(kDirCaptions[i]), this);
        label->setObjectName(indexed("lblDir", i));
        txtDir_[i] = new QLineEdit(QString::fromStdString(dirs[i]), this);
        txtDir_[i]->setObjectName(indexed("txtDir", i));
        txtDir_[i]->setMinimumWidth(320);
        installFileNameKeyFilter(txtDir_[i], true);
        onLostFocus(txtDir_[i], [this, i] { txtDir_LostFocus(i); });
        auto* select = new QPushButton("...", this);
        select->setObjectName(indexed("cmdSelDir", i));
        // Keeps Enter in a line edit from opening a folder choice.
        select->setAutoDefault(false);
        select->setFixedWidth(32);
        connect(select, &QPushButton::clicked, this, [this, i] { cmdSelDir_Click(i); });
        rows->addWidget(label, i, 0);
        rows->addWidget(txtDir_[i], i, 1);
        rows->addWidget(select, i, 2);
    }
    top->addLayout(rows);

    auto* prefix = new QHBoxLayout;
    prefix->addWidget(new QLabel(q("Prefix Bilddateien:"), this));
    txtPrefix_ = new QLineEdit(QString::fromStdString(settings().FilePrefix), this);
    txtPrefix_->setObjectName("txtPrefix");
    txtPrefix_->setFixedWidth(80);
    // The prefix becomes part of a file name: the path separator cannot be typed.
    new KeyPressFilter(txtPrefix_, [](int key) { return key == '/' ? 0 : key; });
    onLostFocus(txtPrefix_, [this] { txtPrefix_LostFocus(); });
    prefix->addWidget(txtPrefix_);
    prefix->addStretch();
    top->addLayout(prefix);

    chkSetDirsAfterUse_ = new QCheckBox(q("Aktualisiere Verzeichnisse bei Benutzung"), this);
    chkSetDirsAfterUse_->setObjectName("chkSetDirsAfterUse");
    // Set before toggled is connected, so showing the stored value does not run the handler that
    // writes it.
    chkSetDirsAfterUse_->setChecked(settings().SetDirsAfterUse);
    connect(chkSetDirsAfterUse_, &QCheckBox::toggled, this, [this] { chkSetDirsAfterUse_Click(); });
    top->addWidget(chkSetDirsAfterUse_);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(q("Ü&bernehmen"), this);
    ok->setObjectName("cmdEnd");
    auto* cancel = new QPushButton(q("&Abbruch"), this);
    cancel->setObjectName("cmdCancel");
    for (auto* b : {ok, cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void FrmDirs::cmdEnd_Click()
{
    // Index i means the same directory in kDirCaptions, loadDirs and takeOverDirs, so the order
    // must not change here. The texts go over as typed; takeOverDirs makes them absolute.
    std::array<std::string, kDirRows> rows;
    for (int i = 0; i < kDirRows; ++i)
        rows[i] = txtDir_[i]->text().toStdString();
    takeOverDirs(rows);
    accept();
}

void FrmDirs::cmdCancel_Click()
{
    reject();
}

void FrmDirs::cmdSelDir_Click(int index)
{
    // A cancelled or failed choice leaves the row alone. A chosen folder only changes the text and
    // is not stored until cmdEnd_Click.
    if (auto chosen = chooseDirFor(index, txtDir_[index]->text().toStdString()))
        txtDir_[index]->setText(QString::fromStdString(*chosen));
}

void FrmDirs::txtDir_LostFocus(int index)
{
    // An empty row is not refused with a message, so it does not hold the focus either.
    const std::string text = txtDir_[index]->text().toStdString();
    if (!text.empty() && !CheckDirName(text))
        txtDir_[index]->setFocus();
}

void FrmDirs::txtPrefix_LostFocus()
{
    // checkPrefix may lengthen this copy, hence the write back to the box. It also catches a "/"
    // that came without a key press, such as by pasting. After a refusal the typed text stays in
    // the box to be corrected.
    std::string text = txtPrefix_->text().toStdString();
    if (checkPrefix(text))
        txtPrefix_->setText(QString::fromStdString(text));
    else
        txtPrefix_->setFocus();
}

void FrmDirs::chkSetDirsAfterUse_Click()
{
    settings().SetDirsAfterUse = chkSetDirsAfterUse_->isChecked();
}

void showDirs(QWidget* parent)
{
    FrmDirs dialog(parent);
    dialog.exec();
}

} // namespace kov
