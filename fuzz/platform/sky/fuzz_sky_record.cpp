// The sky record on any file content. The first byte says how the rest is
// written: as it is, as a whole record with a correct header and checksum
// (so that the checks of the values are reached), or over a fresh record
// from an offset, also sealed. Then every reader of the sky runs:
// - each answers finite values in their ranges;
// - a record that was whole and sane is read as it is (its settings are the
//   ones answered), anything else is replaced by a fresh sky;
// - afterwards the file holds exactly one sane record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sky/sky.h"
#include "platform/sky/sky_record.h"

namespace {

using kov::sky::SkyRecord;

struct Setup {
    Setup()
    {
        // The file is written and read several times per input: keep it in memory.
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp";
        std::string pattern = base + "/kov_fuzz_sky_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        dir = pattern;
        path = dir + "/sky";
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            std::abort();
        sky = new kov::sky::Sky(path); // opens the same file once, as a simulator does
    }
    ~Setup()
    {
        delete sky;
        ::close(fd);
        ::unlink(path.c_str());
        ::rmdir(dir.c_str());
    }
    std::string dir, path;
    int fd = -1;
    kov::sky::Sky* sky = nullptr;
};

Setup& setup()
{
    static Setup s;
    return s;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

void writeFile(int fd, const void* bytes, size_t size)
{
    check(::ftruncate(fd, 0) == 0);
    check(size == 0 || ::pwrite(fd, bytes, size, 0) == static_cast<ssize_t>(size));
}

void seal(SkyRecord& r)
{
    r.magic = SkyRecord::kMagic;
    r.version = SkyRecord::kVersion;
    r.size = sizeof(SkyRecord);
    r.checksum = r.computeChecksum();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Setup& s = setup();
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    SkyRecord written{};
    bool whole = false;
    if (mode == 0) {
        writeFile(s.fd, data, size);
        whole = size == sizeof written;
        if (whole)
            std::memcpy(&written, data, sizeof written);
    } else {
        if (mode == 1) {
            std::memcpy(&written, data, std::min(size, sizeof written));
        } else {
            written = SkyRecord::fresh(kov::sky::SkySettings{}, 1000.0);
            const size_t at = size == 0 ? 0 : data[0] * size_t{8} % sizeof written; // a field's start
            if (size > 0)
                std::memcpy(reinterpret_cast<char*>(&written) + at, data + 1,
                            std::min(size - 1, sizeof written - at));
        }
        seal(written);
        writeFile(s.fd, &written, sizeof written);
        whole = true;
    }
    const bool sane = whole && written.valid();

    kov::sky::Sky& sky = *s.sky;
    const kov::sky::SkySettings settings = sky.settings();
    check(settings.valid());
    if (sane)
        check(std::memcmp(&settings, &written.settings, sizeof settings) == 0);
    check(std::isfinite(sky.now()));
    sky.frozen();
    sky.mountAttached();
    sky.watched();

    const kov::sky::MountMotion m = sky.mount();
    check(finite({m.ra, m.de, m.raRate, m.deRate, m.duration, m.syncRa, m.syncDe}));
    check(m.ra >= 0 && m.ra < 24 && std::fabs(m.de) <= 90 && m.duration >= 0);

    const double focus = sky.focuserPosition();
    check(focus >= 0 && focus <= settings.focuserMax);

    kov::sky::Comet comet;
    if (sky.comet(comet))
        check(finite({comet.ra, comet.de, comet.raRate, comet.deRate, comet.flux}) && comet.ra >= 0 &&
              comet.ra < 24 && std::fabs(comet.de) <= 90 && comet.flux > 0);

    double ra = -1, de = -1;
    sky.fieldCentre(ra, de);
    check(finite({ra, de}) && ra >= 0 && ra < 24 && std::fabs(de) <= 90);

    const kov::sky::FieldView v = sky.view(size, static_cast<double>(size % 7));
    check(finite({v.ra, v.de, v.angle, v.scale, v.sigma, v.density, v.cometRa, v.cometDe, v.cometFlux}));
    check(v.ra >= 0 && v.ra < 360 && std::fabs(v.de) <= 90 && v.sigma > 0 && v.scale > 0);

    // One sane record in the file, whatever was there.
    SkyRecord after{};
    struct stat st {};
    check(::fstat(s.fd, &st) == 0 && st.st_size == static_cast<off_t>(sizeof after));
    check(::pread(s.fd, &after, sizeof after, 0) == static_cast<ssize_t>(sizeof after));
    check(after.valid());
    return 0;
}
