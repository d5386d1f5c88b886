/*
 * Builds the editor's widgets and keeps them in step with a DarkSeriesTable, which holds the
 * values and does the work. The constructor creates the controls, loads the table from the
 * settings and shows it. From then on a button that changes the table runs in three steps:
 * readControls() copies the widgets into the table, the table acts, and showTable() writes the
 * result back. Leaving out the first step would lose what the user has typed, because typing
 * changes only the widget. The caller learns the outcome from the shared DialogOK flag, not from
 * the dialog's result code.
 */
#include "acquisition/camwindow/dark_serie_dialog.h"

#include "acquisition/camwindow/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dialogs/dialog_state.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"

namespace kov {

namespace {
std::string s(const QLineEdit* box)
{
    return box->text().toStdString();
}

// Returns the widget it was given, so creating and naming fit in one expression. The name
// "txtPosi" with index 3 becomes "txtPosi_3".
template <class T> T* named(T* w, const QString& name, int index)
{
    w->setObjectName(name + "_" + QString::number(index));
    return w;
}

// Leaving a number box runs its range check; a refused value keeps the focus.
class RangeOnLeave : public QObject {
public:
    // The box is also the QObject parent, so Qt deletes the filter together with it and box_
    // cannot outlive its widget.
    RangeOnLeave(QLineEdit* box, float min, float max) : QObject(box), box_(box), min_(min), max_(max)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // FocusOut also arrives when another window becomes active, so the check is not limited to
        // moving on to the next field. The event is passed on afterwards, and the box still does
        // its own focus handling.
        if (event->type() == QEvent::FocusOut) {
            LineEditControl control(box_);
            CheckTextRange(control, min_, max_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* box_;
    float min_, max_;
};

// Creates a box for numbers from 0 to max. It has no parent yet; the layout it is added to gives
// it one. The filter made here needs no pointer, since the box owns it.
QLineEdit* numberBox(const QString& name, int index, float max, int width)
{
    auto* box = named(new QLineEdit, name, index);
    box->setMaximumWidth(width);
    installNumKeyFilter(box, true, true);
    new RangeOnLeave(box, 0, max);
    return box;
}
} // namespace

FrmDarkSerie::FrmDarkSerie(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmDarkSerie");
    setWindowTitle("Einstellungen Mehrfachserie");
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The order has to match the cells array further down, because both are placed by column
    // number. The two empty headings stand above the "D" buttons of the sub-directory and the
    // remark.
    const char* heads[] = {"Pos.",
                           "Aktiv",
                           "Zeit [s]",
                           "Anz.",
                           "T / °C",
                           "Binning",
                           "Unterverzeichnis",
                           "",
                           "Meldung anzeigen",
                           "Shutter nicht öffnen",
                           "Bemerkung",
                           ""};
    for (int c = 0; c < 12; ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(heads[c])), 1, c);
    // kDarkSetCount is one past the last row index. The table's default handlers take it to mean
    // every row, and it also keeps these two object names apart from those of the row buttons.
    auto* allSub = named(new QPushButton("D"), "cmdDefault", kDarkSetCount);
    auto* allRem = named(new QPushButton("D"), "cmdRemDefault", kDarkSetCount);
    grid->addWidget(new QLabel("Alle Unterverz. mit Defaultwert belegen:"), 0, 4, 1, 3, Qt::AlignRight);
    grid->addWidget(allSub, 0, 7);
    grid->addWidget(new QLabel("Alle Bemerkungen mit Defaultwert belegen:"), 0, 8, 1, 3, Qt::AlignRight);
    grid->addWidget(allRem, 0, 11);
    for (int i = 0; i < kDarkSetCount; ++i) {
        RowWidgets& r = rows_[static_cast<size_t>(i)];
        r.txtPosi = numberBox("txtPosi", i, 255, 40);
        r.chkAktiv = named(new QCheckBox, "chkAktiv", i);
        r.txtTime = numberBox("txtTime", i, 9999, 60);
        r.txtAnz = numberBox("txtAnz", i, 9999, 60);
        r.txtTemp = numberBox("txtTemp", i, 99, 40);
        r.cboBinning = named(new QComboBox, "cboBinning", i);
        for (const char* b : kDarkSeriesBinnings)
            r.cboBinning->addItem(b);
        r.txtSubDir = named(new QLineEdit, "txtSubDir", i);
        installFileNameKeyFilter(r.txtSubDir, false);
        auto* def = named(new QPushButton("D"), "cmdDefault", i);
        r.chkAsk = named(new QCheckBox, "chkAsk", i);
        r.chkMitteln = named(new QCheckBox, "chkMitteln", i);
        r.txtBemerkung = named(new QLineEdit, "txtBemerkung", i);
        auto* rem = named(new QPushButton("D"), "cmdRemDefault", i);
        QWidget* cells[] = {r.txtPosi,   r.chkAktiv, r.txtTime, r.txtAnz,     r.txtTemp,      r.cboBinning,
                            r.txtSubDir, def,        r.chkAsk,  r.chkMitteln, r.txtBemerkung, rem};
        // Grid row 0 holds the two buttons for all rows and grid row 1 the headings, so table row
        // i goes to grid row i + 2.
        for (int c = 0; c < 12; ++c)
            grid->addWidget(cells[c], i + 2, c);
        // The row follows its box however it changes (a click, an accessibility client, the load).
        connect(r.chkAktiv, &QCheckBox::toggled, this, [this, i] { EnableDarkSetRow(i); });
        // Reads all the rows first, not just row i: showTable() rewrites the whole table, and
        // unread input in other rows would be replaced by older values. The row number is captured
        // by value because the loop variable is gone when the button is clicked.
        connect(def, &QPushButton::clicked, this, [this, i] {
            readControls();
            table_.cmdDefault_Click(i);
            showTable();
        });
        connect(rem, &QPushButton::clicked, this, [this, i] {
            readControls();
            table_.cmdRemDefault_Click(i);
            showTable();
        });
    }
    connect(allSub, &QPushButton::clicked, this, [this] {
        readControls();
        table_.cmdDefault_Click(kDarkSetCount);
        showTable();
    });
    connect(allRem, &QPushButton::clicked, this, [this] {
        readControls();
        table_.cmdRemDefault_Click(kDarkSetCount);
        showTable();
    });
    top->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QString::fromUtf8("Wartezeit nach Temperaturänderung [s]")));
    txtWaitAfterTempChange_ = numberBox("txtWaitAfterTempChange", 0, 9999, 60);
    // numberBox() has named it "txtWaitAfterTempChange_0"; as there is only one such box, the name
    // without an index replaces that.
    txtWaitAfterTempChange_->setObjectName("txtWaitAfterTempChange");
    bottom->addWidget(txtWaitAfterTempChange_);
    bottom->addStretch();
    auto* ok = new QPushButton("&OK");
    ok->setObjectName("cmdStart");
    auto* apply = new QPushButton(QString::fromUtf8("&Übernehmen"));
    apply->setObjectName("cmdEnd");
    auto* cancel = new QPushButton("&Abbruch");
    cancel->setObjectName("cmdCancel");
    bottom->addWidget(ok);
    bottom->addWidget(apply);
    bottom->addWidget(cancel);
    top->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(apply, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    SetFormLanguage(this);
    // Comes after all the controls exist, since showTable() writes to each row's widgets and to
    // the wait box.
    table_.Form_Load();
    showTable();
}

// Takes the texts over as they stand, without checking or converting them. Turning them into
// numbers is left to the table, so half-finished input survives a round trip through showTable().
void FrmDarkSerie::readControls()
{
    table_.txtWaitAfterTempChange = s(txtWaitAfterTempChange_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const RowWidgets& w = rows_[i];
        DarkSeriesRow& r = table_.rows[i];
        r.txtPosi = s(w.txtPosi);
        r.chkAktiv = w.chkAktiv->isChecked();
        r.txtTime = s(w.txtTime);
        r.txtAnz = s(w.txtAnz);
        r.txtTemp = s(w.txtTemp);
        r.cboBinning = w.cboBinning->currentIndex();
        r.txtSubDir = s(w.txtSubDir);
        r.chkAsk = w.chkAsk->isChecked();
        r.chkMitteln = w.chkMitteln->isChecked();
        r.txtBemerkung = s(w.txtBemerkung);
    }
}

void FrmDarkSerie::showTable()
{
    txtWaitAfterTempChange_->setText(q(table_.txtWaitAfterTempChange));
    for (size_t i = 0; i < rows_.size(); ++i) {
        RowWidgets& w = rows_[i];
        const DarkSeriesRow& r = table_.rows[i];
        w.txtPosi->setText(q(r.txtPosi));
        w.chkAktiv->setChecked(r.chkAktiv);
        w.txtTime->setText(q(r.txtTime));
        w.txtAnz->setText(q(r.txtAnz));
        w.txtTemp->setText(q(r.txtTemp));
        // An index of -1 leaves the combo box with nothing selected, which is how a row without a
        // listed binning appears.
        w.cboBinning->setCurrentIndex(r.cboBinning);
        w.txtSubDir->setText(q(r.txtSubDir));
        w.chkAsk->setChecked(r.chkAsk);
        w.chkMitteln->setChecked(r.chkMitteln);
        w.txtBemerkung->setText(q(r.txtBemerkung));
        // Needed besides the toggled signal, because setChecked() emits it only on a change. A row
        // that is inactive from the start would otherwise keep its enabled boxes and its normal
        // colour.
        EnableDarkSetRow(static_cast<int>(i));
    }
}

// Reads the check box, not the table, so it is right even before readControls() has run. Disabling
// the two option boxes leaves their ticks as they are, and they come back with the row.
void FrmDarkSerie::EnableDarkSetRow(int row)
{
    RowWidgets& w = rows_[static_cast<size_t>(row)];
    const bool active = w.chkAktiv->isChecked();
    w.chkMitteln->setEnabled(active);
    w.chkAsk->setEnabled(active);
    // An inactive row looks like the window behind it, but stays editable.
    const QColor colour = palette().color(active ? QPalette::Base : QPalette::Window);
    for (QWidget* box : std::initializer_list<QWidget*>{w.txtPosi, w.txtTime, w.txtAnz, w.txtTemp,
                                                        w.cboBinning, w.txtSubDir, w.txtBemerkung}) {
        // Works on a copy of the box's own palette and replaces the base colour alone, so its
        // other colours stay.
        QPalette p = box->palette();
        p.setColor(QPalette::Base, colour);
        box->setPalette(p);
    }
}

// Goes through this class's cmdEnd_Click() and not the table's cmdStart_Click(), because the
// widgets must be read before the table is saved.
void FrmDarkSerie::cmdStart_Click()
{
    cmdEnd_Click();
    dialogState().DialogOK = true;
    accept();
}

void FrmDarkSerie::cmdEnd_Click()
{
    readControls();
    table_.cmdEnd_Click();
    // Saving sorts the rows, renumbers them and limits the numbers, so the widgets must be filled
    // again to match what was stored.
    showTable();
}

// Drops only what has not been taken over yet. Values already stored with "&Übernehmen" stay in
// the settings.
void FrmDarkSerie::cmdCancel_Click()
{
    reject();
}

bool showDarkSerieDialog(QWidget* parent)
{
    // The flag is shared between dialogs, so a true left by an earlier one would otherwise be
    // returned. Escape and the close button leave it false, as "&Abbruch" does, even if
    // "&Übernehmen" was used before.
    dialogState().DialogOK = false;
    FrmDarkSerie dialog(parent);
    dialog.exec();
    return dialogState().DialogOK;
}

} // namespace kov
