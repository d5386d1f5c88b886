/*
 * Turns a camera's text list of defective pixels into a set and replaces those pixels in a frame
 * by the mean of listed neighbours. LoadPixKorrFile streams the file through forEachLine into
 * ReadPixKorrLine, which splits a line into fields for AddPixKorrPoint or AddPixKorrLine. The sets
 * belong to the shared cameraTables(), where ApplyPixKorr later looks them up, so it works on what
 * the last load left there. Pixels change in applyPixKorrSet alone. Failures travel as exceptions
 * up to LoadPixKorrFile and ApplyPixKorr, which show a message and return false.
 */
#include "frame/pixkorr/pixkorr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/camtable/camtable.h"
#include "core/numtext/numtext.h"
#include "frame/header/comment_lines.h"
#include "frame/pixkorr/pixkorr_edit.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

constexpr int32_t ErrOverflow = err::Overflow;
constexpr const char* TextOverflow = "Überlauf";
constexpr int32_t ErrFile = 75;
// Serves both as the largest field value and, separately for Points and Lines, as the most entries
// a set takes.
constexpr int32_t MaxEntries = std::numeric_limits<int16_t>::max();
// Lines longer than this are no correction line (the longest is about 70).
constexpr size_t MaxLineLength = 512;

[[noreturn]] void overflow()
{
    throw KovError(ErrOverflow, TextOverflow, "modPixKorr");
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A field: a decimal number from 0 to below 32768 (blanks around it allowed),
// stored as the nearest whole number. False when it cannot be read; error 6
// when its rounded value leaves the 16-bit range.
bool readField(std::string_view s, int16_t& out)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    if (s.empty() || s.size() > 32)
        return false;
    double value = 0;
    size_t i = 0;
    bool digits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            value += (s[i] - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    // A sign, an inner blank or a second dot stops the scan early, so i falls short of the end and
    // the field is refused. ".5" and "5." pass; "." does not, as it has no digit.
    if (!digits || i != s.size() || value >= 32768.0)
        return false;
    const double rounded = RoundEven(value);
    // Catches what rounding lifts over the limit: 32767.6 passes the test above but becomes 32768,
    // which the cast could not hold.
    if (rounded > MaxEntries)
        overflow();
    out = static_cast<int16_t>(rounded);
    return true;
}

std::string decimal(int64_t v)
{
    return CStr(v);
}

bool inside(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return x >= 0 && x < w && y >= 0 && y < h;
}

// Moves a file coordinate into the frame: 150 with origin 100 gives 50. The subtraction runs in 32
// bits, so 32767 with origin -1 gives 32768 and is caught instead of wrapping. A small negative
// result is no error here; inside() rejects it later.
int32_t translate(int16_t v, int16_t origin)
{
    const int32_t r = static_cast<int32_t>(v) - origin;
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        overflow();
    return r;
}

void showLoadFailure(const std::string& description)
{
    ui().message("Fehler beim lesen der PixKorr-Datei\r" + description +
                 "\rPixel-Korrektur wird deaktiviert!");
}

// Reads the file in chunks and hands over one line at a time, so a damaged
// file of any size never makes one huge line in memory.
template <typename OnLine> void forEachLine(std::FILE* f, OnLine&& onLine)
{
    std::vector<char> buffer(64 * 1024);
    std::string line;
    bool tooLong = false;
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
        for (size_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!tooLong)
                    onLine(std::string_view(line));
                line.clear();
                tooLong = false;
            } else if (!tooLong) {
                // The extra character leaves room for a carriage return, which ReadPixKorrLine
                // strips before its own length test: 512 characters plus "\r" make 513 and still
                // pass.
                if (line.size() >= MaxLineLength + 1)
                    tooLong = true;
                else
                    line.push_back(c);
            }
        }
    }
    // fread returns 0 at the end and on an error alike, so the error is asked for here, before a
    // cut-off last line could be handed over as complete.
    if (std::ferror(f))
        throw KovError(ErrFile, "Die Datei kann nicht gelesen werden", "modPixKorr");
    if (!line.empty() && !tooLong)
        onLine(std::string_view(line));
}

} // namespace

std::string pixKorrFilePath(int binning)
{
    const auto& t = cameraTables();
    return programDir() + "/" + t.bin(t.AktTyp, binning).PixKorrFile;
}

void AddPixKorrPoint(PixKorrSet& set, const PixKorrFields& fields, uint8_t count)
{
    if (set.Points.size() >= static_cast<size_t>(MaxEntries))
        overflow();
    PixKorrPoint p;
    p.X = fields[0];
    p.Y = fields[1];
    // Two fields are the pixel itself, the rest are pairs: 4 fields give 4 / 2 - 1 = 1 neighbour,
    // 10 give 4. With the clamp at 4 the highest index read below is 2 * 3 + 3 = 9, the last
    // field.
    p.Count = static_cast<int16_t>(std::clamp(count / 2 - 1, 0, 4));
    for (int k = 0; k < p.Count; ++k) {
        p.NX[k] = fields[2 * k + 2];
        p.NY[k] = fields[2 * k + 3];
    }
    set.Points.push_back(p);
}

// Expands a range into one entry per pixel, so applyPixKorrSet needs no notion of ranges.
// "L;5;10;12;4;6" becomes the pixels (10,5), (11,5) and (12,5), each with its neighbours in the
// same column on rows 4 and 6; "C" exchanges the roles of x and y.
void AddPixKorrLine(PixKorrSet& set, char command, const PixKorrFields& fields)
{
    if (command != 'L' && command != 'C')
        throw KovError(ErrPixKorrCommand, "Unzulässiges Kommando ! Nur L oder C erlaubt!", "AddPixKorrLine");
    int16_t from = fields[1];
    int16_t to = fields[2];
    if (to < from)
        std::swap(from, to);
    // Both ends count, so 10 to 12 makes 3. Room is tested for the whole range before the first
    // push, so an overflow leaves the set as it was.
    const size_t n = static_cast<size_t>(to - from) + 1;
    if (set.Lines.size() + n > static_cast<size_t>(MaxEntries))
        overflow();
    set.Lines.reserve(set.Lines.size() + n);
    // The counter is wider than the fields because it must get past "to", which may be 32767, for
    // the loop to end.
    for (int32_t v = from; v <= to; ++v) {
        PixKorrLine e;
        if (command == 'L') {
            e.X = static_cast<int16_t>(v);
            e.Y = fields[0];
            e.X1 = e.X2 = e.X;
            e.Y1 = fields[3];
            e.Y2 = fields[4];
        } else {
            e.X = fields[0];
            e.Y = static_cast<int16_t>(v);
            e.X1 = fields[3];
            e.X2 = fields[4];
            e.Y1 = e.Y2 = e.Y;
        }
        set.Lines.push_back(e);
    }
}

void ReadPixKorrLine(std::string_view line, PixKorrSet& set, int width, int height)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || line.size() > MaxLineLength)
        return;
    const char command = line.front();
    if (command != 'H' && command != 'P' && command != 'L' && command != 'C')
        return;
    // The second character is skipped unseen: "P;10;20;11;20" leaves "10;20;11;20". An empty rest
    // fails at its first field, so the line is passed over.
    std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view();

    // Fields up to the one after which nothing is left: a trailing ";" adds none.
    PixKorrFields fields{};
    int count = 0;
    size_t pos = 0;
    for (;;) {
        const size_t semi = rest.find(';', pos);
        const std::string_view text =
            rest.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos);
        if (count == static_cast<int>(fields.size()))
            return; // more than ten fields: no correction line
        if (!readField(text, fields[count]))
            return; // a field that cannot be read: the whole line is passed over
        ++count;
        // Leaving here, before the count test at the loop's top, lets a line of exactly ten fields
        // pass.
        if (semi == std::string_view::npos || semi + 1 == rest.size())
            break;
        pos = semi + 1;
    }

    switch (command) {
    case 'P':
        if (count == 4 || count == 6 || count == 8 || count == 10)
            AddPixKorrPoint(set, fields, static_cast<uint8_t>(count));
        break;
    case 'H':
        if (count < 2)
            return;
        // Stored before the comparison because the message quotes the size from the set.
        // ApplyPixKorr and PixKorrApplies later match frames against it.
        set.Width = fields[0];
        set.Height = fields[1];
        if (set.Width != width || set.Height != height) {
            throw KovError(ErrPixKorrHeader,
                           "Headerinfo falsch!\rBildformat (" + decimal(set.Width) + "x" +
                               decimal(set.Height) + ") passt nicht zum Binning (" + decimal(width) + "x" +
                               decimal(height) + ")!",
                           "LoadPixKorrFile");
        }
        break;
    default: // 'L', 'C'
        if (count == 5)
            AddPixKorrLine(set, command, fields);
        break;
    }
}

void ReadPixKorrText(std::string_view text, PixKorrSet& set, int width, int height)
{
    set.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        const size_t end = nl == std::string_view::npos ? text.size() : nl;
        ReadPixKorrLine(text.substr(pos, end - pos), set, width, height);
        pos = end + 1;
    }
}

// Without a camera, a valid binning or a set it returns false silently; a file problem is shown
// first. A file with just its header also gives false, since no entry results.
bool LoadPixKorrFile(int16_t binning)
{
    auto& t = cameraTables();
    if (t.AktTyp == NoCamera || binning < 0 || binning > t.MaxBinning)
        return false;
    PixKorrSet* set = t.pixKorrSet(binning);
    if (!set)
        return false;
    try {
        const BinningInfo& bin = t.bin(t.AktTyp, binning);
        const std::string path = pixKorrFilePath(binning);
        std::error_code ec;
        // This form of exists reports a system error as false instead of throwing. The write must
        // come before fopen, which in "rb" mode does not create a file.
        if (!std::filesystem::exists(path, ec))
            WritePixKorrFile(path, pixKorrHeader(bin.Width, bin.Height), {});
        set->clear();
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (!in)
            throw KovError(ErrFile, "Die Datei " + path + " kann nicht geöffnet werden", "LoadPixKorrFile");
        // The raw handle has no owner to close it, so this inner block closes it when a line
        // raises an error, then passes the error on.
        try {
            forEachLine(in,
                        [&](std::string_view line) { ReadPixKorrLine(line, *set, bin.Width, bin.Height); });
        } catch (...) {
            std::fclose(in);
            throw;
        }
        std::fclose(in);
    } catch (const KovError& e) {
        // Drops the entries read before the failure, so a half-read list is not applied later.
        set->clear();
        showLoadFailure(e.description());
        return false;
    } catch (const std::exception& e) {
        set->clear();
        showLoadFailure(e.what());
        return false;
    }
    return !set->empty();
}

// Works in place, so an entry whose neighbour was corrected earlier averages the new value; the
// order of the list matters. The pixel array must match Width and Height, which ApplyPixKorr
// checks before calling.
int32_t applyPixKorrSet(const PixKorrSet& set, CCDFrame& frame, int16_t originX, int16_t originY)
{
    const int32_t w = frame.Width;
    const int32_t h = frame.Height;
    float* px = frame.mutablePixels();
    const auto at = [&](int32_t x, int32_t y) -> float& { return px[static_cast<size_t>(y) * w + x]; };
    int32_t corrected = 0;

    for (const PixKorrPoint& p : set.Points) {
        const int32_t x = translate(p.X, originX);
        const int32_t y = translate(p.Y, originY);
        if (!inside(x, y, w, h))
            continue;
        float& pixel = at(x, y);
        // The pixel itself collects the sum, so its old value is kept for the case that no
        // neighbour lies in the frame.
        const float before = pixel;
        pixel = 0;
        int used = 0;
        for (int k = 0; k < p.Count && k < 4; ++k) {
            const int32_t nx = translate(p.NX[k], originX);
            const int32_t ny = translate(p.NY[k], originY);
            // Neighbours outside the frame are left out of the mean: 100 and 104 give 102, but 100
            // if the second lies outside.
            if (inside(nx, ny, w, h)) {
                pixel += at(nx, ny);
                ++used;
            }
        }
        if (used > 0) {
            pixel /= static_cast<float>(used);
            ++corrected;
        } else {
            pixel = before;
        }
    }

    for (const PixKorrLine& l : set.Lines) {
        const int32_t x = translate(l.X, originX);
        const int32_t y = translate(l.Y, originY);
        const int32_t x1 = translate(l.X1, originX);
        const int32_t y1 = translate(l.Y1, originY);
        const int32_t x2 = translate(l.X2, originX);
        const int32_t y2 = translate(l.Y2, originY);
        // Unlike a point, a line pixel needs both neighbours; if the window cuts one off, the
        // pixel stays unchanged.
        if (inside(x, y, w, h) && inside(x1, y1, w, h) && inside(x2, y2, w, h)) {
            at(x, y) = (at(x1, y1) + at(x2, y2)) / 2.0f;
            ++corrected;
        }
    }
    return corrected;
}

bool ApplyPixKorr(CCDFrame& frame, int16_t originX, int16_t originY, int16_t binning)
{
    auto& t = cameraTables();
    try {
        const PixKorrSet* set = nullptr;
        // Sets 0 to 3 are tried in order and the first with the frame's size wins.
        if (binning == PixKorrBySize) {
            for (int i = 0; i < PixKorrBySize && !set; ++i) {
                const PixKorrSet* s = t.pixKorrSet(i);
                if (s && s->Width == frame.Width && s->Height == frame.Height)
                    set = s;
            }
            if (!set) {
                const KameraInfo* cam = t.current();
                throw KovError(
                    ErrPixKorrCommand,
                    "Für Bilddimension (" + decimal(frame.Width) + "x" + decimal(frame.Height) +
                        ") liegt keine Korrekturinfo vor!\rBedenken sie, dass nur Bilder, die mit der "
                        "eingestellen Kamera ( aktuell: " +
                        (cam ? cam->Name : std::string()) + ") korregiert werden können!",
                    "ApplyPixKorr");
            }
        } else {
            set = t.pixKorrSet(binning);
            if (!set)
                throw KovError(9, "Index außerhalb des gültigen Bereichs", "ApplyPixKorr");
        }
        // The frame's size must match its pixel array (as IsFrameEmpty asks).
        if (!frame.sizeMatchesPixels() || frame.pixels() == nullptr)
            return false;
        const int32_t corrected = applyPixKorrSet(*set, frame, originX, originY);
        // Written even when the count is 0, so an empty set still leaves the comment and returns
        // true.
        AddComment(frame, "Anzahl korrigierter Pixel: " + decimal(corrected));
        return true;
    } catch (const KovError& e) {
        ui().message("Fehler bei der PixelKorrektur\r" + e.description());
    } catch (const std::exception& e) {
        ui().message(std::string("Fehler bei der PixelKorrektur\r") + e.what());
    }
    return false;
}

bool PixKorrApplies(int binning, int width, int height)
{
    auto& t = cameraTables();
    // The range test comes before the lookups, so the by-size value 4 does not count as a binning
    // here.
    if (binning < 0 || binning > 3 || !t.pixKorrOn(binning))
        return false;
    const PixKorrSet* set = t.pixKorrSet(binning);
    return set && set->Width == width && set->Height == height;
}

bool ApplyReadoutPixKorr(CCDFrame& frame, int firstColumn, int firstRow, int binning)
{
    // Clamping avoids the wrap of a plain cast: 65536 would become 0 and pass for a real binning,
    // but stays 32767 this way.
    const auto narrow = [](int v) {
        return static_cast<int16_t>(std::clamp(v, int(std::numeric_limits<int16_t>::min()),
                                               int(std::numeric_limits<int16_t>::max())));
    };
    // A window starting at column 101 gets origin 100, so file column 150 lands on frame column
    // 50.
    return ApplyPixKorr(frame, narrow(firstColumn - 1), narrow(firstRow - 1), narrow(binning));
}

} // namespace kov
