#pragma once
// Makes every write of the test process that would grow a file beyond a few
// bytes fail (as on a full disk), also for root, for its lifetime.
#include <csignal>
#include <sys/resource.h>

namespace kov::test {

class WriteLimit {
public:
    explicit WriteLimit(rlim_t bytes = 8)
    {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~WriteLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace kov::test
