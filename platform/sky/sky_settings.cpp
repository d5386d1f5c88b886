/*
 * Range-checks the settings of the simulated sky and builds a fresh set from two environment
 * variables. fromEnvironment starts with the member defaults and replaces a value only when the
 * variable's text parses as a whole; the list of error names goes through parseErrors. A text that
 * fails leaves the default standing, without any message. valid is a separate check, which
 * fromEnvironment does not run.
 */
#include "platform/sky/sky_settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kov::sky {

namespace {

bool within(double v, double lo, double hi)
{
    return std::isfinite(v) && v >= lo && v <= hi;
}

} // namespace

bool SkySettings::valid() const
{
    // Bits above kAllErrors (32 and up) make the record invalid. The order of the tests matters:
    // focuserMax and focuserSlow are checked before they serve as limits for bestFocus and
    // focuserFast.
    return (errors & ~static_cast<uint32_t>(kAllErrors)) == 0 && within(peAmplitude, 0, 3600) &&
           within(pePeriod, 1, 1e6) && within(decDrift, -600, 600) && within(decBacklash, 0, 3600) &&
           within(seeingFwhm, 0, 60) && within(cameraAngle, -360, 360) && within(plateScale, 0.01, 100) &&
           within(guideRate, 0, 3600) && within(starDensity, 0, 100) && within(starSigma, 0.3, 20) &&
           within(focuserMax, 1, 1e6) && within(bestFocus, 0, focuserMax) && within(blurPerStep, 0, 10) &&
           within(focuserSlow, 0.001, 1e5) && within(focuserFast, focuserSlow, 1e5);
}

bool SkySettings::parseErrors(const char* text, uint32_t& errors)
{
    struct Word {
        const char* name;
        uint32_t bits;
    };
    static const Word words[] = {
        {"all", kAllErrors},        {"none", 0},         {"pe", kPeriodicError}, {"drift", kDecDrift},
        {"backlash", kDecBacklash}, {"seeing", kSeeing}, {"angle", kCameraAngle}};
    uint32_t result = 0;
    std::string item;
    // The loop also visits the terminator, so the last word is handled like one followed by a
    // comma. An empty word matches nothing: "pe," fails. Words add up, so " PE, seeing" gives 1 |
    // 8 = 9 and "none,pe" gives 1.
    for (const char* p = text;; ++p) {
        if (*p == ',' || *p == '\0') {
            size_t b = 0, e = item.size();
            while (b < e && std::isspace(static_cast<unsigned char>(item[b])))
                ++b;
            while (e > b && std::isspace(static_cast<unsigned char>(item[e - 1])))
                --e;
            const std::string w = item.substr(b, e - b);
            bool known = false;
            for (const Word& k : words)
                if (w == k.name) {
                    result |= k.bits;
                    known = true;
                }
            if (!known)
                return false;
            item.clear();
            if (*p == '\0')
                break;
        } else {
            item += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    // Written only once every word is known, so a failed parse leaves the caller's value as it
    // was.
    errors = result;
    return true;
}

SkySettings SkySettings::fromEnvironment()
{
    SkySettings s;
    if (const char* seed = std::getenv("KOVALO_SKY_SEED"); seed && *seed) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(seed, &end, 10);
        // end stops at the first character that is no digit, so "12x" is refused. On overflow
        // strtoull returns its largest value, which the range test turns away.
        if (*end == '\0' && v <= 0xFFFFFFFFull && seed[0] != '-')
            s.seed = static_cast<uint32_t>(v);
    }
    if (const char* errors = std::getenv("KOVALO_SKY_ERRORS"); errors && *errors) {
        uint32_t bits = 0;
        if (parseErrors(errors, bits))
            s.errors = bits;
    }
    return s;
}

} // namespace kov::sky
