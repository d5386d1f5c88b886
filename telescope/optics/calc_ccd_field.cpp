/*
 * Keeps the state behind a dialog that edits a list of optics and shows what a chosen camera and
 * binning see through the active one. Form_Load fills the control texts in c_; later clicks and
 * edits go through handlers that update c_ and optics_ and end in calcCCDFiels, which derives the
 * F-ratio, sizes and angles again. The active optic is held as an index in the settings, shared by
 * the handlers, so optics_ has to be loaded before a camera or optic is selected. cmdEnd_Click
 * finally checks and converts the texts, writes a changed list, and only then fills the default
 * frame and the settings.
 */
#include "telescope/optics/calc_ccd_field.h"

#include <algorithm>

#include "core/camtable/camtable.h"
#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/time/ast_time.h"
#include "core/time/time_text.h"
#include "core/waits/input_checks.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/services.h"
#include "telescope/scopeinfo/scope_info.h"

namespace kov {

namespace {

// The rows are looked up by the numeric value of Orient, so they must stay in the order of that
// enum.
constexpr std::array<OrientRule, kOrientBoxes> kOrientRules = {{
    {true, false, 0, 23},     // right ascension, hours
    {true, true, 0, 59},      // minutes
    {false, false, 0, 59},    // seconds
    {false, true, -90, 90},   // declination, degrees
    {true, true, 0, 59},      // minutes
    {true, false, 0, 59},     // seconds
    {false, true, -359, 359}, // image rotation, degrees
    {true, true, 0, 59},      // minutes
    {true, false, 0, 59},     // seconds
    {true, true, 1950, 2050}, // equinox
}};

size_t at(Orient box)
{
    return static_cast<size_t>(box);
}

// Whole degrees of an angle; "-0" keeps the sign of an angle between -1° and 0.
std::string degreesText(const DegValue& v)
{
    // With -0° 30' the whole degrees are 0, and a plain integer text would turn the angle into +0°
    // 30'.
    return v.Negative && v.Deg == 0 ? "-0" : CStr(int64_t{v.Deg});
}

// arctan(a / f) as degrees, minutes and seconds (2 decimals).
AngleBoxes angleBoxes(double a, double f)
{
    // Both lengths must have the same unit. A pixel of 0.009 mm at f = 1000 mm gives about 1.86
    // seconds, so the boxes show 0, 0 and 1.86.
    const DegValue v = DegFromDouble(AtnDeg(a, f));
    return {CStr(int64_t{v.Deg}), CStr(int64_t{v.Min}), CStrDouble(Round(v.Sec, 2))};
}

std::string ratioText(double focal, double diameter)
{
    // A diameter of 0 shows "0" instead of dividing by it; 1000 / 200 shows 5.
    return diameter == 0 ? std::string("0") : CStrDouble(Round(focal / diameter, 1));
}

} // namespace

const OrientRule& orientRule(Orient box)
{
    return kOrientRules[at(box)];
}

int CalcCCDField::activeOptic() const
{
    // The stored index may exceed the list, for example just after a deletion: index 5 with three
    // optics gives 2. The list must not be empty, or the result would be -1.
    return std::min<int>(settings().Aktiveoptic, static_cast<int>(optics_.size()) - 1);
}

void CalcCCDField::Form_Load()
{
    // The optics come first because selecting a camera already calculates with the active optic.
    // The optic is selected after the camera, so its values are then combined with a known model
    // and binning.
    c_ = {};
    opticsChanged_ = false;
    LoadOptics();

    const CameraTables& tables = cameraTables();
    // The loop stops at the first number without a camera instead of skipping it. That keeps list
    // index + FirstCamTyp equal to the camera number, which the other methods rely on.
    for (int k = tables.FirstCamTyp; k <= tables.LastCamTyp && tables.hasCamera(k); ++k)
        c_.cboKameraList.push_back(tables.cam(k).Name);
    c_.chkHeaderUpdate = settings().HeaderUpdate;
    // A current model outside the table shows the first one.
    int model = tables.AktTyp - tables.FirstCamTyp;
    if (model < 0 || model >= static_cast<int>(c_.cboKameraList.size()))
        model = c_.cboKameraList.empty() ? -1 : 0;
    if (model >= 0)
        cboKamera_Click(model);
    cboOptik_Click(settings().Aktiveoptic);

    const CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    c_.orient[at(Orient::Epoche)] = CStrDouble(h.EQUINOX);
    const DegValue rot = DegFromAst(h.ImagRot);
    c_.orient[at(Orient::ImagRot0)] = degreesText(rot);
    c_.orient[at(Orient::ImagRot1)] = CStr(int64_t{rot.Min});
    c_.orient[at(Orient::ImagRot2)] = CStrDouble(Round(rot.Sec, 3));
    const DegValue ra = TimeFromAST(h.Rektas);
    c_.orient[at(Orient::Rektas0)] = CStr(int64_t{ra.Deg});
    c_.orient[at(Orient::Rektas1)] = CStr(int64_t{ra.Min});
    c_.orient[at(Orient::Rektas2)] = CStrDouble(Round(ra.Sec, 3));
    const DegValue de = DegFromAst(h.Deklin);
    c_.orient[at(Orient::Deklin0)] = degreesText(de);
    c_.orient[at(Orient::Deklin1)] = CStr(int64_t{de.Min});
    c_.orient[at(Orient::Deklin2)] = CStrDouble(Round(de.Sec, 3));
}

void CalcCCDField::LoadOptics()
{
    const std::string file = opticsFile();
    try {
        optics_ = readOptics(file);
    } catch (const KovError& e) {
        // A Count that cannot be used: the dialog still opens with what the
        // file's sections offer, and "Speichern" writes a sound file.
        ShowModuleError("frmCalcCCDField.LoadOptics", e.description());
        optics_ = readOpticSections(file);
    }
    // This is a reference, so the clamp below corrects the stored setting itself and not just a
    // local copy.
    uint8_t& active = settings().Aktiveoptic;
    if (active > optics_.size() - 1)
        active = static_cast<uint8_t>(optics_.size() - 1);
    c_.cboOptikList.clear();
    for (const Optic& o : optics_)
        c_.cboOptikList.push_back(o.Name);
}

bool CalcCCDField::writeOptikValues()
{
    try {
        writeOptics(opticsFile(), optics_);
        // Reached only when the write did not throw. After a failure the flag stays set, so
        // cmdEnd_Click tries to write again.
        opticsChanged_ = false;
        return true;
    } catch (const KovError& e) {
        ShowModuleError("frmCalcCCDField.writeOptikValues", e.description());
        return false;
    }
}

void CalcCCDField::cboOptik_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(optics_.size()))
        return;
    c_.cboOptikIndex = index;
    c_.cboOptikText = optics_[static_cast<size_t>(index)].Name;
    // Must be stored before setOptikValues, which finds its optic through this setting.
    settings().Aktiveoptic = static_cast<uint8_t>(index);
    setOptikValues();
}

void CalcCCDField::cboOptik_Change(const std::string& text)
{
    c_.cboOptikText = text;
    const int active = activeOptic();
    // The text is compared with the active optic only, so typing the name of another entry does
    // not select that one. While the index is -1 the value boxes still edit the active optic, but
    // cmdDel_Click refuses to delete.
    c_.cboOptikIndex = text == optics_[static_cast<size_t>(active)].Name ? active : -1;
}

void CalcCCDField::setOptikValues()
{
    // A copy, because the setOpticBox calls below write back into this same list entry.
    const Optic o = optics_[static_cast<size_t>(activeOptic())];
    setOpticBox(OpticField::Bweite, CStrSingle(o.Brennweite));
    setOpticBox(OpticField::Diameter, CStrSingle(o.Diameter));
    setOpticBox(OpticField::EffBweite, CStrSingle(o.BrennweiteEff));
    // setOpticBox does nothing for a box whose text stays the same, so two optics with equal
    // values would trigger no calculation. The ratio and the angles are therefore refreshed here
    // in any case; the ratio is set directly because calcCCDFiels returns early without a camera.
    c_.txtF = ratioText(NumberOrZero(c_.txtEffBweite), NumberOrZero(c_.txtDiameter));
    calcCCDFiels();
}

std::string& CalcCCDField::opticBox(OpticField field)
{
    switch (field) {
    case OpticField::Bweite:
        return c_.txtBweite;
    case OpticField::Diameter:
        return c_.txtDiameter;
    default:
        return c_.txtEffBweite;
    }
}

// Setting a box from the program runs its change handling, as typing does.
void CalcCCDField::setOpticBox(OpticField field, const std::string& text)
{
    if (opticBox(field) != text)
        opticFieldChange(field, text);
}

void CalcCCDField::opticFieldChange(OpticField field, const std::string& text)
{
    // A reference into c_, so replacing the text with "1" further down changes what the dialog
    // shows.
    std::string& box = opticBox(field);
    box = text;
    opticsChanged_ = true;
    float value = 1;
    try {
        value = IsNumeric(box) ? CSng(box) : 0;
    } catch (const KovError&) {
        value = 0; // too large for a single: not a usable number
    }
    // Box and optic get the same lower limit: "abc", "0" and "0.5" all end as 1 in both. A
    // diameter entered here can thus not become a zero divisor in the F-ratio.
    if (value < 1) {
        box = "1";
        value = 1;
    }
    Optic& o = optics_[static_cast<size_t>(activeOptic())];
    switch (field) {
    case OpticField::Bweite:
        o.Brennweite = value;
        break;
    case OpticField::Diameter:
        o.Diameter = value;
        break;
    case OpticField::EffBweite:
        o.BrennweiteEff = value;
        break;
    }
    // Bweite itself does not enter the calculation. While the dialog is first being filled the
    // diameter box is still empty, and the calculation is left to the boxes set after it.
    if (field != OpticField::Bweite || NumberOrZero(c_.txtDiameter) != 0)
        calcCCDFiels();
}

void CalcCCDField::cboKamera_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(c_.cboKameraList.size()))
        return;
    c_.cboKameraIndex = index;
    try {
        // The pixel sizes must be set before the binnings, since fillBinnings selects a binning
        // and that already calculates with them.
        setKamaraValues();
        fillBinnings();
    } catch (const KovError& e) {
        ShowModuleError("frmCalcCCDField.cboKamera_Click", e.description());
    }
    calcCCDFiels();
}

void CalcCCDField::cboBinning_Click(int index)
{
    if (index < 0 || index >= static_cast<int>(c_.cboBinningList.size()))
        return;
    c_.cboBinningIndex = index;
    calcCCDFiels();
}

void CalcCCDField::setKamaraValues()
{
    const CameraTables& tables = cameraTables();
    const int k = tables.FirstCamTyp + c_.cboKameraIndex;
    const KameraInfo& cam = tables.cam(k);
    const BinningInfo& full = tables.bin(k, 0);
    // A PixWidthX of 90 shows 9. With a full width of 1536 pixels the chip size below becomes 9 *
    // 1536 / 1000 = 13.824, shown as 13.82; the division by 1000 turns micrometres into
    // millimetres.
    c_.txtPixelX = CStrSingle(cam.PixWidthX / 10);
    c_.txtPixelY = CStrSingle(cam.PixWidthY / 10);
    c_.txtResX = CStr(int64_t{full.Width});
    c_.txtResY = CStr(int64_t{full.Height});
    c_.txtCCDFieldX = CStrDouble(Round(full.Width * NumberOrZero(c_.txtPixelX) / 1000, 2));
    c_.txtCCDFieldY = CStrDouble(Round(full.Height * NumberOrZero(c_.txtPixelY) / 1000, 2));
}

void CalcCCDField::fillBinnings()
{
    const CameraTables& tables = cameraTables();
    const int k = tables.FirstCamTyp + c_.cboKameraIndex;
    const KameraInfo& cam = tables.cam(k);
    // BinTable is indexed from 0 by list position, while cam and bin take the camera number k. The
    // loop below respects both this row's length and BinningCount, so a count larger than the row
    // does not read past it.
    const size_t modes = tables.BinTable[static_cast<size_t>(c_.cboKameraIndex)].size();
    c_.cboBinningList.clear();
    // Clears the previous model's choice. If the new list is empty, cboBinning_Click ignores the
    // index and -1 remains, which makes calcCCDFiels stop after the F-ratio.
    c_.cboBinningIndex = -1;
    for (int j = 0; j < cam.BinningCount && static_cast<size_t>(j) < modes; ++j)
        c_.cboBinningList.push_back(tables.bin(k, j).Name);
    // A stored binning beyond the model's modes shows the first.
    const int stored = cam.BinningNum < static_cast<int>(c_.cboBinningList.size()) ? cam.BinningNum : 0;
    cboBinning_Click(stored);
}

void CalcCCDField::calcCCDFiels()
{
    if (c_.cboKameraIndex < 0)
        return;
    try {
        const Optic& o = optics_[static_cast<size_t>(activeOptic())];
        c_.txtF = ratioText(o.BrennweiteEff, o.Diameter);
        if (c_.cboBinningIndex < 0)
            return;
        const CameraTables& tables = cameraTables();
        const BinningInfo& b = tables.bin(tables.FirstCamTyp + c_.cboKameraIndex, c_.cboBinningIndex);
        c_.txtXresReal = CStr(int64_t{b.Width});
        c_.txtYresReal = CStr(int64_t{b.Height});
        // Binning enlarges the pixel and b.Width is the width in that mode: 9 with BinX 2 gives
        // 18, and 18 * 768 / 1000 is again 13.82.
        const double pixelX = NumberOrZero(c_.txtPixelX) * b.BinX;
        const double pixelY = NumberOrZero(c_.txtPixelY) * b.BinY;
        c_.txtPixelXReal = CStrDouble(pixelX);
        c_.txtPixelYReal = CStrDouble(pixelY);
        c_.txtCCDFieldXReal = CStrDouble(Round(pixelX * b.Width / 1000, 2));
        c_.txtCCDFieldYReal = CStrDouble(Round(pixelY * b.Height / 1000, 2));
        // The chip angle is arctan(size / f), not twice the angle of half the size.
        const double f = NumberOrZero(c_.txtEffBweite);
        // Pixel sizes are divided by 1000 to match the focal length in millimetres: 18 at f = 1000
        // gives about 3.71 seconds.
        c_.txtPxWidth = angleBoxes(pixelX / 1000, f);
        c_.txtPxHeight = angleBoxes(pixelY / 1000, f);
        // These take the full-frame chip size from setKamaraValues, already in millimetres, so the
        // chip angles do not change with the binning.
        c_.txtCCDX = angleBoxes(NumberOrZero(c_.txtCCDFieldX), f);
        c_.txtCCDY = angleBoxes(NumberOrZero(c_.txtCCDFieldY), f);
    } catch (const KovError& e) {
        ShowModuleError("calcCCDFiels", e.description());
    }
}

void CalcCCDField::setOrient(Orient box, const std::string& text)
{
    // Stored unchecked, so a half-typed value is allowed; the range is tested by checkOrient,
    // which cmdEnd_Click calls again for every box.
    c_.orient[at(box)] = text;
}

bool CalcCCDField::checkOrient(Orient box, const std::function<void()>& focus)
{
    StringControl control(c_.orient[at(box)], focus);
    return CheckTextRange(control, orientRule(box).min, orientRule(box).max);
}

void CalcCCDField::chkHeaderUpdate_Click(bool checked)
{
    c_.chkHeaderUpdate = checked;
    settings().HeaderUpdate = checked;
}

void CalcCCDField::cmdNeu_Click()
{
    if (optics_.size() >= kMaxOptics) {
        ui().message("Die Liste hat bereits " + CStr(int64_t{kMaxOptics}) +
                     " Optiken. Bitte löschen Sie zuerst eine, bevor Sie eine neue anlegen!");
        return;
    }
    const auto name =
        ui().inputBox({GetLangString(472, "Optikbezeichnung:"), GetLangString(473, "Optik"), std::string()});
    // A cancelled input box and an empty name both leave the list as it was.
    if (!name || name->empty())
        return;
    for (const Optic& o : optics_)
        if (o.Name == *name) {
            ui().message(GetLangString(474, "Optikname bereits vergeben, bitte anderen Namen wählen!"));
            return;
        }
    opticsChanged_ = true;
    // The new optic starts with 1 in its three values, the smallest that opticFieldChange accepts.
    // Both lists must grow before cboOptik_Click, which checks the index against optics_.
    optics_.push_back(Optic{*name, 1, 1, 1});
    c_.cboOptikList.push_back(*name);
    cboOptik_Click(static_cast<int>(optics_.size()) - 1);
}

void CalcCCDField::cmdDel_Click()
{
    // The last optic has to stay, because activeOptic needs at least one entry to give a valid
    // index.
    if (optics_.size() == 1) {
        ui().message("Es muss mindestens eine Optik vorhanden sein!");
        return;
    }
    const int i = c_.cboOptikIndex;
    if (i < 0) {
        ui().message("Bitte wählen Sie zuerst die Optik, die gelöscht werden soll, aus der Liste!");
        return;
    }
    opticsChanged_ = true;
    optics_.erase(optics_.begin() + i);
    c_.cboOptikList.erase(c_.cboOptikList.begin() + i);
    // The entry that moved into the gap is selected, or the new last one: deleting index 0 of
    // three selects 0 again, deleting index 2 selects 1.
    cboOptik_Click(std::min(i, static_cast<int>(optics_.size()) - 1));
}

bool CalcCCDField::cmdSave_Click()
{
    return writeOptikValues();
}

bool CalcCCDField::cmdEnd_Click(const std::function<void(Orient)>& focus)
{
    // Stops at the first box out of range, so the user gets one message and the focus goes to that
    // box.
    for (int i = 0; i < kOrientBoxes; ++i) {
        const Orient box = static_cast<Orient>(i);
        if (!checkOrient(box, [&] {
                if (focus)
                    focus(box);
            }))
            return false;
    }
    // Every value is converted before anything changes.
    const auto& t = c_.orient;
    double imagRot = 0, rektas = 0, deklin = 0, equinox = 0;
    float diameter = 0, focal = 0, bweite = 0;
    try {
        // The degrees are passed as text, since converting "-0" to an integer here would lose the
        // sign of a small negative angle.
        imagRot = DegToAst(t[at(Orient::ImagRot0)], t[at(Orient::ImagRot1)], t[at(Orient::ImagRot2)]);
        rektas = TimeToAST(CInt(t[at(Orient::Rektas0)]), CByte(CDbl(t[at(Orient::Rektas1)])),
                           CDbl(t[at(Orient::Rektas2)]));
        deklin = DegToAst(t[at(Orient::Deklin0)], t[at(Orient::Deklin1)], t[at(Orient::Deklin2)]);
        equinox = CDbl(t[at(Orient::Epoche)]);
        diameter = CSng(c_.txtDiameter);
        focal = CSng(c_.txtEffBweite);
        bweite = CSng(c_.txtBweite);
    } catch (const KovError& e) {
        ShowModuleError("frmCalcCCDField.cmdEnd_Click", e.description());
        return false;
    }
    // The file is written before the frame and the settings are touched, so a failed write keeps
    // the dialog open with both unchanged.
    if (opticsChanged_ && !writeOptikValues())
        return false;

    CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    h.ImagRot = imagRot;
    h.Rektas = rektas;
    h.Deklin = deklin;
    // Takes the text of the box, which may be a typed name that is not in the optics list.
    h.Telescop = c_.cboOptikText;
    h.Diameter = diameter;
    h.FocalLen = focal;
    h.EQUINOX = equinox;
    Settings& s = settings();
    s.OptikName = c_.cboOptikText;
    s.BrennweiteEff = focal;
    s.Brennweite = bweite;
    s.OptikDiameter = diameter;
    return true;
}

} // namespace kov
