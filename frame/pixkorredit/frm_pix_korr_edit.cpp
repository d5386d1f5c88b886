/*
 * Builds the window over the correction list and keeps it in step with rules_, the PixKorrEditor
 * that holds its state. Signals that can change other controls go through handle() to a rule,
 * after which refresh() copies the fields back into the controls. refreshing_ is set during that
 * copy, so the signals it sets off itself reach no rule. OK, Abbruch and Escape leave through
 * leave(), the close box through closeEvent(), and leaving_ keeps the question about changes from
 * coming twice. The window runs modeless or modal, and a modal one closes an open modeless one
 * first.
 */
#include "frame/pixkorredit/frm_pix_korr_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/entry/entry.h"
#include "frame/pixkorredit/editor_widgets.h"
#include "frame/pixkorredit/frm_pix_korr_line_edit.h"
#include "platform/program.h"

namespace kov {
using namespace pixkorr_widgets;

namespace {

// The modeless editor while one is open. Program state, so that a fresh state
// (a test's) never finds an editor of an earlier one.
struct ModelessPixKorrEditor {
    // QPointer turns null by itself once the window is deleted, so a closed editor leaves no
    // dangling pointer here.
    QPointer<FrmPixKorrEdit> editor;
};

QPointer<FrmPixKorrEdit>& modelessEditor()
{
    return program().get<ModelessPixKorrEditor>().editor;
}

} // namespace

// Runs one rule and then shows its outcome. A rule may alter fields that belong to other controls,
// so the whole window is refreshed, not just the sender.
template <typename F> void FrmPixKorrEdit::handle(F&& f)
{
    if (refreshing_)
        return;
    f();
    refresh();
}

FrmPixKorrEdit::FrmPixKorrEdit(QWidget* parent, std::optional<int> binning)
    : QDialog(parent), rules_([this](const std::string& line, const std::string& header) {
          return editKorrLine(this, line, header);
      })
{
    setObjectName("frmPixKorrEdit");
    setWindowTitle(QString::fromUtf8("Einstellen der Pixelkorrektur"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetFormLanguage(this);
    auto* top = new QVBoxLayout(this);

    auto* fraSetting = new QGroupBox(QString::fromUtf8("Einstellung für Binning:"), this);
    fraSetting->setObjectName("fraPixKorrSetting");
    auto* setting = new QGridLayout(fraSetting);
    cboBinning_ = new QComboBox(fraSetting);
    cboBinning_->setObjectName("cboBinning");
    lblHeader_ = new QLabel(fraSetting);
    lblHeader_->setObjectName("lblHeader");
    lstFileLines_ = new QListWidget(fraSetting);
    lstFileLines_->setObjectName("lstFileLines");
    lstFileLines_->setMinimumHeight(180);
    auto* cmdNewLine = button("cmdNewLine", " Eintrag &Einfügen", fraSetting);
    auto* cmdDelLine = button("cmdDelLine", "Eintrag &Löschen", fraSetting);
    auto* cmdDelAll = button("cmdDelAll", "&Alles Löschen", fraSetting);
    auto* cmdEdit = button("cmdEdit", "&Bearbeiten", fraSetting);
    setting->addWidget(cboBinning_, 0, 0);
    setting->addWidget(lblHeader_, 0, 1);
    setting->addWidget(lstFileLines_, 1, 0, 5, 1);
    setting->addWidget(cmdNewLine, 1, 1);
    setting->addWidget(cmdEdit, 2, 1);
    setting->addWidget(cmdDelLine, 3, 1);
    setting->addWidget(cmdDelAll, 4, 1);
    top->addWidget(fraSetting);

    auto* fraPixKorr = new QGroupBox(QString::fromUtf8("Pixelkorrektur aktivieren"), this);
    fraPixKorr->setObjectName("fraPixKorr");
    auto* switches = new QGridLayout(fraPixKorr);
    for (int i = 0; i < kPixKorrSwitches; ++i) {
        const QString caption =
            i == 0 ? QString::fromUtf8("Pixelkorrektur f. Binning 1") : QString::number(i + 1);
        auto* box = new QCheckBox(caption, fraPixKorr);
        box->setObjectName(indexed("chkPixKorr", i));
        switches->addWidget(box, 0, i);
        chkPixKorr_[static_cast<size_t>(i)] = box;
        // The switches follow their state however it changes (a click, the
        // keyboard, an accessibility client); refresh() runs no handler.
        connect(box, &QCheckBox::toggled, this,
                [this, i](bool on) { handle([&] { rules_.setChkPixKorr(i, on); }); });
    }
    top->addWidget(fraPixKorr);

    auto* fraCam = new QGroupBox(QString::fromUtf8("Darkframe"), this);
    fraCam->setObjectName("fraCam");
    auto* dark = new QHBoxLayout(fraCam);
    auto* cmdDarkframe = button("cmdDarkframe", "Neu", fraCam);
    chkDF_ = new QCheckBox(QString::fromUtf8("Darkframe aktivieren:"), fraCam);
    chkDF_->setObjectName("chkDF");
    chkDF_->setLayoutDirection(Qt::RightToLeft);
    auto* cmdOpen = button("cmdOpenDarkFrameFile", "...", fraCam);
    txtDarkFrame_ = new QLineEdit(fraCam);
    txtDarkFrame_->setObjectName("txtDarkFrame");
    dark->addWidget(cmdDarkframe);
    dark->addWidget(chkDF_);
    dark->addWidget(txtDarkFrame_, 1);
    dark->addWidget(cmdOpen);
    top->addWidget(fraCam);

    auto* row = new QHBoxLayout;
    auto* cmdAbbruch = button("cmdAbbruch", "&Abbruch", this);
    auto* cmdOk = button("cmdOk", "&OK", this);
    row->addStretch();
    row->addWidget(cmdAbbruch);
    row->addWidget(cmdOk);
    top->addLayout(row);

    connect(cboBinning_, &QComboBox::currentIndexChanged, this,
            [this](int i) { handle([&] { rules_.cboBinning_Click(i); }); });
    connect(lstFileLines_, &QListWidget::currentRowChanged, this, [this](int i) {
        // Rebuilding the list in refresh() moves the current row; without this check that would
        // overwrite lstFileLinesIndex before refresh() can select the row again.
        if (!refreshing_)
            rules_.lstFileLinesIndex = i;
    });
    connect(lstFileLines_, &QListWidget::itemDoubleClicked, this,
            [this] { handle([&] { rules_.lstFileLines_DblClick(); }); });
    connect(cmdNewLine, &QPushButton::clicked, this, [this] { handle([&] { rules_.cmdNewLine_Click(); }); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { handle([&] { rules_.cmdEdit_Click(); }); });
    connect(cmdDelLine, &QPushButton::clicked, this, [this] { handle([&] { rules_.cmdDelLine_Click(); }); });
    connect(cmdDelAll, &QPushButton::clicked, this, [this] { handle([&] { rules_.cmdDelAll_Click(); }); });
    connect(chkDF_, &QCheckBox::toggled, this, [this](bool on) { handle([&] { rules_.setChkDF(on); }); });
    // textEdited fires for typing only, not for setText(), so this needs no guard. The path is
    // just stored here; nothing is loaded until a rule uses it.
    connect(txtDarkFrame_, &QLineEdit::textEdited, this,
            [this](const QString& t) { rules_.setTxtDarkFrame(t.toStdString()); });
    connect(cmdOpen, &QPushButton::clicked, this,
            [this] { handle([&] { rules_.cmdOpenDarkFrameFile_Click(); }); });
    connect(cmdDarkframe, &QPushButton::clicked, this,
            [this] { handle([&] { rules_.cmdDarkframe_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { leave(&PixKorrEditor::cmdOk_Click); });
    connect(cmdAbbruch, &QPushButton::clicked, this, [this] { leave(&PixKorrEditor::cmdAbbruch_Click); });

    // Qt stacks override cursors, so each true needs its false; PixKorrEditor::Busy pairs them,
    // also when loading throws.
    rules_.setBusy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    // Comes last: Form_Load changes fields only, and the refresh() after it fills the controls
    // with their connections made but silenced by refreshing_.
    rules_.Form_Load(binning);
    refresh();
}

void FrmPixKorrEdit::refresh()
{
    refreshing_ = true;
    if (cboBinning_->count() != static_cast<int>(rules_.cboBinning.size())) {
        cboBinning_->clear();
        for (const auto& name : rules_.cboBinning)
            cboBinning_->addItem(q(name));
    }
    // Set even when the user has just picked another entry: if the shown list could not be saved,
    // cboBinningIndex still holds the old binning and the combo jumps back to it.
    cboBinning_->setCurrentIndex(rules_.cboBinningIndex);
    lblHeader_->setText(q(rules_.lblHeader));
    QStringList lines;
    for (const auto& line : rules_.lstFileLines)
        lines << q(line);
    // Equal lists are left alone, which keeps the scroll position and the items.
    bool same = lstFileLines_->count() == lines.size();
    for (int i = 0; same && i < lines.size(); ++i)
        same = lstFileLines_->item(i)->text() == lines[i];
    if (!same) {
        lstFileLines_->clear();
        lstFileLines_->addItems(lines);
    }
    lstFileLines_->setCurrentRow(rules_.lstFileLinesIndex);
    for (size_t i = 0; i < chkPixKorr_.size(); ++i) {
        // A rule may refuse a tick, for instance when the question about an empty correction list
        // is answered with No; the box is then unticked here.
        chkPixKorr_[i]->setChecked(rules_.chkPixKorr[i]);
        chkPixKorr_[i]->setEnabled(rules_.chkPixKorrEnabled[i]);
    }
    chkDF_->setChecked(rules_.chkDF);
    if (txtDarkFrame_->text() != q(rules_.txtDarkFrame))
        txtDarkFrame_->setText(q(rules_.txtDarkFrame));
    refreshing_ = false;
}

// Runs OK or Abbruch and closes the window when the rule returns true. On false it stays open with
// the list kept.
void FrmPixKorrEdit::leave(bool (PixKorrEditor::*action)())
{
    const bool close = (rules_.*action)();
    refresh();
    if (close) {
        leaving_ = true;
        accept();
    }
}

// Escape arrives with leaving_ false and ends in accept() once Abbruch allows it.
// QDialog::closeEvent() calls reject() too; leaving_ is true by then, and the base class hides the
// window.
void FrmPixKorrEdit::reject()
{
    if (leaving_)
        QDialog::reject();
    else
        leave(&PixKorrEditor::cmdAbbruch_Click);
}

void FrmPixKorrEdit::closeEvent(QCloseEvent* event)
{
    // The close box: what Abbruch does, and the window closes in any case.
    if (!leaving_)
        rules_.Form_Unload();
    // Must precede QDialog::closeEvent(), which calls reject() and would otherwise run Abbruch a
    // second time.
    leaving_ = true;
    event->accept();
    QDialog::closeEvent(event);
}

void showPixKorrEditor(QWidget* parent)
{
    auto& editor = modelessEditor();
    if (editor) {
        editor->raise();
        editor->activateWindow();
        return;
    }
    editor = new FrmPixKorrEdit(parent);
    // Deletes the window on closing, which in turn empties the pointer for the next call.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
}

void execPixKorrEditor(QWidget* parent, int binning)
{
    // One editor at a time: the open one is left first (asking about its changes).
    if (auto& open = modelessEditor())
        open->close();
    // Lives on the stack and is not entered in modelessEditor(). The close() above has already
    // dealt with the other window's changes, so this one reads the file as that window left it.
    FrmPixKorrEdit editor(parent, binning);
    editor.exec();
}

} // namespace kov
