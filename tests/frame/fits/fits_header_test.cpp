/*
 * Checks the header that CreateFitHeader builds from a CCDFrame: which cards appear, in what order
 * and layout, and how they fill 2880-byte blocks. Each test fills a frame, calls CreateFitHeader
 * and then examines either the returned text or the cards the call leaves in HeaderLines and
 * HeaderCount. The helpers keys and cardOf read those two fields, so they tell something only
 * after that call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "frame/fits/fits_header.h"
#include "frame/header/comment_lines.h"
#include "tests/frame/fits/fits_test_util.h"

using namespace kov;
using kov::test::FitsTest;

namespace {

// The keywords of the header's cards, blank cards and END left out.
std::vector<std::string> keys(const CCDFrame& f)
{
    std::vector<std::string> out;
    // Cards are counted from 1 up to and including HeaderCount; entry 0 of HeaderLines is no card.
    for (int i = 1; i <= f.HeaderCount; ++i) {
        std::string k = f.HeaderLines[i].substr(0, 8);
        // For a blank keyword find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased and the card is skipped.
        k.erase(k.find_last_not_of(' ') + 1);
        if (!k.empty() && k != "END")
            out.push_back(k);
    }
    return out;
}

// The pointer leads into f.HeaderLines and goes stale when the header is built again. It is null
// when no card has the keyword.
const std::string* cardOf(const CCDFrame& f, const std::string& key)
{
    std::string k = key;
    // Padding to the full eight columns makes the match exact: "NAXIS" must not find the NAXIS1
    // card.
    k.resize(8, ' ');
    for (int i = 1; i <= f.HeaderCount; ++i)
        if (f.HeaderLines[i].compare(0, 8, k) == 0)
            return &f.HeaderLines[i];
    return nullptr;
}

bool has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

class FitsHeader : public FitsTest {
protected:
    CCDFrame frame()
    {
        CCDFrame f;
        f.Width = 765;
        f.Height = 510;
        f.PiCount = 1;
        int16_t y = 2024;
        f.DateObs = DateToAST(y, 3, 15);
        f.UT = 75933; // 21:05:33
        f.FileDate = f.DateObs;
        // 22 * 3600 seconds, the 22:00:00 of the DATE card.
        f.FileTime = 79200;
        f.BSCALE = 1;
        f.BZERO = 32768;
        return f;
    }
};

TEST_F(FitsHeader, OrderZerosAndDates)
{
    CCDFrame f = frame();
    f.EXPOSURE = 0; // left out
    f.MinPix = 0;   // left out
    f.MaxPix = 1000.5f;
    f.Object = "M 51";
    f.Elevation = 350;
    const std::string h = CreateFitHeader(f);
    ASSERT_EQ(h.size() % 2880, 0u);
    const auto k = keys(f);
    const std::vector<std::string> head{"SIMPLE", "BITPIX", "NAXIS",  "NAXIS1",
                                        "NAXIS2", "BZERO",  "BSCALE", "DATAMAX"};
    ASSERT_GE(k.size(), head.size());
    // Only the start of the list is compared. DATAMAX follows BSCALE directly because the zero
    // MinPix gives no DATAMIN card.
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + head.size()), head);
    EXPECT_FALSE(has(k, "EXPOSURE"));
    EXPECT_FALSE(has(k, "DATAMIN"));
    EXPECT_FALSE(has(k, "CTYPE1")); // HeaderUpdate off
    EXPECT_TRUE(has(k, "TIMESYS")); // extended group
    EXPECT_EQ(*cardOf(f, "DATE-OBS"), [] {
        std::string c = "DATE-OBS= '2024-03-15T21:05:33'/ Aufnahmedatum (UT)";
        c.resize(80, ' ');
        return c;
    }());
    EXPECT_EQ(cardOf(f, "DATE")->substr(0, 54), "DATE    = '2024-03-15T22:00:00'/ Datei-Datum (MEZ)    ");
    EXPECT_EQ(cardOf(f, "BITPIX")->substr(30), std::string(" / Updated by Kovex []") + std::string(28, ' '));
    EXPECT_EQ(cardOf(f, "SITEELEV")->substr(30, 23), " / Standorthoehe ue.n.N");
    // ASCII only.
    EXPECT_TRUE(std::all_of(h.begin(), h.end(), [](char c) { return c >= 0x20 && c < 0x7F; }));
    // END is the last card of the last block, behind the blank filling, and not directly behind
    // the last keyword.
    EXPECT_EQ(h.substr(h.size() - 80, 3), "END");
}

TEST_F(FitsHeader, APictureWithoutDatesGetsNoDateCards)
{
    // As a TIFF without DateTime reads: no file date, no exposure date.
    CCDFrame f = frame();
    f.FileDate = 0;
    f.FileTime = 0;
    f.DateObs = 0;
    const std::string h = CreateFitHeader(f);
    EXPECT_FALSE(has(keys(f), "DATE"));
    EXPECT_FALSE(has(keys(f), "DATE-OBS"));
    // Searches the whole text, so a missing date printed as zeros would be found under any
    // keyword.
    EXPECT_EQ(h.find("0000-00-00"), std::string::npos);
}

TEST_F(FitsHeader, NumbersWithAPointUnderADecimalComma)
{
    ScopedDecimalChar comma(',');
    CCDFrame f = frame();
    f.EXPOSURE = 1.5f;
    f.JD = 2460385.25;
    CreateFitHeader(f);
    // The value field is columns 11 to 30, right-aligned: 17 blanks and "1.5" make 20 characters.
    EXPECT_EQ(cardOf(f, "EXPOSURE")->substr(10, 20), std::string(17, ' ') + "1.5");
    EXPECT_EQ(cardOf(f, "JD")->substr(10, 20), std::string(10, ' ') + "2460385.25");
}

TEST_F(FitsHeader, Groups)
{
    settings().HeaderUpdate = true;
    settings().HeaderAstroart = false;
    CCDFrame f = frame();
    CreateFitHeader(f);
    EXPECT_FALSE(has(keys(f), "CTYPE1")) << "no position, no astrometry";
    EXPECT_FALSE(has(keys(f), "TIMESYS"));

    f.Rektas = 46800; // 13 h
    f.CRPIX1 = 0;     // forced
    f.CDELT1 = 0;     // not forced
    CreateFitHeader(f);
    const auto k = keys(f);
    for (const char* key : {"CTYPE1", "CRPIX1", "CRVAL1", "CROTA1", "CTYPE2", "CRPIX2", "CRVAL2", "CROTA2"})
        EXPECT_TRUE(has(k, key)) << key;
    EXPECT_FALSE(has(k, "CDELT1"));
    // 13 h are 46800 seconds of time; at 240 seconds per degree that is 195.
    EXPECT_EQ(cardOf(f, "CRVAL1")->substr(0, 30), "CRVAL1  =                  195");
    EXPECT_EQ(cardOf(f, "CRPIX1")->substr(0, 30), "CRPIX1  =                    0");
}

TEST_F(FitsHeader, ColourPlanes)
{
    CCDFrame f = frame();
    f.PiCount = 3;
    // Height counts the rows of all planes together: 1536 rows in 3 planes give NAXIS2 = 512.
    f.Height = 1536;
    CreateFitHeader(f);
    EXPECT_EQ(cardOf(f, "NAXIS")->substr(10, 20), std::string(19, ' ') + "3");
    EXPECT_EQ(cardOf(f, "NAXIS2")->substr(10, 20), std::string(17, ' ') + "512");
    EXPECT_EQ(cardOf(f, "NAXIS3")->substr(10, 20), std::string(19, ' ') + "3");
    EXPECT_EQ(cardOf(f, "QZMPICCO")->substr(10, 20), std::string(19, ' ') + "3");

    // Four planes are not split: NAXIS2 stays at the full 1536, there is no NAXIS3, and only
    // QZMPICCO tells the number.
    f.PiCount = 4;
    CreateFitHeader(f);
    EXPECT_EQ(cardOf(f, "NAXIS2")->substr(10, 20), std::string(16, ' ') + "1536");
    EXPECT_EQ(cardOf(f, "NAXIS3"), nullptr);
    EXPECT_EQ(cardOf(f, "QZMPICCO")->substr(10, 20), std::string(19, ' ') + "4");
}

TEST_F(FitsHeader, BlocksHoldAtLeastOneBlankCardBeforeEnd)
{
    // Count the cards without comments first, then add comment lines to reach 34 and 35.
    CCDFrame f = frame();
    CreateFitHeader(f);
    // keys leaves out blanks and END, so this is the number of cards that need room before any
    // comment is added.
    const int base = static_cast<int>(keys(f).size());
    ASSERT_LT(base, 34);
    for (int cards : {34, 35, 70, 71}) {
        CCDFrame g = frame();
        for (int i = base; i < cards; ++i)
            AddComment(g, "Zeile " + std::to_string(i));
        const std::string h = CreateFitHeader(g);
        // A block has 36 cards, and one blank and END must fit behind the others: 34 + 2 = 36
        // fills one block, 35 + 2 = 37 needs a second, 70 + 2 = 72 fills two, and 71 needs a
        // third.
        const int blocks = cards <= 34 ? 1 : cards <= 70 ? 2 : 3;
        EXPECT_EQ(static_cast<int>(h.size()), blocks * 2880) << cards;
        EXPECT_EQ(g.HeaderCount, blocks * 36) << cards;
        EXPECT_EQ(g.HeaderLines[g.HeaderCount].substr(0, 3), "END");
        EXPECT_EQ(g.HeaderLines.size(), static_cast<size_t>(g.HeaderCount) + 1);
    }
}

TEST_F(FitsHeader, CommentLines)
{
    CCDFrame f = frame();
    AddComment(f, std::string(80, 'a'));
    // These two lines bypass AddComment, so CommentCount has to be set by hand to match before
    // AddComment is called again.
    f.CommentLines.push_back("");  // an empty line gives no card
    f.CommentLines.push_back("0"); // nor does "0"
    f.CommentCount = 3;
    AddComment(f, "KVL_PARAM:COL_TABLE=G");
    CreateFitHeader(f);
    std::vector<std::string> comments;
    for (int i = 1; i <= f.HeaderCount; ++i)
        if (f.HeaderLines[i].starts_with("COMMENT "))
            comments.push_back(f.HeaderLines[i]);
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0], "COMMENT " + std::string(72, 'a'));
    EXPECT_EQ(comments[1].substr(0, 29), "COMMENT KVL_PARAM:COL_TABLE=G");
}
