/*
 * Turns the texts of the mosaic inputs into a picture count and into telescope steps between the
 * pictures. mosaicCount checks whether a run is possible; MoveNextMosaik then takes the picture
 * index, keeps the start position at index 0, steps on once a field has its pictures and goes back
 * to the start after a pass. A negative index after a move closes the run. The position is shared
 * through scopeState, and a failed telescope step leaves by an exception.
 */
#include "acquisition/camwindow/mosaic_run.h"

#include <cmath>

#include "acquisition/camwindow/cam_window.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/waits/wait.h"
#include "platform/error.h"
#include "platform/hours.h"
#include "platform/services.h"
#include "platform/ui_port.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"

namespace kov {

namespace {

// Halves go to the even neighbour, so "2.5" counts as 2. A value that is not finite or reaches
// 1e12 counts as 0, which keeps the cast within int64_t.
int64_t wholeOf(const std::string& text)
{
    const double v = NumberOrZero(text);
    return std::isfinite(v) && std::fabs(v) < 1e12 ? static_cast<int64_t>(RoundEven(v)) : 0;
}

void defaultWhenNoNumber(std::string& text, const char* value)
{
    if (!IsNumeric(text))
        text = value;
}

// Text within the bounds stays as typed, fractions included; rounding happens only when wholeOf
// reads it.
void clamp(std::string& text, double low, double high)
{
    const double v = NumberOrZero(text);
    if (v > high)
        text = CStr(static_cast<int64_t>(high));
    else if (v < low)
        text = CStr(static_cast<int64_t>(low));
}

std::string offsetText(double v)
{
    return CStrDouble(Round(v, 2));
}

bool ascomScope()
{
    return settings().ScopeType == 1;
}

// A telescope step that failed ends the run through the series' error path; the
// telescope stays where the failure left it.
[[noreturn]] void endRun(CamWindow& w, const std::string& text)
{
    w.showCapMsg(text, false, false);
    throw KovError(err::ScopeNotConnected, text, "MoveNextMosaik");
}

} // namespace

// Walks one column with letter 2, changes column with letter 4 and walks the next one back with
// letter 1; the pattern repeats after 2 * y fields. With y = 3 the steps after fields 0 to 5 are
// 2, 2, 4, 1, 1, 4, which for "NSEW" reads S, S, W, N, N, W. With y = 1 each step is 4.
int mosaicStepLetter(int32_t p, int32_t y)
{
    const int32_t r = y > 0 ? p % (2 * y) : 0;
    if (r < y - 1)
        return 2;
    if (r == y - 1 || r == 2 * y - 1)
        return 4;
    return 1;
}

const std::vector<std::string>& MosaicTab::stepList()
{
    static const std::vector<std::string> l = {"1", "2", "3",  "4",  "5",  "6",  "7",
                                               "8", "9", "10", "12", "15", "20", "25"};
    return l;
}
const std::vector<std::string>& MosaicTab::countList()
{
    static const std::vector<std::string> l = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8", "9",
                                               "10", "12", "15", "20", "25", "30", "40", "50"};
    return l;
}
const std::vector<std::string>& MosaicTab::repeatList()
{
    static const std::vector<std::string> l = {"1", "2", "3", "4", "5"};
    return l;
}
const std::vector<std::string>& MosaicTab::overlapList()
{
    static const std::vector<std::string> l = {"5", "10", "15", "20", "30"};
    return l;
}
const std::vector<std::string>& MosaicTab::waitList()
{
    static const std::vector<std::string> l = {"0",  "1",  "2",  "3",  "5",  "7", "10",
                                               "15", "20", "30", "40", "50", "60"};
    return l;
}
const std::vector<std::string>& MosaicTab::pathList()
{
    static const std::vector<std::string> l = {"NSEW", "NSWE", "SNEW", "SNWE",
                                               "WENS", "WESN", "EWNS", "EWSN"};
    return l;
}

void MosaicTab::cboMosaikX_Click()
{
    defaultWhenNoNumber(cboMosaikX, "1");
}
void MosaicTab::cboMosaikX_LostFocus()
{
    clamp(cboMosaikX, 1, 25);
}
void MosaicTab::cboMosaikY_Click()
{
    defaultWhenNoNumber(cboMosaikY, "1");
}
void MosaicTab::cboMosaikY_LostFocus()
{
    clamp(cboMosaikY, 1, 25);
}
void MosaicTab::cboMosaikAnzahl_Click()
{
    defaultWhenNoNumber(cboMosaikAnzahl, "1");
}
void MosaicTab::cboMosaikAnzahl_LostFocus()
{
    clamp(cboMosaikAnzahl, 1, 50);
}
void MosaicTab::cboMosaikRepeats_Click()
{
    defaultWhenNoNumber(cboMosaikRepeats, "1");
}
void MosaicTab::cboMosaikRepeats_LostFocus()
{
    clamp(cboMosaikRepeats, 1, 10);
}
void MosaicTab::cboMosaikUeberlappung_Click()
{
    defaultWhenNoNumber(cboMosaikUeberlappung, "0");
}
void MosaicTab::cboMosaikUeberlappung_LostFocus()
{
    clamp(cboMosaikUeberlappung, 0, 90);
}
void MosaicTab::cboMosaikWaitAfterMove_Click()
{
    defaultWhenNoNumber(cboMosaikWaitAfterMove, "0");
}
void MosaicTab::cboMosaikWaitAfterMove_LostFocus()
{
    clamp(cboMosaikWaitAfterMove, 0, 500);
}

int32_t MosaicTab::mosaicCount()
{
    // 2 pictures on 3 x 3 fields in 2 passes make 36.
    const int64_t n =
        wholeOf(cboMosaikAnzahl) * wholeOf(cboMosaikX) * wholeOf(cboMosaikY) * wholeOf(cboMosaikRepeats);
    if (n >= 32768) {
        ui().message("Serienaufnahmen mit mehr als 32767 Bilder nicht möglich!");
        return 0;
    }
    if (!handBox().open) {
        ui().message("Für Mosaikaufnahmen müssen sie das Teleskopfenster (mit F7) öffnen!");
        return 0;
    }
    // Only an ASCOM telescope is sent back to the start between passes, so the others are held to
    // a single pass. focusRequest takes the user to the box that has to change.
    if (!ascomScope() && wholeOf(cboMosaikRepeats) >= 2) {
        ui().message(
            "Für Mosaikaufnahmen mit mehreren Durchläufen muß eine Verbindung zu einem ASCOM-Teleksop "
            "vorhanden sein! \rSetzen sie Durchläufe auf 1!");
        focusRequest = "cboMosaikRepeats";
        return 0;
    }
    // Fewer than one picture (a text that reads below 1) takes none.
    return n >= 1 ? static_cast<int32_t>(n) : 0;
}

std::string MosaicTab::mosaicComment() const
{
    return "Mosaik(" + cboPfad + " X:" + cboMosaikX + " Y:" + cboMosaikY + " Anz:" + cboMosaikAnzahl +
           " Rep:" + cboMosaikRepeats + " Ü%:" + cboMosaikUeberlappung + ")";
}

MosaicTab::MosaicTab(CamWindow& w) : w_(w)
{
    // The kov:: prefix is needed: inside the class the plain name finds this member, which hides
    // the free function, and the lambda would call itself.
    Scope_MoveField = [](const std::string& direction, double& fraction) {
        return kov::Scope_MoveField(direction, fraction, ScopeShow::Quiet);
    };
}

void MosaicTab::returnToStart()
{
    auto& sc = scopeState();
    // The start goes into the shared position before the slew. endRun throws, so a caller
    // continues only after a slew that succeeded.
    sc.ScopeRAHours = MosaikStartRA;
    sc.ScopeDEDeg = MosaikStartDE;
    bool async = false;
    const ScopeStatus slewed = Scope_Slew("", "", async, ScopeShow::Quiet);
    if (!slewed)
        endRun(w_, "Mosaik: Rückkehr zur Startposition fehlgeschlagen: " + slewed.error);
}

void MosaicTab::waitAfterMove()
{
    // "0.4" is above 0 but rounds to 0 seconds and gives no wait.
    const int64_t seconds = wholeOf(cboMosaikWaitAfterMove);
    if (NumberOrZero(cboMosaikWaitAfterMove) > 0 && seconds > 0)
        WaitCountdown(static_cast<int32_t>(seconds * 1000), false, "Wartezeit nach Teleskoppositionierung");
}

void MosaicTab::MoveNextMosaik(int32_t lCount)
{
    auto& sc = scopeState();
    if (lCount < 0 && MosaikMoved) {
        MosaikMoved = false;
        if (!ascomScope()) {
            w_.showCapMsg("Mosaik: Ende!", false, false);
            return;
        }
        returnToStart();
        // 900 turns hours of right ascension into arc minutes (15 degrees x 60), and 60 does the
        // same for degrees: 0.1 h shows as 90.
        w_.showCapMsg("Mosaik-Offset: Ende! RA: " +
                          offsetText(raDifferenceHours(MosaikStartRA, sc.ScopeRAHours) * 900) +
                          " DE: " + offsetText((sc.ScopeDEDeg - MosaikStartDE) * 60),
                      false, false);
        return;
    }
    if (lCount < 0)
        lCount = -1;
    // Kept at the first picture only, so later passes return to the same place.
    if (lCount == 0) {
        MosaikStartRA = sc.ScopeRAHours;
        MosaikStartDE = sc.ScopeDEDeg;
    }
    if (ascomScope())
        w_.showCapMsg("Mosaik-Offset:" + CStr(lCount) +
                          " RA: " + offsetText(raDifferenceHours(MosaikStartRA, sc.ScopeRAHours) * 900) +
                          " DE: " + offsetText((sc.ScopeDEDeg - MosaikStartDE) * 60),
                      false, false);
    const int64_t a = std::max<int64_t>(1, wholeOf(cboMosaikAnzahl));
    if ((lCount + 1) % a != 0)
        return;
    // p is the field just finished, counted on through the passes. With 2 pictures per field and a
    // 3 x 3 grid, index 1 gives p = 0 and a step; index 17 gives p = 8 and, since 9 % 9 is 0, the
    // end of the pass.
    const int64_t p = (lCount + 1) / a - 1;
    const int64_t f = std::max<int64_t>(1, wholeOf(cboMosaikX) * wholeOf(cboMosaikY));
    const auto y = static_cast<int32_t>(std::max<int64_t>(1, wholeOf(cboMosaikY)));
    if ((p + 1) % f == 0) {
        MosaikMoved = true;
        if (ascomScope())
            returnToStart();
    } else {
        const auto q = static_cast<int32_t>(p % f);
        const int letter = mosaicStepLetter(q, y);
        MosaikMoved = true;
        // The step is the part of the field that does not overlap: 5 % gives 0.95 of a field.
        double fraction = (100.0 - NumberOrZero(cboMosaikUeberlappung)) / 100.0;
        const std::string direction = static_cast<size_t>(letter) <= cboPfad.size()
                                          ? cboPfad.substr(static_cast<size_t>(letter - 1), 1)
                                          : "";
        const ScopeResult<std::string> moved = Scope_MoveField(direction, fraction);
        if (!moved)
            endRun(w_, "Mosaik: Teleskopbewegung " + direction + " nicht möglich! " + moved.value);
        w_.showCapMsg(moved.value, false, false);
    }
    waitAfterMove();
}

} // namespace kov
