/*
 * Turns the byte chunks of a readout into samples, carrying a split sample's first byte over to
 * the next chunk. Each commit must follow a read into readTarget().
 */
#include "camera/talvo/pixel_stream.h"

#include <algorithm>

namespace kov::talvo {

void convertPixelPairs(const uint8_t* __restrict bytes, size_t pairs, float* __restrict out)
{
    for (size_t i = 0; i < pairs; ++i) {
        const uint32_t value = uint32_t(bytes[2 * i]) | (uint32_t(bytes[2 * i + 1]) << 8);
        out[i] = static_cast<float>(static_cast<int32_t>(value));
    }
}

void convertPixelPairs(const uint8_t* __restrict bytes, size_t pairs, uint16_t* __restrict out)
{
    for (size_t i = 0; i < pairs; ++i)
        out[i] = uint16_t(uint32_t(bytes[2 * i]) | (uint32_t(bytes[2 * i + 1]) << 8));
}

template <class Sample>
PixelAssembler<Sample>::PixelAssembler(Sample* image, size_t count)
    : buffer_(new uint8_t[kBufferBytes]), image_(image), count_(count)
{
}

template <class Sample> void PixelAssembler<Sample>::commit(size_t bytesRead)
{
    // After a first chunk of 5 bytes, two pairs are converted and one byte is carried; a next
    // chunk of 3 then counts as 4.
    size_t n = std::min(bytesRead, readCapacity()) + (carried_ ? 1 : 0);
    const bool odd = (n % 2) != 0;
    if (odd)
        --n;
    const size_t pairs = std::min(n / 2, count_ - stored_);
    convertPixelPairs(buffer_.get(), pairs, image_ + stored_);
    stored_ += pairs;
    // Only after the conversion, since this overwrites the first byte of the buffer.
    if (odd)
        buffer_[0] = buffer_[n];
    carried_ = odd;
}

// The header declares these two instantiations extern, so they have to be generated here.
template class PixelAssembler<float>;
template class PixelAssembler<uint16_t>;

} // namespace kov::talvo
