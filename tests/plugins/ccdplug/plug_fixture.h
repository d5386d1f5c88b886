/*
 * Gives each test a plug-in object whose driver calls and time readings go to fakes. Setting up
 * resets the fake driver, loads the library, binds its entry points, installs the fake counter and
 * then makes the object. The helpers call through the object's operation table, as a host would.
 * Tearing down deletes the object before the library goes.
 */
#pragma once
// A freshly loaded libCCDPlugTALVO.so on the scripted fake USB driver and fake
// time, with one plug-in object made by NewPlugIn.
#include "plugins/ccdplug/ccd_plugin.h"
#include "tests/camera/talvo/fake_camera.h"
#include "tests/camera/talvo/fresh_library.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace kov::test {

using ftfake::Bytes;
using ftfake::Op;

class PlugFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ftfake::reset();
        lib_ = std::make_unique<FreshLibrary>(dir_.path(), "libCCDPlugTALVO.so",
                                              (libraryDir() / "libtalvo_fake.so").string());
        lib_->bind(newPlugIn_, "NewPlugIn");
        lib_->bind(deletePlugIn_, "DeletePlugIn");
        lib_->bind(setCounterHook_, "talvo_set_counter_hook");
        // Installed before the object exists, so that whatever it times runs on the fake counter.
        setCounterHook_(&ftfake::counter, ftfake::kCounterFrequency, nullptr);
        p_ = newPlugIn_();
        ASSERT_NE(p_, nullptr);
    }
    void TearDown() override
    {
        // The object's code and operation table belong to the library, so it must be deleted while
        // that is still loaded.
        deletePlugIn_(p_);
        lib_.reset();
    }

    CcdPlugIn* p() const { return p_; }
    const CcdPlugInOps& ops() const { return *p_->ops; }
    CcdPlugIn* make() const { return newPlugIn_(); }
    void destroy(CcdPlugIn* other) const { deletePlugIn_(other); }
    void setCounterHook(talvo_counter_fn f, int64_t frequency) const
    {
        setCounterHook_(f, frequency, nullptr);
    }

    // Opens the model on a camera with firmware 2.0; the record starts after.
    void open(int32_t model = 0, CcdPlugIn* object = nullptr)
    {
        CcdPlugIn* o = object ? object : p_;
        scriptFakeCamera(20);
        int32_t m = model;
        // The call takes a pointer, so it gets a local copy of the model. A failed assertion
        // leaves this helper but not the calling test.
        ASSERT_EQ(o->ops->openCamera(o, 0, &m), CCDPLUG_OK);
        ftfake::clearRecord();
    }
    int32_t start(int32_t duration, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t bx, int32_t by,
                  int16_t light = 1, int16_t openOnly = 0)
    {
        return ops().startExposure(p_, duration, sx, sy, w, h, bx, by, light, openOnly, 0);
    }
    int32_t status(int16_t* light = nullptr)
    {
        int32_t s = 0;
        int16_t l = 0;
        ops().getStatus(p_, &s, light ? light : &l);
        return s;
    }

private:
    // Declared before lib_ and therefore destroyed after it: the folder outlives the library using
    // it.
    TempDir dir_;
    std::unique_ptr<FreshLibrary> lib_;
    NewPlugInFn newPlugIn_ = nullptr;
    DeletePlugInFn deletePlugIn_ = nullptr;
    decltype(&::talvo_set_counter_hook) setCounterHook_ = nullptr;
    CcdPlugIn* p_ = nullptr;
};

} // namespace kov::test
