/*
 * Translates a frame's numbers into box texts and back again. Each conversion that may fail runs
 * in its own step, so one bad value costs only its own boxes. The two directions mirror each other
 * and must agree on the order inside a Triple: hours or degrees first, but day, month, year for
 * the date. The table at the end only describes limits for the window; reading back does not
 * consult it.
 */
#include "display/headerdialog/header_fields.h"

#include <exception>
#include <limits>

#include "core/entry/error_box.h"
#include "core/numtext/numtext.h"
#include "core/time/time_text.h"
#include "frame/ast/ast_format.h"
#include "frame/fits/fits_header.h"
#include "platform/error.h"

namespace kov {
namespace {

// Runs one step of filling or reading back; its failure is shown and the
// dialog goes on with the next step.
template <typename Step> void step(Step&& run)
{
    // A step assigns to its target only after the conversions have succeeded, so an exception
    // leaves the old value standing. KovError is caught first so that its own description is shown
    // rather than what().
    try {
        run();
    } catch (const KovError& e) {
        ShowModuleError("ShowHeader", e.description(), TextHeaderError);
    } catch (const std::exception& e) {
        ShowModuleError("ShowHeader", e.what(), TextHeaderError);
    }
}

std::string sng(float v)
{
    return CStrSingle(v);
}

Triple timeTexts(double seconds)
{
    // For example, 3725 seconds split into 1 hour, 2 minutes and 5 seconds.
    const DegValue v = TimeFromAST(seconds);
    return {CStr(v.Deg), CStr(v.Min), CStrDouble(v.Sec)};
}

Triple angleTexts(double arcSeconds)
{
    // For example, -1800 arc seconds are 0 degrees and 30 minutes. An integer 0 has no sign, so
    // the text "-0" carries it; from -1 degree on, Deg brings its own minus.
    const DegValue v = DegFromAst(arcSeconds);
    // The sign rides on the degrees box, also when there are no whole degrees.
    std::string degrees = v.Negative && v.Deg == 0 ? "-0" : CStr(v.Deg);
    return {std::move(degrees), CStr(v.Min), CStrDouble(v.Sec)};
}

uint8_t byteOf(const std::string& text)
{
    // The text is parsed as a decimal number first and only then narrowed to a byte.
    return CByte(CDbl(text));
}

double timeOf(const Triple& t)
{
    return TimeToAST(CInt(t[0]), byteOf(t[1]), CDbl(t[2]));
}

double angleOf(const Triple& t)
{
    DegValue v;
    v.Deg = CInt(t[0]);
    v.Min = byteOf(t[1]);
    v.Sec = CDbl(t[2]);
    // The sign is taken from the text because "-0" parses to plain 0. With "-0", "30", "0" the
    // degrees are 0 and Negative is true, which gives -1800 arc seconds again. Leading blanks are
    // skipped, and the npos test keeps a blank text from being indexed.
    const auto first = t[0].find_first_not_of(' ');
    v.Negative = first != std::string::npos && t[0][first] == '-';
    return DegToAst(v);
}

} // namespace

HeaderFields headerFieldsFromFrame(CCDFrame& frame)
{
    HeaderFields f;
    step([&] {
        for (int16_t i = 1; i <= frame.CommentCount && i < static_cast<int>(frame.CommentLines.size()); ++i)
            f.lstComments.push_back(frame.CommentLines[i]);
    });
    // Has to come before the size labels, which multiply by this factor: with 0 they would show a
    // picture of size 0.
    if (frame.PreviewFactor == 0)
        frame.PreviewFactor = 1;

    f.lblMaximum = sng(frame.MaxPix);
    f.lblMinimum = sng(frame.MinPix);
    f.lblType = CStr(frame.PicType);
    // Widened to 64 bits before multiplying, so a large picture times its factor does not
    // overflow. A width of 512 with factor 2 shows 1024.
    f.lbldX = CStr(int64_t{frame.Width} * frame.PreviewFactor);
    f.lbldY = CStr(int64_t{frame.Height} * frame.PreviewFactor);
    f.txtInstrument = frame.Instrument;
    // The bit of value 8 selects the entry: flags of 12 give 1, flags of 7 give 0.
    f.cmbKelvin = (frame.ExpFlags & 8) != 0 ? 1 : 0;
    step([&] { f.txtIntegration = timeTexts(frame.EXPOSURE); });
    step([&] { f.txtTransfer = timeTexts(frame.EXPTRANS); });
    f.txtTemperatur = sng(frame.RELTEMP);
    f.txtObject = frame.Object;
    step([&] { f.txtRektas = timeTexts(frame.Rektas); });
    step([&] { f.txtDeklin = angleTexts(frame.Deklin); });
    step([&] { f.txtImagRot = angleTexts(frame.ImagRot); });
    step([&] { f.txtPxWidth = angleTexts(frame.CDELT1); });
    f.lblPxRtDiv = CStr(frame.XPIXSZ);
    f.lblPxRtDis = CStr(frame.YPIXSZ);
    step([&] {
        const DateTimeValue d = DateFromAST(frame.DateObs, "");
        // Despite the name, the boxes run day, month, year; headerFieldsToFrame relies on the same
        // order.
        f.txtYeMoDa = {CStrDouble(d.Day), CStr(d.Month), CStr(d.Year)};
    });
    step([&] { f.txtHoMiSe = timeTexts(frame.UT); });
    step([&] { f.lblStarTime = TimeFromAST(frame.STARTIME).Text; });
    step([&] { f.lblJulDate = Format(frame.JD, "0.00000"); });
    f.txtElevation = sng(frame.Elevation);
    step([&] { f.txtLongitude = angleTexts(frame.Longitude); });
    step([&] { f.txtLatitude = angleTexts(frame.Latitude); });
    f.txtTeleskop = frame.Telescop;
    f.txtDiameter = sng(frame.Diameter);
    f.txtFocalLen = sng(frame.FocalLen);
    f.txtOrigin = frame.Origin;
    f.txtObserver = frame.Observer;
    return f;
}

void headerFieldsToFrame(const HeaderFields& f, CCDFrame& frame)
{
    // Set before any conversion, so the frame counts as changed even if some boxes cannot be read.
    frame.Modified = true;
    step([&] { frame.RELTEMP = CSng(f.txtTemperatur); });
    step([&] {
        // All three parts must convert before DateObs is assigned, so one unreadable box keeps the
        // whole old date.
        int16_t year = CInt(f.txtYeMoDa[2]);
        frame.DateObs = DateToAST(year, byteOf(f.txtYeMoDa[1]), CDbl(f.txtYeMoDa[0]));
    });
    step([&] { frame.UT = timeOf(f.txtHoMiSe); });
    step([&] { frame.ImagRot = angleOf(f.txtImagRot); });
    step([&] { frame.CDELT1 = angleOf(f.txtPxWidth); });
    step([&] { frame.Rektas = timeOf(f.txtRektas); });
    step([&] { frame.Deklin = angleOf(f.txtDeklin); });
    step([&] { frame.Longitude = angleOf(f.txtLongitude); });
    step([&] { frame.Latitude = angleOf(f.txtLatitude); });
    step([&] { frame.EXPOSURE = CSng(timeOf(f.txtIntegration)); });
    step([&] { frame.EXPTRANS = CSng(timeOf(f.txtTransfer)); });
    step([&] {
        // Checked before the list is touched, so a failure leaves both the old lines and the old
        // count. Afterwards the cast to int16_t cannot wrap, as at most 32767 lines remain.
        if (f.lstComments.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            throw KovError(err::Overflow, "Überlauf");
        // Slot 0 is an empty placeholder that puts the first comment at index 1, where
        // headerFieldsFromFrame starts reading. Two comments give three slots and a CommentCount
        // of 2.
        frame.CommentLines.assign(1, std::string{});
        frame.CommentLines.insert(frame.CommentLines.end(), f.lstComments.begin(), f.lstComments.end());
        frame.CommentCount = static_cast<int16_t>(f.lstComments.size());
    });
    frame.Object = f.txtObject;
    frame.Instrument = f.txtInstrument;
    frame.Telescop = f.txtTeleskop;
    step([&] { frame.Diameter = CSng(f.txtDiameter); });
    step([&] { frame.FocalLen = CSng(f.txtFocalLen); });
    frame.Origin = f.txtOrigin;
    frame.Observer = f.txtObserver;
    step([&] { frame.Elevation = CSng(f.txtElevation); });
    // Runs last so that flags and cards are made from the values just written; a box that failed
    // contributes its old value.
    step([&] {
        SetHeaderFlags(frame);
        CreateFitHeader(frame);
    });
}

// Built on the first call and then shared by reference. Angle boxes that may be negative accept
// the minus on index 0 only, since the sign belongs to the degrees. The hour limit of 27 follows
// from 99999 s being 27 h 46 min 39 s. Where ranged is false, the zeros for min and max are mere
// fillers.
const std::vector<HeaderBoxCheck>& headerBoxChecks()
{
    // name, index, noMinus, noDecimal, ranged, min, max
    static const std::vector<HeaderBoxCheck> checks = {
        {"txtRektas", 0, true, false, true, 0, 23},
        {"txtRektas", 1, true, true, true, 0, 59},
        {"txtRektas", 2, false, false, true, 0, 59},
        {"txtDeklin", 0, false, true, true, -90, 90},
        {"txtDeklin", 1, true, true, true, 0, 59},
        {"txtDeklin", 2, true, false, true, 0, 59},
        {"txtImagRot", 0, false, true, true, -359, 359},
        {"txtImagRot", 1, true, true, true, 0, 59},
        {"txtImagRot", 2, true, false, true, 0, 59},
        {"txtPxWidth", 0, true, true, true, 0, 359},
        {"txtPxWidth", 1, true, true, true, 0, 59},
        {"txtPxWidth", 2, false, false, true, 0, 59},
        {"txtLatitude", 0, false, true, true, -90, 90},
        {"txtLatitude", 1, true, true, true, 0, 59},
        {"txtLatitude", 2, true, false, true, 0, 59},
        {"txtLongitude", 0, false, true, true, -359, 359},
        {"txtLongitude", 1, true, true, true, 0, 59},
        {"txtLongitude", 2, true, false, true, 0, 59},
        {"txtYeMoDa", 0, true, true, true, 1, 31},
        {"txtYeMoDa", 1, true, true, true, 1, 12},
        {"txtYeMoDa", 2, true, true, true, 0, 3000},
        {"txtHoMiSe", 0, true, true, true, 0, 23},
        {"txtHoMiSe", 1, true, true, true, 0, 59},
        {"txtHoMiSe", 2, true, true, true, 0, 59},
        // Hours up to the longest exposure the camera window takes (99999 s):
        // a narrower range would reset a long exposure to 0 when the box is left.
        {"txtIntegration", 0, true, false, true, 0, 27},
        {"txtIntegration", 1, true, true, true, 0, 59},
        {"txtIntegration", 2, true, true, true, 0, 59},
        {"txtTransfer", 0, true, true, false, 0, 0},
        {"txtTransfer", 1, true, true, false, 0, 0},
        {"txtTransfer", 2, true, false, false, 0, 0},
        {"txtTemperatur", -1, false, false, true, -271, 1000},
        {"txtElevation", -1, false, false, true, -100, 8949},
        {"txtDiameter", -1, true, false, true, 0, 99999},
        {"txtFocalLen", -1, true, false, true, 0, 99999},
    };
    return checks;
}

} // namespace kov
