// The window command, the pixel stream and the readout sequence.
#include "camera/talvo/link.h"
#include "camera/talvo/pixel_stream.h"

namespace kov::talvo {
namespace {

// Stores the low 16 bits of the value, low byte first: 1536 is 0x0600 and becomes 00 06. Higher
// bits are dropped, so a value has to fit into 16 bits to arrive unchanged.
void putWord(uint8_t* at, int32_t value)
{
    at[0] = uint8_t(value & 0xFF);
    at[1] = uint8_t((value >> 8) & 0xFF);
}

} // namespace

void Link::setWindow(const Window& w)
{
    if (profile_.windowCache && w == window_)
        return;
    // Kept even while the link is closed, because kaf_readout takes its pixel count from the
    // stored window and its test ramp needs no camera.
    window_ = w;
    if (!isOpen())
        return;
    // Each command byte stands directly before its operand. The zeros are gaps of two bytes that
    // the putWord calls fill at offsets 1, 4, 7 and 10, so a change to this layout must move those
    // offsets too.
    uint8_t bytes[16] = {0x71, 0, 0, 0x72, 0, 0, 0x73, 0, 0, 0x74, 0, 0, 0x75, w.binX, 0x78, w.binY};
    putWord(bytes + 1, w.startLine);
    putWord(bytes + 4, w.numLines);
    putWord(bytes + 7, w.startPixel);
    putWord(bytes + 10, w.numPixels);
    write(bytes, sizeof bytes);
    counter_.wait(profile_.windowWait);
}

template <class Sample> bool Link::readSamples(Sample* image, size_t count)
{
    // Dividing first drops a remainder below 1000 counts per second. At 1,000,000,000 counts per
    // second and 10000 ms the limit is 10,000,000,000 counts, which needs the 64-bit type.
    const int64_t timeout = counter_.frequency() / 1000 * profile_.chunkTimeoutMs;
    const uint8_t send = 0x11;
    if (!write(&send, 1))
        return false;
    PixelAssembler<Sample> assembler(image, count);
    while (!assembler.done()) {
        // The clock restarts for each chunk, so the timeout limits the gap between chunks and not
        // the whole image.
        const int64_t t = counter_.now();
        uint32_t got = 0;
        for (;;) {
            if (!read(got, assembler.readTarget(), uint32_t(assembler.readCapacity())))
                return false;
            // Measured after the read returns, so time spent inside read() counts. An empty read
            // is repeated until the limit has passed; a late one that did bring bytes fails only
            // if the profile says so.
            const bool late = counter_.now() - t > timeout;
            if (got > 0) {
                if (late && profile_.lateChunkFails)
                    return false;
                break;
            }
            if (late)
                return false;
        }
        assembler.commit(got);
    }
    // The first sample is overwritten by its neighbour: 5, 7, 8 becomes 7, 7, 8. With fewer than
    // two samples there is no neighbour to copy.
    if (profile_.firstPixelCopy && count >= 2)
        image[0] = image[1];
    return true;
}

bool Link::readData(float* image, size_t count)
{
    return readSamples(image, count);
}

bool Link::readData(uint16_t* image, size_t count)
{
    return readSamples(image, count);
}

template <class Sample> ReadoutResult Link::readoutInto(Sample* image, size_t count)
{
    ReadoutResult r;
    if (!isOpen() || (!image && count > 0))
        return r;
    switch (profile_.readoutStart) {
    case ReadoutStart::AfterPurge:
        ampOn();
        clearBuffer();
        r.started = startReadout();
        break;
    case ReadoutStart::BeforeAmplifier:
        clearBuffer();
        r.started = startReadout();
        ampOn();
        break;
    case ReadoutStart::None:
        ampOn();
        clearBuffer();
        // This variant sends no start command, so there is nothing that could fail.
        r.started = true;
        break;
    }
    counter_.wait(kWait100ms);
    // The two time stamps enclose the transfer alone; the commands and the 100 ms wait before it
    // are not part of the reported time.
    r.t0 = counter_.now();
    r.transferred = readSamples(image, count);
    r.t1 = counter_.now();
    if (profile_.purgeAfterReadout)
        clearBuffer();
    // Reached after a failed transfer as well, so the amplifier does not stay on when pixels are
    // missing.
    ampOff();
    return r;
}

ReadoutResult Link::readout(float* image, size_t count)
{
    return readoutInto(image, count);
}

ReadoutResult Link::readout(uint16_t* image, size_t count)
{
    return readoutInto(image, count);
}

} // namespace kov::talvo
