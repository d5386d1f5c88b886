/*
 * Turns the stored header cards of a frame into its fields. ParseFitHeader passes the cards one at
 * a time to parseCard, which finds the keyword in a table, reads the value both as a number and as
 * text, and lets a switch store whichever the field needs. Results go straight into the frame, so
 * where two keywords share a field the later usable card generally wins; UT has its own
 * precedence. The date and time readers pick digits from fixed positions and hand them to the core
 * time functions.
 */
#include "frame/fits/fits_parse.h"

#include <cmath>
#include <unordered_map>

#include "core/numtext/numtext.h"
#include "core/time/time_text.h"
#include "frame/fits/fits_card.h"
#include "frame/header/comment_lines.h"
#include "frame/header/header_text.h"

namespace kov {

namespace {

// Digits only (the whole piece); -1 otherwise.
int digitsAt(std::string_view text, size_t pos, size_t count)
{
    // Checked before any character is read, so a text that is too short gives -1 like a wrong
    // character does.
    if (pos + count > text.size())
        return -1;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        // Signs and blanks are refused too, so a result is never negative and -1 can only mean
        // failure.
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

double packDate(int year, int month, int day)
{
    // The narrowing loses nothing: callers pass years of at most four digits and months of at most
    // two. Whether the month or day exists in the calendar is not checked here.
    int16_t y = static_cast<int16_t>(year);
    return DateToAST(y, static_cast<uint8_t>(month), day);
}

// One value per target, not per keyword: EXPTIME and EXPOSURE, for example, lead to the same one.
enum class Field {
    BZERO,
    BSCALE,
    DateObs,
    TimeObs,
    FileDate,
    UT,
    JD,
    EXPOSURE,
    STARTIME,
    EXPTRANS,
    RELTEMP,
    Log,
    Min,
    Max,
    Instrument,
    Object,
    Origin,
    Telescop,
    Observer,
    Comment,
    MaxPix,
    MinPix,
    EQUINOX,
    SetTemp,
    CDELT1,
    CDELT2,
    CRPIX1,
    CRVAL1,
    CROTA,
    CRPIX2,
    CRVAL2,
    Elevation,
    Longitude,
    Latitude,
    Diameter,
    FocalLen,
    XPIXSZ,
    YPIXSZ,
    BINNING
};

const std::unordered_map<std::string_view, Field>& keywordTable()
{
    // Built on the first call and then shared. The keys are views of string literals, which live
    // as long as the program; a key made from a temporary string would dangle. Lookup is exact,
    // including upper case.
    static const std::unordered_map<std::string_view, Field> table = {
        {"BZERO", Field::BZERO},
        {"BSCALE", Field::BSCALE},
        {"DATE-OBS", Field::DateObs},
        {"TIME-OBS", Field::TimeObs},
        {"DATE", Field::FileDate},
        {"UT", Field::UT},
        {"TIME", Field::UT},
        {"JULIAN", Field::JD},
        {"JD", Field::JD},
        {"EXPTIME", Field::EXPOSURE},
        {"EXPOSURE", Field::EXPOSURE},
        {"STARTIME", Field::STARTIME},
        {"EXPTRANS", Field::EXPTRANS},
        {"RELTEMP", Field::RELTEMP},
        {"CCD_TEMP", Field::RELTEMP},
        {"AVISUTYP", Field::Log},
        {"AVISUMIN", Field::Min},
        {"AVISUMAX", Field::Max},
        {"INSTRUME", Field::Instrument},
        {"KAMERA", Field::Instrument},
        {"OBJECT", Field::Object},
        {"TARGET", Field::Object},
        {"ORIGIN", Field::Origin},
        {"TELESCOP", Field::Telescop},
        {"OBSERVER", Field::Observer},
        {"COMMENT", Field::Comment},
        {"DATAMAX", Field::MaxPix},
        {"DATAMIN", Field::MinPix},
        {"EQUINOX", Field::EQUINOX},
        {"SET-TEMP", Field::SetTemp},
        {"CDELT1", Field::CDELT1},
        {"CDELT2", Field::CDELT2},
        {"CRPIX1", Field::CRPIX1},
        {"CRVAL1", Field::CRVAL1},
        {"CROTA1", Field::CROTA},
        {"CRPIX2", Field::CRPIX2},
        {"CRVAL2", Field::CRVAL2},
        {"CROTA2", Field::CROTA},
        {"SITEELEV", Field::Elevation},
        {"SITELONG", Field::Longitude},
        {"SITELAT", Field::Latitude},
        {"DIAMETER", Field::Diameter},
        {"APERTURE", Field::Diameter},
        {"FOCALLEN", Field::FocalLen},
        {"FOCUSLEN", Field::FocalLen},
        {"XPIXSZ", Field::XPIXSZ},
        {"YPIXSZ", Field::YPIXSZ},
        {"BINNING", Field::BINNING},
    };
    return table;
}

// A card's number for a single-precision field: above 3.402823E+34 clamped there,
// below the single range none, otherwise rounded to single.
std::optional<float> singleNumber(const std::optional<double>& v)
{
    // NaN has to be sorted out first, because both range comparisons below are false for it and it
    // would reach the cast.
    if (!v || std::isnan(*v))
        return std::nullopt;
    // 1E+36 becomes 3.402823E+34 here, and so does positive infinity; negative infinity falls to
    // the next test and gives none.
    if (*v > 3.402823e34)
        return 3.402823e34f;
    if (*v < -3.402823e38)
        return std::nullopt;
    return static_cast<float>(*v);
}

// A card's number for a double-precision field (Julian date, coordinates).
std::optional<double> doubleNumber(const std::optional<double>& v)
{
    // Unlike the single version nothing is clamped: an infinite value gives none and the field
    // stays as it was.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return *v;
}

void parseCard(CCDFrame& frame, std::string_view card)
{
    const std::string_view key8 = card.substr(0, std::min<size_t>(8, card.size()));
    // The blank in the eighth place is part of the match. Comment cards have no value to parse;
    // everything from the ninth character on goes to the frame's comment lines.
    if (key8 == "COMMENT ") {
        AddComment(frame, card.substr(8));
        return;
    }
    const auto& table = keywordTable();
    // Short keywords are padded to eight characters, so "UT      " must be trimmed to match "UT".
    // A bare "COMMENT" without its eighth character is found in the table but dropped here.
    const auto it = table.find(trimBlanks(key8));
    if (it == table.end() || it->first == "COMMENT")
        return;

    const std::string valuePart = FitCardValue(card);
    const std::optional<double> number = parseDotNumber(valuePart);
    // Text values: a quoted string read by the FITS rules (apostrophes doubled
    // inside, a " /" inside the quotes belongs to the text).
    const std::string_view afterEquals = card.size() > 10 ? card.substr(10) : std::string_view();
    // Trimming serves only the test for an apostrophe; the untrimmed text is what gets read, so
    // blanks inside the quotes survive.
    const std::string text =
        trimBlanks(afterEquals).starts_with('\'') ? fitsStringValue(afterEquals) : fitsStringValue(valuePart);

    auto setSingle = [&](float& field, double factor = 1) {
        if (auto v = singleNumber(number))
            field = static_cast<float>(*v * factor);
    };
    // The factor converts the card's unit into the frame's. Without a usable number the field is
    // not touched.
    auto setDouble = [&](double& field, double factor = 1) {
        if (auto v = doubleNumber(number))
            field = *v * factor;
    };
    auto setPixelSize = [&](int32_t& field) {
        // Stored as a whole number of tenths: 5.4 on the card becomes 54.
        if (auto v = singleNumber(number))
            field = CLng(static_cast<double>(*v) * 10);
    };

    switch (it->second) {
    case Field::BZERO:
        setSingle(frame.BZERO);
        break;
    case Field::BSCALE:
        setSingle(frame.BSCALE);
        break;
    case Field::DateObs:
    case Field::FileDate: {
        double date = 0, seconds = 0;
        bool hasTime = false;
        if (!parseFitsDateTime(text, date, seconds, hasTime))
            break;
        const bool obs = it->second == Field::DateObs;
        (obs ? frame.DateObs : frame.FileDate) = date;
        // A card with only a date leaves the time alone, so a time from TIME-OBS survives
        // whichever of the two cards comes first.
        if (hasTime)
            (obs ? frame.UT : frame.FileTime) = seconds;
        break;
    }
    case Field::TimeObs: {
        // The time of day only; the date comes from DATE-OBS. A full date and
        // time given here gives its time.
        const std::string_view time =
            text.size() >= 19 && text[10] == 'T' ? std::string_view(text).substr(11) : std::string_view(text);
        if (auto t = parseFitsTime(time))
            frame.UT = *t;
        break;
    }
    case Field::UT:
        // Zero counts as not set, so UT and TIME cards only fill a gap. DATE-OBS and TIME-OBS
        // overwrite without this test and therefore win in either order.
        if (frame.UT == 0)
            if (auto t = parseFitsTime(text))
                frame.UT = *t;
        break;
    case Field::JD:
        setDouble(frame.JD);
        break;
    case Field::EXPOSURE:
        setSingle(frame.EXPOSURE);
        break;
    case Field::STARTIME:
        if (auto t = parseFitsTime(text))
            frame.STARTIME = *t;
        break;
    case Field::EXPTRANS:
        setSingle(frame.EXPTRANS);
        break;
    case Field::RELTEMP:
        setSingle(frame.RELTEMP);
        break;
    case Field::Log:
        setSingle(frame.Log);
        break;
    case Field::Min:
        setSingle(frame.Min);
        break;
    case Field::Max:
        setSingle(frame.Max);
        break;
    case Field::Instrument:
        // Text fields are assigned unconditionally, so an empty value replaces what was there,
        // unlike the numeric fields.
        frame.Instrument = text;
        break;
    case Field::Object:
        frame.Object = text;
        break;
    case Field::Origin:
        frame.Origin = text;
        break;
    case Field::Telescop:
        frame.Telescop = text;
        break;
    case Field::Observer:
        frame.Observer = text;
        break;
    case Field::Comment:
        break;
    case Field::MaxPix:
        setSingle(frame.MaxPix);
        break;
    case Field::MinPix:
        setSingle(frame.MinPix);
        break;
    case Field::EQUINOX:
        setDouble(frame.EQUINOX);
        break;
    case Field::SetTemp:
        setSingle(frame.SetTemp);
        break;
    case Field::CDELT1:
        // Degrees to arcseconds with the sign turned: -0.0005 becomes 1.8. CDELT2 is treated the
        // same way.
        setDouble(frame.CDELT1, -3600);
        break;
    case Field::CDELT2:
        setDouble(frame.CDELT2, -3600);
        break;
    case Field::CRPIX1:
        setDouble(frame.CRPIX1);
        break;
    case Field::CRVAL1:
        // Degrees to seconds of time, 86400 / 360 = 240: 83.75 becomes 20100, which is 5 h 35 min.
        setDouble(frame.Rektas, 240);
        break;
    case Field::CROTA:
        // CROTA1 and CROTA2 both end here; if a header has both, the later usable one stays.
        setDouble(frame.ImagRot, 3600);
        break;
    case Field::CRPIX2:
        setDouble(frame.CRPIX2);
        break;
    case Field::CRVAL2:
        // Degrees to arcseconds, sign kept: -5.5 becomes -19800.
        setDouble(frame.Deklin, 3600);
        break;
    case Field::Elevation:
        setSingle(frame.Elevation);
        break;
    case Field::Longitude:
        setDouble(frame.Longitude, 3600);
        break;
    case Field::Latitude:
        setDouble(frame.Latitude, 3600);
        break;
    case Field::Diameter:
        setSingle(frame.Diameter);
        break;
    case Field::FocalLen:
        setSingle(frame.FocalLen);
        break;
    case Field::XPIXSZ:
        setPixelSize(frame.XPIXSZ);
        break;
    case Field::YPIXSZ:
        setPixelSize(frame.YPIXSZ);
        break;
    case Field::BINNING:
        // Kept as text; an unquoted number arrives here as its characters.
        frame.BINNING = text;
        break;
    }
}

} // namespace

std::string fitsStringValue(std::string_view valuePart)
{
    const size_t open = valuePart.find('\'');
    if (open == std::string_view::npos)
        return std::string(valuePart);
    std::string out;
    for (size_t i = open + 1; i < valuePart.size(); ++i) {
        const char c = valuePart[i];
        if (c == '\'') {
            // A doubled apostrophe must be recognised before a single one may end the text: 'a''b'
            // gives a'b. The extra step skips the second of the pair.
            if (i + 1 < valuePart.size() && valuePart[i + 1] == '\'') {
                out += '\'';
                ++i;
                continue;
            }
            // Whatever follows the closing apostrophe is ignored. If none comes, the loop runs out
            // and the text up to the end is returned.
            break;
        }
        out += c;
    }
    return out;
}

std::optional<double> parseFitsTime(std::string_view text)
{
    // Only the digit positions are read, so any separator passes; fewer than eight characters give
    // none.
    const int h = digitsAt(text, 0, 2), m = digitsAt(text, 3, 2), s = digitsAt(text, 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return std::nullopt;
    return TimeToAST(static_cast<int16_t>(h), static_cast<uint8_t>(m), s);
}

bool parseFitsDateTime(std::string_view text, double& packedDate, double& seconds, bool& hasTime)
{
    hasTime = false;
    const size_t n = text.size();
    // The length selects the form: 10 is a date alone, 19 or more a date with time, 8 the old
    // form. Other lengths, such as 16 without seconds, are refused.
    if (n >= 19 || n == 10) {
        const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
        if (y < 0 || mo < 0 || d < 0)
            return false;
        double t = 0;
        if (n >= 19) {
            // Parsed before the date is stored, so a bad time rejects the whole text and leaves
            // the caller's date and seconds unchanged.
            const auto time = parseFitsTime(text.substr(11));
            if (!time)
                return false;
            t = *time;
        }
        packedDate = packDate(y, mo, d);
        if (n >= 19) {
            seconds = t;
            hasTime = true;
        }
        return true;
    }
    if (n == 8) {
        // Day first here: "15/03/24" gives day 15, month 3 and 24, which becomes 2024.
        const int d = digitsAt(text, 0, 2), mo = digitsAt(text, 3, 2), yy = digitsAt(text, 6, 2);
        if (d < 0 || mo < 0 || yy < 0)
            return false;
        packedDate = packDate(yy >= 50 ? 1900 + yy : 2000 + yy, mo, d);
        return true;
    }
    return false;
}

void ParseFitHeader(CCDFrame& frame)
{
    // Provisional: the reader's pixel pass sets Single once the samples have been converted.
    frame.PicType = pictype::Word;
    const int count = frame.HeaderCount;
    // Entry 0 is an empty placeholder that makes indexes equal card numbers. END and the blank
    // cards behind it also pass through and drop out at the keyword lookup.
    for (int i = 6; i <= count && static_cast<size_t>(i) < frame.HeaderLines.size(); ++i) {
        // The try sits inside the loop so that one bad card does not keep the later ones from
        // being read.
        try {
            parseCard(frame, frame.HeaderLines[static_cast<size_t>(i)]);
        } catch (...) {
            // A card that does not convert leaves its field as it was.
        }
    }
}

} // namespace kov
