#pragma once
// The pixel stream of a readout: 16-bit samples, low byte first, arriving in
// chunks of any length. Converted chunk by chunk into the caller's samples,
// floats (the program's library) or 16-bit words (the host plug-ins).
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kov::talvo {

// out[i] = bytes[2i] + 256 * bytes[2i+1] for i < pairs.
void convertPixelPairs(const uint8_t* bytes, size_t pairs, float* out);
void convertPixelPairs(const uint8_t* bytes, size_t pairs, uint16_t* out);

// Assembles chunks into `count` samples. Each read goes into readTarget()
// (behind a byte carried over from an odd chunk); commit() converts the whole
// pairs and carries a last odd byte on. Bytes beyond `count` samples are dropped.
template <class Sample> class PixelAssembler {
public:
    static constexpr size_t kBufferBytes = 65536;

    PixelAssembler(Sample* image, size_t count);
    uint8_t* readTarget() { return buffer_.get() + (carried_ ? 1 : 0); }
    size_t readCapacity() const { return kBufferBytes - (carried_ ? 1 : 0); }
    void commit(size_t bytesRead);
    size_t stored() const { return stored_; }
    bool done() const { return stored_ >= count_; }

private:
    std::unique_ptr<uint8_t[]> buffer_;
    Sample* image_;
    size_t count_;
    size_t stored_ = 0;
    bool carried_ = false;
};

extern template class PixelAssembler<float>;
extern template class PixelAssembler<uint16_t>;

} // namespace kov::talvo
