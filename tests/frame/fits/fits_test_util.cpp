/*
 * Builds inputs for FITS tests: frames in memory, and raw files put together byte by byte without
 * the program's own writer. The card and big-endian helpers give text and sample bytes in the form
 * the file builder takes, and it fills header and data up to whole blocks. The Python lookup runs
 * once per process and keeps its answer, even an empty one.
 */
#include "tests/frame/fits/fits_test_util.h"

#include "frame/stats/frame_stats.h"

namespace kov::test {

CCDFrame makeFrame(int32_t w, int32_t h, const std::function<float(int, int)>& f)
{
    CCDFrame frame;
    frame.resizePicture(w, h);
    frame.PicType = pictype::Single;
    frame.DisplayRange = -1;
    frame.FlipSaveModus = -1;
    float* p = frame.mutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] = f(x, y);
    // The statistics come from the pixels, so this has to follow the loop that fills them.
    setMaxMin(frame);
    frame.markValid();
    return frame;
}

std::string card(const std::string& key, const std::string& value)
{
    std::string c = key;
    c.resize(8, ' ');
    c += "= ";
    // A quoted string starts at column 11; a number such as 16 gets 18 blanks first and so ends at
    // column 30.
    if (!value.empty() && value[0] == '\'')
        c += value;
    else
        c += std::string(value.size() < 20 ? 20 - value.size() : 0, ' ') + value;
    c.resize(80, ' ');
    return c;
}

std::string rawFits(const std::vector<std::string>& cards, const std::string& data, bool padData)
{
    std::string h;
    for (std::string c : cards) {
        c.resize(80, ' ');
        h += c;
    }
    std::string end = "END";
    end.resize(80, ' ');
    h += end;
    // Rounds up to whole blocks: 320 characters become 2880, and exactly 2880 stay 2880.
    h.resize((h.size() + 2879) / 2880 * 2880, ' ');
    std::string d = data;
    if (padData)
        d.resize((d.size() + 2879) / 2880 * 2880, '\0');
    return h + d;
}

std::string be16(const std::vector<int16_t>& values)
{
    std::string s;
    for (int16_t v : values) {
        // -2 becomes 0xFFFE and is stored as FF, then FE.
        const auto u = static_cast<uint16_t>(v);
        s += static_cast<char>(u >> 8);
        s += static_cast<char>(u & 0xFF);
    }
    return s;
}

std::string astropyPython()
{
    // Debian's python3-astropy lives beside the system interpreter; another
    // python3 earlier in PATH may lack it.
    static const std::string python = [] {
        for (const char* candidate : {"python3", "/usr/bin/python3"}) {
            if (!toolExists(candidate))
                continue;
            const auto r = runTool(candidate, {"-c", "import astropy.io.fits, numpy"});
            if (r && r->exitCode == 0)
                return std::string(candidate);
        }
        return std::string();
    }();
    return python;
}

} // namespace kov::test
