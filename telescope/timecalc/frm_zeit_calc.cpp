/*
 * Builds the calculator window and connects it with calc_ in both directions: a control that
 * changes or loses the focus calls calc_, which computes and calls its refresh hook, and
 * refreshControls writes the values back. Writing them raises the same Qt signals, so refreshing_
 * is set meanwhile and the handlers stay quiet. The open window is held by a QPointer in the
 * program's state, which turns null when the window is deleted.
 */
#include "telescope/timecalc/frm_zeit_calc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/entry/entry.h"
#include "core/place/form_position.h"
#include "core/widgets/qt_controls.h"
#include "core/widgets/widget_window.h"
#include "platform/program.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

struct OpenZeitCalc {
    QPointer<FrmZeitCalc> window;
};

QPointer<FrmZeitCalc>& openWindow()
{
    return program().get<OpenZeitCalc>().window;
}

QLineEdit* numberBox(const QString& name, QWidget* parent, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaximumWidth(width);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

FrmZeitCalc::FrmZeitCalc()
{
    setObjectName("frmZeitCalc");
    setWindowTitle("Sternzeit");
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // Set after build(), because refreshControls uses the controls without testing them for null.
    calc_.refresh = [this] { refreshControls(); };
}

FrmZeitCalc::~FrmZeitCalc()
{
    // The hook captures this, so it is cleared before the members and child widgets go; calc_ can
    // then no longer call into a window that is being destroyed.
    calc_.refresh = nullptr;
}

void FrmZeitCalc::build()
{
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 4, 6, 4);
    auto* caption = new QLabel("Sternzeit", this);
    caption->setObjectName("lblFrmCaption");
    caption->setAlignment(Qt::AlignCenter);
    top->addWidget(caption);

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel("Ortszeit:", this), 0, 0);
    auto* timeRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        txtOrtszeit_[static_cast<size_t>(i)] = numberBox(indexed("txtOrtszeit", i), this, 40);
        timeRow->addWidget(txtOrtszeit_[static_cast<size_t>(i)]);
    }
    inputs->addLayout(timeRow, 0, 1);
    inputs->addWidget(new QLabel(QString::fromUtf8("Längengrad:"), this), 0, 2);
    txtLGrad_ = numberBox("txtLGrad", this, 130);
    // A site's longitude comes as plain decimal text of up to 15 digits
    // (-10,7833333333333): the box shows it whole.
    // The frame and the text margins of a line edit take about 16 pixels.
    txtLGrad_->setFixedWidth(txtLGrad_->fontMetrics().horizontalAdvance("-888,888888888888") + 16);
    // Set before textChanged is connected further down, so calc_ is not told of this start text.
    txtLGrad_->setText("11");
    inputs->addWidget(txtLGrad_, 0, 3);
    inputs->addWidget(new QLabel("Datum:", this), 1, 0);
    auto* dateRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        txtDatum_[static_cast<size_t>(i)] = numberBox(indexed("txtDatum", i), this, i == 2 ? 56 : 40);
        dateRow->addWidget(txtDatum_[static_cast<size_t>(i)]);
    }
    inputs->addLayout(dateRow, 1, 1);
    chkSZ_ = new QCheckBox("Sommerzeit", this);
    chkSZ_->setObjectName("chkSZ");
    inputs->addWidget(chkSZ_, 1, 2);
    chkAktuell_ = new QCheckBox("Immer Aktuell", this);
    chkAktuell_->setObjectName("chkAktuell");
    inputs->addWidget(chkAktuell_, 1, 3);
    cmdCalc_ = new QPushButton("Berechnen", this);
    cmdCalc_->setObjectName("cmdCalc");
    inputs->addWidget(cmdCalc_, 2, 3);
    top->addLayout(inputs);

    // Date and time boxes take digits only; the longitude a sign and the decimal separator too.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* t = txtOrtszeit_[static_cast<size_t>(i)];
        QLineEdit* d = txtDatum_[static_cast<size_t>(i)];
        installNumKeyFilter(t, true, true);
        installNumKeyFilter(d, true, true);
        t->installEventFilter(this);
        d->installEventFilter(this);
        // i is captured by value, as the handler runs long after the loop. setText raises
        // textChanged too; without the guard refreshControls would call back into calc_ while it
        // is still writing the boxes.
        connect(t, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (!refreshing_)
                calc_.txtOrtszeit_Change(i, text.toStdString());
        });
        connect(d, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (!refreshing_)
                calc_.txtDatum_Change(i, text.toStdString());
        });
    }
    installNumKeyFilter(txtLGrad_, false, false);
    txtLGrad_->installEventFilter(this);
    connect(txtLGrad_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!refreshing_)
            calc_.txtLGrad_Change(text.toStdString());
    });
    // toggled is raised by setChecked as well as by a click, so the check boxes need the same
    // guard.
    connect(chkSZ_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            calc_.chkSZ_Click(on);
    });
    connect(chkAktuell_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            calc_.chkAktuell_Click(on);
    });
    connect(cmdCalc_, &QPushButton::clicked, this, [this] { calc_.cmdCalc_Click(); });

    auto* results = new QGridLayout;
    QFont big = font();
    big.setPointSize(24);
    big.setBold(true);
    // Holds the addresses of the members, so the loop can store each new label in its own one.
    // names has to keep the same order.
    const std::pair<const char*, QLabel**> rows[] = {{"Weltzeit:", &lblUT_},
                                                     {"Sternzeit:", &lblST_},
                                                     {"Jul.-Dat.:", &lblJulDat_},
                                                     {"Jul.-Dat0.:", &lblJulDat0_}};
    const char* names[] = {"lblUT", "lblST", "lblJulDat", "lblJulDat0"};
    for (int i = 0; i < 4; ++i) {
        auto* captionLabel = new QLabel(rows[i].first, this);
        captionLabel->setFont(big);
        auto* value = new QLabel(this);
        value->setObjectName(names[i]);
        value->setFont(big);
        // Room for the longest value from the start (a Julian date with five
        // decimals and its blank), so a later, longer value is never cut.
        const QFontMetrics metrics(big);
        value->setMinimumWidth(metrics.horizontalAdvance("8888888,88888 ") + metrics.averageCharWidth());
        *rows[i].second = value;
        results->addWidget(captionLabel, i, 0);
        results->addWidget(value, i, 1);
    }
    results->setColumnStretch(1, 1);
    top->addLayout(results);
    top->addStretch();
}

void FrmZeitCalc::load()
{
    // The size comes last, since the minimum that defaultSize asks for depends on the texts in the
    // controls. Form_Load fills them through the refresh hook and starts the timer.
    SetFormLanguage(this);
    calc_.Form_Load();
    defaultSize();
}

void FrmZeitCalc::refreshControls()
{
    // Also covers the focus: disabling a focused box below takes its focus away, and eventFilter
    // must not check that as if the user had left the box.
    refreshing_ = true;
    const ZeitCalc& c = calc_;
    for (size_t i = 0; i < 3; ++i) {
        // While the user types, calc_ already holds the same text and the box is left alone;
        // setText would move the cursor to the end at each key.
        if (txtOrtszeit_[i]->text() != q(c.txtOrtszeit[i]))
            txtOrtszeit_[i]->setText(q(c.txtOrtszeit[i]));
        if (txtDatum_[i]->text() != q(c.txtDatum[i]))
            txtDatum_[i]->setText(q(c.txtDatum[i]));
        txtOrtszeit_[i]->setEnabled(c.inputsEnabled());
        txtDatum_[i]->setEnabled(c.inputsEnabled());
    }
    if (txtLGrad_->text() != q(c.txtLGrad)) {
        txtLGrad_->setText(q(c.txtLGrad));
        txtLGrad_->setCursorPosition(0); // a long longitude shows its degrees first
    }
    chkSZ_->setChecked(c.chkSZ);
    chkSZ_->setEnabled(c.inputsEnabled());
    // Not disabled like the time and date boxes, since clearing it is the way back to typed times.
    // The longitude stays open as well, because it counts in both modes.
    chkAktuell_->setChecked(c.chkAktuell);
    cmdCalc_->setEnabled(c.inputsEnabled());
    lblUT_->setText(q(c.lblUT));
    lblST_->setText(q(c.lblST));
    lblJulDat_->setText(q(c.lblJulDat));
    lblJulDat0_->setText(q(c.lblJulDat0));
    refreshing_ = false;
}

void FrmZeitCalc::defaultSize()
{
    // Inside the main window the surrounding QMdiSubWindow decides the size, so that one is
    // resized; without it the widget resizes itself.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // Never smaller than the controls need with this desktop's fonts.
    const QSize least = frame->minimumSizeHint();
    frame->resize(std::max(kZeitCalcWidthTwips / kTwipsPerPixel, least.width()),
                  std::max(kZeitCalcHeightTwips / kTwipsPerPixel, least.height()));
}

void FrmZeitCalc::closeEvent(QCloseEvent* event)
{
    // Stops the timer and clears the menu check while the window still exists; once the event is
    // accepted, WA_DeleteOnClose has it deleted.
    calc_.Form_Unload();
    event->accept();
}

void FrmZeitCalc::mouseDoubleClickEvent(QMouseEvent*)
{
    defaultSize();
}

bool FrmZeitCalc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !refreshing_) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Lets a range check put the focus back into the box just left. The filter is installed on
        // line edits only, so box is not null when a branch below uses it.
        const auto focus = [box] { box->setFocus(); };
        for (int i = 0; i < 3; ++i) {
            if (watched == txtOrtszeit_[static_cast<size_t>(i)])
                calc_.txtOrtszeit_LostFocus(i, focus);
            else if (watched == txtDatum_[static_cast<size_t>(i)])
                calc_.txtDatum_LostFocus(i, focus);
        }
        if (watched == txtLGrad_)
            calc_.txtLGrad_LostFocus(focus);
    }
    // The base returns false, so the box still receives its own FocusOut.
    return QWidget::eventFilter(watched, event);
}

// ---- the one calculator window of the program -----------------------------------------

void showZeitCalc(const std::function<void(QWidget*)>& host)
{
    if (FrmZeitCalc* w = openSingleWindow(openWindow(), host))
        w->load();
}

FrmZeitCalc* zeitCalc()
{
    // Null before the first window and after its deletion. Qt deletes a closed window later from
    // the event loop, so a window just closed can still be returned for a moment.
    return openWindow().data();
}

} // namespace kov
