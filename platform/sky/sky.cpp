/*
 * Answers what the simulated camera, mount and focuser ask of the shared sky record, and stores
 * what they publish. Access goes through file_.transact, whose callback returns true when the
 * record has to be written back. The record keeps positions with the sky time they were true at
 * and the rates since, and the helpers work them out to the present. pointingAt joins the mount's
 * motion with its errors, and view adds focus, seeing blur and the comet to that.
 */
#include "platform/sky/sky.h"
#include "platform/hours.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <signal.h>
#include <unistd.h>

#include "platform/sky/mount_errors.h"

namespace kov::sky {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMaxSigma = 30.0; // pixels: beyond this a star is a faint smudge anyway

double skyNow(const SkyRecord& r)
{
    // While the sky runs, offset holds what advance() added and what keeps time continuous after a
    // thaw.
    return r.frozen ? r.frozenNow : monotonicSeconds() + r.offset;
}

double backlashWidth(const SkySettings& s)
{
    // Arcseconds become degrees. A width of 0 makes play() return 0, so the load then follows the
    // drive rigidly.
    return s.on(kDecBacklash) ? s.decBacklash / 3600.0 : 0.0;
}

bool alive(int32_t pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only tests for the process. EPERM still means that it exists, under another user.
    return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM;
}

bool attached(const MountRecord& m)
{
    // A mount whose process ended without detaching stops counting here, although its token is
    // still in the record.
    return m.token != 0 && alive(m.pid);
}

// The mount's state worked out to time t, and the gear's lag then.
struct MountAt {
    MountMotion motion;
    double lag = 0;
};

MountAt mountAt(const SkyRecord& r, double t)
{
    const MountRecord& m = r.mount;
    // Motion stops at moveEnd: with at 10, moveEnd 14 and t 20 the rates ran for 4 seconds. A t
    // before at counts as no motion.
    const double dt = std::max(0.0, std::min(t, m.moveEnd) - m.at);
    MountAt a;
    a.motion.ra = wrapHours(m.ra + m.raRate * dt);
    a.motion.de = std::clamp(m.de + m.deRate * dt, -90.0, 90.0);
    const double remaining = std::max(0.0, m.moveEnd - t);
    if (remaining > 0) {
        a.motion.raRate = m.raRate;
        a.motion.deRate = m.deRate;
        a.motion.duration = remaining;
    }
    a.motion.syncRa = m.syncRa;
    a.motion.syncDe = m.syncDe;
    // The lag follows the clamped declination, so rates that run on against the pole take up no
    // play.
    a.lag = MountErrors::play(m.deLag, a.motion.de - m.de, backlashWidth(r.settings));
    return a;
}

double focuserAt(const SkyRecord& r, double t)
{
    const FocuserRecord& f = r.focuser;
    // The focuser's motion has no end time; the clamp at the travel limits is what stops it.
    return std::clamp(f.position + f.rate * std::max(0.0, t - f.at), 0.0, r.settings.focuserMax);
}

// The comet's position at time t: the declination moves along the meridian,
// the right ascension along the great circle's east (divided by cos DE).
Comet cometAt(const CometRecord& c, double t)
{
    const double minutes = (t - c.at) / 60;
    Comet now;
    now.de = std::clamp(c.de + c.deRate * minutes / 3600, -90.0, 90.0);
    // The floor keeps the division below finite at the poles.
    const double cosDe = std::max(std::cos(now.de * kPi / 180), 1e-6);
    // At declination 60, 30 arcseconds a minute for an hour is 0.5 degrees on the sky, 1 degree of
    // right ascension, and so 1/15 hour.
    now.ra = wrapHours(c.ra + c.raRate * minutes / 3600 / cosDe / 15);
    now.raRate = c.raRate;
    now.deRate = c.deRate;
    now.flux = c.flux;
    return now;
}

// Where the middle of the chip looks at time t, in degrees: the mount's
// pointing moved by the mount's errors while a mount is connected, and by the
// seeing of one exposure when one is given.
struct Pointing {
    double ra = 0, de = 0;
};

struct ExposureOf {
    uint64_t key = 0;
    double seconds = 0;
};

Pointing pointingAt(const SkyRecord& r, double t, const ExposureOf* exposure)
{
    const SkySettings& s = r.settings;
    const MountAt m = mountAt(r, t);
    double ra = m.motion.ra * 15.0, de = m.motion.de;
    if (attached(r.mount)) {
        const MountErrors errors(s);
        const double since = t - r.epoch;
        // This is an error of the axis itself, so it is not divided by cos DE as the seeing shift
        // is.
        ra += errors.periodicError(since) / 3600.0;
        de += errors.drift(since) / 3600.0;
        if (s.on(kDecBacklash))
            de += m.lag;
        if (exposure) {
            const Offset seeing = errors.seeing(exposure->key, exposure->seconds);
            de += seeing.north / 3600.0;
            // East is measured on the sky, so it spans more right ascension away from the equator.
            // The cosine uses the declination with the other errors already in it.
            ra += seeing.east / 3600.0 / std::max(std::cos(de * kPi / 180.0), 1e-6);
        }
    }
    Pointing p;
    // fmod keeps the sign, so -1 becomes 359 only after the added turn; the outer fmod brings 360
    // and more back into range.
    p.ra = std::fmod(std::fmod(ra, 360.0) + 360.0, 360.0);
    p.de = std::clamp(de, -90.0, 90.0);
    return p;
}

// Moves the stored times together so that the age of each state stays the same and nothing jumps.
// At sky time 500, a mount state from 480 shifted by -500 is stamped -20, still 20 seconds old at
// time 0. The clock fields are left to the caller.
void shiftTimes(SkyRecord& r, double d)
{
    r.comet.at += d;
    r.mount.at += d;
    r.mount.moveEnd += d;
    r.focuser.at += d;
    r.epoch += d;
}

} // namespace

Sky::Sky(std::string path) : file_(std::move(path)) {}

std::string Sky::defaultPath()
{
    if (const char* p = std::getenv("KOVALO_SKY"); p && *p)
        return p;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        return std::string(run) + "/kovalo-sky";
    return "/tmp/kovalo-sky-" + std::to_string(geteuid());
}

void Sky::reset()
{
    file_.reset();
}

double Sky::now()
{
    double t = 0;
    file_.transact([&](SkyRecord& r) {
        t = skyNow(r);
        return false;
    });
    return t;
}

bool Sky::frozen()
{
    bool f = false;
    file_.transact([&](SkyRecord& r) {
        f = r.frozen != 0;
        return false;
    });
    return f;
}

void Sky::freeze(bool frozen)
{
    file_.transact([&](SkyRecord& r) {
        // Without this, freezing a frozen sky again would set its time back to 0.
        if (frozen == (r.frozen != 0))
            return false;
        if (frozen) {
            // Sky time starts at 0, and the mount errors with it.
            shiftTimes(r, -skyNow(r));
            r.frozenNow = 0;
            // Overrides the shift just made to epoch: the errors start over instead of keeping
            // their age.
            r.epoch = 0;
            r.frozen = 1;
        } else {
            // Time runs on from where it stood: frozen at 30 with the clock at 1000, offset
            // becomes -970.
            r.offset = r.frozenNow - monotonicSeconds();
            r.frozen = 0;
        }
        return true;
    });
}

void Sky::advance(double seconds)
{
    // The negated comparison also turns away NaN. Time can only go forward here, and on a running
    // sky the step is added to the offset.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    file_.transact([&](SkyRecord& r) {
        (r.frozen ? r.frozenNow : r.offset) += seconds;
        return true;
    });
}

SkySettings Sky::settings()
{
    SkySettings s;
    file_.transact([&](SkyRecord& r) {
        s = r.settings;
        return false;
    });
    return s;
}

bool Sky::setSettings(const SkySettings& s)
{
    if (!s.valid())
        return false;
    file_.transact([&](SkyRecord& r) {
        const double t = skyNow(r);
        // Settle the moving parts under the old settings, then keep them inside the new ones.
        const MountAt m = mountAt(r, t);
        const double position = focuserAt(r, t);
        r.settings = s;
        // The position and its time must change together, or the motion up to now would be counted
        // twice.
        r.mount.at = t;
        r.mount.ra = m.motion.ra;
        r.mount.de = m.motion.de;
        // A move under way keeps its end. A finished one gets moveEnd = t, so the rates left in
        // the record add nothing.
        r.mount.moveEnd = t + m.motion.duration;
        const double half = s.decBacklash / 3600.0 / 2.0;
        // SkyRecord::valid() bounds the lag by half the play, even with backlash switched off. A
        // lag left over from a wider gear would make the next access discard the record for a
        // fresh sky; the focuser's position and rate are drawn in for the same reason.
        r.mount.deLag = std::clamp(m.lag, -half, half);
        r.focuser.at = t;
        r.focuser.position = std::min(position, s.focuserMax);
        r.focuser.rate = std::clamp(r.focuser.rate, -s.focuserFast, s.focuserFast);
        return true;
    });
    return true;
}

void Sky::attachMount(uint64_t token)
{
    if (token == 0)
        return;
    file_.transact([&](SkyRecord& r) {
        // When a new token takes over from a mount still attached, the errors run on without a
        // jump.
        if (!attached(r.mount))
            r.epoch = skyNow(r); // the errors start with the mount
        r.mount.token = token;
        r.mount.pid = static_cast<int32_t>(getpid());
        return true;
    });
}

void Sky::detachMount(uint64_t token)
{
    file_.transact([&](SkyRecord& r) {
        // A mount that has been replaced cannot detach its successor.
        if (r.mount.token != token)
            return false;
        r.mount.token = 0;
        r.mount.pid = 0;
        return true;
    });
}

bool Sky::mountAttached()
{
    bool a = false;
    file_.transact([&](SkyRecord& r) {
        a = attached(r.mount);
        return false;
    });
    return a;
}

void Sky::publishMount(const MountMotion& in)
{
    // std::clamp lets NaN through, and a record holding one would fail valid() and be replaced by
    // a fresh sky at the next access.
    if (!std::isfinite(in.ra) || !std::isfinite(in.de) || !std::isfinite(in.raRate) ||
        !std::isfinite(in.deRate) || !std::isfinite(in.duration) || !std::isfinite(in.syncRa) ||
        !std::isfinite(in.syncDe))
        return;
    file_.transact([&](SkyRecord& r) {
        const double t = skyNow(r);
        // Must come before the writes below, since m refers to the same record and the old
        // declination and lag would be lost.
        const MountAt before = mountAt(r, t);
        MountRecord& m = r.mount;
        m.at = t;
        m.ra = wrapHours(in.ra);
        m.de = std::clamp(in.de, -90.0, 90.0);
        m.raRate = std::clamp(in.raRate, -10.0, 10.0);
        m.deRate = std::clamp(in.deRate, -150.0, 150.0);
        // The cap keeps moveEnd well inside the kMaxSeconds that valid() accepts.
        m.moveEnd = t + std::clamp(in.duration, 0.0, kMaxSeconds / 1000);
        m.syncRa = std::clamp(in.syncRa, -24.0, 24.0);
        m.syncDe = std::clamp(in.syncDe, -180.0, 180.0);
        // The jump from the old worked-out declination counts as gear travel. With a play of 0.01
        // and lag -0.005, a move of -0.004 gives lag -0.001, so the load has not moved.
        m.deLag = MountErrors::play(before.lag, m.de - before.motion.de, backlashWidth(r.settings));
        return true;
    });
}

MountMotion Sky::mount()
{
    MountMotion m;
    file_.transact([&](SkyRecord& r) {
        m = mountAt(r, skyNow(r)).motion;
        return false;
    });
    return m;
}

void Sky::publishFocuser(double position, double rate)
{
    if (!std::isfinite(position) || !std::isfinite(rate))
        return;
    file_.transact([&](SkyRecord& r) {
        r.focuser.at = skyNow(r);
        r.focuser.position = std::clamp(position, 0.0, r.settings.focuserMax);
        r.focuser.rate = std::clamp(rate, -r.settings.focuserFast, r.settings.focuserFast);
        return true;
    });
}

double Sky::focuserPosition()
{
    double p = 0;
    file_.transact([&](SkyRecord& r) {
        p = focuserAt(r, skyNow(r));
        return false;
    });
    return p;
}

void Sky::placeComet(const Comet& c)
{
    // Written as a negation so that a NaN flux removes the comet too.
    if (!(c.flux > 0) || !std::isfinite(c.flux) || !std::isfinite(c.ra) || !std::isfinite(c.de) ||
        !std::isfinite(c.raRate) || !std::isfinite(c.deRate)) {
        removeComet();
        return;
    }
    file_.transact([&](SkyRecord& r) {
        CometRecord& k = r.comet;
        k.at = skyNow(r);
        k.ra = wrapHours(c.ra);
        k.de = std::clamp(c.de, -90.0, 90.0);
        k.raRate = std::clamp(c.raRate, -kMaxCometRate, kMaxCometRate);
        k.deRate = std::clamp(c.deRate, -kMaxCometRate, kMaxCometRate);
        k.flux = std::min(c.flux, kMaxCometFlux);
        return true;
    });
}

void Sky::removeComet()
{
    file_.transact([&](SkyRecord& r) {
        r.comet = CometRecord{};
        return true;
    });
}

bool Sky::comet(Comet& now)
{
    bool there = false;
    file_.transact([&](SkyRecord& r) {
        // Flux doubles as the flag for a comet being there. Without one, the caller's now is left
        // untouched.
        there = r.comet.flux > 0;
        if (there)
            now = cometAt(r.comet, skyNow(r));
        return false;
    });
    return there;
}

FieldView Sky::view(uint64_t exposureKey, double exposure)
{
    FieldView v;
    file_.transact([&](SkyRecord& r) {
        const SkySettings& s = r.settings;
        const double t = skyNow(r);
        // A negative length counts as 0. The shift and the blur both use this value, so they
        // describe the same exposure.
        const ExposureOf e{exposureKey, std::max(0.0, exposure)};
        const Pointing p = pointingAt(r, t, &e);
        v.ra = p.ra;
        v.de = p.de;
        v.angle = s.on(kCameraAngle) ? s.cameraAngle : 0.0;
        v.scale = s.plateScale;
        const double blur = s.blurPerStep * std::fabs(focuserAt(r, t) - s.bestFocus);
        // The seeing blurs the stars as it moves the field: while a mount is connected.
        const double seeing = attached(r.mount) ? MountErrors(s).seeingBlur(e.seconds) / s.plateScale : 0.0;
        // Independent blurs add in quadrature, all in pixels: 3, 4 and 0 give 5.
        v.sigma = std::min(kMaxSigma, std::hypot(s.starSigma, blur, seeing));
        v.density = s.starDensity;
        v.seed = s.seed;
        if (r.comet.flux > 0) {
            const Comet c = cometAt(r.comet, t);
            v.cometRa = c.ra * 15.0;
            v.cometDe = c.de;
            v.cometFlux = c.flux;
        }
        // Written only when another process's camera looked last.
        const auto self = static_cast<int32_t>(getpid());
        if (r.viewer == self)
            return false;
        r.viewer = self;
        return true;
    });
    return v;
}

bool Sky::watched()
{
    bool w = false;
    file_.transact([&](SkyRecord& r) {
        // A fresh record has viewer 0, which alive() rejects, so a sky nobody has looked at is not
        // watched.
        w = alive(r.viewer);
        return false;
    });
    return w;
}

void Sky::fieldCentre(double& ra, double& de)
{
    file_.transact([&](SkyRecord& r) {
        // The null exposure leaves the seeing out but keeps the other mount errors.
        const Pointing p = pointingAt(r, skyNow(r), nullptr);
        ra = wrapHours(p.ra / 15.0);
        de = p.de;
        return false;
    });
}

} // namespace kov::sky
