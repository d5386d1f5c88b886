/*
 * Gathers settings, camera tables, guide state, default frame header and the values in
 * StatusReportSources into lines of text and shows them in a modal window. statusReportLines walks
 * through the sections in a fixed order; each value is turned into text by num, yesNo or an angle
 * or time helper, and Builder puts section prefix, label and value together through statusLine.
 * The state is only read, and ShowStatusReport opens its window after the complete list exists.
 */
#include "display/statusreport/status_report.h"

#include <QListWidget>

#include "core/about/frm_about.h"
#include "core/camtable/camtable.h"
#include "core/entry/trace.h"
#include "core/guideset/guide_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/time/time_text.h"
#include "frame/record/frame_globals.h"

namespace kov {

namespace {

std::string yesNo(bool v)
{
    return v ? "Wahr" : "Falsch";
}
// Keeps a float from being widened to double, where 0.1f becomes 0.10000000149 and the extra
// digits could show up in the text.
std::string num(float v)
{
    return CStrSingle(v);
}
std::string num(double v)
{
    return CStrDouble(v);
}
// Takes the integer types of all widths, so a field may change its width without a change here. A
// bool gives the word, not 0 or 1.
template <std::integral T> std::string num(T v)
{
    if constexpr (std::is_same_v<T, bool>)
        return yesNo(v);
    else
        return CStr(static_cast<int64_t>(v));
}

std::string hoursText(double seconds)
{
    const DegValue t = TimeFromAST(seconds);
    return Format(t.Deg, "00") + ":" + Format(t.Min, "00") + ":" + Format(t.Sec, "00.000");
}

// The prefix holds for every following add until it is replaced, so a section must set it before
// its first line.
struct Builder {
    std::vector<std::string> lines;
    std::string prefix;
    void add(const std::string& label, const std::string& value)
    {
        lines.push_back(statusLine(prefix, label, value));
    }
};

} // namespace

// "HeaderUpdateScope" is cut to "HeaderUpdat", and "DEC" gets eight blanks. Two labels of one
// section must therefore differ within their first eleven characters, as GuideTimeMax and
// GuideTimeMin just do ("GuideTimeMa", "GuideTimeMi"). Length is counted in bytes, so an umlaut in
// UTF-8 would take two places.
std::string statusLine(const std::string& prefix, const std::string& label, const std::string& value)
{
    std::string l = label.substr(0, 11);
    // BlauFaktor is the one label that keeps its ten characters unfilled.
    if (label != "BlauFaktor")
        l.resize(11, ' ');
    return prefix + l + ":" + value;
}

std::vector<std::string> statusReportLines()
{
    const Settings& s = settings();
    const CameraTables& ct = cameraTables();
    const StatusReportSources& src = statusReportSources();
    const GuideState& guide = guideState();
    const CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    // Both lookups come before the first line is built, so a camera type without an entry ends the
    // report at once instead of halfway through.
    const KameraInfo& cam = ct.cam(ct.AktTyp); // error 9 without an entry
    const BinningInfo& bin = ct.bin(ct.AktTyp, ct.Binning);
    Builder b;

    // Each section prefix is filled to ten characters. With eleven for the label and one for the
    // colon, values start at the 23rd character throughout, except for BlauFaktor, one place
    // earlier.
    b.prefix = "Camera :  ";
    b.add("Name", cam.Name);
    b.add("TempSoll", num(cam.TempSoll));
    b.add("MirrorX", yesNo(cam.MirrorX));
    b.add("MirrorY", yesNo(cam.MirrorY));
    b.add("PixWidthX", num(cam.PixWidthX));
    b.add("PixWidthY", num(cam.PixWidthY));
    b.add("Resolution", num(cam.Resolution));
    b.add("XPhysical", num(cam.XPhysical));
    b.add("YPhysical", num(cam.YPhysical));
    b.add("Binning", num(ct.Binning));
    // These two are the picture size in the current binning, from the binning entry; XPhysical and
    // YPhysical above come from the camera entry.
    b.add("AktMaxX", num(bin.Width));
    b.add("AktMaxY", num(bin.Height));
    b.add("AktTyp", num(ct.AktTyp));
    b.add("Ausschnitt", yesNo(src.Ausschnitt));
    b.add("AutoCooling", yesNo(s.AutoCooling));
    b.add("DFCheck", yesNo(src.DFCheck));
    b.add("DFFile", src.DFFile);
    b.add("DFNoNegOff", num(s.DFNoNegOffset));
    b.add("DFNoNegVal", yesNo(s.DFNoNegValues));
    b.add("FFCheck", yesNo(src.FFCheck));
    b.add("FFFile", src.FFFile);
    b.add("H-Astroart", yesNo(s.HeaderAstroart));
    b.add("HeaderUpd", yesNo(s.HeaderUpdate));
    b.add("HeaderUpdateScope", yesNo(s.HeaderUpdateScope));
    // IntTime comes from the report's sources, while the three lines after it show the times
    // stored in the settings for focus, guiding and pictures.
    b.add("IntTime", num(src.IntTime));
    b.add("IntTimeFoc", num(s.IntTimeFocus));
    b.add("IntTimeGui", num(s.IntTimeGuide));
    b.add("IntTimePic", num(s.Integrationszeit));
    b.add("InverseCap", yesNo(false)); // no part of the program sets it
    b.add("NoShutterAction", yesNo(src.NoShutterAction));
    b.add("OnlyPreview", yesNo(src.OnlyPreview));
    b.add("SerienAnz", num(s.SerienAnzahl));
    b.add("USB_Number", yesNo(s.USB_Number));
    b.add("Version", num(src.Version));

    b.prefix = "Capture : ";
    b.add("ColTable", s.CapColTable);
    b.add("Inverse", yesNo(s.CapInverse));
    // The typed zero selects the integer form of num, whereas the plain 0.0 of Drehwinkel below
    // selects the double form.
    b.add("LOG", num(int16_t{0})); // no part of the program sets it
    b.add("Range", num(s.CapRange));

    b.prefix = "Comet :   ";
    b.add("DEDriftDegP", num(guide.DEDriftDegP));
    b.add("PixelDriftX", num(guide.PixelDriftX));
    b.add("PixelDriftY", num(guide.PixelDriftY));
    b.add("RADriftDegP", num(guide.RADriftDegP));

    b.prefix = "Dir :     ";
    b.add("NewPictures", s.NewPictures);
    b.add("Protocols", traceState().Protocols);
    b.add("SerienPic", s.SerienPictures);
    b.add("SetDirsAfterUse", yesNo(s.SetDirsAfterUse));
    b.add("SystemPic", s.SystemPictures);

    b.prefix = "Display : ";
    b.add("ColTable", s.ColTable);
    b.add("CutMaxValue", num(s.CutMaxValue));
    b.add("CutMinValue", num(s.CutMinValue));
    b.add("ExpTestLim", num(s.ExpTestLimit));
    b.add("FlipSaveModus", num(s.FlipSaveModus));
    b.add("BlauFaktor", num(s.BlauFaktor));
    b.add("GruenFaktor", num(s.GruenFaktor));
    b.add("Inverse", yesNo(s.Inverse));
    // Comes from the report's sources, not from the settings as Range in the Capture section does.
    b.add("Range", num(src.DisplayRange));
    b.add("RotFaktor", num(s.RotFaktor));

    b.prefix = "File :    ";
    b.add("FileDefForm", num(s.SerienFileFormat));
    b.add("FilePrefix", s.FilePrefix);

    b.prefix = "Fokus :   ";
    b.add("AllwaysBin", yesNo(s.AllwaysBinning0));
    b.add("AutoClip", yesNo(s.AutoClipping));
    b.add("FollowStar", yesNo(s.FollowStar));

    b.prefix = "Guide :   ";
    // The same label as in the Camera section, but a number here and yes or no there; only the
    // prefix tells them apart.
    b.add("Ausschnitt", num(s.GuideSize));
    b.add("Backlash", num(s.Backlash));
    b.add("CenterfromMaxPosi", yesNo(s.CenterfromMaxPosi));
    b.add("DarkBorder", num(s.DarkBorder));
    b.add("DEC", num(guide.DEC));
    b.add("FieldSize", num(guide.FieldSize));
    b.add("Drehwinkel", num(0.0)); // no part of the program sets it
    b.add("GuideArt", num(s.GuideArt));
    b.add("PixPerSecN", num(s.GuidePixPerSecN));
    b.add("PixPerSecO", num(s.GuidePixPerSecO));
    b.add("PixPerSecS", num(s.GuidePixPerSecS));
    b.add("PixPerSecW", num(s.GuidePixPerSecW));
    b.add("GuideTime", num(s.GuideTime));
    b.add("GuideTimeMax", num(s.GuideTimeMax));
    b.add("GuideTimeMin", num(s.GuideTimeMin));
    b.add("KorrFaktor", num(s.GuideKorrFaktor));
    b.add("LeitBrennweite", num(s.LeitBrennweite));
    b.add("LeitRohrTyp", s.LeitRohrType);
    b.add("MaxXScale", num(s.MaxXScale));
    b.add("MaxYScale", num(s.MaxYScale));
    b.add("MirrorArt", s.MirrorArt);
    b.add("MustMove", yesNo(guide.MustMove));
    b.add("NoPic", yesNo(s.NoPic));
    b.add("PauseAfterMove", num(s.PauseAfterMove));
    b.add("Quard", yesNo(s.Quard));
    b.add("Resulution", num(s.Resulution));
    b.add("SettingName", s.SettingName);

    b.prefix = "Header:   ";
    b.add("Object", h.Object);
    b.add("Instrument", h.Instrument);
    b.add("Teleskop", h.Telescop);
    b.add("Diameter", num(h.Diameter));
    b.add("FocalLen", num(h.FocalLen));
    b.add("Origin", h.Origin);
    b.add("Observer", h.Observer);
    b.add("Elevation", num(h.Elevation));
    b.add("ImagRot", DegFromAst(h.ImagRot).Text);
    // Right ascension is written as hours, minutes and seconds, while the other angles in this
    // section go through DegFromAst.
    b.add("Rektas", hoursText(h.Rektas));
    b.add("Deklin", DegFromAst(h.Deklin).Text);
    b.add("Longitude", DegFromAst(h.Longitude).Text);
    b.add("Latitude", DegFromAst(h.Latitude).Text);
    b.add("TimeZone", h.TimeZone);
    b.add("EQUINOX", num(h.EQUINOX));
    // Remarks and Standort are taken from the settings, not from the frame header like the lines
    // above.
    b.add("Remarks", s.Remarks);
    b.add("Standort", s.Standort);
    return b.lines;
}

void ShowStatusReport(QWidget* parent)
{
    // The lines first: a failure shows no window, and every report starts from an empty list.
    const std::vector<std::string> lines = statusReportLines();
    FrmStatusbericht window(parent);
    for (const std::string& line : lines)
        window.lstStatusLines()->addItem(QString::fromStdString(line));
    // Blocks until the user closes the window. The window lives on the stack, so it and its list
    // items are gone on return.
    window.exec();
}

} // namespace kov
