// Loading and saving by file type: dispatch by extension and first bytes, the
// display defaults of a loaded picture, the refusals of saving, and Modified.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/settings/settings.h"
#include "frame/io/picture_files.h"
#include "frame/stats/frame_stats.h"
#include "platform/error.h"
#include "tests/frame/io/picture_test_util.h"

namespace kov::test {
namespace {

class PictureFilesTest : public PictureTest {
protected:
    PictureFilesTest()
    {
        settings().HeaderAstroart = true;
        settings().CapColTable = "G";
        settings().CapInverse = true;
        settings().CapRange = 1;
        settings().ColTable = "S";
        settings().Inverse = false;
    }
    // A picture with a star at (12, 7).
    static CCDFrame starPicture()
    {
        return makePicture(24, 16, [](int x, int y) {
            const double r2 = (x - 12) * (x - 12) + (y - 7) * (y - 7);
            return static_cast<float>(100 + 5000 * std::exp(-r2 / 4.0));
        });
    }
    std::string head(const std::string& file, size_t n) { return readFile(file).substr(0, n); }
};

TEST_F(PictureFilesTest, SavingChoosesTheWriterByExtension)
{
    const struct {
        const char* name;
        std::string head;
    } cases[] = {{"a.ast", std::string("\x18\0\0\0", 4)},
                 {"b.AST", std::string("\x18\0\0\0", 4)},
                 {"c.fit", "SIMPLE"},
                 {"d.FTS", "SIMPLE"},
                 {"e.fits", "SIMPLE"},
                 {"f.FiTs", "SIMPLE"},
                 {"g.tif", "II*"},
                 {"h.TIF", "II*"}};
    for (const auto& c : cases) {
        CCDFrame f = starPicture();
        f.Modified = true;
        ASSERT_TRUE(SaveCCDFrame(f, path(c.name))) << c.name;
        EXPECT_EQ(head(path(c.name), c.head.size()), c.head) << c.name;
        EXPECT_FALSE(f.Modified) << c.name;
    }
}

TEST_F(PictureFilesTest, SavingRefusesWhatItCannotWrite)
{
    CCDFrame f = starPicture();
    f.Modified = true;
    const struct {
        const char* name;
        const char* message;
    } unknown[] = {{"x.jpeg", "Unbekannte Dateiendung : JPEG"},
                   {"x.tiff", "Unbekannte Dateiendung : TIFF"},
                   {"x.png", "Unbekannte Dateiendung : .PNG"}};
    for (const auto& c : unknown) {
        EXPECT_FALSE(SaveCCDFrame(f, path(c.name)));
        EXPECT_EQ(messages().back(), c.message);
        EXPECT_FALSE(std::filesystem::exists(path(c.name)));
    }

    f.PreviewFactor = 2;
    EXPECT_FALSE(SaveCCDFrame(f, path("p.fit")));
    EXPECT_EQ(messages().back(), "Eine Bildvorschau kann nicht gespeichert werden!");
    for (uint8_t factor : {0, 1}) {
        f.PreviewFactor = factor;
        EXPECT_TRUE(SaveCCDFrame(f, path("p.fit")));
        f.Modified = true;
    }

    CCDFrame empty;
    empty.Modified = true;
    EXPECT_FALSE(SaveCCDFrame(empty, path("e.fit")));
    EXPECT_EQ(messages().back(), "Es ist kein Bild im Speicher!");
    EXPECT_FALSE(std::filesystem::exists(path("e.fit")));

    // A writer that fails leaves Modified set.
    for (const char* name : {"no/dir/x.ast", "no/dir/x.tif", "no/dir/x.fit"}) {
        EXPECT_FALSE(SaveCCDFrame(f, path(name))) << name;
        EXPECT_TRUE(f.Modified) << name;
    }
}

TEST_F(PictureFilesTest, BmpAndJpegSaveTheDisplayedPicture)
{
    CCDFrame f = starPicture();
    f.Modified = true;
    // Until the picture windows provide them, both say they are not available.
    EXPECT_FALSE(SaveCCDFrame(f, path("s.bmp")));
    EXPECT_EQ(messages().back(), "Speichern als BMP ist noch nicht möglich!");
    EXPECT_FALSE(SaveCCDFrame(f, path("s.JPG")));
    EXPECT_EQ(messages().back(), "Speichern als JPEG ist noch nicht möglich!");

    std::vector<std::string> calls;
    pictureDisplayLink().SaveAsBMP = [&](CCDFrame&, const std::string& p) { calls.push_back("bmp " + p); };
    pictureDisplayLink().SaveAsJPG = [&](CCDFrame&, const std::string& p) { calls.push_back("jpg " + p); };
    // A bitmap that was written is a success; the frame stays changed.
    EXPECT_TRUE(SaveCCDFrame(f, path("s.BMP")));
    EXPECT_TRUE(SaveCCDFrame(f, path("s.jpg")));
    EXPECT_EQ(calls, (std::vector<std::string>{"bmp " + path("s.BMP"), "jpg " + path("s.jpg")}));
    EXPECT_TRUE(f.Modified);
    // A writer's failure reaches the caller as it was raised.
    pictureDisplayLink().SaveAsJPG = [](CCDFrame&, const std::string&) {
        throw KovError(75, "Fehler beim Dateizugriff", "SaveAsJPG");
    };
    EXPECT_THROW(SaveCCDFrame(f, path("t.jpg")), KovError);
}

TEST_F(PictureFilesTest, LoadingChoosesTheReaderByExtensionAndContent)
{
    CCDFrame f = starPicture();
    ASSERT_TRUE(SaveCCDFrame(f, path("star.ast")));
    ASSERT_TRUE(SaveCCDFrame(f, path("star.fit")));
    ASSERT_TRUE(SaveCCDFrame(f, path("star.tif")));
    std::filesystem::copy_file(path("star.fit"), path("fits-named.ast"));
    std::filesystem::copy_file(path("star.fit"), path("fits-named.xyz"));
    std::filesystem::copy_file(path("star.ast"), path("ast-named.dat"));
    for (const char* name :
         {"star.ast", "star.fit", "star.tif", "fits-named.ast", "fits-named.xyz", "ast-named.dat"}) {
        const CCDFrame g = LoadCCDFrame(path(name));
        ASSERT_TRUE(g.holdsPicture()) << name;
        EXPECT_EQ(g.Width, 24) << name;
        EXPECT_EQ(g.Height, 16) << name;
        EXPECT_NEAR(g.pixel(12, 7), f.pixel(12, 7), 1.0f) << name; // row order kept by every format
        EXPECT_NEAR(g.pixel(3, 2), f.pixel(3, 2), 1.0f) << name;
        EXPECT_EQ(g.FileName, name);
        EXPECT_EQ(g.PreviewFactor, 1) << name;
        EXPECT_NEAR(g.CenterX, 12.0f, 0.05f) << name;
        EXPECT_NEAR(g.CenterY, 7.0f, 0.05f) << name;
    }

    // A TIFF named .tiff is not taken for TIFF: lacking the FITS letters it is read as AST.
    std::filesystem::copy_file(path("star.tif"), path("star.tiff"));
    EXPECT_FALSE(LoadCCDFrame(path("star.tiff")).holdsPicture());
}

// Pictures wide enough that the readers take them a few rows at a time come
// back whole, in every format, with the statistics of the finished picture
// (the largest and smallest values twice, in different bands: the first wins).
TEST_F(PictureFilesTest, LargePicturesComeBackBandByBandWithTheirStatistics)
{
    struct Case {
        const char* file;
        int32_t type;
        int32_t planes;
    };
    for (const Case& c : {Case{"a.ast", pictype::Single, 1}, Case{"w.ast", pictype::Word, 1},
                          Case{"t.tif", pictype::Single, 1}, Case{"f.fit", pictype::Single, 3}}) {
        const int32_t w = 30001, h = 12;
        CCDFrame f = makePicture(w, h, [](int x, int y) { return float((x * 13 + y * 7919) % 50000 + 10); });
        float* p = f.mutablePixels();
        p[static_cast<size_t>(1) * w + 8] = p[static_cast<size_t>(10) * w + 2] = 60000; // largest
        p[static_cast<size_t>(3) * w + 4] = p[static_cast<size_t>(9) * w + 1] = 0;      // smallest
        f.PicType = c.type;
        f.PiCount = c.planes;
        f.FlipSaveModus = c.planes > 1 ? 2 : -1;
        ASSERT_TRUE(SaveCCDFrame(f, path(c.file))) << c.file;

        const CCDFrame r = LoadCCDFrame(path(c.file));
        ASSERT_TRUE(r.holdsPicture()) << c.file;
        for (size_t i = 0; i < f.Pixels.size(); ++i)
            ASSERT_EQ(r.pixels()[i], f.pixels()[i]) << c.file << " " << i;
        EXPECT_EQ(r.MaxPix, 60000) << c.file;
        EXPECT_EQ(r.MinPix, 0) << c.file;
        EXPECT_EQ(std::pair(r.MaxX, r.MaxY), std::pair(8, 1)) << c.file;
        EXPECT_EQ(std::pair(r.MinX, r.MinY), std::pair(4, 3)) << c.file;
    }
    EXPECT_TRUE(messages().empty());
}

// Opening a picture finds its star while the reader fills it, in every format
// and every orientation a file can be stored in (rows and columns reversed,
// colour planes on their own), and finds the same centre as a search over
// the finished picture. The brightest star lies near the top, in the last
// band read of a file stored bottom up, a dimmer one near the bottom, so a
// band searched in the wrong place or not at all moves the centre.
TEST_F(PictureFilesTest, OpeningFindsTheStarWhileReadingInEveryFormatAndOrientation)
{
    const auto star = [](double x, double y, double cx, double cy, double peak) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return peak * std::exp(-r2 / 6.0);
    };
    struct Case {
        const char* file;
        int32_t type;
        int32_t planes;
        int32_t saveMode;
    };
    const Case cases[] = {{"a.ast", pictype::Single, 1, -1}, {"w.ast", pictype::Word, 1, -1},
                          {"t.tif", pictype::Single, 1, -1}, {"n.fit", pictype::Single, 1, -1},
                          {"r.fit", pictype::Single, 1, 0},  {"c.fit", pictype::Single, 1, 1},
                          {"b.fit", pictype::Single, 1, 2},  {"p.fit", pictype::Single, 3, 2}};
    for (const Case& c : cases) {
        const int32_t w = 4001, h = 42;
        CCDFrame f = makePicture(w, h, [&](int x, int y) {
            return static_cast<float>(200 + star(x, y, 2500.3, 5.4, 9000) + star(x, y, 120.0, 33.0, 3000));
        });
        f.PicType = c.type;
        f.PiCount = c.planes;
        f.FlipSaveModus = c.saveMode;
        ASSERT_TRUE(SaveCCDFrame(f, path(c.file))) << c.file;

        const CCDFrame r = LoadCCDFrame(path(c.file));
        ASSERT_TRUE(r.holdsPicture()) << c.file;
        CCDFrame whole = r;
        whole.CenterX = whole.CenterY = 0;
        SetFourierCenter(whole, 0, 0, 0, 0);
        EXPECT_NEAR(whole.CenterX, 2500.3, 0.2) << c.file;
        EXPECT_NEAR(whole.CenterY, 5.4, 0.2) << c.file;
        EXPECT_EQ(r.CenterX, whole.CenterX) << c.file;
        EXPECT_EQ(r.CenterY, whole.CenterY) << c.file;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(PictureFilesTest, MissingAndUnreadableFiles)
{
    const CCDFrame missing = LoadCCDFrame(path("none.fit"));
    EXPECT_FALSE(missing.holdsPicture());
    EXPECT_EQ(missing.DisplayRange, -1);
    EXPECT_EQ(messages().back(), "Datei '" + path("none.fit") + "' nicht gefunden!");

    EXPECT_FALSE(LoadCCDFrame(dir_.str()).holdsPicture()); // a folder is no picture file
    EXPECT_EQ(messages().back(), "Datei '" + dir_.str() + "' nicht gefunden!");

    // Too short for anything: read as AST, whose reader reports it.
    writeFile(path("tiny.ast"), "ab");
    EXPECT_FALSE(LoadCCDFrame(path("tiny.ast")).holdsPicture());
    EXPECT_NE(messages().back().find("Fehler im Modul: ReadJBQ"), std::string::npos);
    writeFile(path("empty.bmp"), "");
    EXPECT_FALSE(LoadCCDFrame(path("empty.bmp")).holdsPicture());
    EXPECT_NE(messages().back().find("Fehler im Modul: ReadBMP"), std::string::npos);
}

TEST_F(PictureFilesTest, JpegFilesComeFromTheDisplaysDecoder)
{
    writeFile(path("p.jpg"), "\xFF\xD8\xFF");
    const CCDFrame none = LoadCCDFrame(path("p.jpg"));
    EXPECT_FALSE(none.holdsPicture());
    EXPECT_EQ(messages().back(), "Fehler beim lesen der Datei " + path("p.jpg") +
                                     "\rJPEG-Dateien können noch nicht gelesen werden!");

    pictureDisplayLink().CCDFrameFromJPG = [](const std::string&) {
        CCDFrame f = starPicture();
        f.PiCount = 1;
        return f;
    };
    writeFile(path("p.JPG"), "\xFF\xD8\xFF");
    const CCDFrame g = LoadCCDFrame(path("p.JPG"));
    ASSERT_TRUE(g.holdsPicture());
    EXPECT_EQ(g.FileName, "p.JPG");
    EXPECT_EQ(g.ColTable, "G");

    pictureDisplayLink().CCDFrameFromJPG = [](const std::string&) -> CCDFrame {
        throw KovError(7, "Nicht genügend Speicher");
    };
    EXPECT_FALSE(LoadCCDFrame(path("p.jpg")).holdsPicture());
    EXPECT_EQ(messages().back(),
              "Fehler beim lesen der Datei " + path("p.jpg") + "\rNicht genügend Speicher");
}

TEST_F(PictureFilesTest, DisplaySettingsOfALoadedPicture)
{
    // Without its own colour table the picture takes the settings for new pictures.
    CCDFrame f = starPicture();
    ASSERT_TRUE(SaveCCDFrame(f, path("plain.ast")));
    const CCDFrame plain = LoadCCDFrame(path("plain.ast"));
    EXPECT_EQ(plain.ColTable, "G");
    EXPECT_TRUE(plain.Inv);
    EXPECT_EQ(plain.DisplayRange, 1);
    EXPECT_EQ(settings().ColTable, "S");

    // A FITS file with its own display settings makes them the program's.
    f.ColTable = "R";
    f.Inv = true;
    f.DisplayRange = 2;
    ASSERT_TRUE(SaveCCDFrame(f, path("own.fit")));
    settings().CapInverse = false;
    const CCDFrame own = LoadCCDFrame(path("own.fit"));
    EXPECT_EQ(own.ColTable, "R");
    EXPECT_TRUE(own.Inv);
    EXPECT_EQ(own.DisplayRange, 2);
    EXPECT_EQ(settings().ColTable, "R");
    EXPECT_TRUE(settings().Inverse);
    EXPECT_EQ(pictureDisplayLink().DisplayRange, 2);
}

} // namespace
} // namespace kov::test
