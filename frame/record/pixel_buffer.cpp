#include "frame/record/pixel_buffer.h"

#include <algorithm>

#include <malloc.h>

namespace kov {

void keepFrameMemory()
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

void PixelBuffer::allocate(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0) {
        clear();
        return;
    }
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    data_ = std::shared_ptr<float[]>(new float[n]());
    width_ = w;
    height_ = h;
}

void PixelBuffer::clear()
{
    data_.reset();
    width_ = 0;
    height_ = 0;
}

float* PixelBuffer::mutableData()
{
    if (data_ && data_.use_count() > 1) {
        const std::size_t n = size();
        std::shared_ptr<float[]> own(new float[n]);
        std::copy_n(data_.get(), n, own.get());
        data_ = std::move(own);
    }
    return data_.get();
}

} // namespace kov
