#pragma once
// Frames, little-endian byte builders and outside tools for the picture-file tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/record/ccd_frame.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::test {

// A frame of w x h single values from f(x, y), statistics set, marked valid.
CCDFrame makePicture(int32_t w, int32_t h, const std::function<float(int, int)>& f);

// Little-endian values read from / written into a byte string.
template <typename T> T le(const std::string& bytes, size_t offset)
{
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}
template <typename T> void setLe(std::string& bytes, size_t offset, T v)
{
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}
template <typename T> void appendLe(std::string& bytes, T v)
{
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    bytes.append(b, sizeof v);
}

// Runs a program with an argument vector (no shell); nullopt when it cannot start.
struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
std::optional<ToolResult> runTool(const std::string& program, const std::vector<std::string>& args,
                                  int timeoutMs = 60000);
bool toolExists(const std::string& program);

// Program state, scripted services and a temp folder per test; plain OK boxes are
// answered and recorded.
class PictureTest : public ::testing::Test {
protected:
    PictureTest() { services_.ui().autoAcknowledge(true); }
    std::vector<std::string> messages() { return services_.ui().messages(); }
    // True when some message shown contains the fragment.
    bool shown(const std::string& fragment)
    {
        for (const auto& m : messages())
            if (m.find(fragment) != std::string::npos)
                return true;
        return false;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    ScopedProgram program_;
    ScopedServices services_;
    TempDir dir_;
};

} // namespace kov::test
