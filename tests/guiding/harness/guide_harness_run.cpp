// The guide harness on the default sky with the guide window's settings, as a
// program: calibrated, then guiding for the given minutes; prints the root
// mean square of the guider's deviations from the guide centre (what a saved
// protocol's rows give), so that a check of the running program can set its
// own figures against the harness's from the same build and sky.
//
// Usage: guide_harness_run [--exposure SECONDS] [--tolerance PIXELS] [--minutes MINUTES]
// Output: one line "harness x X y Y total T px backlash B ms".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "tests/guiding/harness/guide_harness.h"

namespace {

bool number(const char* text, double lo, double hi, double& out)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: guide_harness_run [--exposure SECONDS] [--tolerance PIXELS] [--minutes MINUTES]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    kov::test::HarnessOptions o; // the window's settings
    double minutes = 4, tolerance = o.tolerance;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        const char* name = argv[i - 1];
        bool ok = false;
        if (std::strcmp(name, "--exposure") == 0)
            ok = number(value, 0.01, 600, o.exposure);
        else if (std::strcmp(name, "--tolerance") == 0)
            ok = number(value, 1, 100, tolerance);
        else if (std::strcmp(name, "--minutes") == 0)
            ok = number(value, 0.1, 600, minutes);
        if (!ok)
            return usage();
    }
    o.tolerance = static_cast<int16_t>(tolerance);
    try {
        kov::test::GuideHarness h(o);
        const auto calibrated = h.calibrate();
        if (!calibrated) {
            std::fprintf(stderr, "guide_harness_run: the calibration failed\n");
            return 1;
        }
        h.useSetting(*calibrated);
        const kov::test::HarnessResult r = h.run(minutes, true);
        std::printf("harness x %.2f y %.2f total %.2f px backlash %d ms\n", r.fromCentrePx.x,
                    r.fromCentrePx.y, r.fromCentrePx.total, calibrated->backlashMs());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "guide_harness_run: %s\n", e.what());
        return 1;
    }
}
