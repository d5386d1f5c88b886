#pragma once
// The window "Standort" (frmLocation): shows the list and boxes of SiteList
// and passes on what the user does; every rule lives there. Closing it with
// its close box drops every change.
#include <QDialog>
#include <array>

#include "telescope/sites/site_list.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kov {

class FrmLocation : public QDialog {
public:
    explicit FrmLocation(QWidget* parent = nullptr);
    ~FrmLocation() override;

    SiteList& logic() { return logic_; }
    void refresh();
    void cmdOK_Click();

private:
    SiteList logic_;
    QListWidget* lstStandorte_ = nullptr;
    std::array<QLineEdit*, kSiteBoxes> boxes_{};
    QPushButton* cmdDel_ = nullptr;
};

// Opens the dialog modally, centred on the main window (the main window's "Standort").
void showLocation(QWidget* parent);

} // namespace kov
