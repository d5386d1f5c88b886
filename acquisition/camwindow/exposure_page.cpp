/*
 * Lays out the exposure frame and hands the user's actions to w_.exposure, which holds the values
 * and the rules. Typing in the time box updates only the text there; the handlers that act end in
 * changed(), which has the new state shown. refresh() copies that state back into the widgets, so
 * the page keeps no values of its own.
 */
#include "acquisition/camwindow/exposure_page.h"

#include "acquisition/camwindow/series_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/widget_text.h"
#include "acquisition/exposure/exposure.h"
#include "core/widgets/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {
// The other buttons give codes that cmdQuickSet_MouseDown() ignores, since it acts on the right
// button alone.
int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return ExposureTab::LeftButton;
    case Qt::RightButton:
        return ExposureTab::RightButton;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}
} // namespace

ExposurePage::ExposurePage(CamWindow& w, QWidget* parent) : QGroupBox("Aufnahme:", parent), w_(w)
{
    setObjectName("fraAufnahme");
    auto* grid = new QGridLayout(this);
    const char* startCaps[] = {"Vorschau", "Einzelbild", "Ausschnitt"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(startCaps[i]);
        b->setObjectName("cmdPicStart");
        // The three buttons share one object name, and this property tells them apart. The same
        // number is the start mode passed to cmdPicStart_Click().
        b->setProperty("index", i);
        cmdPicStart_[static_cast<size_t>(i)] = b;
        grid->addWidget(b, 0, i * 2, 1, 2);
        connect(b, &QPushButton::clicked, this, [this, i] {
            cmdPicStart_Click(w_, static_cast<int16_t>(i));
            changed();
        });
    }
    grid->addWidget(new QLabel("Integrationszeit:"), 1, 0, 1, 2);
    cboIntegration_ = editableComboBox("cboIntegration");
    FillIntegrationCombo(cboIntegration_);
    grid->addWidget(cboIntegration_, 1, 2, 1, 4);
    auto* edit = cboIntegration_->lineEdit();
    new KeyPressFilter(edit, [](int key) { return ExposureTab::cboIntegration_KeyPress(key); });
    // textEdited reports the user's typing but not setEditText(), so writing the box from
    // refresh() does not come back here.
    connect(edit, &QLineEdit::textEdited, this,
            [this](const QString& t) { w_.exposure.cboIntegration = t.toStdString(); });
    connect(cboIntegration_, &QComboBox::activated, this, [this](int i) {
        w_.exposure.cboIntegration = cboIntegration_->itemText(i).toStdString();
        w_.exposure.cboIntegration_Click();
        // The click handler runs the range check, which may have changed the text, so the box is
        // set again from the stored value.
        cboIntegration_->setEditText(q(w_.exposure.cboIntegration));
        changed();
    });
    connect(edit, &QLineEdit::editingFinished, this, [this] { integrationLeft(); });

    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton;
        b->setObjectName(QString("cmdQuickSet_%1").arg(i));
        b->setProperty("index", i);
        // A QPushButton emits clicked for the left button only; the filter is what lets a right
        // click reach the slot.
        b->installEventFilter(this);
        cmdQuickSet_[static_cast<size_t>(i)] = b;
        grid->addWidget(b, 2, i);
        connect(b, &QPushButton::clicked, this, [this, i] {
            w_.exposure.cmdQuickSet_Click(i);
            changed();
        });
    }
    // Repeated previews until stopped; while they run the button reads "Stop".
    cmdRepeat_ = new QPushButton;
    cmdRepeat_->setObjectName("cmdStartSerie_2");
    grid->addWidget(cmdRepeat_, 3, 0, 1, 6);
    connect(cmdRepeat_, &QPushButton::clicked, this, [this] {
        cmdRepeat_Click(w_);
        changed();
    });
    refresh();
}

void ExposurePage::integrationLeft()
{
    // The range message takes the focus away from the box; that is no second leaving.
    if (checking_)
        return;
    checking_ = true;
    auto& a = w_.exposure;
    a.cboIntegration = cboIntegration_->currentText().toStdString();
    a.cboIntegration_LostFocus();
    cboIntegration_->setEditText(q(a.cboIntegration));
    // The exposure state knows no widget and can only leave a request for the focus. It is fetched
    // once here, while checking_ still blocks a second run of this method.
    if (a.takeIntegrationFocus())
        cboIntegration_->setFocus();
    checking_ = false;
    changed();
}

// Only the quick-setting buttons install this filter, so "index" is a slot number. A left press is
// left to the clicked signal; handling it here too would run the action twice. The event is passed
// on in either case.
bool ExposurePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const int index = watched->property("index").toInt();
        const int button = buttonCode(static_cast<QMouseEvent*>(event)->button());
        if (button != ExposureTab::LeftButton) {
            w_.exposure.cmdQuickSet_MouseDown(index, button);
            changed();
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// With a callback installed the whole window is told, because an action here can alter values
// shown elsewhere, such as the binning. Without one the page updates just itself.
void ExposurePage::changed()
{
    if (w_.changed)
        w_.changed();
    else
        refresh();
}

void ExposurePage::refresh()
{
    const auto& a = w_.exposure;
    for (auto* b : cmdPicStart_)
        b->setEnabled(w_.startButtonsEnabled);
    refreshRepeatButton(w_, cmdRepeat_);
    // A box that has the focus is left alone, or a refresh during typing would overwrite the
    // unfinished input. integrationLeft() brings it up to date when the user leaves it.
    if (!cboIntegration_->lineEdit()->hasFocus() && cboIntegration_->currentText() != q(a.cboIntegration))
        cboIntegration_->setEditText(q(a.cboIntegration));
    for (size_t i = 0; i < cmdQuickSet_.size(); ++i) {
        const QuickButtonFace& face = a.cmdQuickSet[i];
        auto* b = cmdQuickSet_[i];
        b->setText(q(face.caption));
        setToolTipIfChanged(b, q(face.toolTip));
        setBoldIfChanged(b, face.bold);
    }
}

} // namespace kov
