// The receive queue of the libftdi backend. libftdi cannot say how many bytes
// wait at the device, so every queue query pulls what has arrived into this
// buffer with non-blocking reads, and its size is the queue count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kov::ftdi {

class ReadAhead {
public:
    // Pulls with source(buffer, capacity) -> bytes read (0: nothing more now,
    // negative: failure) until nothing more comes or the buffer holds limit
    // bytes. False on a failed pull; the bytes pulled before stay.
    template <typename Source> bool fill(Source&& source, size_t limit = kLimit)
    {
        compact();
        while (data_.size() < limit) {
            const size_t old = data_.size();
            const size_t room = std::min(kStep, limit - old);
            data_.resize(old + room);
            const int n = source(data_.data() + old, static_cast<int>(room));
            data_.resize(old + static_cast<size_t>(std::max(n, 0)));
            if (n < 0)
                return false;
            if (n == 0)
                return true;
        }
        return true;
    }

    size_t size() const { return data_.size() - pos_; }

    size_t take(uint8_t* out, size_t count)
    {
        const size_t n = std::min(count, size());
        if (n)
            std::memcpy(out, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }

    void clear()
    {
        data_.clear();
        pos_ = 0;
    }

    static constexpr size_t kStep = 65536;
    static constexpr size_t kLimit = 4u << 20;

private:
    void compact()
    {
        if (pos_ == 0)
            return;
        data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ = 0;
    }

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

} // namespace kov::ftdi
