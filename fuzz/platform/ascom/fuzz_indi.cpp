// The INDI stream reader on any bytes, after the definitions a telescope
// server sends first (so that updates in the input reach defined vectors):
// - the input read whole and read in pieces gives the same vectors, messages
//   and error;
// - only the driver's properties are kept, and no vector holds more than a
//   message's worth of bytes;
// - every number element holds a finite number within its range.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ascom/indi_parser.h"
#include "platform/ascom/indi_telescope.h"

namespace {

using kov::ascom::IndiParser;

constexpr const char* kDevice = "Telescope Simulator";

// A definition of kind "Number" or "Switch" with its elements' values.
std::string def(const char* kind, const char* name,
                std::initializer_list<std::pair<const char*, const char*>> values)
{
    std::string s =
        std::string("<def") + kind + "Vector device=\"" + kDevice + "\" name=\"" + name + "\" state=\"Ok\">";
    for (const auto& [element, value] : values)
        s += std::string("<def") + kind + " name=\"" + element + "\">" + value + "</def" + kind + ">";
    return s + "</def" + kind + "Vector>\n";
}

// The reader after the definitions, built once.
const IndiParser& defined()
{
    static const IndiParser parser = [] {
        IndiParser p(kDevice, kov::ascom::IndiTelescope::properties());
        const std::string defs =
            def("Switch", "CONNECTION", {{"CONNECT", "On"}, {"DISCONNECT", "Off"}}) +
            def("Number", "EQUATORIAL_EOD_COORD", {{"RA", "5.5"}, {"DEC", "-10:30:00"}}) +
            def("Switch", "ON_COORD_SET", {{"TRACK", "On"}, {"SLEW", "Off"}, {"SYNC", "Off"}}) +
            def("Switch", "TELESCOPE_ABORT_MOTION", {{"ABORT", "Off"}}) +
            def("Number", "TELESCOPE_INFO",
                {{"TELESCOPE_APERTURE", "120"},
                 {"TELESCOPE_FOCAL_LENGTH", "900"},
                 {"GUIDER_APERTURE", "50"},
                 {"GUIDER_FOCAL_LENGTH", "200"}}) +
            def("Switch", "TELESCOPE_MOTION_NS", {{"MOTION_NORTH", "Off"}, {"MOTION_SOUTH", "Off"}}) +
            def("Switch", "TELESCOPE_MOTION_WE", {{"MOTION_WEST", "Off"}, {"MOTION_EAST", "Off"}}) +
            def("Switch", "TELESCOPE_PARK", {{"PARK", "Off"}, {"UNPARK", "On"}}) +
            def("Switch", "TELESCOPE_SLEW_RATE",
                {{"1x", "On"}, {"2x", "Off"}, {"3x", "Off"}, {"4x", "Off"}}) +
            def("Number", "TELESCOPE_TIMED_GUIDE_NS", {{"TIMED_GUIDE_N", "0"}, {"TIMED_GUIDE_S", "0"}}) +
            def("Number", "TELESCOPE_TIMED_GUIDE_WE", {{"TIMED_GUIDE_W", "0"}, {"TIMED_GUIDE_E", "0"}}) +
            def("Switch", "TELESCOPE_TRACK_STATE", {{"TRACK_ON", "On"}, {"TRACK_OFF", "Off"}}) +
            def("Number", "TIME_LST", {{"LST", "12"}}) +
            def("Number", "GEOGRAPHIC_COORD", {{"LAT", "50"}, {"LONG", "8"}, {"ELEV", "100"}});
        if (!p.feed(defs))
            std::abort();
        return p;
    }();
    return parser;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IndiParser whole = defined();
    const bool ok = whole.feed(bytes);

    // Pieces of 1 to 251 bytes, the length chosen by the input's size.
    IndiParser pieces = defined();
    const size_t step = 1 + size % 251;
    bool piecesOk = true;
    for (size_t at = 0; at < size; at += step)
        piecesOk = pieces.feed(bytes.substr(at, step));
    if (ok != piecesOk || !ok != !whole.error().empty() || whole.error() != pieces.error() ||
        whole.messages() != pieces.messages() || whole.vectors() != pieces.vectors())
        std::abort();

    const auto wanted = kov::ascom::IndiTelescope::properties();
    for (const auto& [name, v] : whole.vectors()) {
        if (!wanted.count(name))
            std::abort();
        size_t held = 0;
        for (const auto& [element, text] : v.values) {
            held += element.size() + text.size();
            if (v.kind != 'N')
                continue;
            const auto n = kov::ascom::indiNumber(text);
            const auto range = kov::ascom::indiNumberRange(name, element);
            if (!n || (range && (*n < range->min || *n > range->max)))
                std::abort();
        }
        if (held > kov::ascom::IndiLimits{}.maxMessage)
            std::abort();
    }
    return 0;
}
