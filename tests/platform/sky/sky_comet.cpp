// Places a comet in the shared sky from outside the programs (trying the
// comet tracking by hand):
//   sky_comet place <flux>             a comet standing where the mount points
//   sky_comet move <ra rate> <de rate> the comet moves on from where it stands
//                                      (arcseconds per minute, east and north)
//   sky_comet remove
//   sky_comet thaw                     sky time runs with the clock again
// Output: the comet's position now (hours, degrees) and its rates.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sky/sky.h"

int main(int argc, char** argv)
{
    kov::sky::Sky sky;
    kov::sky::Comet c;
    if (argc == 3 && std::strcmp(argv[1], "place") == 0) {
        const kov::sky::MountMotion m = sky.mount();
        c.ra = m.ra;
        c.de = m.de;
        c.flux = std::atof(argv[2]);
        sky.placeComet(c);
    } else if (argc == 4 && std::strcmp(argv[1], "move") == 0) {
        if (!sky.comet(c)) {
            std::fprintf(stderr, "no comet in the sky\n");
            return 1;
        }
        c.raRate = std::atof(argv[2]);
        c.deRate = std::atof(argv[3]);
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
    std::printf("%.9f %.9f %g %g %g\n", c.ra, c.de, c.raRate, c.deRate, c.flux);
    return 0;
}
