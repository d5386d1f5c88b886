/*
 * Builds the widgets of the series tab and carries values both ways between them and SeriesTab. A
 * user action normally goes through act(): the widget's value is written into the tab, the tab's
 * handler checks and stores it, the window is told, and refresh() copies the tab's fields back
 * into the widgets. The flag refreshing_ is set during that copy, so signals it raises run no
 * handler. The page also lends the tab three callbacks that need widgets and takes them back in
 * its destructor. Two free functions serve the repeat button.
 */
#include "acquisition/camwindow/series_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/dark_serie_dialog.h"
#include "acquisition/camwindow/series_run.h"
#include "acquisition/camwindow/widget_text.h"
#include "core/dialogs/focus_hook.h"
#include "core/widgets/qt_controls.h"

namespace kov {

namespace {
// A box with the focus is left alone, so a refresh in the middle of typing does not replace the
// half-typed text; the tab's value appears with the first refresh after the focus has left.
void showText(QComboBox* box, const std::string& text)
{
    if (!box->hasFocus() && box->currentText() != q(text))
        box->setEditText(q(text));
}

QComboBox* editableList(const std::vector<std::string>& items, const QString& name)
{
    auto* box = editableComboBox(name);
    for (const auto& item : items)
        box->addItem(q(item));
    return box;
}

// The frame a picture window is shown in: its sub-window inside the main
// window, or the window itself.
QWidget* frameOf(PicForm* form)
{
    // A cross-cast: a form that is no widget, or a null form, gives nullptr, which the callers
    // check.
    auto* widget = dynamic_cast<QWidget*>(form);
    if (!widget)
        return nullptr;
    // Inside the main window the sub-window has to be hidden or moved, not its content, or an
    // empty frame would stay behind.
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : widget;
}

} // namespace

// The order matters: the handler may correct the tab's fields, and only the refresh after it
// brings the corrected values into the widgets.
template <class F> void SeriesPage::act(F&& handler)
{
    if (refreshing_)
        return;
    // No flag is set while a handler runs, so a second action arriving while a handler pumps
    // events still gets through.
    handler(w_.series);
    if (w_.changed)
        w_.changed();
    refresh();
}

SeriesPage::SeriesPage(CamWindow& w, QWidget* parent) : QWidget(parent), w_(w)
{
    setObjectName("fraCam_2");
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    cboSAnzahl_ = editableList(SeriesTab::cboSAnzahlList(), "cboSAnzahl");
    cboSerienInterval_ = editableList(SeriesTab::cboSerienIntervalList(), "cboSerienInterval");
    txtSerienDir_ = named(new QLineEdit, "txtSerienDir");
    cmdOpenSerie_ = named(new QPushButton("..."), "cmdOpenSerie");
    txtSubDir_ = named(new QLineEdit, "txtSubDir");
    cboMathFunktion_ = named(new QComboBox, "cboMathFunktion");
    for (const char* kind : kSeriesKinds)
        cboMathFunktion_->addItem(QString::fromUtf8(kind));
    chkMSerie_ = named(new QCheckBox("Mehrfach- Serie"), "chkMSerie");
    cmdStartSerie0_ = named(new QPushButton(kStartSerieCaptions[0]), "cmdStartSerie_0");
    grid->addWidget(new QLabel("Anzahl:"), 0, 0);
    grid->addWidget(cboSAnzahl_, 0, 1);
    grid->addWidget(new QLabel("Intervall [sec]:"), 0, 2);
    grid->addWidget(cboSerienInterval_, 0, 3);
    grid->addWidget(new QLabel("Verzeichnis:"), 1, 0);
    grid->addWidget(txtSerienDir_, 1, 1, 1, 2);
    grid->addWidget(cmdOpenSerie_, 1, 3);
    grid->addWidget(new QLabel("SubDir:"), 2, 0);
    grid->addWidget(txtSubDir_, 2, 1, 1, 3);
    grid->addWidget(cboMathFunktion_, 3, 0, 1, 2);
    grid->addWidget(chkMSerie_, 3, 2);
    grid->addWidget(cmdStartSerie0_, 3, 3);
    top->addLayout(grid);

    auto* after = named(new QGroupBox("Nach Serienende"), "fraNachSerie");
    auto* al = new QHBoxLayout(after);
    chkParkScope_ = named(new QCheckBox("Teleskope parken"), "chkParkScope");
    chkCooloff_ = named(new QCheckBox(QString::fromUtf8("CCD-Kühlung aus")), "chkCooloff");
    chkShutdown_ = named(new QCheckBox, "chkShutdown");
    cboShutdown_ = named(new QComboBox, "cboShutdown");
    // Filled before its signal is connected: the first item moves the index from -1 to 0, and
    // cboShutdown_Click(0) would then overwrite the stored mode.
    for (const char* mode : kShutdownModes)
        cboShutdown_->addItem(mode);
    al->addWidget(chkParkScope_);
    al->addWidget(chkCooloff_);
    al->addWidget(chkShutdown_);
    al->addWidget(cboShutdown_);
    top->addWidget(after);
    top->addStretch();

    // The flags match those in the tab's own KeyPress functions; keep both in step.
    installNumKeyFilter(cboSAnzahl_, true, true);
    installNumKeyFilter(cboSerienInterval_, true, true);
    installFileNameKeyFilter(txtSerienDir_, true);
    installFileNameKeyFilter(txtSubDir_, false);

    // The tab's Click functions read the tab's field, not the widget, so the chosen text is stored
    // there first.
    connect(cboSAnzahl_, &QComboBox::activated, this, [this](int i) {
        act([&](SeriesTab& t) {
            t.cboSAnzahl = cboSAnzahl_->itemText(i).toStdString();
            t.cboSAnzahl_Click();
        });
    });
    onLostFocus(cboSAnzahl_, [this] {
        act([&](SeriesTab& t) {
            t.cboSAnzahl = cboSAnzahl_->currentText().toStdString();
            t.cboSAnzahl_LostFocus();
        });
    });
    connect(cboSerienInterval_, &QComboBox::activated, this, [this](int i) {
        act([&](SeriesTab& t) {
            t.cboSerienInterval = cboSerienInterval_->itemText(i).toStdString();
            t.cboSerienInterval_Click();
        });
    });
    onLostFocus(cboSerienInterval_, [this] {
        act([&](SeriesTab& t) {
            t.cboSerienInterval = cboSerienInterval_->currentText().toStdString();
            t.cboSerienInterval_LostFocus();
        });
    });
    // For a refused directory the handler resets the field and asks for the focus; the refresh at
    // the end of act() shows the one and grants the other.
    onLostFocus(txtSerienDir_, [this] {
        act([&](SeriesTab& t) {
            t.txtSerienDir = txtSerienDir_->text().toStdString();
            t.txtSerienDir_LostFocus();
        });
    });
    // textEdited comes only from the user's typing, not from refresh(), so it needs no guard, and
    // leaving out act() avoids a redraw on each key.
    connect(txtSubDir_, &QLineEdit::textEdited, this,
            [this](const QString& s) { w_.series.txtSubDir_Change(s.toStdString()); });
    connect(cmdOpenSerie_, &QPushButton::clicked, this,
            [this] { act([](SeriesTab& t) { t.cmdOpenSerie_Click(); }); });
    connect(cboMathFunktion_, &QComboBox::activated, this,
            [this](int i) { act([i](SeriesTab& t) { t.cboMathFunktion_Click(i); }); });
    // The handlers follow the boxes' state however it changes (a click, the
    // keyboard, an accessibility client); refresh() shows the tab's own values
    // without running them.
    connect(chkMSerie_, &QCheckBox::toggled, this,
            [this](bool on) { act([on](SeriesTab& t) { t.chkMSerie_Click(on); }); });
    connect(chkParkScope_, &QCheckBox::toggled, this,
            [this](bool on) { act([on](SeriesTab& t) { t.chkParkScope_Click(on); }); });
    connect(chkCooloff_, &QCheckBox::toggled, this,
            [this](bool on) { act([on](SeriesTab& t) { t.chkCooloff_Click(on); }); });
    connect(chkShutdown_, &QCheckBox::toggled, this,
            [this](bool on) { act([on](SeriesTab& t) { t.chkShutdown_Click(on); }); });
    // Unlike activated, this signal also fires when refresh() sets the index; the check of
    // refreshing_ in act() stops it there.
    connect(cboShutdown_, &QComboBox::currentIndexChanged, this,
            [this](int i) { act([i](SeriesTab& t) { t.cboShutdown_Click(i); }); });
    // The sub-directory is handed over once more, so the start works with exactly the text in
    // view.
    connect(cmdStartSerie0_, &QPushButton::clicked, this, [this] {
        w_.series.txtSubDir_Change(txtSubDir_->text().toStdString());
        act([](SeriesTab& t) { t.cmdStartSerie_Click(0); });
    });
    // A multi-series run asks its table here; sub-frame pictures of a run are
    // hidden when the next one comes and laid over the preview picture.
    w_.series.showDarkSerie = [this] { return showDarkSerieDialog(this); };
    w_.series.hidePicWindow = [](PicForm* form) {
        if (QWidget* frame = frameOf(form))
            frame->hide();
    };
    // Climbs from this page to the camera window, since Image1 lies in another branch of its
    // widgets.
    w_.series.placeOverPreview = [this](PicForm* form) {
        QWidget* frame = frameOf(form);
        QWidget* camera = this;
        while (camera && camera->objectName() != "frmCamOption")
            camera = camera->parentWidget();
        QWidget* image = camera ? camera->findChild<QWidget*>("Image1") : nullptr;
        if (!frame || !image || !frame->parentWidget() || !frame->parentWidget()->isAncestorOf(image))
            return;
        // mapTo() needs an ancestor of Image1, hence the test above. With Image1 at (20, 60) in
        // the frame's parent and 300 x 200 in size, the frame gets just that rectangle.
        const QPoint at = image->mapTo(frame->parentWidget(), QPoint(0, 0));
        frame->setGeometry(QRect(at, image->size()));
    };
    refresh();
}

SeriesPage::~SeriesPage()
{
    dropLostFocusHooks(this); // its boxes lose the focus while the page is destroyed
    // These callbacks hold this page's pointer or serve its windows; the tab tests the last two
    // for null before calling them.
    w_.series.showDarkSerie = nullptr;
    w_.series.hidePicWindow = nullptr;
    w_.series.placeOverPreview = nullptr;
}

void SeriesPage::refresh()
{
    refreshing_ = true;
    const SeriesTab& t = w_.series;
    showText(cboSAnzahl_, t.cboSAnzahl);
    showText(cboSerienInterval_, t.cboSerienInterval);
    showText(txtSerienDir_, t.txtSerienDir);
    showText(txtSubDir_, t.txtSubDir);
    // An index of -1 (nothing chosen) leaves the list as it stands.
    if (t.cboMathFunktion >= 0 && t.cboMathFunktion < cboMathFunktion_->count())
        cboMathFunktion_->setCurrentIndex(t.cboMathFunktion);
    chkMSerie_->setChecked(t.chkMSerie);
    chkParkScope_->setChecked(t.chkParkScope);
    chkCooloff_->setChecked(t.chkCooloff);
    chkShutdown_->setChecked(t.chkShutdown);
    cboShutdown_->setCurrentIndex(t.cboShutdown);
    cmdStartSerie0_->setText(q(t.cmdStartSerie[0]));
    cmdStartSerie0_->setEnabled(t.startSerieEnabled(0));
    refreshing_ = false;
    // Only after the flag is cleared: moving the focus can run another box's lost-focus handler,
    // which act() would drop otherwise.
    giveRequestedFocus();
}

void SeriesPage::giveRequestedFocus()
{
    std::string& request = w_.series.focusRequest;
    if (request.empty())
        return;
    QWidget* target = request == "cboSAnzahl"          ? static_cast<QWidget*>(cboSAnzahl_)
                      : request == "cboSerienInterval" ? static_cast<QWidget*>(cboSerienInterval_)
                      : request == "txtSerienDir"      ? static_cast<QWidget*>(txtSerienDir_)
                      : request == "txtSubDir"         ? static_cast<QWidget*>(txtSubDir_)
                                                       : nullptr;
    // Cleared before the focus moves, so a refresh caused by the move finds no request; an unknown
    // name is dropped too.
    request.clear();
    if (target)
        target->setFocus();
}

void refreshRepeatButton(CamWindow& w, QPushButton* button)
{
    button->setText(q(w.series.cmdStartSerie[2]));
    button->setEnabled(w.series.startSerieEnabled(2));
}

// There is no act() here, so the window's callback has to bring the new caption and state into
// view.
void cmdRepeat_Click(CamWindow& w)
{
    w.series.cmdStartSerie_Click(2);
    if (w.changed)
        w.changed();
}

} // namespace kov
