// Checks against independent tools: files we write must pass fitsverify and
// load in astropy with the same values; files astropy writes must load here.
// Each tool is run with an argument vector; a missing tool skips the test.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/settings/settings.h"
#include "frame/fits/fits_reader.h"
#include "frame/fits/fits_writer.h"
#include "frame/header/comment_lines.h"
#include "tests/frame/fits/fits_test_util.h"

using namespace kov;
using namespace kov::test;

namespace {

// Reads a FITS file with astropy and prints its data (as float64) and some header values as JSON.
const char* kReadScript = R"(
import json, sys
import numpy as np
from astropy.io import fits
with fits.open(sys.argv[1]) as h:
    hdr = h[0].header
    data = h[0].data.astype(np.float64)
    keys = [k for k in sys.argv[2:]]
    out = {'shape': list(data.shape), 'data': data.ravel().tolist(),
           'header': {k: (hdr[k] if k in hdr else None) for k in keys}}
print(json.dumps(out))
)";

// Writes a FITS file with astropy: argv path, kind.
const char* kWriteScript = R"(
import sys
import numpy as np
from astropy.io import fits
path, kind = sys.argv[1], sys.argv[2]
y, x = np.mgrid[0:5, 0:7]
base = (x * 10 + y).astype(np.float64)
if kind == 'int16':
    hdu = fits.PrimaryHDU((base - 20).astype(np.int16))
elif kind == 'uint8':
    hdu = fits.PrimaryHDU((base * 3).astype(np.uint8))
elif kind == 'uint16':
    hdu = fits.PrimaryHDU((base * 1000).astype(np.uint16))   # BZERO 32768
elif kind == 'scaled':
    hdu = fits.PrimaryHDU(base.astype(np.float32))
    hdu.scale('int16', bscale=0.5, bzero=100)
elif kind == 'float32':
    hdu = fits.PrimaryHDU((base / 7 - 3).astype(np.float32))
hdu.header['OBJECT'] = "NGC 7000 / it's big"
hdu.header['DATE-OBS'] = '2024-03-15T21:05:33.5'
hdu.header['EXPTIME'] = 12.5
hdu.writeto(path, overwrite=True)
)";

// A failed run is reported with ADD_FAILURE, which does not end the test. The caller gets an empty
// object and has to check it before relying on the values.
QJsonObject runAstropyRead(const std::string& path, const std::vector<std::string>& keys)
{
    std::vector<std::string> args{"-c", kReadScript, path};
    // With "-c" Python puts the path into sys.argv[1], and the script takes everything from
    // sys.argv[2] on as header keywords.
    args.insert(args.end(), keys.begin(), keys.end());
    const auto r = runTool(astropyPython(), args);
    if (!r || r->exitCode != 0) {
        ADD_FAILURE() << "astropy could not read " << path << ": " << (r ? r->err : "not started");
        return {};
    }
    // Output that is not valid JSON also ends as an empty object, because a null document has no
    // object to give.
    return QJsonDocument::fromJson(QByteArray::fromStdString(r->out)).object();
}

// A frame whose values are hard to carry over: umlauts, an apostrophe and " / " inside texts,
// negative coordinates, and pixels that are sevenths and partly negative. The numbers expected in
// AstropyReadsOurFiles are derived from these, so change both together.
CCDFrame sampleFrame()
{
    CCDFrame f = makeFrame(37, 23, [](int x, int y) { return float(x * 1000 - y * 333) / 7.0f; });
    f.Object = "Müller's Nebel / Süd";
    f.Observer = "Jörg";
    f.EXPOSURE = 30;
    f.JD = 2460385.3788194;
    // Longitude, Latitude and Deklin are in seconds of arc, Rektas in seconds of time. The header
    // has degrees: -36000 / 3600 = -10, -45000 / 3600 = -12.5 and 46800 / 240 = 195.
    f.Longitude = -36000;
    f.Latitude = 180000;
    f.Rektas = 46800;
    f.Deklin = -45000;
    f.CDELT1 = 1.688;
    f.CDELT2 = 1.688;
    f.CRPIX1 = 18.5;
    f.Elevation = 350;
    f.FlipSaveModus = 1;
    int16_t y = 2024;
    f.DateObs = DateToAST(y, 3, 15);
    f.UT = 75933;
    AddComment(f, "Flat mit Ä und Ö");
    return f;
}

} // namespace

class FitsIndependent : public FitsTest {};

// Three kinds of picture go through the checker: one with a full header, one with colour planes,
// and one with a constant value and no dates.
TEST_F(FitsIndependent, OurFilesPassFitsverify)
{
    if (!toolExists("fitsverify"))
        GTEST_SKIP() << "fitsverify is not installed";
    settings().HeaderUpdate = true;
    CCDFrame grey = sampleFrame();
    CCDFrame colour = makeFrame(16, 30, [](int x, int y) { return float(x + y); });
    // 30 rows divide into three planes of 10, so this file has a third axis.
    colour.PiCount = 3;
    CCDFrame empty = makeFrame(8, 8, [](int, int) { return 0.0f; }); // no dates at all
    int n = 0;
    for (CCDFrame* f : {&grey, &colour, &empty}) {
        const std::string p = (dir_ / ("v" + std::to_string(n++) + ".fit")).string();
        ASSERT_TRUE(WriteFIT(*f, p));
        const auto r = runTool("fitsverify", {"-e", p});
        // No value means the tool could not be started; it has to be ruled out before r is
        // dereferenced.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->exitCode, 0) << r->out << r->err;
        EXPECT_NE(r->out.find("0 error(s)"), std::string::npos) << r->out;
    }
}

TEST_F(FitsIndependent, AstropyReadsOurFiles)
{
    if (astropyPython().empty())
        GTEST_SKIP() << "python3-astropy is not installed";
    settings().HeaderUpdate = true;
    CCDFrame f = sampleFrame();
    const std::string p = (dir_ / "a.fit").string();
    ASSERT_TRUE(WriteFIT(f, p));
    const QJsonObject o = runAstropyRead(p, {"OBJECT", "OBSERVER", "JD", "SITELONG", "CRVAL1", "CRVAL2",
                                             "DATE-OBS", "EXPOSURE", "CDELT1", "CRPIX1", "SITEELEV"});
    ASSERT_FALSE(o.isEmpty());
    // numpy gives the shape slowest axis first, so the 23 rows come before the 37 columns.
    EXPECT_EQ(o["shape"].toArray(), QJsonArray({23, 37}));
    const QJsonArray data = o["data"].toArray();
    ASSERT_EQ(data.size(), 37 * 23);
    // Saved with columns reversed (FlipSaveModus 1).
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_NEAR(data[y * 37 + x].toDouble(), f.pixel(36 - x, y), f.BSCALE * 0.51) << x << "," << y;
    const QJsonObject h = o["header"].toObject();
    // The header is ASCII, so umlauts arrive as two letters, while the apostrophe and the slash
    // inside the string must survive unchanged.
    EXPECT_EQ(h["OBJECT"].toString().toStdString(), "Mueller's Nebel / Sued");
    EXPECT_EQ(h["OBSERVER"].toString().toStdString(), "Joerg");
    EXPECT_DOUBLE_EQ(h["JD"].toDouble(), 2460385.3788194);
    EXPECT_DOUBLE_EQ(h["SITELONG"].toDouble(), -10.0);
    EXPECT_DOUBLE_EQ(h["CRVAL1"].toDouble(), 195.0);
    EXPECT_DOUBLE_EQ(h["CRVAL2"].toDouble(), -12.5);
    // The frame has 1.688 seconds of arc, the header degrees with the sign reversed. Rounding to
    // 15 digits loses more than EXPECT_DOUBLE_EQ allows, hence the absolute tolerance.
    EXPECT_NEAR(h["CDELT1"].toDouble(), -1.688 / 3600, 1e-17); // 15 digits
    EXPECT_DOUBLE_EQ(h["CRPIX1"].toDouble(), 18.5);
    EXPECT_EQ(h["DATE-OBS"].toString().toStdString(), "2024-03-15T21:05:33");
    EXPECT_EQ(h["EXPOSURE"].toDouble(), 30.0);
    EXPECT_EQ(h["SITEELEV"].toDouble(), 350.0);
}

TEST_F(FitsIndependent, NonSquarePixelsReachTheHeaderAsTwoSizes)
{
    if (astropyPython().empty())
        GTEST_SKIP() << "python3-astropy is not installed";
    settings().HeaderAstroart = true;
    CCDFrame f = makeFrame(8, 6, [](int x, int y) { return float(x + y); });
    // The two sizes differ so that swapped or shared values would show up.
    f.XPIXSZ = 90; // tenths of a micrometre: 9.0 x 12.4
    f.YPIXSZ = 124;
    const std::string p = (dir_ / "pix.fit").string();
    ASSERT_TRUE(WriteFIT(f, p));
    const QJsonObject h = runAstropyRead(p, {"XPIXSZ", "YPIXSZ"})["header"].toObject();
    EXPECT_DOUBLE_EQ(h["XPIXSZ"].toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(h["YPIXSZ"].toDouble(), 12.4);
}

TEST_F(FitsIndependent, OurReaderTakesAstropyFiles)
{
    if (astropyPython().empty())
        GTEST_SKIP() << "python3-astropy is not installed";
    // value repeats the formula kWriteScript uses for the same kind, with base = x * 10 + y, so
    // the script and this table must be changed together.
    struct Case {
        const char* kind;
        int bytesPerPixel;
        std::function<double(int, int)> value;
    };
    // The largest base is 6 * 10 + 4 = 64, which keeps each kind in its range: 64 * 3 = 192 for
    // uint8 and 64 * 1000 = 64000 for uint16. "scaled" expects the plain base, because the reader
    // has to undo BSCALE and BZERO. "float32" repeats the single-precision rounding of the file.
    const Case cases[] = {
        {"int16", 2, [](int x, int y) { return x * 10 + y - 20.0; }},
        {"uint8", 1, [](int x, int y) { return (x * 10 + y) * 3.0; }},
        {"uint16", 2, [](int x, int y) { return (x * 10 + y) * 1000.0; }},
        {"scaled", 2, [](int x, int y) { return x * 10 + y; }},
        {"float32", 4, [](int x, int y) { return double(float(float(x * 10 + y) / 7 - 3)); }},
    };
    for (const Case& c : cases) {
        const std::string p = (dir_ / (std::string(c.kind) + ".fits")).string();
        const auto w = runTool(astropyPython(), {"-c", kWriteScript, p, c.kind});
        ASSERT_TRUE(w && w->exitCode == 0) << c.kind << ": " << (w ? w->err : "");
        const CCDFrame r = readFitsFile(p);
        ASSERT_TRUE(r.holdsPicture()) << c.kind;
        EXPECT_EQ(r.Width, 7);
        EXPECT_EQ(r.Height, 5);
        EXPECT_EQ(r.BytesPerPixel, c.bytesPerPixel) << c.kind;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_NEAR(r.pixel(x, y), c.value(x, y), 1e-4) << c.kind << " " << x << "," << y;
        EXPECT_EQ(r.Object, "NGC 7000 / it's big") << c.kind;
        EXPECT_EQ(r.EXPOSURE, 12.5f);
        // 21:05:33.5 in the file: the half second is dropped and 75933 whole seconds remain.
        EXPECT_EQ(r.UT, 75933.0);
    }
    // Checked once after the loop, so a message from any of the five files fails the test.
    EXPECT_TRUE(messages().empty());
}
