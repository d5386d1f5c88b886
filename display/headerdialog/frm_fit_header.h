#pragma once
// The FITS header viewer frmFitHeader: the cards of one picture, one per line
// in a fixed-pitch font, for reading only. A double click on a line shows its
// text in a message box; "Fertig" or the window's close button ends it.
#include <QDialog>
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"

class QListWidget;

namespace kov {

class FrmFitHeader : public QDialog {
public:
    FrmFitHeader(const std::vector<std::string>& lines, const std::string& title, QWidget* parent = nullptr);

    // A double click at a point of the list (viewport coordinates): the line
    // there, or an empty message over an empty part of the list.
    void lstFITLines_DblClick(const QPoint& at);
    void cmdOK_Click() { accept(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* lstFITLines_{};
};

// The header module's viewer: builds the frame's cards when it has none, then
// lists them modally with the title as caption.
void ShowFitLines(CCDFrame& frame, const std::string& title);

} // namespace kov
