/*
 * Builds the display panel's widgets, passes what the user does to displayPanel() and copies the
 * panel's state back into the widgets. Input arrives through Qt signals and, for double clicks and
 * lost focus, through eventFilter; the way back is the panel's changed callback, which runs
 * showControls. Both directions use the same widgets, so showControls has to write without raising
 * the signals that stand for user input. The constructor sets the callback only once the widgets
 * exist, because showControls uses their pointers unchecked.
 */
#include "display/panel/display_toolbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "core/paths/pic_windows.h"
#include "core/widgets/qt_controls.h"
#include "display/model/display_panel.h"
#include "display/picwindow/file_commands.h"
#include "platform/qt/qt_text.h"

namespace kov {

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A text only where the user is not typing in it, so that a refresh of the
// panel never moves the cursor under the user's hands.
void showText(QLineEdit* box, const std::string& text)
{
    if (box->text() != q(text))
        box->setText(q(text));
}

} // namespace

DisplayToolbar::DisplayToolbar(QWidget* parent) : QToolBar(parent)
{
    setObjectName("Toolbar2");
    setWindowTitle("Anzeige");
    setMovable(false);
    auto* area = new QWidget(this);
    area->setObjectName("picPanel");
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(2, 1, 2, 1);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);

    DisplayPanel& panel = displayPanel();
    txtRangeMinMin_ = new QLabel("Min", area);
    txtRangeMinMin_->setObjectName("txtRangeMinMin");
    txtRangeMinMin_->installEventFilter(this);
    auto* text3 = new QLabel("Max", area);
    text3->setObjectName("Text3");
    auto* text1 = new QLabel("Gamma", area);
    text1->setObjectName("Text1");
    txtMin_ = valueBox("txtMin");
    txtMax_ = valueBox("txtMax");
    txtLog_ = valueBox("txtLog");
    HScrollMin_ = slider("HScrollMin", 0, kSliderPositions, 10);
    HScrollMax_ = slider("HScrollMax", 0, kSliderPositions, 10);
    // The gamma bar runs equally far to both sides of 0 and pages by single steps, so a click
    // beside its handle moves it by 1 instead of the 10 of the other two.
    HScrollLog_ = slider("HScrollLog", -kGammaLimit, kGammaLimit, 1);
    HScrollLog_->setMinimumWidth(80);

    // Captions and tips are read by the index of cmdRange_ and cmdMaximal_, so each list needs as
    // many entries as its array has buttons (4 and 3); a shorter one would be read past its end.
    const char* rangeCaptions[] = {"Ma&x", "&Auto", "&Histo", "CCD"};
    const char* maxCaptions[] = {"&MinMax", "&Bereich", "&CCD-R."};
    const char* maxTips[] = {"Bereich für Schieberegler vom Minimalwert bis Maximalwert des Bildes",
                             "Bereich für Schieberegler fest von 0 bin 65536",
                             "Bereich für Schieberegler wie die Auflösung des CCD-Verstärkers"};
    const char* rangeTips[] = {"Setzt die Anzeige vom Minimal bis Maximalwert",
                               "Setzt die Anzeigewerte Min und Max auf einen ideallen Wert",
                               "Stellt das Bild mit einem ausgeglichenen Histogramm dar",
                               "Setzt die Anzeige vom 0 bis 65535"};
    auto* rangeRow = new QHBoxLayout;
    auto* maxRow = new QHBoxLayout;
    // One row of a button array "name_i", each button with its click.
    auto buttons = [&](QHBoxLayout* row, const char* name, const char* const* captions,
                       const char* const* tips, auto* out, size_t n, void (DisplayPanel::*click)(int)) {
        for (size_t i = 0; i < n; ++i) {
            auto* b = new QPushButton(captions[i], area);
            b->setObjectName(QString("%1_%2").arg(name).arg(i));
            b->setToolTip(tips[i]);
            // A click does not take the keyboard focus, so a box being edited gets no FocusOut and
            // lostFocus does not run before the button's own handler.
            b->setFocusPolicy(Qt::TabFocus);
            const int index = static_cast<int>(i);
            // The lambda copies index and the member pointer because both are gone when the click
            // comes. The button's place in the array is the argument, so cmdRange_2 calls
            // cmdRange_Click(2).
            connect(b, &QPushButton::clicked, this, [click, index] { (displayPanel().*click)(index); });
            row->addWidget(b);
            (*out)[i] = b;
        }
    };
    buttons(rangeRow, "cmdRange", rangeCaptions, rangeTips, &cmdRange_, cmdRange_.size(),
            &DisplayPanel::cmdRange_Click);
    buttons(maxRow, "cmdMaximal", maxCaptions, maxTips, &cmdMaximal_, cmdMaximal_.size(),
            &DisplayPanel::cmdMaximal_Click);
    txtMinMax_ = new QLineEdit(area);
    txtMinMax_->setObjectName("txtMinMax");
    txtMinMax_->setReadOnly(true);
    txtMinMax_->setMaximumWidth(90);
    maxRow->addWidget(txtMinMax_);

    cmdRefresh_ = new QPushButton("&Refresh", area);
    cmdRefresh_->setObjectName("cmdRefresh");
    connect(cmdRefresh_, &QPushButton::clicked, this, [] { displayPanel().cmdRefresh_Click(); });
    chkSperren_ = new QCheckBox("&Werte Fixieren", area);
    chkSperren_->setObjectName("chkSperren");
    connect(chkSperren_, &QCheckBox::toggled, this, [](bool on) { displayPanel().setLocked(on); });
    cmdInverse_ = new QPushButton("&Inv", area);
    cmdInverse_->setObjectName("cmdInverse");
    // The new state is the opposite of the one the panel holds; the button is not checkable and
    // keeps none of its own.
    connect(cmdInverse_, &QPushButton::clicked, this, [] {
        mnuInverse_Click(!displayPanel().controls().cmdInverse);
        displayPanel().RefreshValues(mainWindowLink().ActivePicForm);
    });

    lblRGB_ = new QLabel("R-G-B ", area);
    lblRGB_->setObjectName("lblRGB");
    txtRot_ = new QLineEdit(area);
    txtRot_->setObjectName("txtRot");
    txtGruen_ = new QLineEdit(area);
    txtGruen_->setObjectName("txtGruen");
    txtBlau_ = new QLineEdit(area);
    txtBlau_->setObjectName("txtBlau");
    auto* rgb = new QHBoxLayout;
    rgb->addWidget(lblRGB_);
    for (auto [box, which] : {std::pair{txtRot_, PanelText::Rot}, std::pair{txtGruen_, PanelText::Gruen},
                              std::pair{txtBlau_, PanelText::Blau}}) {
        box->setMaximumWidth(45);
        // Factors lie between 0 and 1: no minus sign.
        installNumKeyFilter(box, true, false);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this,
                [which = which](const QString& text) { displayPanel().setText(which, text.toStdString()); });
        rgb->addWidget(box);
    }

    grid->addWidget(txtRangeMinMin_, 0, 0);
    grid->addWidget(txtMin_, 0, 1);
    grid->addWidget(HScrollMin_, 0, 2);
    grid->addWidget(text3, 1, 0);
    grid->addWidget(txtMax_, 1, 1);
    grid->addWidget(HScrollMax_, 1, 2);
    grid->addWidget(text1, 0, 3);
    grid->addWidget(txtLog_, 0, 4);
    grid->addWidget(HScrollLog_, 1, 3, 1, 2);
    grid->addLayout(rangeRow, 0, 5);
    grid->addLayout(maxRow, 1, 5);
    grid->addWidget(cmdRefresh_, 0, 6);
    grid->addWidget(cmdInverse_, 1, 6);
    grid->addWidget(chkSperren_, 0, 7);
    grid->addLayout(rgb, 1, 7);
    // Column 2 holds the Min and Max bars; it alone has a stretch, so a wider tool bar gives them
    // the spare width and finer dragging.
    grid->setColumnStretch(2, 1);
    addWidget(area);

    panel.changed = [this] { showControls(); };
    installDisplayPanel();
    showControls();
}

DisplayToolbar::~DisplayToolbar()
{
    // The counterpart of installDisplayPanel in the constructor. The child widgets still exist at
    // this point; Qt deletes them afterwards in the base class destructors.
    removeDisplayPanel();
}

QLineEdit* DisplayToolbar::valueBox(const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    // Room for a white point of 65535 and for five decimals.
    box->setMinimumWidth(fontMetrics().horizontalAdvance("00000.00000") / 2 + 24);
    box->setMaximumWidth(fontMetrics().horizontalAdvance("00000.00000") + 12);
    installNumKeyFilter(box, false, false);
    box->installEventFilter(this);
    // textEdited comes only from the user's editing, not from setText, so showText raises no echo
    // here. The box is looked up at that time because txtMin_ and the others are not yet assigned
    // while valueBox runs; a box that is neither txtMin_ nor txtMax_ counts as the gamma box.
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
        const PanelText t = box == txtMin_   ? PanelText::Min
                            : box == txtMax_ ? PanelText::Max
                                             : PanelText::Log;
        displayPanel().setText(t, text.toStdString());
    });
    connect(box, &QLineEdit::returnPressed, this, [] { displayPanel().valueBoxEnter(); });
    return box;
}

QScrollBar* DisplayToolbar::slider(const char* name, int min, int max, int page)
{
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName(name);
    // Set before the signals are connected, so a value moved by the new range does not reach the
    // panel as a change.
    bar->setRange(min, max);
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setMinimumWidth(160);
    // Dragging is the scroll event; the value changes (a change event) when
    // the user lets go, clicks or steps.
    bar->setTracking(false);
    // The object name chooses the panel's slider, and a name other than the two tested here means
    // Log; renaming a bar in the constructor has to be matched here.
    const PanelSlider which = QString(name) == "HScrollMin"   ? PanelSlider::Min
                              : QString(name) == "HScrollMax" ? PanelSlider::Max
                                                              : PanelSlider::Log;
    // With tracking off, a drag from 10 to 40 calls sliderScrolled for the positions on the way,
    // and valueChanged below then calls sliderChanged once with 40 on release.
    connect(bar, &QScrollBar::sliderMoved, this,
            [which](int pos) { displayPanel().sliderScrolled(which, pos); });
    connect(bar, &QScrollBar::valueChanged, this,
            [which](int pos) { displayPanel().sliderChanged(which, pos); });
    return bar;
}

void DisplayToolbar::showControls()
{
    const PanelControls& c = displayPanel().controls();
    showText(txtMin_, c.txtMin);
    showText(txtMax_, c.txtMax);
    showText(txtLog_, c.txtLog);
    showText(txtMinMax_, c.txtMinMax);
    showText(txtRot_, c.txtRot);
    showText(txtGruen_, c.txtGruen);
    showText(txtBlau_, c.txtBlau);
    // The panel moved these itself and has run their handlers already. A bar
    // the user is dragging keeps its value until it is let go, which is the
    // change that hands the new value over.
    for (auto [bar, pos] : {std::pair{HScrollMin_, c.HScrollMin}, std::pair{HScrollMax_, c.HScrollMax},
                            std::pair{HScrollLog_, c.HScrollLog}}) {
        if (bar->isSliderDown())
            continue;
        // With tracking off the handle can stand at 40 while the value is still 10, so both are
        // compared; a bar that already matches is left alone.
        if (bar->value() != pos || bar->sliderPosition() != pos) {
            // Without the blocker setValue would emit valueChanged, and sliderChanged would
            // receive the panel's own value as if the user had moved the bar.
            const QSignalBlocker block(bar);
            bar->setValue(pos);
            bar->setSliderPosition(pos);
        }
    }
    for (size_t i = 0; i < cmdRange_.size(); ++i)
        setBoldIfChanged(cmdRange_[i], c.cmdRange[i]);
    for (size_t i = 0; i < cmdMaximal_.size(); ++i)
        setBoldIfChanged(cmdMaximal_[i], c.cmdMaximal[i]);
    setBoldIfChanged(cmdInverse_, c.cmdInverse);
    if (chkSperren_->isChecked() != c.chkSperren) {
        // setChecked would otherwise emit toggled and call setLocked from inside a refresh.
        const QSignalBlocker block(chkSperren_);
        chkSperren_->setChecked(c.chkSperren);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblRGB_, txtRot_, txtGruen_, txtBlau_})
        w->setEnabled(c.colourEnabled);
}

bool DisplayToolbar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRangeMinMin_ && event->type() == QEvent::MouseButtonDblClick) {
        displayPanel().txtRangeMinMin_DblClick();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        const std::array<std::pair<QLineEdit*, PanelText>, 6> boxes{{{txtMin_, PanelText::Min},
                                                                     {txtMax_, PanelText::Max},
                                                                     {txtLog_, PanelText::Log},
                                                                     {txtRot_, PanelText::Rot},
                                                                     {txtGruen_, PanelText::Gruen},
                                                                     {txtBlau_, PanelText::Blau}}};
        for (const auto& [box, t] : boxes)
            if (box == watched) {
                // The text goes over first so that the panel has been given what the box shows
                // when lostFocus runs, including a text that came without textEdited.
                displayPanel().setText(t, box->text().toStdString());
                displayPanel().lostFocus(t);
                break;
            }
    }
    // FocusOut is not swallowed: the line edit needs it to hide its cursor and finish its own
    // editing.
    return QToolBar::eventFilter(watched, event);
}

} // namespace kov
