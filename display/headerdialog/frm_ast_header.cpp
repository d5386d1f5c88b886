/*
 * Shows a frame's header values in a modal dialog and writes them back only when the user saves.
 * ShowHeader drives it: the frame becomes a HeaderFields, the constructor fills the controls from
 * it, fields() reads them back after exec, and headerFieldsToFrame stores the result. Comment
 * lines are edited in comments_, and the list widget is rebuilt from that after a change. The
 * outcome travels through the shared DialogOK flag, which the save and cancel paths set and
 * ShowHeader reads and clears.
 */
#include "display/headerdialog/frm_ast_header.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "core/dialogs/dialog_state.h"
#include "core/dialogs/focus_hook.h"
#include "core/entry/entry.h"
#include "core/widgets/qt_controls.h"
#include "display/headerdialog/header_comments.h"
#include "platform/qt/qt_text.h"

namespace kov {
namespace {

std::string text(const QLineEdit* box)
{
    return box->text().toStdString();
}

// One line of a group: its caption, then the controls (QWidget) and the
// captions between them (texts), left to right.
class Row {
public:
    Row(QGridLayout* grid, int row) : grid_(grid), row_(row) {}
    // Each control takes the next column and the row itself is returned, so a whole line can be
    // written as one chain.
    Row& operator<<(QWidget* w)
    {
        grid_->addWidget(w, row_, column_++);
        return *this;
    }
    Row& operator<<(const char* caption)
    {
        // The label is made without a parent; the grid hands it to the widget it lays out, which
        // then owns it.
        grid_->addWidget(new QLabel(q(caption)), row_, column_++);
        return *this;
    }

private:
    QGridLayout* grid_;
    int row_;
    int column_ = 0;
};

// Makes a captioned box, appends it to the column and gives back the grid that lays out its
// inside. The constructor reuses one variable for these grids, so the rows that follow belong to
// the latest group.
QGridLayout* group(QVBoxLayout* into, const char* caption)
{
    auto* frame = new QGroupBox(q(caption));
    into->addWidget(frame);
    return new QGridLayout(frame);
}

void put(const std::array<QLineEdit*, 3>& boxes, const Triple& texts)
{
    for (int i = 0; i < 3; ++i)
        boxes[i]->setText(q(texts[i]));
}

Triple get(const std::array<QLineEdit*, 3>& boxes)
{
    return {text(boxes[0]), text(boxes[1]), text(boxes[2])};
}

} // namespace

// The order matters: the controls are made and named, then filled, and last come the checks, which
// find the boxes by name. Filling before the checks are in place also keeps the values from the
// frame as they came until the user leaves a box.
FrmAstHeader::FrmAstHeader(const HeaderFields& f, const std::string& title, QWidget* parent)
    : QDialog(parent), comments_(f.lstComments)
{
    setObjectName("frmAstHeader");
    setWindowTitle(q(title));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    top->addLayout(left);
    top->addLayout(right);

    QGridLayout* g = group(left, "Contents");
    lblMaximum_ = label("lblMaximum");
    lblMinimum_ = label("lblMinimum");
    lblType_ = label("lblType");
    lbldX_ = label("lbldX");
    lbldY_ = label("lbldY");
    Row(g, 0) << "Max:" << lblMaximum_ << "Min:" << lblMinimum_;
    Row(g, 1) << "DateiType:" << lblType_;
    Row(g, 2) << "Bildgröße:"
              << "X:" << lbldX_ << "Y:" << lbldY_;

    g = group(left, "Kamera:");
    txtInstrument_ = box("txtInstrument");
    cmbKelvin_ = new QComboBox;
    cmbKelvin_->setObjectName("cmbKelvin");
    cmbKelvin_->addItems({q("°C"), q("Kelvin")});
    // The unit is shown but cannot be changed here; fields() still hands its index back.
    cmbKelvin_->setEnabled(false);
    txtIntegration_ = boxes("txtIntegration");
    txtTransfer_ = boxes("txtTransfer");
    txtTemperatur_ = box("txtTemperatur");
    Row(g, 0) << "Kamera:" << txtInstrument_;
    Row(g, 1) << "Integration:" << txtIntegration_[0] << "h" << txtIntegration_[1] << "m"
              << txtIntegration_[2] << "s";
    Row(g, 2) << "Transfer:" << txtTransfer_[0] << "h" << txtTransfer_[1] << "m" << txtTransfer_[2] << "s";
    Row(g, 3) << "Temperatur:" << txtTemperatur_ << cmbKelvin_;

    g = group(left, "Bildinformation:");
    txtObject_ = box("txtObject");
    txtRektas_ = boxes("txtRektas");
    txtDeklin_ = boxes("txtDeklin");
    txtImagRot_ = boxes("txtImagRot");
    txtPxWidth_ = boxes("txtPxWidth");
    lblPxRtDiv_ = label("lblPxRtDiv");
    lblPxRtDis_ = label("lblPxRtDis");
    Row(g, 0) << "Objekt:" << txtObject_;
    Row(g, 1) << "Rektaszension:" << txtRektas_[0] << "h" << txtRektas_[1] << "m" << txtRektas_[2] << "s";
    Row(g, 2) << "Deklination:" << txtDeklin_[0] << "°" << txtDeklin_[1] << "'" << txtDeklin_[2] << "\"";
    Row(g, 3) << "Bildfeldrotation:" << txtImagRot_[0] << "°" << txtImagRot_[1] << "'" << txtImagRot_[2]
              << "\"";
    Row(g, 4) << "Pixelbreite:" << txtPxWidth_[0] << "°" << txtPxWidth_[1] << "'" << txtPxWidth_[2] << "\"";
    Row(g, 5) << "Pixelverhältnis:" << lblPxRtDiv_ << ":" << lblPxRtDis_;

    g = group(left, "Time-Sektion");
    txtYeMoDa_ = boxes("txtYeMoDa");
    txtHoMiSe_ = boxes("txtHoMiSe");
    lblStarTime_ = label("lblStarTime");
    lblJulDate_ = label("lblJulDate");
    Row(g, 0) << "Datum:" << txtYeMoDa_[0] << "." << txtYeMoDa_[1] << "." << txtYeMoDa_[2];
    Row(g, 1) << "Zeit: (UT)" << txtHoMiSe_[0] << ":" << txtHoMiSe_[1] << ":" << txtHoMiSe_[2];
    Row(g, 2) << "Sternzeit:" << lblStarTime_;
    Row(g, 3) << "Jul-Datum:" << lblJulDate_;

    g = group(right, "Bemerkungen:");
    lstComments_ = new QListWidget;
    lstComments_->setObjectName("lstComments");
    // Spans three columns, one for each of the buttons in the row below.
    g->addWidget(lstComments_, 0, 0, 1, 3);
    auto* insert = new QPushButton(q("Zeile &einfügen"));
    insert->setObjectName("cmdInsertLine");
    auto* del = new QPushButton(q("Zeile &löschen"));
    del->setObjectName("cmdDelLine");
    auto* edit = new QPushButton(q("Zeile &bearbeiten"));
    edit->setObjectName("cmdEditLine");
    Row(g, 1) << insert << del << edit;

    g = group(right, "FIT-Einstellungen");
    txtElevation_ = box("txtElevation");
    txtLongitude_ = boxes("txtLongitude");
    txtLatitude_ = boxes("txtLatitude");
    txtTeleskop_ = box("txtTeleskop");
    txtDiameter_ = box("txtDiameter");
    txtFocalLen_ = box("txtFocalLen");
    txtOrigin_ = box("txtOrigin");
    txtObserver_ = box("txtObserver");
    Row(g, 0) << "Standorthöhe:" << txtElevation_ << "m u.n.N";
    Row(g, 1) << "Geogr. Länge:" << txtLongitude_[0] << "°" << txtLongitude_[1] << "'" << txtLongitude_[2]
              << "\"";
    Row(g, 2) << "Geogr. Breite::" << txtLatitude_[0] << "°" << txtLatitude_[1] << "'" << txtLatitude_[2]
              << "\"";
    Row(g, 3) << "Teleskop:" << txtTeleskop_;
    Row(g, 4) << "Diameter:" << txtDiameter_ << "mm";
    Row(g, 5) << "B:" << txtFocalLen_ << "mm";
    Row(g, 6) << "Vereinigung:" << txtOrigin_;
    Row(g, 7) << "Beobachter:" << txtObserver_;

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(q("&Speichern"));
    ok->setObjectName("cmdOK");
    auto* cancel = new QPushButton(q("&Abbruch"));
    cancel->setObjectName("cmdCancel");
    buttons->addStretch();
    for (auto* b : {insert, del, edit, ok, cancel})
        b->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addStretch();
    right->addLayout(buttons);

    connect(insert, &QPushButton::clicked, this, [this] { cmdInsertLine_Click(); });
    connect(del, &QPushButton::clicked, this, [this] { cmdDelLine_Click(); });
    connect(edit, &QPushButton::clicked, this, [this] { cmdEditLine_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    lblMaximum_->setText(q(f.lblMaximum));
    lblMinimum_->setText(q(f.lblMinimum));
    lblType_->setText(q(f.lblType));
    lbldX_->setText(q(f.lbldX));
    lbldY_->setText(q(f.lbldY));
    txtInstrument_->setText(q(f.txtInstrument));
    cmbKelvin_->setCurrentIndex(f.cmbKelvin);
    put(txtIntegration_, f.txtIntegration);
    put(txtTransfer_, f.txtTransfer);
    txtTemperatur_->setText(q(f.txtTemperatur));
    txtObject_->setText(q(f.txtObject));
    put(txtRektas_, f.txtRektas);
    put(txtDeklin_, f.txtDeklin);
    put(txtImagRot_, f.txtImagRot);
    put(txtPxWidth_, f.txtPxWidth);
    lblPxRtDiv_->setText(q(f.lblPxRtDiv));
    lblPxRtDis_->setText(q(f.lblPxRtDis));
    put(txtYeMoDa_, f.txtYeMoDa);
    put(txtHoMiSe_, f.txtHoMiSe);
    lblStarTime_->setText(q(f.lblStarTime));
    lblJulDate_->setText(q(f.lblJulDate));
    txtElevation_->setText(q(f.txtElevation));
    put(txtLongitude_, f.txtLongitude);
    put(txtLatitude_, f.txtLatitude);
    txtTeleskop_->setText(q(f.txtTeleskop));
    txtDiameter_->setText(q(f.txtDiameter));
    txtFocalLen_->setText(q(f.txtFocalLen));
    txtOrigin_->setText(q(f.txtOrigin));
    txtObserver_->setText(q(f.txtObserver));
    // The list starts with no line selected, so edit and delete get -1 until the user picks one.
    showComments(-1);

    installChecks();
    SetFormLanguage(this);
}

QLineEdit* FrmAstHeader::box(const char* name)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(name);
    return b;
}

// Makes three boxes that share one base name and differ by index 0 to 2, as for hours, minutes and
// seconds. The names are built with the same indexed() call that installChecks uses for its
// lookup, so both must stay in step.
FrmAstHeader::Boxes FrmAstHeader::boxes(const char* name)
{
    Boxes b{};
    for (int i = 0; i < 3; ++i) {
        b[i] = new QLineEdit(this);
        b[i]->setObjectName(indexed(name, i));
        b[i]->setMaximumWidth(70);
    }
    return b;
}

QLabel* FrmAstHeader::label(const char* name)
{
    auto* l = new QLabel(this);
    l->setObjectName(name);
    return l;
}

// Walks a table of rules and ties each to its box by object name. A renamed box silently loses its
// checks, because a name that is not found is skipped.
void FrmAstHeader::installChecks()
{
    for (const HeaderBoxCheck& c : headerBoxChecks()) {
        // A negative index marks a single box, whose name is used as it stands; otherwise the
        // index picks one box of a group.
        const QString name = c.index < 0 ? QString(c.name) : indexed(c.name, c.index);
        auto* b = findChild<QLineEdit*>(name);
        if (b == nullptr)
            continue;
        // Keys are filtered while typing, but the range is checked only on leaving the box, since
        // a half-typed number may still be out of range.
        installNumKeyFilter(b, c.noMinus, c.noDecimal);
        if (c.ranged)
            onLostFocus(b, [b, min = c.min, max = c.max] {
                LineEditControl control(b);
                CheckTextRange(control, min, max);
            });
    }
}

// Rebuilds the whole list from comments_ and then selects the given row; -1 selects none. The
// selection is lost in clear(), so callers that want to keep it must read it beforehand.
void FrmAstHeader::showComments(int selected)
{
    lstComments_->clear();
    for (const std::string& line : comments_)
        lstComments_->addItem(q(line));
    lstComments_->setCurrentRow(selected);
}

// Collects a complete set of values, including labels the user cannot edit, so they go back with
// the text they were shown with. The comments come from comments_, not from the list widget.
HeaderFields FrmAstHeader::fields() const
{
    HeaderFields f;
    f.lblMaximum = lblMaximum_->text().toStdString();
    f.lblMinimum = lblMinimum_->text().toStdString();
    f.lblType = lblType_->text().toStdString();
    f.lbldX = lbldX_->text().toStdString();
    f.lbldY = lbldY_->text().toStdString();
    f.cmbKelvin = cmbKelvin_->currentIndex();
    f.lblPxRtDiv = lblPxRtDiv_->text().toStdString();
    f.lblPxRtDis = lblPxRtDis_->text().toStdString();
    f.lblStarTime = lblStarTime_->text().toStdString();
    f.lblJulDate = lblJulDate_->text().toStdString();
    f.txtInstrument = text(txtInstrument_);
    f.txtIntegration = get(txtIntegration_);
    f.txtTransfer = get(txtTransfer_);
    f.txtTemperatur = text(txtTemperatur_);
    f.txtObject = text(txtObject_);
    f.txtRektas = get(txtRektas_);
    f.txtDeklin = get(txtDeklin_);
    f.txtImagRot = get(txtImagRot_);
    f.txtPxWidth = get(txtPxWidth_);
    f.txtYeMoDa = get(txtYeMoDa_);
    f.txtHoMiSe = get(txtHoMiSe_);
    f.lstComments = comments_;
    f.txtElevation = text(txtElevation_);
    f.txtLongitude = get(txtLongitude_);
    f.txtLatitude = get(txtLatitude_);
    f.txtTeleskop = text(txtTeleskop_);
    f.txtDiameter = text(txtDiameter_);
    f.txtFocalLen = text(txtFocalLen_);
    f.txtOrigin = text(txtOrigin_);
    f.txtObserver = text(txtObserver_);
    return f;
}

void FrmAstHeader::cmdInsertLine_Click()
{
    const int added = insertCommentLine(comments_);
    // A negative result means no line was added, and the list with its selection is left alone.
    if (added >= 0)
        showComments(added);
}

void FrmAstHeader::cmdEditLine_Click()
{
    const int selected = lstComments_->currentRow();
    // The row was read before the rebuild, so the edited line is selected again afterwards.
    if (editCommentLine(comments_, selected))
        showComments(selected);
}

void FrmAstHeader::cmdDelLine_Click()
{
    // No line stays selected after a deletion, so a second click cannot take the next line by
    // accident.
    if (deleteCommentLine(comments_, lstComments_->currentRow()))
        showComments(-1);
}

void FrmAstHeader::cmdOK_Click()
{
    // Closing by accept() does not pass through reject(), so the flag set here is still true when
    // ShowHeader looks at it.
    dialogState().DialogOK = true;
    accept();
}

void FrmAstHeader::cmdCancel_Click()
{
    reject();
}

// Escape and the window's close button also end up here in Qt, so each of these ways out counts as
// a cancel.
void FrmAstHeader::reject()
{
    dialogState().DialogOK = false;
    QDialog::reject();
}

void ShowHeader(CCDFrame& frame, const std::string& title)
{
    const HeaderFields filled = headerFieldsFromFrame(frame);
    HeaderFields edited;
    {
        FrmAstHeader dialog(filled, title, QApplication::activeWindow());
        // Clears what an earlier dialog may have left in the shared flag.
        dialogState().DialogOK = false;
        dialog.exec();
        // The values must be read while the dialog still exists; it is destroyed at the end of
        // this block, before the frame is changed.
        edited = dialog.fields();
    }
    if (!dialogState().DialogOK)
        return;
    // Taken back once read, so that the next user of the shared flag does not find this dialog's
    // answer.
    dialogState().DialogOK = false;
    headerFieldsToFrame(edited, frame);
}

} // namespace kov
