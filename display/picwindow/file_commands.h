#pragma once
// The main window's commands on picture windows that belong to the picture
// display: opening and saving pictures, bringing the active picture up to the
// colour table (SetCol), and zooming (SetZoom, the zoom steps and keys).
#include <string>
#include <vector>

#include "platform/ui_port.h" // dialogFilters

namespace kov {

// "Öffnen einer Bilddatei": every chosen file opens in a new picture window
// with the normal display (no inversion, table "S", display range 0); the
// display settings are put back afterwards. A JPEG file goes through the JPEG
// import when there is one. Cancel ends silently; other errors show the
// module error box "mnuFileOpen_Click".
void mnuFileOpen_Click();

// The file name the save dialog proposes and its 1-based filter (1 AST, 2
// FITS, 3 BMP, 4 JPEG, 5 TIFF) for a picture named fileName: a known extension
// chooses the filter and is dropped; any other name gets the series format's.
struct SaveProposal {
    std::string fileName;
    int filterIndex = 1;
};
SaveProposal saveProposal(const std::string& fileName);

// "Speichern der Bilddatei" for the active picture window: BMP and JPEG save
// the displayed picture (SaveAsBMP, SaveAsJPG), every other type the frame
// (writeCCDFrame). True only when a frame file was completely written; a
// cancelled dialog, a failure or no active picture window give false silently.
bool mnuFileSaveAs_Click();

// "Alle speichern": every picture window with a changed picture saves it
// (PictureDocument::saveInPlace); no window closes. The pictures that could not
// be saved are listed in one message afterwards. Returns how many failed.
int mnuFileSaveAll_Click();

// Rebuilds the palette and brings the active picture window up to the
// program's colour table and inversion (redrawing it only when needed).
void SetCol();

// A colour-table menu item: stores the letter (SetColMenuFlag), then SetCol.
// Returns the item to tick.
std::string mnuColTable_Click(const std::string& letter);

// The inversion menu item and panel button with the new check mark: Inverse
// follows it; while the camera window (Tag "1") is active, later camera
// pictures start that way too (CapInverse); then SetCol.
void mnuInverse_Click(bool checked);

// The factor of the item name strC ("mnuZoom0000" counts as 100), when it is
// one of the menu's: ticked in the main menu and the pop-up (every other zoom
// item unticked), and handed to the active window when it is a picture window
// (Tag "2"). With an active window the zoom items are enabled, and the
// pop-up's zoom entries shown, only for a picture window. Returns the
// main-menu item ticked, empty when none matches (then nothing changes).
std::string SetZoom(const std::string& strC);
void mnuZoomplus_Click();
void mnuZoomminus_Click();
// Key codes 107 and 187 zoom in, 109 and 189 out; shift is ignored.
void MainHotKey(int keyCode, int shift);

} // namespace kov
