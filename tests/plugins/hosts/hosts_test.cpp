// d-host and plugin-host end to end with the emulated camera: each takes a
// full picture and a binned sub-frame, written as FITS files that open in the
// program's reader and in astropy, while the cooler regulates as the host
// polls; a missing camera ends the run with its own exit code; the plug-in's
// 21 slots answer in slot order.
#include "frame/io/picture_files.h"
#include "tests/camera/talvo/fresh_library.h"
#include "tests/frame/fits/fits_test_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <numeric>
#include <optional>
#include <sstream>

namespace kov::test {
namespace {

// Shape, sum, two pixels and some cards of a FITS file, as astropy reads it.
const char* kAstropyScript = R"(
import json, sys
import numpy as np
from astropy.io import fits
with fits.open(sys.argv[1]) as h:
    d = h[0].data.astype(np.float64)
    print(json.dumps({'shape': list(d.shape), 'sum': float(d.sum()), 'first': float(d[0, 0]),
                      'last': float(d[-1, -1]), 'binning': h[0].header.get('BINNING', ''),
                      'exposure': float(h[0].header.get('EXPOSURE', -1))}))
)";

// What a picture must show in both readers; binning is the text of the BINNING card, such as
// "2x2", not a factor.
struct Expected {
    std::string file;
    int width, height;
    std::string binning;
};

// The environment members choose the emulated camera before a test body starts a host. dir_
// belongs to the base class, so it is ready when home_ takes its path.
class HostsEndToEnd : public FitsTest {
protected:
    // A gtest ASSERT needs a void function, so a program that did not run is recorded with EXPECT
    // and an empty result goes back to the caller, which then checks the exit code.
    ToolResult run(const std::string& program, const std::vector<std::string>& args)
    {
        const auto r = runTool((libraryDir() / program).string(), args, 120000);
        EXPECT_TRUE(r.has_value()) << program << " did not run";
        return r.value_or(ToolResult{});
    }

    // The picture opens in the program's reader and in astropy with the same pixels.
    void checkPicture(const Expected& e)
    {
        // A failed ASSERT below leaves just this function: the calling test goes on to its next
        // picture, and this trace tells which file failed.
        SCOPED_TRACE(e.file);
        const std::string path = (dir_ / e.file).string();
        const CCDFrame frame = LoadCCDFrame(path);
        ASSERT_TRUE(frame.holdsPicture()) << "the program's reader";
        EXPECT_EQ(frame.Width, e.width);
        EXPECT_EQ(frame.Height, e.height);
        EXPECT_EQ(frame.BINNING, e.binning);
        EXPECT_FLOAT_EQ(frame.EXPOSURE, 0.3f);
        // The start value 0.0 makes the sum a double; with a plain 0 each step would be cut to an
        // int.
        const double sum = std::accumulate(frame.pixels(), frame.pixels() + frame.Pixels.size(), 0.0);
        EXPECT_GT(frame.MaxPix, frame.MinPix) << "a star field, not a flat picture";

        const std::string python = astropyPython();
        // Without astropy the test fails rather than passing on half of its checks.
        if (python.empty()) {
            ADD_FAILURE() << "python3-astropy is missing";
            return;
        }
        // After -c, Python puts the path in sys.argv[1], where the script looks for it.
        const auto r = runTool(python, {"-c", kAstropyScript, path});
        ASSERT_TRUE(r && r->exitCode == 0) << (r ? r->err : "python did not run");
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r->out)).object();
        // numpy gives rows before columns, so a 768 x 512 picture has the shape [512, 768].
        EXPECT_EQ(o["shape"].toArray().at(0).toInt(), e.height);
        EXPECT_EQ(o["shape"].toArray().at(1).toInt(), e.width);
        EXPECT_DOUBLE_EQ(o["sum"].toDouble(), sum);
        // Row 0 of the file is the frame's row 0 in both readers (or both flipped alike).
        const float first = frame.pixel(0, 0), last = frame.pixel(e.width - 1, e.height - 1);
        // A vertical flip swaps the rows of the two corner pixels but keeps their columns: d[0, 0]
        // becomes (0, height - 1). The right-hand corners are not accepted for d[0, 0], so a
        // mirrored row shows up when the corner values differ.
        EXPECT_TRUE((o["first"].toDouble() == first && o["last"].toDouble() == last) ||
                    (o["first"].toDouble() == frame.pixel(0, e.height - 1) &&
                     o["last"].toDouble() == frame.pixel(e.width - 1, 0)));
        EXPECT_EQ(o["binning"].toString().toStdString(), e.binning);
        // The frame keeps the exposure as a float, but astropy reads the card as a double: a card
        // written from the widened float, about 0.300000012, would fail here.
        EXPECT_DOUBLE_EQ(o["exposure"].toDouble(), 0.3);
    }

    // The number after `marker` in every line that begins with `prefix`.
    static std::vector<double> numbers(const std::string& text, const std::string& prefix,
                                       const std::string& marker)
    {
        // Lines lacking the prefix or the marker are skipped, so the result can be empty and
        // callers check its size before front() or back(). std::stod stops at the first character
        // after the number and throws if no number follows the marker.
        std::vector<double> out;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t at = line.find(marker);
            if (line.rfind(prefix, 0) == 0 && at != std::string::npos)
                out.push_back(std::stod(line.substr(at + marker.size())));
        }
        return out;
    }

    ScopedEnv driver_{"TALVO_FTD2XX", (libraryDir() / "libtalvo_emu.so").string()};
    ScopedEnv model_{"TALVO_EMU_MODEL", "TALVO402"};
    // Keeps talvo.ini in the test's own folder; otherwise the driver would look beside the host
    // program.
    ScopedEnv home_{"TALVODRV_HOME", dir_.str()};
};

TEST_F(HostsEndToEnd, DHostTakesAFullPictureAndABinnedSubFrameWhileTheCoolerRegulates)
{
    // A quiet set-up takes model and cooling from talvo.ini.
    writeFile(dir_ / "talvo.ini", "[parameter]\ncamera=0\ncooling=On\ntemperature=-10\n");
    // Options act on the pictures named after them, so full.fit is taken before the binning and
    // frame change. Here --binning is an index, 1 meaning 2x2, and --frame counts in 1/100000 of
    // the usable area: half of 384 x 256 gives 192 x 128.
    const ToolResult r = run("d-host", {"--cool", "1.5", "--poll-ms", "100", "--exposure", "0.3",
                                        (dir_ / "full.fit").string(), "--binning", "1", "--frame", "50000",
                                        "50000", "50000", "50000", (dir_ / "sub.fit").string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    checkPicture({"full.fit", 768, 512, "1x1"});
    checkPicture({"sub.fit", 192, 128, "2x2"});

    // 1.5 s at 100 ms: fifteen readings, however long a busy machine takes for them.
    const auto milli = numbers(r.out, "info: ", "V (");
    ASSERT_EQ(milli.size(), 15u) << r.out;
    // The values are thousandths of a degree, so the fall must exceed 0.5 C.
    EXPECT_LT(milli.back(), milli.front() - 500) << "the chip cools toward -10 C while the host polls\n"
                                                 << r.out;
    // Neighbouring readings may rise by up to 0.1 C, which leaves room for small steps in the
    // measured value.
    for (size_t i = 1; i < milli.size(); ++i)
        EXPECT_LE(milli[i], milli[i - 1] + 100) << "no warming at full power";
}

TEST_F(HostsEndToEnd, PluginHostTakesAFullPictureAndABinnedSubFrameWhileTheCoolerRegulates)
{
    // Unlike d-host, this host takes the set-point from its arguments, --bin is the factor itself,
    // and --frame is start and size in binned pixels: 96, 64, then 192 x 128.
    const ToolResult r =
        run("plugin-host", {"--setpoint", "-10", "--cool", "1.5", "--poll-ms", "100", "--exposure", "0.3",
                            (dir_ / "full.fit").string(), "--bin", "2", "--frame", "96", "64", "192", "128",
                            (dir_ / "sub.fit").string()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    checkPicture({"full.fit", 768, 512, "1x1"});
    checkPicture({"sub.fit", 192, 128, "2x2"});

    // The same lines are read twice: the text after the prefix gives the temperature, the text
    // after "power " the cooler power.
    const auto celsius = numbers(r.out, "cooler: on, ", "cooler: on, ");
    const auto power = numbers(r.out, "cooler: on, ", "power ");
    // At least fifteen, not exactly fifteen as for d-host; this also guards front() and back()
    // below.
    ASSERT_GE(celsius.size(), 15u) << r.out;
    EXPECT_LT(celsius.back(), celsius.front() - 0.5) << r.out;
    for (double p : power)
        EXPECT_EQ(p, 100) << "full power while far above the set-point";
}

TEST_F(HostsEndToEnd, WithoutACameraBothHostsEndWithTheirNoCameraCode)
{
    // Set inside the test, after the fixture's variables, so both hosts find the emulator but no
    // camera on it.
    ScopedEnv unplugged("TALVO_EMU_UNPLUGGED", "1");
    ToolResult r = run("d-host", {(dir_ / "x.fit").string()});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("no camera"), std::string::npos) << r.err;
    r = run("plugin-host", {(dir_ / "x.fit").string()});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("no camera"), std::string::npos) << r.err;
    // Neither host may leave an empty or partial file behind when no picture was taken.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.fit"));
}

TEST_F(HostsEndToEnd, PluginHostWalksTheTwentyOneSlotsInOrder)
{
    const ToolResult r = run("plugin-host", {"--slots"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::istringstream lines(r.out);
    std::string line;
    // The counter is both the next slot number and the number of lines seen, so it stands at 21
    // after slot 20. A gap, a repeat or a stray line ends the test at once.
    int expected = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.rfind("slot " + std::to_string(expected), 0), 0u) << line;
        ++expected;
    }
    EXPECT_EQ(expected, 21);
    for (const char* answer :
         {"slot 0 GetDriverInfo: TALVO, 5 types, 1 0 0", "slot 1 OpenCamera: 0",
          "slot 3 GetImageSize: 768 x 512", "slot 9 ReadImage: 1", "slot 11 GetCooler: 0, on 0, power 0",
          "slot 12 GetCapabilities: 768 x 512, 3 3 0 1 1 0 0", "slot 13 GetStatus: 7, light 0", "slot 15: 1"})
        EXPECT_NE(r.out.find(answer), std::string::npos) << answer;
}

TEST_F(HostsEndToEnd, HostsRefuseBadArgumentsAndDriversWithoutTheirExports)
{
    ToolResult r = run("d-host", {"--exposure", "abc", "x.fit"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not a number"), std::string::npos) << r.err;
    // This library exists but exports no d_ functions, so the host has to check the exports
    // themselves. The plug-in case below does the same with the d_ driver, which has no NewPlugIn.
    r = run("d-host", {"--driver", (libraryDir() / "libtalvo.so").string(), (dir_ / "x.fit").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("has no d_"), std::string::npos) << r.err;
    r = run("plugin-host",
            {"--plugin", (libraryDir() / "libtalvodrv.so").string(), (dir_ / "x.fit").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("has no NewPlugIn"), std::string::npos) << r.err;
    // Exit code 1 stands for bad arguments or a wrong driver, 2 for a camera that could not be
    // opened; an unknown type counts as the second.
    r = run("plugin-host", {"--model", "7", (dir_ / "x.fit").string()});
    EXPECT_EQ(r.exitCode, 2) << "a camera type outside the list is refused like a missing camera";
}

} // namespace
} // namespace kov::test
