/*
 * Builds the window for choosing a telescope driver and runs it modally. The driver list and the
 * INDI fields are two ways to answer, kept apart by signals once the user starts to edit. On OK
 * the dialog's accept() passes either the fields or the selected row to ChooserModel, which checks
 * them and returns the ProgID. A refused input shows a message and leaves the window open.
 * chooseTelescope wraps model and dialog for one call and returns the result as a string.
 */
#include "platform/ascom/chooser_dialog.h"
#include "platform/ascom/choose_telescope.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/error.h"
#include "platform/services.h"
#include "platform/ui_port.h"

namespace kov::ascom {

// The model is kept by reference, so it must outlive the dialog.
ChooserDialog::ChooserDialog(ChooserModel& model, QWidget* parent) : QDialog(parent), model_(model)
{
    setObjectName("frmChooser");
    setWindowTitle(QString::fromUtf8("Teleskoptreiber wählen"));
    list_ = new QListWidget(this);
    list_->setObjectName("lstDrivers");
    for (const auto& d : model_.drivers())
        list_->addItem(QString::fromStdString(d.description.empty() ? d.progId : d.description));
    // An index of -1 leaves no row selected.
    list_->setCurrentRow(model_.currentIndex());

    auto* indi = new QGroupBox(QString::fromUtf8("INDI-Gerät (Server und Gerätename)"), this);
    host_ = new QLineEdit(indi);
    host_->setObjectName("txtHost");
    port_ = new QLineEdit("7624", indi);
    port_->setObjectName("txtPort");
    device_ = new QLineEdit(indi);
    device_->setObjectName("txtDevice");
    if (auto a = model_.currentIndi()) {
        host_->setText(QString::fromStdString(a->host));
        port_->setText(QString::number(a->port));
        device_->setText(QString::fromStdString(a->device));
    } else {
        host_->setText("localhost");
    }
    auto* form = new QFormLayout(indi);
    form->addRow("Server:", host_);
    form->addRow("Port:", port_);
    form->addRow(QString::fromUtf8("Gerät:"), device_);
    // Typing a device name means the INDI device is wanted.
    connect(device_, &QLineEdit::textEdited, list_, [this] { list_->setCurrentRow(-1); });
    // Setting row -1 from the handler above raises this signal too; without the check on the row,
    // the device name being typed would be erased at once.
    connect(list_, &QListWidget::currentRowChanged, device_, [this](int row) {
        if (row >= 0)
            device_->clear();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChooserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ChooserDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(indi);
    layout->addWidget(buttons);
}

void ChooserDialog::accept()
{
    try {
        // A device name wins over a selected row, which matters at the start, when a listed INDI
        // driver fills both.
        if (!device_->text().trimmed().isEmpty())
            chosen_ = model_.acceptIndi(host_->text().trimmed().toStdString(),
                                        port_->text().trimmed().toStdString(),
                                        device_->text().trimmed().toStdString());
        else
            chosen_ = model_.acceptEntry(list_->currentRow());
    } catch (const KovError& e) {
        ui().message(e.description());
        // Returning before QDialog::accept() keeps the window open so that the input can be
        // corrected.
        return;
    }
    QDialog::accept();
}

std::string chooseTelescope(const std::string& current, const std::string& profilePath)
{
    ChooserModel model(DriverProfile(profilePath), current);
    ChooserDialog dialog(model);
    return dialog.exec() == QDialog::Accepted ? dialog.chosen() : std::string();
}

} // namespace kov::ascom
