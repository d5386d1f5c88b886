#pragma once
// The header dialog frmAstHeader: the header of one picture in labelled boxes,
// its comment lines with their buttons, "&Speichern" and "&Abbruch". The rules
// live in header_fields.h and header_comments.h; this window copies texts in
// and out and wires its buttons to them.
#include <QDialog>
#include <array>
#include <string>

#include "display/headerdialog/header_fields.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kov {

class FrmAstHeader : public QDialog {
public:
    FrmAstHeader(const HeaderFields& fields, const std::string& title, QWidget* parent = nullptr);

    // The boxes and the comment list as they stand now.
    HeaderFields fields() const;

    void cmdInsertLine_Click();
    void cmdEditLine_Click();
    void cmdDelLine_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void reject() override; // also the window's close button: counts as "&Abbruch"

private:
    using Boxes = std::array<QLineEdit*, 3>;
    QLineEdit* box(const char* name);
    Boxes boxes(const char* name);
    QLabel* label(const char* name);
    void installChecks();
    void showComments(int selected);

    std::vector<std::string> comments_;
    QLabel *lblMaximum_{}, *lblMinimum_{}, *lblType_{}, *lbldX_{}, *lbldY_{};
    QLabel *lblPxRtDiv_{}, *lblPxRtDis_{}, *lblStarTime_{}, *lblJulDate_{};
    QComboBox* cmbKelvin_{};
    QLineEdit *txtInstrument_{}, *txtTemperatur_{}, *txtObject_{}, *txtElevation_{};
    QLineEdit *txtTeleskop_{}, *txtDiameter_{}, *txtFocalLen_{}, *txtOrigin_{}, *txtObserver_{};
    Boxes txtIntegration_{}, txtTransfer_{}, txtRektas_{}, txtDeklin_{}, txtImagRot_{}, txtPxWidth_{};
    Boxes txtYeMoDa_{}, txtHoMiSe_{}, txtLongitude_{}, txtLatitude_{};
    QListWidget* lstComments_{};
};

// The header module's dialog: fills the boxes from the frame (a PreviewFactor
// of 0 becomes 1), shows the dialog modally with the title as caption and, when
// the user saves, writes the boxes back into the frame and rebuilds its FITS
// cards. Cancelling leaves the frame as it was.
void ShowHeader(CCDFrame& frame, const std::string& title);

} // namespace kov
