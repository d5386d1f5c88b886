#pragma once
// The pixel array of a frame: width x height single-precision values, x fastest,
// row 0 first, held in one contiguous block. Copies share the block until one of
// them asks to write (copy on write), so handing a frame around costs no pixel copy.
// One UI thread: the share count is not used across threads.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kov {

// Picture arrays of tens or hundreds of megabytes come and go with every new
// picture, and the display picture of a frame is as large again. Memory that
// the system hands out afresh costs a fault on the first touch of every page,
// about as long as the picture work itself; so freed arrays are kept for the
// next picture. Arrays from 4 MB up (a 1k x 1k picture and beyond) come from a
// pool of whole blocks (takePictureMemory) that keeps at most two freed blocks
// - a picture and its display picture, or the last two pictures of a series -
// and at most 1 GiB or an eighth of the computer's memory together; a block
// beyond that goes back to the system at once. The pool's blocks use the
// processor's large pages where the system offers them, so a first touch
// costs one fault per 2 MB and the picture loops do not wait on address
// translation. Smaller arrays and other large blocks stay in the C library's
// heap, which keepFrameMemory() (called once at program start) tells to keep
// blocks below 64 MB and up to 256 MB of freed memory instead of mapping and
// returning them each time.
void keepFrameMemory();

// A block of at least `bytes` for a picture or a display image, aligned for
// any pixel type. Its contents are zero when `zeroed` is set, else undefined.
// Throws std::bad_alloc when there is no memory.
void* takePictureMemory(std::size_t bytes, bool zeroed);
// Gives a block of takePictureMemory back (nullptr is ignored).
void givePictureMemory(void* block);
// Bytes held in freed pool blocks, and giving them all back to the system.
std::size_t keptPictureMemory();
void releasePictureMemory();

class PixelBuffer {
public:
    PixelBuffer() = default;

    // A fresh zeroed array of w x h values (0 x 0 when either is not positive).
    void allocate(int32_t w, int32_t h);
    // The same without clearing: for producers that write every value.
    void allocateForOverwrite(int32_t w, int32_t h);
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
    void take(int32_t w, int32_t h, bool zeroed);
    std::shared_ptr<float[]> data_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

} // namespace kov
