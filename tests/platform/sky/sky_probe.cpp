// A second process on the same sky: prints the mount's pointing as the shared
// record holds it, then reads a window from its own emulated camera and
// prints the centroid of the star nearest the given position.
//   sky_probe <start line> <start pixel> <size> <star x> <star y>
// Output: ra de syncRa syncDe x y
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/sky/sky.h"
#include "tests/platform/ftd2xx/emu_link.h"
#include "tests/platform/sky/star_measure.h"

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: sky_probe line pixel size x y\n");
        return 2;
    }
    try {
        const int line = std::atoi(argv[1]), pixel = std::atoi(argv[2]), size = std::atoi(argv[3]);
        kov::sky::Sky sky;
        const kov::sky::MountMotion m = sky.mount();

        kov::test::EmuLink emu;
        emu.freezeTime(1); // the sky is frozen already: this changes nothing there
        FT_HANDLE h = nullptr;
        if (emu.open("TALVO CCD-Kamera", FT_OPEN_BY_DESCRIPTION, &h) != FT_OK)
            throw std::runtime_error("no emulated camera");
        kov::test::Picture p;
        p.width = p.height = size;
        p.px = kov::test::emuReadout(emu, h, kov::test::window16(line, size, pixel, size, 1, 1),
                                     static_cast<size_t>(size) * size, 1.0, true);
        emu.close(h);
        const kov::test::StarImage st = kov::test::measureStar(p, std::atof(argv[4]), std::atof(argv[5]), 6);
        std::printf("%.17g %.17g %.17g %.17g %.6f %.6f\n", m.ra, m.de, m.syncRa, m.syncDe, st.x, st.y);
        return st.found ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
