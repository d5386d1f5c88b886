// The libftdi backend of the USB driver ABI, with no camera attached, and its
// read-ahead queue.
#include "platform/ftd2xx/ftd2xx_abi.h"
#include "platform/ftd2xx/ftdi/read_ahead.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace kov::test {
namespace {

std::filesystem::path libraryDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

template <typename F> F bind(void* lib, const char* name)
{
    return reinterpret_cast<F>(dlsym(lib, name));
}

TEST(TalvoFtdi, WithoutACameraOpenFailsCleanlyAndHandlesAreChecked)
{
    void* lib = dlopen((libraryDir() / "libtalvo_ftdi.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto open = bind<FT_OpenEx_fn>(lib, "FT_OpenEx");
    auto latency = bind<FT_SetLatencyTimer_fn>(lib, "FT_SetLatencyTimer");
    auto purge = bind<FT_Purge_fn>(lib, "FT_Purge");
    auto close = bind<FT_Close_fn>(lib, "FT_Close");
    auto status = bind<FT_GetStatus_fn>(lib, "FT_GetStatus");
    auto write = bind<FT_Write_fn>(lib, "FT_Write");
    auto queue = bind<FT_GetQueueStatus_fn>(lib, "FT_GetQueueStatus");
    auto read = bind<FT_Read_fn>(lib, "FT_Read");
    ASSERT_TRUE(open && latency && purge && close && status && write && queue && read);

    int marker = 0;
    FT_HANDLE h = &marker;
    for (const char* d : {"TALVO CCD-Kamera", "TALVO Guider-Kamera"}) {
        const FT_STATUS s = open(d, FT_OPEN_BY_DESCRIPTION, &h);
        EXPECT_TRUE(s == FT_DEVICE_NOT_FOUND || s == FT_OTHER_ERROR) << s;
        EXPECT_EQ(h, &marker); // untouched
    }
    EXPECT_EQ(open("TALVO CCD-Kamera", 1, &h), FT_INVALID_PARAMETER);
    EXPECT_EQ(open(nullptr, FT_OPEN_BY_DESCRIPTION, &h), FT_INVALID_PARAMETER);
    const std::string endless(200, 'x'); // no terminator within reach is refused
    EXPECT_EQ(open(endless.c_str(), FT_OPEN_BY_DESCRIPTION, &h), FT_INVALID_PARAMETER);

    // A handle that was never given out is refused, not followed.
    uint32_t a = 0, b = 0, c = 0;
    uint8_t byte = 0;
    EXPECT_EQ(latency(h, 8), FT_INVALID_HANDLE);
    EXPECT_EQ(purge(h, 3), FT_INVALID_HANDLE);
    EXPECT_EQ(status(h, &a, &b, &c), FT_INVALID_HANDLE);
    EXPECT_EQ(write(h, &byte, 1, &a), FT_INVALID_HANDLE);
    EXPECT_EQ(queue(h, &a), FT_INVALID_HANDLE);
    EXPECT_EQ(read(h, &byte, 1, &a), FT_INVALID_HANDLE);
    EXPECT_EQ(close(h), FT_INVALID_HANDLE);
    EXPECT_EQ(close(nullptr), FT_INVALID_HANDLE);
    dlclose(lib);
}

// A device that delivers scripted pulls: a count of bytes, 0 for nothing
// more now, -1 for a failure.
struct Script {
    std::vector<int> pulls;
    size_t next = 0;
    uint8_t value = 0;
    int operator()(uint8_t* buf, int room)
    {
        const int n = next < pulls.size() ? pulls[next++] : 0;
        const int take = std::min(n, room);
        for (int i = 0; i < take; ++i)
            buf[i] = value++;
        return n < 0 ? n : take;
    }
};

TEST(TalvoFtdi, ReadAheadQueuesWhatArrivedInOrder)
{
    ftdi::ReadAhead rx;
    Script dev{{3, 5, 0, 7}};
    ASSERT_TRUE(rx.fill(dev));
    EXPECT_EQ(rx.size(), 8u); // stops at the first empty pull
    uint8_t out[16] = {};
    EXPECT_EQ(rx.take(out, 5), 5u);
    EXPECT_EQ(out[4], 4);
    ASSERT_TRUE(rx.fill(dev));
    EXPECT_EQ(rx.size(), 10u);
    EXPECT_EQ(rx.take(out, 16), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], 5 + i);

    Script failing{{4, -1}};
    EXPECT_FALSE(rx.fill(failing));
    EXPECT_EQ(rx.size(), 4u); // bytes before the failure stay
    rx.clear();
    EXPECT_EQ(rx.size(), 0u);

    Script flood{{65536, 65536, 65536}};
    ASSERT_TRUE(rx.fill(flood, 100000));
    EXPECT_EQ(rx.size(), 100000u); // bounded
}

} // namespace
} // namespace kov::test
