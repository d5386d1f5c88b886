// Places a comet in the shared sky from outside the programs (trying the
// comet tracking by hand):
//   sky_comet place <flux>             a comet standing in the middle of the field
//                                      the camera sees now (the mount's errors
//                                      included, so it is there however long the
//                                      mount has drifted)
//   sky_comet move <ra rate> <de rate> the comet moves on from where it stands
//                                      (arcseconds per minute, east and north)
//   sky_comet remove
//   sky_comet thaw                     sky time runs with the clock again
// Output: the comet's position now (hours, degrees) and its rates; on the
// standard error the record it changed, and a warning when no running camera
// has taken a picture of that sky. A running program sees the comet only when
// it uses the same record: start both with the same KOVALO_SKY, or the same
// XDG_RUNTIME_DIR when KOVALO_SKY is not set.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sky/sky.h"

namespace {

// A whole argument as a finite number; a typo never becomes 0.
bool number(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

} // namespace

int main(int argc, char** argv)
{
    kov::sky::Sky sky;
    if (!sky.shared()) {
        std::fprintf(stderr, "cannot use the sky record %s: no other program would see the comet\n",
                     sky.path().c_str());
        return 1;
    }
    kov::sky::Comet c;
    if (argc == 3 && std::strcmp(argv[1], "place") == 0) {
        if (!number(argv[2], c.flux) || !(c.flux > 0)) {
            std::fprintf(stderr, "the flux must be a number above 0 (ADU per second)\n");
            return 2;
        }
        sky.fieldCentre(c.ra, c.de);
        sky.placeComet(c);
    } else if (argc == 4 && std::strcmp(argv[1], "move") == 0) {
        double raRate = 0, deRate = 0;
        if (!number(argv[2], raRate) || !number(argv[3], deRate)) {
            std::fprintf(stderr, "the rates must be numbers (arcseconds per minute, east and north)\n");
            return 2;
        }
        if (!sky.comet(c)) {
            std::fprintf(stderr, "no comet in the sky\n");
            return 1;
        }
        c.raRate = raRate;
        c.deRate = deRate;
        sky.placeComet(c);
    } else if (argc == 2 && std::strcmp(argv[1], "remove") == 0) {
        sky.removeComet();
        return 0;
    } else if (argc == 2 && std::strcmp(argv[1], "thaw") == 0) {
        sky.freeze(false);
        return 0;
    } else {
        std::fprintf(stderr, "usage: sky_comet place <flux> | move <ra rate> <de rate> | remove | thaw\n");
        return 2;
    }
    if (!sky.comet(c))
        return 1;
    std::fprintf(stderr, "sky record: %s\n", sky.path().c_str());
    if (!sky.watched())
        std::fprintf(stderr,
                     "no running camera has taken a picture of this sky yet: start the program with the same "
                     "KOVALO_SKY (or, without it, the same XDG_RUNTIME_DIR) as this tool, or take a picture "
                     "first\n");
    std::printf("%.9f %.9f %g %g %g\n", c.ra, c.de, c.raRate, c.deRate, c.flux);
    return 0;
}
