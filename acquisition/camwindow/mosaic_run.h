#pragma once
// Mosaic runs: the "Mosaik" tab's inputs and the telescope steps of a
// series that covers a grid of overlapping fields. The fields are walked in a
// serpentine path of X columns by Y fields, A pictures per field, R passes;
// the telescope returns to the first field at the end of each pass.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/camwindow/series_run.h"
#include "telescope/command/scope_commands.h"

namespace kov {

class CamWindow;

// The direction letter (1 to 4 of the path text) of the step after field p
// (counted from 0 within a pass) of a column of y fields.
int mosaicStepLetter(int32_t p, int32_t y);

class MosaicTab : public MosaicSteps {
public:
    explicit MosaicTab(CamWindow& w);

    // ---- controls (their texts are the values) ----
    static const std::vector<std::string>& stepList();    // cboMosaikX, cboMosaikY
    static const std::vector<std::string>& countList();   // cboMosaikAnzahl
    static const std::vector<std::string>& repeatList();  // cboMosaikRepeats
    static const std::vector<std::string>& overlapList(); // cboMosaikUeberlappung
    static const std::vector<std::string>& waitList();    // cboMosaikWaitAfterMove
    static const std::vector<std::string>& pathList();    // cboPfad
    std::string cboMosaikX = "1";
    std::string cboMosaikY = "1";
    std::string cboMosaikAnzahl = "1";
    std::string cboMosaikRepeats = "1";
    std::string cboMosaikUeberlappung = "5";
    std::string cboMosaikWaitAfterMove = "0";
    std::string cboPfad = "NSEW";
    // The control that asked for the focus; the page gives it and clears it.
    std::string focusRequest;

    // ---- handlers: Change runs Click; Click puts the default in place of a
    // text that is no number; LostFocus clamps (upper bound first) ----
    void cboMosaikX_Click();
    void cboMosaikX_LostFocus();
    void cboMosaikY_Click();
    void cboMosaikY_LostFocus();
    void cboMosaikAnzahl_Click();
    void cboMosaikAnzahl_LostFocus();
    void cboMosaikRepeats_Click();
    void cboMosaikRepeats_LostFocus();
    void cboMosaikUeberlappung_Click();
    void cboMosaikUeberlappung_LostFocus();
    void cboMosaikWaitAfterMove_Click();
    void cboMosaikWaitAfterMove_LostFocus();

    // ---- MosaicSteps ----
    int32_t mosaicCount() override;
    void MoveNextMosaik(int32_t lCount) override;
    std::string mosaicComment() const override;

    // The telescope's move by a fraction of the camera field in a direction
    // ("N", "S", "E", "W") with its status text: the telescope command in its
    // quiet form (a failed step ends the run, its text in the messages).
    std::function<ScopeResult<std::string>(const std::string& direction, double& fraction)> Scope_MoveField;

    double MosaikStartRA = 0.0;
    double MosaikStartDE = 0.0;
    bool MosaikMoved = false;

private:
    void returnToStart();
    void waitAfterMove();
    CamWindow& w_;
};

} // namespace kov
