// The shared sky record: what every process opens, and what happens when it
// is missing, damaged or cannot be used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/sky/sky.h"
#include "tests/support/test_support.h"

namespace kov::sky {
namespace {

using test::readFile;
using test::writeFile;

// Sky objects are opened on paths in a temporary directory, and what one opening writes is checked
// against what another reads or against the bytes of the file. The fixture's helper first moves
// the record off its defaults, so that a later right ascension of 0 and the default plate scale
// prove a new sky and not a surviving one. Damage is done to the raw bytes between two openings,
// with the checksum recomputed where a different fault is to be the one noticed. Paths that cannot
// hold a record, the environment's defaults and refused settings complete the checks.
class SkyRecordTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path() const { return (dir.path() / "sky").string(); }

    // A sky that is not the fresh one: somewhere else, with other settings.
    void moveAway()
    {
        // This opening ends with the function, so callers change the file after it is closed.
        Sky s(path());
        MountMotion m;
        m.ra = 5.0;
        m.de = 30.0;
        s.publishMount(m);
        SkySettings set = s.settings();
        set.plateScale = 2.0;
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(s.setSettings(set));
    }
};

TEST_F(SkyRecordTest, TwoOpeningsOfOneRecordShareTheSky)
{
    // Nothing is published through b, so the values it reports below can only have come through
    // the record.
    Sky a(path()), b(path());
    EXPECT_TRUE(a.shared());
    MountMotion m;
    m.ra = 7.25;
    m.de = -12.5;
    m.syncRa = 0.5;
    a.publishMount(m);
    a.publishFocuser(1234, 0);
    EXPECT_DOUBLE_EQ(b.mount().ra, 7.25);
    EXPECT_DOUBLE_EQ(b.mount().de, -12.5);
    EXPECT_DOUBLE_EQ(b.mount().syncRa, 0.5);
    EXPECT_DOUBLE_EQ(b.focuserPosition(), 1234);
    EXPECT_EQ(std::filesystem::file_size(path()), sizeof(SkyRecord));
}

TEST_F(SkyRecordTest, AMissingOrDamagedRecordStartsAFreshSky)
{
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Recomputing the checksum after the change leaves the version as the only thing wrong with
    // the bytes. The record is copied out with memcpy because a string's buffer is no SkyRecord
    // object to call methods on.
    auto setVersion = [](std::string& b, uint32_t v) {
        std::memcpy(b.data() + offsetof(SkyRecord, version), &v, 4);
        SkyRecord r;
        std::memcpy(&r, b.data(), sizeof r);
        const uint64_t sum = r.computeChecksum();
        std::memcpy(b.data() + offsetof(SkyRecord, checksum), &sum, 8);
    };
    // "<remove>" is no file content but a mark for the loop below, which deletes the file when it
    // finds it.
    const Case cases[] = {
        {"missing", [](std::string& b) { b = "<remove>"; }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"longer", [](std::string& b) { b += std::string(64, 'x'); }},
        {"garbage", [](std::string& b) { b.assign(b.size(), '\x5A'); }},
        {"one byte flipped", [](std::string& b) { b[sizeof(SkyRecord) - 20] ^= 0x40; }},
        {"another version", [&](std::string& b) { setVersion(b, SkyRecord::kVersion + 1); }},
        {"valid checksum over a bad value",
         [](std::string& b) {
             const double nan = std::nan("");
             // The two offsets add up because de lies inside the nested MountRecord. With the
             // checksum made to match again, the NaN itself has to be noticed.
             std::memcpy(b.data() + offsetof(SkyRecord, mount) + offsetof(MountRecord, de), &nan, 8);
             SkyRecord r;
             std::memcpy(&r, b.data(), sizeof r);
             const uint64_t sum = r.computeChecksum();
             std::memcpy(b.data() + offsetof(SkyRecord, checksum), &sum, 8);
         }},
    };
    for (const Case& c : cases) {
        // Needed on every turn: the previous case left a fresh sky behind, and damaging that one
        // would let the checks below pass even if the old values survived.
        moveAway();
        std::string bytes = readFile(path());
        ASSERT_EQ(bytes.size(), sizeof(SkyRecord));
        c.damage(bytes);
        if (bytes == "<remove>")
            std::filesystem::remove(path());
        else
            writeFile(path(), bytes);

        Sky s(path());
        EXPECT_DOUBLE_EQ(s.mount().ra, 0.0) << c.what;
        EXPECT_DOUBLE_EQ(s.settings().plateScale, SkySettings{}.plateScale) << c.what;
        EXPECT_EQ(std::filesystem::file_size(path()), sizeof(SkyRecord)) << c.what;
        SkyRecord r;
        // Read while s is still open, so the repaired record must already be in the file and not
        // just in the object.
        const std::string fresh = readFile(path());
        std::memcpy(&r, fresh.data(), sizeof r);
        EXPECT_TRUE(r.valid()) << c.what;
    }
}

TEST_F(SkyRecordTest, ARecordReplacedWhileOpenIsFollowed)
{
    Sky a(path()), b(path());
    moveAway();
    EXPECT_DOUBLE_EQ(b.mount().ra, 5.0);
    // The file goes while a and b are both open; b's next reading has to notice this instead of
    // going on with the 5.0 of the old record.
    std::filesystem::remove(path());
    EXPECT_DOUBLE_EQ(b.mount().ra, 0.0); // a fresh sky
    MountMotion m;
    m.ra = 2.0;
    // a has not been used since the file was removed. If it still wrote to the old record, b would
    // stay at 0.0.
    a.publishMount(m);
    EXPECT_DOUBLE_EQ(b.mount().ra, 2.0); // both on the new record
}

TEST_F(SkyRecordTest, AnUnusablePathGivesASkyOfThisObjectOnly)
{
    // The link's target does not exist. Following the link would create it, which the last check
    // of this test rules out.
    std::filesystem::create_symlink(dir.path() / "elsewhere", dir.path() / "link");
    for (const std::string& p :
         {(dir.path() / "no-such-folder" / "sky").string(), (dir.path() / "link").string()}) {
        Sky s(p);
        EXPECT_FALSE(s.shared()) << p;
        MountMotion m;
        m.ra = 4.0;
        s.publishMount(m);
        EXPECT_DOUBLE_EQ(s.mount().ra, 4.0) << p;
        // A second opening of the same path sees nothing of the 4.0, while s itself keeps it.
        EXPECT_DOUBLE_EQ(Sky(p).mount().ra, 0.0) << p;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere"));
}

TEST_F(SkyRecordTest, TheEnvironmentNamesTheRecordAndAFreshSkysSeedAndErrors)
{
    test::ScopedEnv sky("KOVALO_SKY", path());
    EXPECT_EQ(Sky::defaultPath(), path());
    test::ScopedEnv seed("KOVALO_SKY_SEED", "77");
    test::ScopedEnv errors("KOVALO_SKY_ERRORS", "pe, Drift");
    // The variables must be set before this line, since the fresh record takes its seed and errors
    // from them.
    Sky s;
    EXPECT_EQ(s.settings().seed, 77u);
    EXPECT_EQ(s.settings().errors, kPeriodicError | kDecDrift);
    setenv("KOVALO_SKY_SEED", "-3", 1);
    setenv("KOVALO_SKY_ERRORS", "pe,wobble", 1);
    // The reset reads the environment again. The seed "-3" gives 1, and the one unknown name in
    // "pe,wobble" spoils the whole list, so all errors are on and not just the periodic one.
    s.reset();
    EXPECT_EQ(s.settings().seed, 1u);
    EXPECT_EQ(s.settings().errors, uint32_t{kAllErrors});
    unsetenv("KOVALO_SKY_SEED");
    unsetenv("KOVALO_SKY_ERRORS");

    struct Case {
        const char* text;
        bool ok;
        uint32_t bits;
    };
    // Case and surrounding blanks do not matter, but an empty item does: "pe," is refused although
    // its first name is good.
    for (const Case c : {Case{"none", true, 0}, Case{"all", true, kAllErrors},
                         Case{"seeing,angle", true, kSeeing | kCameraAngle},
                         Case{" BACKLASH ", true, kDecBacklash}, Case{"pe,", false, 0}, Case{"", false, 0}}) {
        // 99 matches none of the expected values, so "none" passes only if parseErrors really
        // writes the 0.
        uint32_t bits = 99;
        EXPECT_EQ(SkySettings::parseErrors(c.text, bits), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(bits, c.bits) << c.text;
        }
    }
}

TEST_F(SkyRecordTest, SettingsOutOfRangeAreRefused)
{
    Sky s(path());
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // its own type and the list could not be deduced.
    for (auto bad :
         {+[](SkySettings& x) { x.plateScale = 0; }, +[](SkySettings& x) { x.pePeriod = std::nan(""); },
          +[](SkySettings& x) { x.errors = 64; }, +[](SkySettings& x) { x.bestFocus = x.focuserMax + 1; },
          +[](SkySettings& x) { x.focuserFast = x.focuserSlow / 2; }}) {
        // Starting from the settings in force leaves the changed field as the only reason for a
        // refusal.
        SkySettings x = s.settings();
        bad(x);
        EXPECT_FALSE(s.setSettings(x));
    }
    EXPECT_DOUBLE_EQ(s.settings().plateScale, SkySettings{}.plateScale);
}

} // namespace
} // namespace kov::sky
