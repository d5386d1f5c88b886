#pragma once
// A freshly loaded libtalvodrv.so on the scripted fake USB driver and fake
// time, with its talvo.ini in a folder of the test's own (TALVODRV_HOME).
#include "plugins/talvodrv/d_functions.h"
#include "tests/camera/talvo/fake_camera.h"
#include "tests/camera/talvo/fresh_library.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kov::test {

using ftfake::Bytes;
using ftfake::Op;

struct DrvApi : plugins::DFunctions {
    decltype(&::talvo_set_counter_hook) setCounterHook;
};

class DrvFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ftfake::reset();
        std::filesystem::create_directories(dir_ / "lib");
        lib_ = std::make_unique<FreshLibrary>(dir_ / "lib", "libtalvodrv.so",
                                              (libraryDir() / "libtalvo_fake.so").string());
        std::string missing;
        plugins::bindDFunctions(
            d_, [&](const char* name) { return lib_->symbol(name); }, missing);
        lib_->bind(d_.setCounterHook, "talvo_set_counter_hook");
        d_.setCounterHook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
    }
    void TearDown() override { lib_.reset(); }

    const DrvApi& d() const { return d_; }
    std::filesystem::path iniPath() const { return dir_ / "talvo.ini"; }
    void writeIni(const std::string& text) { writeFile(iniPath(), text); }

    // Initialises and sets up quietly on a camera with firmware 2.0; the record starts after.
    void start()
    {
        scriptFakeCamera(20);
        ASSERT_EQ(d().Initialize(0), 1);
        ASSERT_EQ(d().SetupCCD(1), 1);
        ASSERT_EQ(d().GetOK(), 1);
        ftfake::clearRecord();
    }

    TempDir dir_;
    ScopedEnv home_{"TALVODRV_HOME", dir_.str()};

private:
    std::unique_ptr<FreshLibrary> lib_;
    DrvApi d_{};
};

} // namespace kov::test
