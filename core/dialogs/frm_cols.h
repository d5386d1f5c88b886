#pragma once
// The window "Farbeinstellungen": three colour swatches, each with its button
// to the system colour dialog.
#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;

namespace kov {

class FrmCols : public QDialog {
public:
    explicit FrmCols(QWidget* parent = nullptr);

    void cmdXLineCol_Click() { chooseFor(0); }
    void cmdYLineCol_Click() { chooseFor(1); }
    void cmdGuideCol_Click() { chooseFor(2); }
    void cmdOK_Click();
    void cmdCancel_Click();
    // The colour a swatch holds now (0x00BBGGRR).
    uint32_t swatch(int row) const { return colours_[row]; }

private:
    void chooseFor(int row);
    void paint(int row);

    std::array<QFrame*, 3> swatches_{};
    std::array<uint32_t, 3> colours_{};
};

void showCols(QWidget* parent);

} // namespace kov
