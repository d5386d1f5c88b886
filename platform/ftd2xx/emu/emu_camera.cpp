/*
 * Emulates a camera behind a serial byte link, with pictures that depend on its seed, clock and
 * sky. Bytes from the host collect in write() until a command is complete, execute() changes the
 * state or queues an answer, and the host fetches answers through queueStatus() and read().
 * Answers and pixels share one stream, out_, with marks in the order pos_ (read), visibleEnd_
 * (announced), limit_ (where a stall cuts it off) and out_.size(). Exposure times come from now(),
 * and settle() must bring the temperature up to date before it is read or the cooling level
 * changes.
 */
#include "platform/ftd2xx/emu/emu_camera.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kov::emu {

namespace {

// Must agree with the arguments execute() reads: a command that takes arguments but is missing
// here would run at once, and its arguments would then be taken as commands.
int argumentBytes(uint8_t cmd)
{
    switch (cmd) {
    case 0x21:
    case 0x30:
    case 0x75:
    case 0x78:
        return 1;
    case 0x38:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x76:
    case 0x77:
        return 2;
    default:
        return 0;
    }
}

// Low byte first, signed: 2C 01 gives 300 and FF FF gives -1, so window values can arrive
// negative.
int16_t le16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

const char* const kModelNames[] = {"TALVO402", "TALVO1603", "TALVO261", "TALVO3200", "TALVO6303"};

// Leaves out untouched on failure, so callers keep their default. Null, empty text, trailing
// characters ("12x") and values outside lo to hi are refused.
bool parseLong(const char* text, long lo, long hi, long& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool sameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the end of the shorter text, so this holds only when both ended together;
    // "ab" does not match "abc".
    return *a == *b;
}

} // namespace

ChipGeometry chipOfModel(int type)
{
    // Whole chip, then the light-sensitive area of the unbinned mode.
    switch (type) {
    case 1:
        return {796, 520, 14, 4, 768, 512};
    case 2:
        return {1564, 1032, 14, 4, 1536, 1024};
    case 3:
        return {530, 520, 12, 4, 512, 512};
    case 4:
        return {2267, 1510, 46, 34, 2184, 1472};
    case 5:
        return {3100, 2056, 16, 4, 3072, 2048};
    default:
        // All zero; setModel() takes width 0 as the sign of an unknown type.
        return {};
    }
}

Config Config::fromEnvironment()
{
    Config c;
    long v = 0;
    if (parseLong(std::getenv("TALVO_EMU_FIRMWARE"), 0, 255, v))
        c.firmware = static_cast<uint8_t>(v);
    if (const char* m = std::getenv("TALVO_EMU_MODEL")) {
        if (parseLong(m, 1, 5, v))
            c.model = static_cast<int>(v);
        // A name counts from 1 like the number, so the first entry is model 1. Text that is
        // neither leaves the default model.
        for (int i = 0; i < 5; ++i)
            if (sameText(m, kModelNames[i]))
                c.model = i + 1;
    }
    if (parseLong(std::getenv("TALVO_EMU_SEED"), 0, 0xFFFFFFFFL, v))
        c.seed = static_cast<uint32_t>(v);
    if (parseLong(std::getenv("TALVO_EMU_UNPLUGGED"), 0, 1, v))
        c.unplugged = v == 1;
    if (parseLong(std::getenv("TALVO_EMU_FROZEN_TIME"), 0, 1, v))
        c.frozenTime = v == 1;
    if (const char* a = std::getenv("TALVO_EMU_AMBIENT")) {
        char* end = nullptr;
        const double d = std::strtod(a, &end);
        // A NaN fails both comparisons and is refused too.
        if (end != a && *end == '\0' && d >= -50 && d <= 60)
            c.ambient = d;
    }
    return c;
}

Camera::Camera(const Config& c) : firmware_(c.firmware), seed_(c.seed), thermal_(c.ambient)
{
    freezeTime(c.frozenTime);
    eeprom_[0] = 0x80; // shutter open and close positions as delivered
    eeprom_[1] = 0x20;
    setModel(c.model);
}

// An unknown type keeps the present chip and state. The new chip has to be in place before
// reset(), which takes the full window from it.
void Camera::setModel(int type)
{
    const ChipGeometry chip = chipOfModel(type);
    if (chip.width == 0)
        return;
    chip_ = std::make_unique<ChipModel>(chip);
    reset();
}

void Camera::setSeed(uint32_t s)
{
    seed_ = s;
    chunkState_ = seed_ * 2654435761ull + 0x2545F4914F6CDD1Dull;
}

// While frozen, time stands at offset_ and moves only through advance(); otherwise the time since
// start_ is added to it.
double Camera::now() const
{
    if (frozen_)
        return offset_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() + offset_;
}

void Camera::settle()
{
    const double t = now();
    thermal_.advance(t - thermalAt_);
    thermalAt_ = t;
}

// Settles before and after the jump, so the time already passed and the skipped time both reach
// the thermal model. The sky is moved by the same amount to stay in step with the clock.
void Camera::advance(double seconds)
{
    settle();
    if (seconds > 0) {
        offset_ += seconds;
        sky_.advance(seconds);
    }
    settle();
}

void Camera::freezeTime(bool frozen)
{
    if (frozen == frozen_)
        return;
    settle();
    // now() still uses the old mode here, so this line must come before start_ and frozen_ change.
    // With 12 s run on an offset of 3 s the offset becomes 15 s, and the clock goes on from there
    // without a jump in either direction.
    offset_ = now();
    start_ = std::chrono::steady_clock::now();
    frozen_ = frozen;
    sky_.freeze(frozen);
}

ThermalModel& Camera::thermal()
{
    settle();
    return thermal_;
}

// Settles first, so the time before the reset counts at the old cooling level. The frame counter
// is kept, so a picture after a reset gets a new frame key, while the chunk sequence starts over
// from the seed.
void Camera::reset()
{
    settle();
    pending_.clear();
    purgeReceive();
    shutterOpen_ = ampOn_ = testMode_ = false;
    thermal_.setLevel(ThermalModel::kOffLevel);
    window_ = Window{1, chip_->height(), 1, chip_->width(), 1, 1};
    chipLines_ = chip_->height();
    chipPixels_ = chip_->width();
    clearedAt_ = openedAt_ = now();
    lightSeconds_ = 0;
    frameReady_ = false;
    frame_.clear();
    chunkState_ = seed_ * 2654435761ull + 0x2545F4914F6CDD1Dull;
}

void Camera::write(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        pending_.push_back(bytes[i]);
        // pending_ outlives the call, so a command may be split over several writes. 0x71 runs
        // when its third byte arrives; an unknown byte has no arguments and is dropped at once.
        if (pending_.size() == 1u + argumentBytes(pending_[0])) {
            execute(pending_.data());
            pending_.clear();
        }
    }
}

// Both flags have to be taken before the insert changes the size. With everything already
// announced, the answer is visible at once; behind pixels still arriving it waits its turn, and
// behind a stall limit_ stays put and it does not arrive.
void Camera::reply(std::initializer_list<uint8_t> bytes)
{
    const bool idle = visibleEnd_ == out_.size();
    const bool flowing = limit_ == out_.size();
    out_.insert(out_.end(), bytes);
    if (flowing)
        limit_ = out_.size();
    if (idle)
        visibleEnd_ = out_.size();
}

void Camera::acknowledgeSimple()
{
    if (firmware_ >= 20)
        reply({0xAA});
}

void Camera::execute(const uint8_t* cmd)
{
    const uint8_t* arg = cmd + 1;
    switch (cmd[0]) {
    case 0xFC:
        reset();
        break;
    case 0x10:
    case 0x12: // both clear modes empty the chip; the host waits for the acknowledge either way
        emptyChip(now());
        // A frame read out but not yet sent is dropped, so the next 0x11 makes a new one.
        frameReady_ = false;
        reply({0xAA});
        break;
    case 0x11:
        sendPixels();
        break;
    case 0x14:
        startReadout();
        acknowledgeSimple();
        break;
    case 0x21:
        testMode_ = arg[0] != 0;
        acknowledgeSimple();
        break;
    case 0x23:
        // The length of the last exposure read out, not of the running one, low byte first: 1500
        // ms goes out as DC 05 00 00.
        reply({static_cast<uint8_t>(lastExposureMs_), static_cast<uint8_t>(lastExposureMs_ >> 8),
               static_cast<uint8_t>(lastExposureMs_ >> 16), static_cast<uint8_t>(lastExposureMs_ >> 24)});
        break;
    case 0x30:
        settle();
        thermal_.setLevel(arg[0]);
        acknowledgeSimple();
        break;
    case 0x34:
    case 0x35:
        ampOn_ = cmd[0] == 0x34;
        acknowledgeSimple();
        break;
    case 0x36:
        // Opening an open shutter changes nothing; restarting openedAt_ would lose the light
        // gathered so far.
        if (!shutterOpen_) {
            openedAt_ = now();
            noteLightStart();
        }
        shutterOpen_ = true;
        acknowledgeSimple();
        break;
    case 0x37:
        if (shutterOpen_)
            lightSeconds_ += now() - openedAt_;
        shutterOpen_ = false;
        acknowledgeSimple();
        break;
    case 0x38: // older firmware knows no EEPROM writes
        if (firmware_ >= 20) {
            eeprom_[arg[0]] = arg[1];
            reply({0xAA});
        }
        break;
    case 0x41: {
        const uint16_t raw = encodeVoltage(volts_);
        reply({static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8)});
        break;
    }
    case 0x42: {
        settle();
        const uint16_t raw = encodeTemperature(thermal_.chip());
        reply({static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8)});
        break;
    }
    case 0x43:
        reply({firmware_});
        break;
    case 0x44:
        if (firmware_ >= 20) {
            const int16_t v[6] = {
                static_cast<int16_t>(window_.startLine),  static_cast<int16_t>(window_.numLines),
                static_cast<int16_t>(window_.startPixel), static_cast<int16_t>(window_.numPixels),
                static_cast<int16_t>(chipLines_),         static_cast<int16_t>(chipPixels_)};
            std::vector<uint8_t> b;
            for (int16_t x : v) {
                b.push_back(static_cast<uint8_t>(x));
                b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
            }
            reply({b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11],
                   static_cast<uint8_t>(window_.binX), static_cast<uint8_t>(window_.binY)});
        }
        break;
    case 0x71:
        window_.startLine = le16(arg);
        break;
    case 0x72:
        window_.numLines = le16(arg);
        break;
    case 0x73:
        window_.startPixel = le16(arg);
        break;
    case 0x74:
        window_.numPixels = le16(arg);
        break;
    case 0x75:
        window_.binX = arg[0];
        break;
    case 0x78:
        window_.binY = arg[0];
        break;
    case 0x76:
        chipLines_ = le16(arg);
        break;
    case 0x77:
        chipPixels_ = le16(arg);
        break;
    default: // unknown command bytes are ignored, as the camera does
        break;
    }
}

// Takes the time once, so that rendering adds nothing to this exposure and the next one starts at
// the same t. Leaves the samples in frame_ for sendPixels(), low byte first.
void Camera::startReadout()
{
    const double t = now();
    settle();
    Exposure e;
    e.darkSeconds = t - clearedAt_;
    e.lightSeconds = lightSeconds_ + (shutterOpen_ ? t - openedAt_ : 0.0);
    e.chipC = thermal_.chip();
    // Counted from the last clearing, shutter open or not, and capped because converting a larger
    // double to 32 bits is undefined.
    lastExposureMs_ = static_cast<uint32_t>(std::min(e.darkSeconds * 1000.0, 4294967295.0));

    // A window far beyond the chip is not read out at all: the camera's
    // memory holds a few chips' worth of samples.
    const size_t chip = static_cast<size_t>(chip_->width()) * chip_->height();
    const size_t count = window_.numLines > 0 && window_.numPixels > 0
                             ? static_cast<size_t>(window_.numLines) * static_cast<size_t>(window_.numPixels)
                             : 0;
    std::vector<uint16_t>& samples = samples_;
    if (count > 4 * chip)
        samples.clear();
    else {
        if (testMode_)
            renderTestPattern(window_, samples);
        else {
            // The sky as it is at the readout; the frame's key also picks its
            // seeing. Stars that moved during the exposure leave a trail.
            const uint64_t frameKey = (static_cast<uint64_t>(seed_) << 32) + frameCount_;
            stars_.clear();
            if (e.lightSeconds > 0) {
                const sky::FieldView v = sky_.view(frameKey, e.lightSeconds);
                sky::ChipArea area = chip_->areaOf(window_);
                const Trail trail = trailSinceLightStart(v, area);
                // Stars whose trail reaches into the window from outside it.
                area.x0 -= std::max(0.0f, trail.dx);
                area.x1 += std::max(0.0f, -trail.dx);
                area.y0 -= std::max(0.0f, trail.dy);
                area.y1 += std::max(0.0f, -trail.dy);
                sky::starsInField(v, area, stars_);
                trailStars(trail, stars_, trailed_);
            }
            chip_->render(window_, e, stars_, frameKey, scratch_, samples);
        }
    }
    ++frameCount_;
    frame_.resize(samples.size() * 2);
    for (size_t k = 0; k < samples.size(); ++k) {
        frame_[2 * k] = static_cast<uint8_t>(samples[k]);
        frame_[2 * k + 1] = static_cast<uint8_t>(samples[k] >> 8);
    }
    frameReady_ = true;
    // Reading out empties the chip: the next exposure starts now.
    emptyChip(t);
}

// With the shutter still open, light gathers again from t on, so the pointing is noted anew.
// lightSeconds_ must be zero before that, as noteLightStart() tests it.
void Camera::emptyChip(double t)
{
    clearedAt_ = openedAt_ = t;
    lightSeconds_ = 0;
    if (shutterOpen_)
        noteLightStart();
}

// Only the first opening of an exposure counts: once light has been gathered, closing and
// reopening the shutter keeps the original start of the trail.
void Camera::noteLightStart()
{
    if (lightSeconds_ == 0)
        sky_.fieldCentre(startRa_, startDe_);
}

Trail Camera::trailSinceLightStart(const sky::FieldView& v, const sky::ChipArea& area)
{
    // Where the middle of the field at the exposure's start stands now; the
    // field's own seeing left out, the same for both ends.
    sky::FieldView still = v;
    sky_.fieldCentre(still.ra, still.de);
    still.ra *= 15.0;
    double x = 0, y = 0;
    // The start position, now at (x, y), stood in the middle when the light began, so middle minus
    // (x, y) is the shift back to the start. When it cannot be placed on the chip, the picture
    // gets no trail.
    if (!sky::skyToChip(still, area, startRa_ * 15.0, startDe_, x, y))
        return {};
    Trail t{static_cast<float>(area.centreX - x), static_cast<float>(area.centreY - y)};
    // A slew during the exposure smears the stars anyway: a trail of at most a chip.
    const float length = std::hypot(t.dx, t.dy);
    constexpr float kLongest = 4096.0f;
    // Both parts shrink alike, which keeps the direction: (6000, 8000) has length 10000 and
    // becomes (2457.6, 3276.8).
    if (length > kLongest) {
        t.dx *= kLongest / length;
        t.dy *= kLongest / length;
    }
    return t;
}

// Without a frame waiting, 0x11 does the readout itself. visibleEnd_ is left alone, so the pixels
// show up piece by piece as queueStatus() is polled.
void Camera::sendPixels()
{
    if (!frameReady_)
        startReadout();
    frameReady_ = false;
    const bool flowing = limit_ == out_.size();
    const size_t start = out_.size();
    out_.insert(out_.end(), frame_.begin(), frame_.end());
    lastStream_ = static_cast<int64_t>(frame_.size());
    if (!flowing)
        return; // behind a stalled stream: never arrives
    limit_ = out_.size();
    // Cuts the stream stall_ bytes into this picture; a negative stall_ means none. The bytes
    // beyond stay in out_, which marks the stream as stalled until it is purged.
    if (stall_ >= 0)
        limit_ = std::min(out_.size(), start + static_cast<size_t>(stall_));
}

// A xorshift step whose low three result bits pick the case: one in eight gives nothing, two give
// 1 to 16 bytes, five give 1 to 65536. The same seed repeats the same sequence.
uint32_t Camera::nextChunk()
{
    uint64_t& x = chunkState_;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const uint32_t r = static_cast<uint32_t>(x >> 32);
    switch (r & 7) {
    case 0:
        return 0; // nothing new arrived yet
    case 1:
    case 2:
        return 1 + ((r >> 3) & 15); // a few bytes, often odd
    default:
        return 1 + ((r >> 3) & 0xFFFF);
    }
}

uint32_t Camera::queueStatus()
{
    if (visibleEnd_ < limit_)
        visibleEnd_ = std::min(limit_, visibleEnd_ + nextChunk());
    return queued();
}

uint32_t Camera::read(uint8_t* dst, uint32_t count)
{
    // Like the driver's read, which waits for bytes still arriving: it may
    // return more than the last queue status showed, never past a stall.
    const size_t n = std::min<size_t>(count, limit_ - pos_);
    if (n)
        std::memcpy(dst, out_.data() + pos_, n);
    pos_ += n;
    visibleEnd_ = std::max(visibleEnd_, pos_);
    // Starting over at zero keeps the buffer from growing. A stalled stream never gets here, since
    // pos_ stops at limit_, short of the end.
    if (pos_ == out_.size())
        purgeReceive();
    return static_cast<uint32_t>(n);
}

void Camera::purgeReceive()
{
    out_.clear(); // keeps its memory for the next picture
    pos_ = visibleEnd_ = limit_ = 0;
}

} // namespace kov::emu
