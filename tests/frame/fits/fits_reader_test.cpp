/*
 * Checks how FITS data become a CCDFrame: pixel values, header fields, save orientation,
 * statistics and the answer to damaged input. The bytes come either from WriteFIT, for round
 * trips, or from single cards joined with rawFits, and mostly go through readFitsFile. Two tests
 * go below that and call ReadFIT on a stream or ParseFitHeader on prepared cards. Messages pile up
 * within a test, so their number is part of what is checked. The statistics tests compare the
 * values found while reading with those setMaxMin measures on the finished picture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>

#include "frame/fits/fits_parse.h"
#include "frame/fits/fits_reader.h"
#include "frame/fits/fits_writer.h"
#include "frame/header/comment_lines.h"
#include "frame/stats/frame_stats.h"
#include "tests/frame/fits/fits_test_util.h"

using namespace kov;
using namespace kov::test;

class FitsReader : public FitsTest {
protected:
    // Each call overwrites the same file in the test's directory; the frame comes back by value
    // and stays usable afterwards.
    CCDFrame readBytes(const std::string& bytes)
    {
        const std::string p = (dir_ / "in.fits").string();
        writeFile(p, bytes);
        return readFitsFile(p);
    }
    // The five cards a 16-bit picture with two axes starts with. Callers append further cards
    // behind them; END is added by rawFits.
    std::vector<std::string> size16(int w, int h)
    {
        return {card("SIMPLE", "T"), card("BITPIX", "16"), card("NAXIS", "2"),
                card("NAXIS1", std::to_string(w)), card("NAXIS2", std::to_string(h))};
    }
};

TEST_F(FitsReader, TakesBackWhatTheWriterWrote)
{
    CCDFrame f = makeFrame(33, 21, [](int x, int y) { return float(x * 100 - y * 7) + 0.25f; });
    // The file is saved in another orientation, yet the pixels below are compared at the same x
    // and y: the reader has to turn the picture back.
    f.FlipSaveModus = 2;
    f.ColTable = "R";
    f.Inv = true;
    f.DisplayRange = 1;
    // A " / " inside the quotes must not be taken for the start of the comment, and the apostrophe
    // in the next value is doubled in the file.
    f.Object = "M 51 / Whirlpool";
    f.Observer = "O'Neil";
    f.JD = 2460385.3788194;
    f.Longitude = -36000.5;
    f.EXPOSURE = 120;
    f.Max = 3000;
    int16_t year = 2024;
    f.DateObs = DateToAST(year, 3, 15);
    f.UT = 75933;
    AddComment(f, "eine Bemerkung");
    ASSERT_TRUE(WriteFIT(f, (dir_ / "a.fts").string()));

    const CCDFrame r = readFitsFile((dir_ / "a.fts").string());
    ASSERT_TRUE(r.holdsPicture());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(r.Width, 33);
    EXPECT_EQ(r.Height, 21);
    EXPECT_EQ(r.PicType, pictype::Single);
    EXPECT_EQ(r.BytesPerPixel, 2);
    // Saving rounds to whole samples, so a pixel may be off by half a BSCALE step; 0.51 adds a
    // little for float arithmetic.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_NEAR(r.pixel(x, y), f.pixel(x, y), f.BSCALE * 0.51) << x << "," << y;
    EXPECT_EQ(r.FlipSaveModus, 2);
    EXPECT_EQ(r.ColTable, "R");
    EXPECT_TRUE(r.Inv);
    EXPECT_EQ(r.DisplayRange, 1);
    EXPECT_EQ(r.Object, "M 51 / Whirlpool");
    EXPECT_EQ(r.Observer, "O'Neil");
    EXPECT_DOUBLE_EQ(r.JD, 2460385.3788194);
    // The header has degrees, and -36000.5 / 3600 = -10.00013888... has no end, so the value
    // cannot come back exactly.
    EXPECT_NEAR(r.Longitude, -36000.5, 1e-6);
    EXPECT_EQ(r.EXPOSURE, 120.0f);
    EXPECT_EQ(r.DateObs, f.DateObs);
    EXPECT_EQ(r.UT, 75933.0);
    EXPECT_EQ(r.Max, 3000.0f);
    EXPECT_NEAR(r.BSCALE, f.BSCALE, f.BSCALE * 1e-6); // the header holds 7 digits
    EXPECT_NEAR(r.BZERO, f.BZERO, std::fabs(f.BZERO) * 1e-6);
    // Comment lines come back as 72-character lines.
    bool found = false;
    // The text has 14 characters and is filled with 58 blanks to 72. All comment lines are
    // searched, so the test does not depend on the position of this one.
    for (int i = 1; i <= r.CommentCount; ++i)
        found |= r.CommentLines[i] == "eine Bemerkung" + std::string(58, ' ');
    EXPECT_TRUE(found);
}

// The save orientation is undone while the data are read a band at a time,
// and the statistics gathered on the way are those of the finished picture:
// rows so wide that a band holds three of them, so bands end inside each
// colour plane; the largest and smallest values twice, in different bands.
TEST_F(FitsReader, EveryOrientationComesBackWithItsStatistics)
{
    const int32_t w = 40000, h = 21;
    for (int32_t planes : {1, 3}) {
        for (int32_t mode : {-1, 0, 1, 2}) {
            // The pattern stays between 100 and 60099, so the 65000 and 1 set below are the only
            // extremes. All values are whole and span less than 65536, so 16-bit samples can hold
            // them without loss, as the memcmp below demands.
            CCDFrame f =
                makeFrame(w, h, [](int x, int y) { return float((x * 31 + y * 977) % 60000 + 100); });
            float* p = f.mutablePixels();
            // Both extremes occur in two rows far apart. With three planes of seven rows each, the
            // pairs also lie in different planes.
            p[static_cast<size_t>(2) * w + 5] = p[static_cast<size_t>(17) * w + 3] = 65000; // largest
            p[static_cast<size_t>(4) * w + 9] = p[static_cast<size_t>(12) * w + 1] = 1;     // smallest
            // The pixel array stays the same; with three planes its 21 rows are only taken as 3
            // times 7.
            f.PiCount = planes;
            f.FlipSaveModus = mode;
            ASSERT_TRUE(WriteFIT(f, (dir_ / "b.fit").string()));

            const CCDFrame r = readFitsFile((dir_ / "b.fit").string());
            ASSERT_TRUE(r.holdsPicture()) << planes << " " << mode;
            ASSERT_EQ(std::memcmp(r.pixels(), f.pixels(), f.Pixels.size() * sizeof(float)), 0)
                << planes << " " << mode;
            // Measures a copy of the finished picture again, as the reference for AutoMax and
            // AutoMin.
            CCDFrame measured = r;
            setMaxMin(measured);
            EXPECT_EQ(r.MaxPix, 65000);
            EXPECT_EQ(r.MinPix, 1);
            // Of two equal extremes the one in the upper row of the finished picture counts: row 2
            // and not row 17, whichever the file brings first. A reader that kept the first one it
            // met would fail for a picture saved upside down.
            EXPECT_EQ(std::pair(r.MaxX, r.MaxY), std::pair(5, 2)) << planes << " " << mode;
            EXPECT_EQ(std::pair(r.MinX, r.MinY), std::pair(9, 4)) << planes << " " << mode;
            EXPECT_EQ(r.AutoMax, measured.AutoMax);
            EXPECT_EQ(r.AutoMin, measured.AutoMin);
        }
    }
    EXPECT_TRUE(messages().empty());
}

// 16-bit data with BSCALE 1 are measured from their samples when BZERO keeps
// every pixel a whole number on the histogram's grid, and from their pixels
// otherwise (a fraction, or a shift past the grid): the same statistics as the
// finished picture gives, either way.
TEST_F(FitsReader, SixteenBitStatisticsForEveryZero)
{
    const int w = 37, h = 5;
    std::vector<int16_t> samples(static_cast<size_t>(w) * h);
    // Scatters values from -1000 to 1000, so the two extremes set below are unique and their
    // positions certain.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<int>(i * 7919 % 2001) - 1000);
    samples[3 * w + 30] = 32767;
    samples[1 * w + 2] = -32768;
    // The shift decides the range of the pixels: 40000 moves the largest sample to 72767, which no
    // longer fits 16 bits, and 0.5 makes every pixel a fraction.
    for (const char* zero : {"0", "100", "32768", "-1000", "40000", "0.5"}) {
        auto cards = size16(w, h);
        cards.push_back(card("BZERO", zero));
        const CCDFrame r = readBytes(rawFits(cards, be16(samples)));
        ASSERT_TRUE(r.holdsPicture()) << zero;
        EXPECT_EQ(r.pixel(30, 3), 32767 + std::stof(zero)) << zero;
        CCDFrame measured = r;
        setMaxMin(measured);
        // The positions are given as constants and the values come from setMaxMin, so an error
        // common to both ways of measuring would still show in the positions.
        EXPECT_EQ(std::tuple(r.MaxPix, r.MaxX, r.MaxY, r.MinPix, r.MinX, r.MinY),
                  std::tuple(measured.MaxPix, 30, 3, measured.MinPix, 2, 1))
            << zero;
        EXPECT_EQ(std::pair(r.AutoMax, r.AutoMin), std::pair(measured.AutoMax, measured.AutoMin)) << zero;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(FitsReader, HeaderBlocks)
{
    // END as card 36: data at 2880; END as card 37: data at 5760.
    for (int fill : {30, 31}) {
        // Five size cards and 30 blank ones put END on card 36, the last of the first block; one
        // blank more pushes it into a second block.
        auto cards = size16(2, 1);
        for (int i = 0; i < fill; ++i)
            cards.push_back(std::string(80, ' '));
        const CCDFrame r = readBytes(rawFits(cards, be16({1, 2})));
        ASSERT_TRUE(r.holdsPicture()) << fill;
        // HeaderCount counts the cards of whole blocks, blank filling included.
        EXPECT_EQ(r.HeaderCount, fill == 30 ? 36 : 72);
        // Data read from a wrong block would not give 1 and 2, so the pixels prove the offset.
        EXPECT_EQ(r.pixel(0, 0), 1.0f);
        EXPECT_EQ(r.pixel(1, 0), 2.0f);
    }
}

TEST_F(FitsReader, Bitpix)
{
    // Reads a picture of two pixels in one row, with the given BITPIX, extra cards and raw data.
    auto with = [&](const char* bitpix, std::vector<std::string> extra, const std::string& data) {
        std::vector<std::string> cards{card("SIMPLE", "T"), card("BITPIX", bitpix), card("NAXIS", "2"),
                                       card("NAXIS1", "2"), card("NAXIS2", "1")};
        cards.insert(cards.end(), extra.begin(), extra.end());
        return readBytes(rawFits(cards, data));
    };
    // The length is given because the data contain a zero byte, at which a plain C string would
    // end. 8-bit samples are unsigned: 255 and not -1.
    CCDFrame r = with("8", {}, std::string("\x00\xff", 2));
    ASSERT_TRUE(r.holdsPicture());
    EXPECT_EQ(r.pixel(0, 0), 0.0f);
    EXPECT_EQ(r.pixel(1, 0), 255.0f);
    EXPECT_EQ(r.BytesPerPixel, 1);

    r = with("16", {}, be16({-32768, 32767}));
    EXPECT_EQ(r.pixel(0, 0), -32768.0f);
    EXPECT_EQ(r.pixel(1, 0), 32767.0f);

    // pixel = sample * BSCALE + BZERO: 0 * 0.5 + 32768 = 32768 and 2 * 0.5 + 32768 = 32769.
    r = with("16", {card("BZERO", "32768"), card("BSCALE", "0.5")}, be16({0, 2}));
    EXPECT_EQ(r.pixel(0, 0), 32768.0f);
    EXPECT_EQ(r.pixel(1, 0), 32769.0f);

    // FITS stores the highest byte first and 32-bit integers are signed, so one negative and one
    // large value show both byte order and sign.
    r = with("32", {}, std::string("\xff\xff\xff\xfe\x00\x01\x00\x00", 8));
    EXPECT_EQ(r.pixel(0, 0), -2.0f);
    EXPECT_EQ(r.pixel(1, 0), 65536.0f);
    EXPECT_EQ(r.BytesPerPixel, 4);

    r = with("-32", {card("BSCALE", "2"), card("BZERO", "1")},
             std::string("\x3f\xc0\x00\x00\xc0\x00\x00\x00", 8));
    EXPECT_EQ(r.pixel(0, 0), 4.0f); // 1.5 * 2 + 1
    EXPECT_EQ(r.pixel(1, 0), -3.0f);

    // Infinite values become the largest finite ones, so statistics and display stay finite.
    r = with("-32", {}, std::string("\x7f\x80\x00\x00\xff\x80\x00\x00", 8));
    EXPECT_EQ(r.pixel(0, 0), std::numeric_limits<float>::max());
    EXPECT_EQ(r.pixel(1, 0), -std::numeric_limits<float>::max());

    r = with("12", {}, be16({7, 8})); // not a FITS value: read as 16-bit data
    EXPECT_EQ(r.pixel(1, 0), 8.0f);
    EXPECT_TRUE(messages().empty());

    for (const char* refused : {"64", "-64"}) {
        // 16 bytes are exactly two 8-byte samples, so the refusal comes from BITPIX and not from
        // missing data.
        r = with(refused, {}, std::string(16, '\0'));
        EXPECT_FALSE(r.holdsPicture());
        EXPECT_EQ(r.Width, 2); // the size is kept, the picture is not
    }
    // One message for each refused value; the formats before gave none.
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_NE(messages()[0].find("Es können nur FITS-Datein mit BitPix =8 ,16 oder =-32 geladen werden"),
              std::string::npos);
}

TEST_F(FitsReader, ColourPlanes)
{
    std::vector<std::string> cards{card("SIMPLE", "T"), card("BITPIX", "8"), card("NAXIS", "3"),
                                   card("NAXIS1", "2"), card("NAXIS2", "2"), card("NAXIS3", "3")};
    CCDFrame r = readBytes(rawFits(cards, std::string(12, '\x05')));
    ASSERT_TRUE(r.holdsPicture());
    // The planes are stacked in one picture: three planes of two rows give a Height of 6.
    EXPECT_EQ(r.Height, 6);
    EXPECT_EQ(r.PiCount, 3);

    // Index 5 is the NAXIS3 card; the cards before it stay as they are.
    cards[5] = card("NAXIS3", "4"); // raw colour: four planes
    r = readBytes(rawFits(cards, std::string(16, '\x05')));
    ASSERT_TRUE(r.holdsPicture());
    EXPECT_EQ(r.Height, 8);
    EXPECT_EQ(r.PiCount, 4);

    cards[5] = card("NAXIS3", "2");
    // The data have the right length for two planes, so only the NAXIS3 value can be the reason
    // for the refusal.
    r = readBytes(rawFits(cards, std::string(8, '\x05')));
    EXPECT_FALSE(r.holdsPicture());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("Wenn NAXIS = 3 , dann darf NAXIS3 nur 3 oder 4 ein!"), std::string::npos);
}

TEST_F(FitsReader, DamagedFilesGiveAMessageAndNoPicture)
{
    // message is a part of the text expected in the newest message, so each kind of damage must be
    // recognised for what it is.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // Header block of 2880 bytes, then 16 samples of two bytes. The cases below cut this file
    // inside the data, directly behind the header and inside the header.
    const std::string good = rawFits(size16(4, 4), be16(std::vector<int16_t>(16, 1)));
    // Gives a file with freely chosen size cards and 2880 zero bytes of data.
    auto sized = [&](const char* n1, const char* n2, const char* naxis = "2") {
        return rawFits({card("SIMPLE", "T"), card("BITPIX", "16"), card("NAXIS", naxis), card("NAXIS1", n1),
                        card("NAXIS2", n2)},
                       std::string(2880, '\0'));
    };
    // "huge size" has two numbers that each fit 32 bits but would need 8E18 bytes, so the shortage
    // must be noticed before memory is requested. "beyond 32 bits" fails earlier, at the number
    // itself, and "letters" is treated like a size of 0.
    const Case cases[] = {
        {"cut data", good.substr(0, 2880 + 20), "weniger Bilddaten"},
        {"header only", good.substr(0, 2880), "weniger Bilddaten"},
        {"cut header", good.substr(0, 1000), "END"},
        {"no END", std::string("SIMPLE  =") + std::string(200000, ' '), "END"},
        {"huge size", sized("2000000000", "2000000000"), "weniger Bilddaten"},
        {"beyond 32 bits", sized("99999999999", "1"), "NAXIS1 oder NAXIS2"},
        {"zero width", sized("0", "5"), "NAXIS1 oder NAXIS2 = 0"},
        {"negative height", sized("5", "-5"), "NAXIS1 oder NAXIS2 = 0"},
        {"letters", sized("abc", "5"), "NAXIS1 oder NAXIS2 = 0"},
        {"NAXIS 1", sized("5", "5", "1"), "Nexis=2 oder 3"},
        {"NAXIS absurd", sized("5", "5", "1E300"), "Nexis=2 oder 3"},
    };
    for (const Case& c : cases) {
        // The messages of earlier cases are still there, so each case is checked for exactly one
        // more.
        const size_t before = messages().size();
        const CCDFrame r = readBytes(c.bytes);
        EXPECT_FALSE(r.holdsPicture()) << c.name;
        // The marker of a valid frame must not be set either, so that nothing takes the rest for a
        // picture.
        EXPECT_NE(r.ValidMarker[0], FrameMarkerA) << c.name;
        ASSERT_EQ(messages().size(), before + 1) << c.name;
        EXPECT_NE(messages().back().find(c.message), std::string::npos)
            << c.name << ": " << messages().back();
        EXPECT_NE(messages().back().find("ReadFIT"), std::string::npos) << c.name;
    }
}

// A stream that cannot tell its length (a pipe) and ends inside the data: the
// message, and no pixels at all rather than a half-read array.
TEST_F(FitsReader, AStreamEndingInsideTheDataGivesNoPixels)
{
    // A stream buffer whose seeks fail, as with a pipe. The length cannot be compared beforehand,
    // so the reader notices the shortage only when the data end.
    struct NoSeeking : std::stringbuf {
        using std::stringbuf::stringbuf;
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return -1; }
        pos_type seekpos(pos_type, std::ios_base::openmode) override { return -1; }
    };
    const std::string bytes = rawFits(size16(3000, 100), be16(std::vector<int16_t>(3000 * 100, 7)));
    // ReadFIT gets the stream from byte 4 of the file on, so the rest of the header is 2880 - 4
    // bytes. Then follow 360000 of the 600000 data bytes.
    NoSeeking buffer(bytes.substr(4, 2880 - 4 + 3000 * 2 * 60)); // 60 of the 100 rows
    std::istream in(&buffer);
    CCDFrame f;
    // readFitsFile is not used here, so the test sets these starting values itself.
    f.DisplayRange = -1;
    f.PreviewFactor = 1;
    ReadFIT(f, in);
    EXPECT_FALSE(f.holdsPicture());
    EXPECT_TRUE(f.Pixels.empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("weniger Bilddaten"), std::string::npos);
}

TEST_F(FitsReader, KeywordParser)
{
    // Runs ParseFitHeader alone on the given cards, without a file or pixels. Each call starts
    // with a new frame, so nothing carries over from the cards before.
    auto parse = [](std::vector<std::string> cards) {
        CCDFrame f;
        f.HeaderLines.assign(6, std::string(80, ' ')); // cards 1 to 5 are not looked at
        for (auto& c : cards) {
            c.resize(80, ' ');
            f.HeaderLines.push_back(c);
        }
        // The size includes entry 0, which is not counted as a card.
        f.HeaderCount = static_cast<int16_t>(f.HeaderLines.size() - 1);
        ParseFitHeader(f);
        return f;
    };
    int16_t y2005 = 2005;
    const double march14 = DateToAST(y2005, 3, 14);

    CCDFrame f = parse({card("DATE-OBS", "'2005-03-14'"), card("UT", "'21:05:33'")});
    EXPECT_EQ(f.DateObs, march14);
    EXPECT_EQ(f.UT, 75933.0);
    EXPECT_EQ(f.PicType, pictype::Word);

    f = parse(
        {card("UT", "'01:00:00'"), card("DATE-OBS", "'2005/03/14T21:05:33'"), card("UT", "'02:00:00'")});
    EXPECT_EQ(f.UT, 75933.0); // DATE-OBS replaces the first UT; the later UT is ignored

    f = parse({card("DATE-OBS", "'2005-03-14T21:05:33.250'"), card("TIME-OBS", "'22:00:00'")});
    EXPECT_EQ(f.DateObs, march14);
    EXPECT_EQ(f.UT, 79200.0); // TIME-OBS: the time of day only

    // Even with a full date in it TIME-OBS sets only the time: 22:30:00 is 81000 seconds and
    // DateObs stays 0.
    f = parse({card("TIME-OBS", "'2005-03-14T22:30:00'")});
    EXPECT_EQ(f.DateObs, 0.0);
    EXPECT_EQ(f.UT, 81000.0);

    // The old form is day/month/year with two digits: 05 means 2005, and 99 below means 1999.
    f = parse({card("DATE-OBS", "'14/03/05'")});
    EXPECT_EQ(f.DateObs, march14);
    int16_t y1999 = 1999;
    f = parse({card("DATE-OBS", "'31/12/99'")});
    EXPECT_EQ(f.DateObs, DateToAST(y1999, 12, 31));

    // None of these cards may set anything: the year is no number, a quoted exposure is text even
    // when it holds digits, and keywords in small letters are not recognised.
    f = parse({card("DATE-OBS", "'xx-03-14'"), card("EXPTIME", "'abc'"), card("EXPOSURE", "'120'"),
               card("exptime", "5")});
    EXPECT_EQ(f.DateObs, 0.0);
    EXPECT_EQ(f.EXPOSURE, 0.0f);

    // The text runs to the closing apostrophe: " / " inside it is kept, a doubled apostrophe
    // becomes one, and blanks within the quotes stay. What follows the closing apostrophe is
    // dropped.
    f = parse({card("OBJECT", "'M 51 / Whirlpool'"), card("OBSERVER", "'O''Neil'"),
               card("TELESCOP", "'  C14 '"), card("INSTRUME", "'TALVO402' / Kamera")});
    EXPECT_EQ(f.Object, "M 51 / Whirlpool");
    EXPECT_EQ(f.Observer, "O'Neil");
    EXPECT_EQ(f.Telescop, "  C14 ");
    EXPECT_EQ(f.Instrument, "TALVO402");

    f = parse({card("JD", "2453456.7"), card("CRVAL1", "195.123456789"), card("SITELONG", "-10.0001"),
               card("XPIXSZ", "9.25"), card("CDELT1", "-0.0005"), card("DATAMAX", "1E40"),
               card("DATAMIN", "-1E40"), card("AVISUMAX", "3000"), card("QZMPICCO", "4")});
    EXPECT_EQ(f.JD, 2453456.7); // double precision
    // The header has degrees and the frame seconds of time: 360 degrees are 86400 seconds, so 240
    // for each degree. Longitude below takes 3600 seconds of arc for each degree.
    EXPECT_DOUBLE_EQ(f.Rektas, 195.123456789 * 240);
    EXPECT_DOUBLE_EQ(f.Longitude, -10.0001 * 3600);
    EXPECT_EQ(f.XPIXSZ, 92); // 92.5, half to even
    // Degrees per pixel become seconds of arc with the sign reversed: 0.0005 * 3600 = 1.8.
    EXPECT_DOUBLE_EQ(f.CDELT1, 1.8);
    EXPECT_EQ(f.MaxPix, 3.402823e34f);
    EXPECT_EQ(f.MinPix, 0.0f); // below the single range: no number
    // AVISUMAX goes to Max, while DATAMAX above goes to MaxPix; the two must not be mixed up.
    EXPECT_EQ(f.Max, 3000.0f);
    // QZMPICCO alone does not set the number of planes.
    EXPECT_EQ(f.PiCount, 0);

    CCDFrame c = parse({"COMMENT KVL_PARAM:DISPLAY_RANGE=2", "HISTORY egal"});
    ASSERT_EQ(c.CommentCount, 1);
    EXPECT_EQ(c.CommentLines[1].size(), 72u);
    EXPECT_EQ(CommentParamInt(c, ParamDisplayRange, ""), 2);
}

// Texts with single-byte umlauts are converted to UTF-8, both in string values and in comment
// lines.
TEST_F(FitsReader, OldFilesWithWindows1252Bytes)
{
    auto cards = size16(1, 1);
    cards.push_back(card("OBSERVER", "'M\xfcller'"));
    cards.push_back("COMMENT Standorth\xf6he");
    const CCDFrame r = readBytes(rawFits(cards, be16({3})));
    ASSERT_TRUE(r.holdsPicture());
    EXPECT_EQ(r.Observer, "Müller");
    ASSERT_EQ(r.CommentCount, 1);
    // Twelve letters, but the ö takes two bytes in UTF-8, so 13 bytes are compared.
    EXPECT_EQ(r.CommentLines[1].substr(0, 13), "Standorthöhe");
}

TEST_F(FitsReader, PixelSizesFromTheScale)
{
    auto cards = size16(1, 1);
    // 0.0005 degrees are 1.8 seconds of arc, and both pixel sizes become 100 times that, 180,
    // although only CDELT1 is given.
    cards.push_back(card("CDELT1", "-0.0005")); // 1.8"/px
    CCDFrame r = readBytes(rawFits(cards, be16({3})));
    EXPECT_EQ(r.YPIXSZ, 180);
    EXPECT_EQ(r.XPIXSZ, 180);
    // Without any scale in the header both sizes are 1 and not 0.
    r = readBytes(rawFits(size16(1, 1), be16({3})));
    EXPECT_EQ(r.YPIXSZ, 1);
    EXPECT_EQ(r.XPIXSZ, 1);
}

TEST_F(FitsReader, NotAFitsFile)
{
    // Eight bytes that do not begin like a FITS header: no picture and exactly one message.
    const CCDFrame r = readBytes("ABCDEFGH");
    EXPECT_FALSE(r.holdsPicture());
    ASSERT_EQ(messages().size(), 1u);
}
