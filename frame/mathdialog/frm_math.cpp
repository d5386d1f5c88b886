/*
 * Builds the two modal calculation dialogs and passes their input on to the picture arithmetic.
 * FrmMath fills its boxes from its MathDialog rules and gives the chosen picture and operation
 * back to them; FrmMathInBox takes its texts from the operation code in MathState and leaves the
 * typed text there. In both, cancelling ends in the overridden reject(), which empties the
 * hand-over, so callers look at the shared state and not at the dialog's result. nMathOperation
 * must be set before FrmMathInBox is constructed, because the code is read only there.
 */
#include "frame/mathdialog/frm_math.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/widgets/qt_controls.h"
#include "frame/math/math_state.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace kov {
namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    // Plain captions pass null and stay without an object name. The parent owns the label, so
    // nobody deletes it.
    if (name)
        l->setObjectName(name);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an input
    // field would then press one of them.
    b->setAutoDefault(false);
    return b;
}

void fixedDialog(QDialog* d, const char* name)
{
    d->setObjectName(name);
    d->setWindowTitle(QStringLiteral("Bildberechnung"));
    // This replaces the whole set of window flags, so the title bar gets only what is listed here.
    // The fixed-size hint takes effect on Windows only.
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
}

} // namespace

FrmMath::FrmMath(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, "frmMath");
    auto* top = new QVBoxLayout(this);
    top->addWidget(label(this, "lblFrmCaption", QStringLiteral("Bildberechnung")));
    auto* grid = new QGridLayout;
    lblBasisForm_ = label(this, "lblBasisForm", {});
    cboPic2_ = editableComboBox("cboPic2", this);
    cboArt_ = editableComboBox("cboArt", this);
    grid->addWidget(label(this, nullptr, QStringLiteral("1. Bild:")), 0, 0);
    grid->addWidget(lblBasisForm_, 0, 1);
    grid->addWidget(label(this, nullptr, QStringLiteral("2.Bild:")), 1, 0);
    grid->addWidget(cboPic2_, 1, 1);
    grid->addWidget(label(this, nullptr, QStringLiteral("Modus:")), 2, 0);
    grid->addWidget(cboArt_, 2, 1);
    top->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* kalk = button(this, "cmdKalk", "&OK");
    auto* cancel = button(this, "cmdCancel", "&Abbrechen");
    buttons->addWidget(kalk);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    // Must come before the captions, lists and enabled state below are read from the rules. The
    // result is only stored, since a constructor cannot call off the dialog; showMath checks it.
    loaded_ = rules_.load();
    lblBasisForm_->setText(q(rules_.basisCaption()));
    for (const auto& caption : rules_.pictures())
        cboPic2_->addItem(q(caption));
    cboPic2_->setEnabled(rules_.picturesEnabled());
    for (const auto& op : rules_.operations())
        cboArt_->addItem(q(op));
    // Set after the items are added, because the first item put into an empty combo box becomes
    // current and would overwrite the text.
    cboArt_->setEditText(q(rules_.operationText()));

    // Connected after loading: the rules have matched the first entry already.
    connect(cboPic2_, &QComboBox::currentTextChanged, this, [this] { cboPic2_Click(); });
    connect(kalk, &QPushButton::clicked, this, [this] { cmdKalk_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void FrmMath::cboPic2_Click()
{
    // The signal behind this also fires for text typed into the box, so the rules can receive a
    // caption that is not in the list.
    rules_.pictureChosen(cboPic2_->currentText().toStdString());
}

void FrmMath::cmdKalk_Click()
{
    // The qualified call in the refusal branch goes past the override, so rules_.cancel() does not
    // run on top of what ok() has done.
    if (rules_.ok(cboArt_->currentText().toStdString()))
        accept();
    else
        QDialog::reject(); // the rules have emptied the hand-over already
}

void FrmMath::cmdCancel_Click()
{
    reject();
}

void FrmMath::reject()
{
    // QDialog sends Escape and the title bar's close button through reject() as well, so they drop
    // the hand-over without handlers of their own.
    rules_.cancel();
    QDialog::reject();
}

FrmMathInBox::FrmMathInBox(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, "frmMathInBox");
    auto* top = new QVBoxLayout(this);
    top->addWidget(label(this, "lblFrmCaption", QStringLiteral("Bildberechnung")));
    auto* lblMsg = label(this, "lblMsg", {});
    top->addWidget(lblMsg);
    auto* row = new QHBoxLayout;
    auto* lblValDescription = label(this, "lblValDescription", QStringLiteral("Value :"));
    txtValue_ = new QLineEdit(this);
    txtValue_->setObjectName("txtValue");
    installNumKeyFilter(txtValue_, false, false);
    row->addWidget(lblValDescription);
    row->addWidget(txtValue_);
    top->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, "cmdOK", "&OK");
    auto* cancel = button(this, "cmdCancel", "&Abbrechen");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // For code 9 the title becomes "Divisor", the request "Bitte geben Sie den Divisor ein." and
    // the field label "Divisor :".
    const MathInBoxTexts texts = mathInBoxTexts(mathState().nMathOperation);
    // The message appears while the dialog is still being constructed. The dialog opens afterwards
    // all the same, but with OK disabled it can only be cancelled.
    if (!texts.okEnabled) {
        ui().message(TextMathOpNotAllowed);
        ok->setEnabled(false);
    }
    // askMathValue has emptied the text already; doing it here too covers a direct call of
    // showMathInBox.
    mathState().sMathValue.clear();
    setWindowTitle(q(texts.title));
    lblMsg->setText(q(texts.request));
    lblValDescription->setText(q(texts.description));
}

void FrmMathInBox::cmdOK_Click()
{
    // Handed over unchecked: CCDMathOperation tests whether the text is a number and reports it if
    // not.
    mathState().sMathValue = txtValue_->text().toStdString();
    accept();
}

void FrmMathInBox::cmdCancel_Click()
{
    reject();
}

void FrmMathInBox::reject()
{
    // Without this, text stored in MathState before the Cancel could be read as the answer.
    mathState().sMathValue.clear();
    QDialog::reject();
}

void showMath(QWidget* parent)
{
    FrmMath dialog(parent);
    // When loading has failed, the dialog is destroyed here without ever being shown.
    if (dialog.loaded())
        dialog.exec();
}

void showMathInBox(QWidget* parent)
{
    FrmMathInBox dialog(parent);
    // Blocks until the dialog closes, so sMathValue is final when askMathValue returns to its
    // caller.
    dialog.exec();
}

void installMathDialogs()
{
    // The parent is looked up at each call, so the dialog belongs to the window active at that
    // moment; with none active it opens without a parent.
    mathState().showMathInBox = [] { showMathInBox(QApplication::activeWindow()); };
}

} // namespace kov
