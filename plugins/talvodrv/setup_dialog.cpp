/*
 * Shows the setup window and hands back what its OK confirmed. runSetupDialog() first makes sure
 * that a QApplication exists, then builds a SetupForm from the settings file and a SetupDialog on
 * top of it. The radio buttons and the check box pass changes to the form at once, while the
 * temperature box is read only on OK. The host's call blocks in exec() until then.
 */
#include "plugins/talvodrv/setup_dialog.h"

#include "plugins/hostmodels/host_models.h"
#include "plugins/talvodrv/setup_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

namespace kov::plugins {
namespace {

QString controlName(int32_t id)
{
    return QStringLiteral("ctl%1").arg(id);
}

class SetupDialog : public QDialog {
public:
    explicit SetupDialog(SetupForm& form)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form)
    {
        setWindowTitle(QString::fromUtf8(kSetupCaption));
        setObjectName("SetupDlg");
        auto* layout = new QVBoxLayout(this);

        auto* camera = new QGroupBox("camera", this);
        auto* cameraLayout = new QVBoxLayout(camera);
        auto* group = new QButtonGroup(this);
        for (const HostModel& m : kHostModels) {
            auto* radio = new QRadioButton(QString::fromUtf8(m.name), camera);
            radio->setObjectName(controlName(m.dialogId));
            // The control id doubles as the button's id in the group, so idClicked hands the form
            // the number that radioClicked() looks up in the model table.
            group->addButton(radio, m.dialogId);
            cameraLayout->addWidget(radio);
        }
        if (QAbstractButton* checked = group->button(form_.checkedRadioId()))
            checked->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, [this](int id) { form_.radioClicked(id); });
        layout->addWidget(camera);

        auto* cooling = new QGroupBox("cooling", this);
        auto* coolingLayout = new QHBoxLayout(cooling);
        auto* on = new QCheckBox("On", cooling);
        on->setObjectName(controlName(kIdCooling));
        on->setChecked(form_.cooling());
        connect(on, &QCheckBox::toggled, this, [this](bool v) { form_.coolingToggled(v); });
        edit_ = new QLineEdit(QString::fromStdString(form_.setpointText()), cooling);
        edit_->setObjectName(controlName(kIdSetpoint));
        // This limit counts characters; the form's accept() cuts again by bytes, which matters
        // when a character takes more than one byte in UTF-8.
        edit_->setMaxLength(int(kTemperatureTextMax));
        coolingLayout->addWidget(on);
        coolingLayout->addWidget(edit_);
        coolingLayout->addWidget(new QLabel(QString::fromUtf8("\u00B0C"), cooling));
        layout->addWidget(cooling);

        auto* ok = new QPushButton("OK", this);
        ok->setObjectName(controlName(kIdOk));
        ok->setDefault(true);
        ok->setAutoDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
        layout->addWidget(ok, 0, Qt::AlignHCenter);
        // 152 x 126 dialog units in the small dialog font.
        resize(228, 205);
    }

    // Escape and the window's close do not end the dialog; only OK does.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }

private:
    void confirm()
    {
        // A failed write only brings a warning: the dialog still ends as accepted, and the new
        // values go back to the caller unsaved.
        if (!form_.accept(edit_->text().toStdString()))
            QMessageBox::warning(
                this, windowTitle(),
                QString::fromStdString("The settings could not be written to " + form_.iniPath()));
        accept();
    }

    SetupForm& form_;
    QLineEdit* edit_ = nullptr;
};

// A host without a display and without a chosen platform cannot show a dialog.
bool displayAvailable()
{
    // A variable that is set but empty counts as absent.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    return false;
}

} // namespace

bool runSetupDialog(const std::string& iniPath, DrvSettings& confirmed)
{
    // Declared before the dialog so that it is destroyed after it, as widgets must not outlive the
    // QApplication. It stays empty when the host has an application object, which is then left
    // alone.
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance()) {
        // Tested first because Qt ends the whole process when it cannot start a platform plug-in.
        if (!displayAvailable())
            return false;
        // QApplication keeps references to argc and argv, so they must live at least as long as it
        // does; static storage gives them that.
        static int argc = 1;
        static char name[] = "talvodrv";
        static char* argv[] = {name, nullptr};
        own = std::make_unique<QApplication>(argc, argv);
    } else if (!qobject_cast<QApplication*>(QApplication::instance())) {
        return false; // a host without widgets
    }
    SetupForm form(iniPath);
    SetupDialog dialog(form);
    // confirmed stays untouched unless OK was pressed; on false, DrvCamera::setup() goes on with
    // the settings it already has.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    confirmed = form.values();
    return true;
}

} // namespace kov::plugins
