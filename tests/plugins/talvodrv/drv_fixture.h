#pragma once
// A freshly loaded libtalvodrv.so on the scripted fake USB driver and fake
// time, with its talvo.ini in a folder of the test's own (KOVALO_HOME).
#include "plugins/talvodrv/talvodrv.h"
#include "tests/camera/talvo/fake_camera.h"
#include "tests/camera/talvo/fresh_library.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace kov::test {

using ftfake::Bytes;
using ftfake::Op;

struct DrvApi {
    decltype(&::d_BinningCount) BinningCount;
    decltype(&::d_BinningName) BinningName;
    decltype(&::d_EndDownload) EndDownload;
    decltype(&::d_Finalize) Finalize;
    decltype(&::d_GetHeight) GetHeight;
    decltype(&::d_GetInfo) GetInfo;
    decltype(&::d_GetName) GetName;
    decltype(&::d_GetOK) GetOK;
    decltype(&::d_GetTemperature) GetTemperature;
    decltype(&::d_GetWidth) GetWidth;
    decltype(&::d_Initialize) Initialize;
    decltype(&::d_InterruptExposure) InterruptExposure;
    decltype(&::d_IsColor) IsColor;
    decltype(&::d_IsExposing) IsExposing;
    decltype(&::d_MoveFrame) MoveFrame;
    decltype(&::d_ReadImage) ReadImage;
    decltype(&::d_SetupCCD) SetupCCD;
    decltype(&::d_StartDownload) StartDownload;
    decltype(&::d_StartExposure) StartExposure;
    decltype(&::d_Subframe) Subframe;
    decltype(&::talvo_set_counter_hook) setCounterHook;
};

// Sets an environment variable for the object's life.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

inline Bytes raw16(uint16_t raw)
{
    return {uint8_t(raw & 0xFF), uint8_t(raw >> 8)};
}

class DrvFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ftfake::reset();
        std::filesystem::create_directories(dir_ / "lib");
        lib_ = std::make_unique<FreshLibrary>(dir_ / "lib", "libtalvodrv.so",
                                              (libraryDir() / "libtalvo_fake.so").string());
#define KOV_D(name) lib_->bind(d_.name, "d_" #name)
        KOV_D(BinningCount);
        KOV_D(BinningName);
        KOV_D(EndDownload);
        KOV_D(Finalize);
        KOV_D(GetHeight);
        KOV_D(GetInfo);
        KOV_D(GetName);
        KOV_D(GetOK);
        KOV_D(GetTemperature);
        KOV_D(GetWidth);
        KOV_D(Initialize);
        KOV_D(InterruptExposure);
        KOV_D(IsColor);
        KOV_D(IsExposing);
        KOV_D(MoveFrame);
        KOV_D(ReadImage);
        KOV_D(SetupCCD);
        KOV_D(StartDownload);
        KOV_D(StartExposure);
        KOV_D(Subframe);
#undef KOV_D
        lib_->bind(d_.setCounterHook, "talvo_set_counter_hook");
        d_.setCounterHook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
    }
    void TearDown() override
    {
        lib_.reset();
    }

    const DrvApi& d() const
    {
        return d_;
    }
    std::filesystem::path iniPath() const
    {
        return dir_ / "talvo.ini";
    }
    void writeIni(const std::string& text)
    {
        writeFile(iniPath(), text);
    }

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
    ScopedEnv home_{"KOVALO_HOME", dir_.str()};

private:
    std::unique_ptr<FreshLibrary> lib_;
    DrvApi d_{};
};

} // namespace kov::test
