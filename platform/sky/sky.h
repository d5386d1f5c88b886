#pragma once
// The sky the simulators share: the simulated telescopes write where the
// mount points and where the focuser stands, the emulated camera reads what
// it sees from there. The state lives in a small record file (sky_record.h)
// named by KOVALO_SKY, by default "kovalo-sky" in XDG_RUNTIME_DIR, so every
// process of the user that opens the same record sees the same sky.
//
// Time: sky time is the machine's monotonic clock (plus an offset), the same
// in every process, unless the sky is frozen; then it stands still and moves
// only by advance(). Freezing starts sky time at 0 and the mount errors with
// it, so under a frozen sky everything depends only on the seed and on how
// far time was advanced. The emulated camera freezes and advances the sky
// together with its own time (talvo_emu_freeze_time, talvo_emu_advance_time);
// a test drives one clock and passes its steps on to the sky.
//
// A simulated mount writes its state as a motion: where it points now, how
// fast it moves and for how long. Readers work out the position at their own
// moment from that, so a slew or a focuser move in progress shows in a
// picture without the mount being asked.
//
// Mount errors exist while a simulated mount is connected (it attaches with a
// token and its process); without one the camera sees a fixed field.
#include <cstdint>
#include <string>

#include "platform/sky/sky_record.h"
#include "platform/sky/sky_settings.h"
#include "platform/sky/star_field.h"

namespace kov::sky {

struct MountMotion {
    double ra = 0, de = 0;         // physical pointing now: hours, degrees
    double raRate = 0, deRate = 0; // hours per second, degrees per second
    double duration = 0;           // seconds the rates still run
    double syncRa = 0, syncDe = 0; // what the mount reports minus where it points
};

// A comet in the sky: where it stands, how fast it moves against the stars
// and how bright it is (ADU per second of the whole image).
struct Comet {
    double ra = 0, de = 0;         // hours, degrees
    double raRate = 0, deRate = 0; // arcseconds per minute: east, north
    double flux = 50000;
};

class Sky {
public:
    // The record at the path; by default the one the environment names.
    explicit Sky(std::string path = defaultPath());

    // KOVALO_SKY; else XDG_RUNTIME_DIR/kovalo-sky; else /tmp/kovalo-sky-<uid>.
    static std::string defaultPath();
    const std::string& path() const { return file_.path(); }
    bool shared() const { return file_.shared(); }

    // A fresh sky (the environment's settings, nothing attached).
    void reset();

    double now();
    bool frozen();
    void freeze(bool frozen);
    void advance(double seconds);

    SkySettings settings();
    // False (nothing changed) for settings out of range.
    bool setSettings(const SkySettings& s);

    // Mount side.
    void attachMount(uint64_t token);
    void detachMount(uint64_t token);
    bool mountAttached();
    void publishMount(const MountMotion& m);
    // The mount's state worked out to now: position, the rates still running,
    // and the sync offsets.
    MountMotion mount();

    // Focuser side: position in steps and the rate it moves at (0 stands).
    void publishFocuser(double position, double rate);
    double focuserPosition();

    // A comet placed now at its position (one at a time; a flux of 0 or less,
    // or values that are not finite, remove it), and where it stands now.
    void placeComet(const Comet& c);
    void removeComet();
    bool comet(Comet& now);

    // Camera side: what the chip sees now, at the end of an exposure of that
    // many seconds. exposureKey picks the exposure's seeing shift, whose size
    // and the stars' blur follow from the exposure's length (mount_errors.h).
    FieldView view(uint64_t exposureKey, double exposure);
    // Whether a camera of a running process has taken a picture of this sky
    // (the last one to do so still runs): who places something by hand learns
    // whether anybody will see it.
    bool watched();
    // Where the middle of the chip looks now (hours, degrees): the mount's
    // pointing with its errors, which move the field away from where the mount
    // thinks it points, but without any one exposure's seeing.
    void fieldCentre(double& ra, double& de);

private:
    RecordFile file_;
};

} // namespace kov::sky
