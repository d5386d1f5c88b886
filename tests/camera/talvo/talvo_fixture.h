#pragma once
// A freshly loaded talvo bound to the scripted fake driver, on the fake counter.
#include "platform/ftd2xx/fake/fake_ftd2xx.h"
#include "tests/camera/talvo/fake_camera.h"
#include "tests/camera/talvo/talvo_api.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kov::test {

using ftfake::Bytes;
using ftfake::Op;

class TalvoFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ftfake::reset();
        lib_ = std::make_unique<LoadedTalvo>(dir_.path(), (libraryDir() / "libtalvo_fake.so").string());
        talvo().talvo_set_counter_hook(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
    }
    void TearDown() override { lib_.reset(); }

    const TalvoApi& talvo() const { return lib_->api(); }

    // A camera with this firmware that acknowledges every command that wants it.
    void scriptCamera(uint8_t firmware) { scriptFakeCamera(firmware); }
    void openCamera(uint8_t firmware)
    {
        scriptCamera(firmware);
        ASSERT_EQ(talvo().USB_Open(0), 1);
        ftfake::clearRecord();
    }

    // Fake time in milliseconds.
    static double nowMs() { return fakeNowMs(); }
    static size_t count(Op op) { return fakeCalls(op); }

private:
    TempDir dir_;
    std::unique_ptr<LoadedTalvo> lib_;
};

} // namespace kov::test
