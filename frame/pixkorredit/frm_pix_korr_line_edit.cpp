/*
 * Shows one correction line as a set of input boxes and turns them back into a line.
 * PixKorrLineEditor in rules_ decides which boxes a kind offers and whether a value stands; the
 * window copies text into it, calls its handlers and lets refresh() bring the outcome back. A
 * value is checked when its box loses the focus, and OK checks the box that still has it.
 * editKorrLine() runs all this modally and returns the line kept in result_.
 */
#include "frame/pixkorredit/frm_pix_korr_line_edit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "frame/pixkorredit/editor_widgets.h"

namespace kov {
using namespace pixkorr_widgets;

// The hooks use rules_, a member that is already gone when the QDialog base deletes the boxes, so
// they are removed first.
FrmPixKorrLineEdit::~FrmPixKorrLineEdit()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the window is destroyed
}

FrmPixKorrLineEdit::FrmPixKorrLineEdit(const std::string& line, const std::string& header, QWidget* parent)
    : QDialog(parent), rules_(line, header)
{
    setObjectName("frmPixKorrLineEdit");
    setWindowTitle(QString::fromUtf8("Pixelkorrektur Eingabe"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    SetFormLanguage(this);
    auto* top = new QVBoxLayout(this);

    auto* row = new QHBoxLayout;
    auto* label1 = new QLabel(QString::fromUtf8("Korrektur eines/einer:"), this);
    label1->setObjectName("Label1");
    cboCommand_ = new QComboBox(this);
    cboCommand_->setObjectName("cboCommand");
    cboCommand_->addItems({"P - Pixelkorrektur", "C - Spaltenkorrektur", "L - Zeilenkorrektur"});
    row->addWidget(label1);
    row->addWidget(cboCommand_, 1);
    top->addLayout(row);

    auto* grid = new QGridLayout;
    for (int i = 0; i < kKorrFields; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(indexed("lblInput", i));
        auto* box = new QLineEdit(this);
        box->setObjectName(indexed("txtInput", i));
        box->setMaxLength(10);
        label->setBuddy(box);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        lblInput_[static_cast<size_t>(i)] = label;
        txtInput_[static_cast<size_t>(i)] = box;
        new KeyPressFilter(box, [](int key) { return PixKorrLineEditor::txtInput_KeyPress(key); });
        // Typing keeps rules_ current without judging half-entered values; the check waits for the
        // lost focus.
        connect(box, &QLineEdit::textEdited, this,
                [this, i](const QString& t) { rules_.txtInput[static_cast<size_t>(i)] = t.toStdString(); });
        onLostFocus(box, [this, i, box] {
            rules_.txtInput[static_cast<size_t>(i)] = box->text().toStdString();
            rules_.txtInput_LostFocus(i);
            refresh();
        });
    }
    top->addLayout(grid);
    // The fields stay under the kind and the buttons at the bottom whichever fields are offered.
    top->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* cmdAuto = button("cmdAuto", "Best Korrpixels", this);
    cmdOk_ = button("cmdOk", "&OK", this);
    auto* cmdAbbruch = button("cmdAbbruch", "&Abbruch", this);
    for (auto* b : {cmdAuto, cmdOk_, cmdAbbruch})
        buttons->addWidget(b);
    top->addLayout(buttons);

    // The rules know the boxes by index alone and ask for the focus through this.
    rules_.focusInput = [this](int i) { txtInput_[static_cast<size_t>(i)]->setFocus(); };
    connect(cboCommand_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Stops the setCurrentIndex() in refresh() from counting as a choice by the user.
        if (refreshing_)
            return;
        rules_.cboCommand_Click(i);
        refresh();
    });
    connect(cmdAuto, &QPushButton::clicked, this, [this] {
        rules_.cmdAuto_Click();
        refresh();
    });
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Cancel and the close box hand back nothing.
    connect(cmdAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

void FrmPixKorrLineEdit::refresh()
{
    refreshing_ = true;
    cboCommand_->setCurrentIndex(rules_.cboCommand);
    // Label and box of a field appear or vanish together, following the kind chosen.
    for (size_t i = 0; i < txtInput_.size(); ++i) {
        const KorrField& f = rules_.lblInput[i];
        lblInput_[i]->setText(q(f.label));
        lblInput_[i]->setVisible(f.offered());
        txtInput_[i]->setVisible(f.offered());
        // Setting an equal text would move the cursor, so only a changed one is written.
        if (txtInput_[i]->text() != q(rules_.txtInput[i]))
            txtInput_[i]->setText(q(rules_.txtInput[i]));
    }
    cmdOk_->setEnabled(rules_.cmdOkEnabled);
    refreshing_ = false;
}

// Takes the boxes into rules_, then asks for the line. No line leaves the window open; accept() is
// called only with one in result_.
void FrmPixKorrLineEdit::cmdOk_Click()
{
    // A box still being typed into (OK reached by its key) has not been checked yet.
    for (size_t i = 0; i < txtInput_.size(); ++i) {
        rules_.txtInput[i] = txtInput_[i]->text().toStdString();
        // The short circuit matters: just the focused box is checked here, and a failed check ends
        // OK before a line is built.
        if (txtInput_[i]->hasFocus() && !rules_.txtInput_LostFocus(static_cast<int>(i))) {
            refresh();
            return;
        }
    }
    result_ = rules_.cmdOk_Click();
    refresh();
    if (result_)
        accept();
}

std::optional<std::string> editKorrLine(QWidget* parent, const std::string& line, const std::string& header)
{
    FrmPixKorrLineEdit dialog(line, header, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Copied into the return value before dialog is destroyed. Accepted implies that result_ holds
    // a line.
    return dialog.result();
}

} // namespace kov
