#pragma once
// The driver chooser window: a list of the drivers and the fields of an INDI
// device. It only wires the controls to ChooserModel.
#include <QDialog>
#include <string>

#include "platform/ascom/driver_chooser.h"

class QLineEdit;
class QListWidget;

namespace kov::ascom {

class ChooserDialog : public QDialog {
    Q_OBJECT
public:
    ChooserDialog(ChooserModel& model, QWidget* parent = nullptr);
    const std::string& chosen() const { return chosen_; }

public slots:
    void accept() override;

private:
    ChooserModel& model_;
    QListWidget* list_;
    QLineEdit* host_;
    QLineEdit* port_;
    QLineEdit* device_;
    std::string chosen_;
};

} // namespace kov::ascom
