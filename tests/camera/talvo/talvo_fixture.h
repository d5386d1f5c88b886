#pragma once
// A freshly loaded talvo bound to the scripted fake driver, on the fake counter.
#include "platform/ftd2xx/fake/fake_ftd2xx.h"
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
    void scriptCamera(uint8_t firmware)
    {
        ftfake::replyAlways(0x43, {{firmware}});
        for (uint8_t command : {0x10, 0x12, 0x14, 0x21, 0x30, 0x34, 0x35, 0x36, 0x37, 0x38})
            ftfake::replyAlways(command, firmware >= 20 ? ftfake::Chunks{{0xAA}} : ftfake::Chunks{});
    }
    void openCamera(uint8_t firmware)
    {
        scriptCamera(firmware);
        ASSERT_EQ(talvo().USB_Open(0), 1);
        ftfake::clearRecord();
    }

    // Fake time in milliseconds.
    static double nowMs() { return double(ftfake::counterNow()) / (ftfake::kCounterFrequency / 1000); }
    static size_t count(Op op)
    {
        size_t n = 0;
        for (const auto& c : ftfake::calls())
            n += c.op == op ? 1 : 0;
        return n;
    }

private:
    TempDir dir_;
    std::unique_ptr<LoadedTalvo> lib_;
};

} // namespace kov::test
