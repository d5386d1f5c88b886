#include "frame/record/pixel_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kov {

namespace {

// Blocks from this size up live in the pool; smaller ones in the heap.
constexpr std::size_t kPoolFrom = std::size_t{4} << 20;
// Other large blocks (display copies, charts) stay in the heap up to this
// size instead of being mapped afresh, and the heap keeps this much free.
constexpr std::size_t kHeapMapsFrom = std::size_t{64} << 20;
constexpr std::size_t kHeapKeeps = std::size_t{256} << 20;
constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kKeptBlocks = 2;
constexpr std::size_t kKeptBytesMax = std::size_t{1} << 30;

struct Block {
    void* data = nullptr;
    std::size_t bytes = 0; // whole large pages
};

// Free blocks kept for reuse, and the blocks lent out (to know a pool block
// and its size when it comes back). A few entries each: lists are enough.
class PicturePool {
public:
    void* take(std::size_t bytes, bool zeroed)
    {
        const std::size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        Block b;
        {
            std::lock_guard lock(mutex_);
            // The smallest kept block that fits and wastes less than a quarter.
            auto best = free_.end();
            for (auto it = free_.begin(); it != free_.end(); ++it)
                if (it->bytes >= size && it->bytes - size <= size / 4 &&
                    (best == free_.end() || it->bytes < best->bytes))
                    best = it;
            if (best != free_.end()) {
                b = *best;
                free_.erase(best);
            }
        }
        if (b.data) {
            if (zeroed)
                std::memset(b.data, 0, bytes);
        } else {
            b.bytes = size;
            b.data = map(size); // fresh pages read as zero
        }
        std::lock_guard lock(mutex_);
        lent_.push_back(b);
        return b.data;
    }

    // False when the block is not one of the pool's.
    bool give(void* data)
    {
        std::vector<Block> drop;
        {
            std::lock_guard lock(mutex_);
            auto it =
                std::find_if(lent_.begin(), lent_.end(), [data](const Block& b) { return b.data == data; });
            if (it == lent_.end())
                return false;
            const Block b = *it;
            lent_.erase(it);
            free_.push_back(b);
            // Oldest first out until the bound holds again.
            while (free_.size() > kKeptBlocks || keptLocked() > keepLimit()) {
                drop.push_back(free_.front());
                free_.erase(free_.begin());
            }
        }
        for (const Block& b : drop)
            ::munmap(b.data, b.bytes);
        return true;
    }

    std::size_t kept()
    {
        std::lock_guard lock(mutex_);
        return keptLocked();
    }

    void release()
    {
        std::vector<Block> drop;
        {
            std::lock_guard lock(mutex_);
            drop.swap(free_);
        }
        for (const Block& b : drop)
            ::munmap(b.data, b.bytes);
    }

private:
    std::size_t keptLocked() const
    {
        std::size_t n = 0;
        for (const Block& b : free_)
            n += b.bytes;
        return n;
    }

    static std::size_t keepLimit()
    {
        static const std::size_t limit = [] {
            const long pages = ::sysconf(_SC_PHYS_PAGES);
            const long pageSize = ::sysconf(_SC_PAGESIZE);
            if (pages <= 0 || pageSize <= 0)
                return kKeptBytesMax;
            return std::min(kKeptBytesMax,
                            static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) / 8);
        }();
        return limit;
    }

    // A mapping aligned to a large page, so the system can back it with large pages.
    static void* map(std::size_t size)
    {
        const std::size_t span = size + kLargePage;
        void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
        if (aligned > start)
            ::munmap(raw, aligned - start);
        const std::uintptr_t end = start + span;
        if (end > aligned + size)
            ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        void* p = reinterpret_cast<void*>(aligned);
        ::madvise(p, size, MADV_HUGEPAGE); // a hint; without large pages all works the same
        return p;
    }

    std::mutex mutex_;
    std::vector<Block> free_;
    std::vector<Block> lent_;
};

PicturePool& pool()
{
    static PicturePool* p = new PicturePool; // lives as long as any block it lent
    return *p;
}

} // namespace

void keepFrameMemory()
{
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapMapsFrom));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapKeeps));
}

void* takePictureMemory(std::size_t bytes, bool zeroed)
{
    if (bytes >= kPoolFrom)
        return pool().take(bytes, zeroed);
    void* p = zeroed ? std::calloc(std::max<std::size_t>(bytes, 1), 1)
                     : std::malloc(std::max<std::size_t>(bytes, 1));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void givePictureMemory(void* block)
{
    if (block && !pool().give(block))
        std::free(block);
}

std::size_t keptPictureMemory()
{
    return pool().kept();
}

void releasePictureMemory()
{
    pool().release();
}

void PixelBuffer::take(int32_t w, int32_t h, bool zeroed)
{
    if (w <= 0 || h <= 0) {
        clear();
        return;
    }
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The old array goes back first, so a picture replaced by one of its size
    // gets that same memory again.
    data_.reset();
    width_ = height_ = 0;
    void* p = takePictureMemory(n * sizeof(float), zeroed);
    data_ = std::shared_ptr<float[]>(static_cast<float*>(p), [](float* q) { givePictureMemory(q); });
    width_ = w;
    height_ = h;
}

void PixelBuffer::allocate(int32_t w, int32_t h)
{
    take(w, h, true);
}

void PixelBuffer::allocateForOverwrite(int32_t w, int32_t h)
{
    take(w, h, false);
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
        float* p = static_cast<float*>(takePictureMemory(n * sizeof(float), false));
        std::shared_ptr<float[]> own(p, [](float* q) { givePictureMemory(q); });
        std::copy_n(data_.get(), n, own.get());
        data_ = std::move(own);
    }
    return data_.get();
}

} // namespace kov
