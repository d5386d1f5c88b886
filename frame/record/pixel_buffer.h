#pragma once
// The pixel array of a frame: width x height single-precision values, x fastest,
// row 0 first, held in one contiguous block. Copies share the block until one of
// them asks to write (copy on write), so handing a frame around costs no pixel copy.
// One UI thread: the share count is not used across threads.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kov {

// Picture arrays of tens of megabytes come and go with every new picture. By
// default the C library maps each one freshly and the first touch of every page
// costs a fault (about as long as the picture work itself); keeping freed arrays
// in the heap lets the next picture reuse them. Called once at program start.
void keepFrameMemory();

class PixelBuffer {
public:
    PixelBuffer() = default;

    // A fresh zeroed array of w x h values (0 x 0 when either is not positive).
    void allocate(int32_t w, int32_t h);
    // No array at all.
    void clear();

    int32_t width() const noexcept { return width_; }
    int32_t height() const noexcept { return height_; }
    std::size_t size() const noexcept
    {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }
    bool empty() const noexcept { return size() == 0; }

    // Read access never copies.
    const float* data() const noexcept { return data_.get(); }
    float at(int32_t x, int32_t y) const noexcept { return data_[static_cast<std::size_t>(y) * width_ + x]; }

    // Write access: takes a private copy first when the block is shared; the
    // pointer stays valid until the next allocate/clear or copy of this buffer.
    float* mutableData();

    // True when both refer to the same block (tests and benchmarks).
    bool sharesWith(const PixelBuffer& other) const noexcept { return data_ && data_ == other.data_; }

private:
    std::shared_ptr<float[]> data_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

} // namespace kov
