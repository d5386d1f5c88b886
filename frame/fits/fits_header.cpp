/*
 * Builds the complete header of a FITS file from a frame's fields and the settings.
 * CreateFitHeader collects the cards in a CardList, one behind the other without separators, fills
 * the text with blanks to whole blocks and puts END into the last card. The finished cards are
 * also stored in the frame's HeaderLines and HeaderCount, so the call changes the frame it
 * describes. An exception is shown in the module error box and gives an empty string, which
 * callers must treat as failure.
 */
#include "frame/fits/fits_header.h"

#include <limits>

#include "core/entry/entry.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "core/time/ast_time.h"
#include "core/time/time_text.h"
#include "frame/fits/fits_card.h"
#include "platform/error.h"

namespace kov {

// Slashes in the date become hyphens and a T joins the time, as in 0000-00-00T00:00:00. No time
// zone is applied here; the caller says in the card's comment which one holds.
std::string fitsDateTimeText(double packedDate, double seconds)
{
    std::string date = DateFromAST(packedDate, "usa_long").Text;
    for (char& c : date)
        if (c == '/')
            c = '-';
    return date + "T" + TimeFromAST(seconds).Text;
}

namespace {

// text_ is always a multiple of 80 characters long, because a card is either exactly 80 long or
// empty; the block calculation and the splitting into HeaderLines rely on that.
class CardList {
public:
    void add(std::string_view key, std::string_view value, std::string_view comment = {},
             bool isString = false, bool forceZero = false)
    {
        std::string card = ValueToFitHederLine(key, value, comment, isString, forceZero);
        if (!card.empty())
            text_ += card;
    }
    void str(std::string_view key, std::string_view value, std::string_view comment = {})
    {
        add(key, value, comment, true);
    }
    // For values where 0 is a real statement, such as a declination on the equator: add would
    // leave the card out.
    void forced(std::string_view key, std::string_view value) { add(key, value, {}, false, true); }
    std::string& text() { return text_; }

private:
    std::string text_;
};

std::string sng(float v)
{
    return CStrSingleDot(v);
}
std::string dbl(double v)
{
    return CStrDoubleDot(v);
}

} // namespace

std::string CreateFitHeader(CCDFrame& frame)
{
    try {
        const Settings& s = settings();
        CardList c;
        // The FITS standard demands SIMPLE, BITPIX, NAXIS and the axis lengths first and in this
        // order, so no card may be put between them.
        c.add("SIMPLE", "T", "Simple FITS Format");
        c.add("BITPIX", "16", "Updated by Kovex []");
        const bool threePlanes = frame.PiCount == 3;
        c.add("NAXIS", threePlanes ? "3" : "2", threePlanes ? "3 Achsen" : "2 Achsen");
        c.add("NAXIS1", CStr(frame.Width), "Pixel vertikal");
        // Height counts the rows of all planes together: three planes of 1000 rows have Height
        // 3000 and NAXIS2 1000. With any other PiCount the full Height is written as one picture.
        c.add("NAXIS2", threePlanes ? dbl(frame.Height / 3.0) : CStr(frame.Height), "Pixel horizontal");
        if (threePlanes)
            c.add("NAXIS3", CStr(frame.PiCount), "Anzahl Bilder");
        c.add("BZERO", sng(frame.BZERO));
        c.add("BSCALE", sng(frame.BSCALE));
        // Both coordinates at exactly 0 count as no position known; a single 0 is a valid one and
        // still writes the group.
        if (s.HeaderUpdate && !(frame.Rektas == 0 && frame.Deklin == 0)) {
            c.str("CTYPE1", "RA---TAN");
            c.forced("CRPIX1", dbl(frame.CRPIX1));
            // FITS wants degrees: right ascension has 240 seconds of time to the degree, so 21600
            // gives 90. The angles below are divided by 3600 seconds of arc.
            c.forced("CRVAL1", dbl(frame.Rektas / 240));
            c.forced("CROTA1", dbl(frame.ImagRot / 3600));
            c.str("CTYPE2", "DEC--TAN");
            c.forced("CRPIX2", dbl(frame.CRPIX2));
            c.forced("CRVAL2", dbl(frame.Deklin / 3600));
            c.forced("CROTA2", dbl(frame.ImagRot / 3600));
            // The division also turns the sign: 3.6 becomes -0.001.
            c.add("CDELT1", dbl(frame.CDELT1 / -3600));
            c.add("CDELT2", dbl(frame.CDELT2 / -3600));
        }
        c.add("DATAMAX", sng(frame.MaxPix));
        c.add("DATAMIN", sng(frame.MinPix));
        // A picture without a file date (one read from a file that gave none) has no
        // DATE card: "0000-00-00T00:00:00" is no date. The FITS writer dates every save.
        if (frame.FileDate != 0)
            c.str("DATE", fitsDateTimeText(frame.FileDate, frame.FileTime),
                  "Datei-Datum (" + GetTimeZoneName() + ")");
        c.str("ORIGIN", frame.Origin);
        if (frame.DateObs != 0)
            c.str("DATE-OBS", fitsDateTimeText(frame.DateObs, frame.UT), "Aufnahmedatum (UT)");
        c.str("TELESCOP", frame.Telescop, "Aufnahmeoptik");
        c.str("INSTRUME", frame.Instrument, "CCD Kamera");
        c.str("OBSERVER", frame.Observer);
        c.str("OBJECT", frame.Object);
        c.add("EQUINOX", dbl(frame.EQUINOX));
        c.str("AUTHOR", frame.Observer);
        c.str("UT", TimeFromAST(frame.UT).Text, "UTC-Time Beginn Belichtung");
        c.add("EXPOSURE", sng(frame.EXPOSURE), "Dauer der Belichtung");
        c.add("JD", dbl(frame.JD), "JULIAN-Date Belichtung");
        c.add("SITELONG", dbl(frame.Longitude / 3600));
        c.add("SITELAT", dbl(frame.Latitude / 3600));
        if (s.HeaderAstroart) {
            c.str("TIMESYS", "UTC");
            c.str("BINNING", frame.BINNING, "Binning");
            c.str("STARTIME", TimeFromAST(frame.STARTIME).Text, "Sternzeit bei entspr. SITELONG");
            c.add("EXPTRANS", sng(frame.EXPTRANS), "Transferzeit Cam -> PC");
            c.add("RELTEMP", sng(frame.RELTEMP), "Chip Temperatur");
            c.add("SITEELEV", sng(frame.Elevation), "Standorthöhe ü.n.N");
            c.add("SET-TEMP", sng(frame.SetTemp), "Eingestellte Chip Temp.");
            c.add("AVISUMIN", sng(frame.Min));
            c.add("AVISUMAX", sng(frame.Max));
            c.add("AVISUTYP", sng(frame.Log));
            c.add("DIAMETER", sng(frame.Diameter));
            c.add("FOCALLEN", sng(frame.FocalLen), "Brennweite in mm");
            c.add("XPIXSZ", dbl(frame.XPIXSZ / 10.0));
            c.add("YPIXSZ", dbl(frame.YPIXSZ / 10.0));
        }
        // Needed for counts such as 2, which NAXIS writes as a plain two-axis picture; the number
        // of planes would otherwise be lost.
        if (frame.PiCount > 1)
            c.add("QZMPICCO", CStr(frame.PiCount));
        // Comment lines count from 1 and element 0 is passed over. The second condition guards
        // against a CommentCount larger than the list.
        for (int i = 1; i <= frame.CommentCount && static_cast<size_t>(i) < frame.CommentLines.size(); ++i) {
            const std::string& line = frame.CommentLines[static_cast<size_t>(i)];
            if (!line.empty() && line != "0")
                c.add("COMMENT", line);
        }

        // The fewest blocks that hold the cards, at least one blank card and END.
        std::string& header = c.text();
        const size_t l = header.size();
        // With 34 cards l is 2720, and 2801 / 2880 + 1 gives one block, filled exactly by the
        // blank card and END. With 35 cards 2881 / 2880 + 1 gives two.
        const size_t total = ((l + 81) / FitsBlockLength + 1) * FitsBlockLength;
        const size_t cards = total / FitsCardLength;
        // HeaderCount is a 16-bit number. The check stands before the frame is touched, so on
        // overflow it keeps its earlier header lines.
        if (cards > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
            throw KovError(err::Overflow, "Überlauf");
        // This only lengthens the text, since total leaves room for two cards behind the last one;
        // END then starts exactly at the last card.
        header.resize(total - FitsCardLength, ' ');
        header += "END";
        header.resize(total, ' ');

        // Element 0 stays empty so that the cards count from 1 like the comment lines; HeaderCount
        // does not include it.
        frame.HeaderLines.assign(1, std::string());
        frame.HeaderLines.reserve(cards + 1);
        for (size_t i = 0; i < cards; ++i)
            frame.HeaderLines.emplace_back(header, i * FitsCardLength, FitsCardLength);
        frame.HeaderCount = static_cast<int16_t>(cards);
        return header;
    } catch (const std::exception& e) {
        ShowModuleError("CreateFitHeader", e.what());
        return {};
    }
}

} // namespace kov
