// Temperature conversion, the cooler regulator's levels, and the supply voltage.
#include "camera/talvo/sensor.h"
#include "tests/camera/talvo/talvo_fixture.h"

#include <cmath>

namespace kov::test {
namespace {

using ::testing::ElementsAre;

Bytes raw16(uint16_t raw)
{
    return {uint8_t(raw & 0xFF), uint8_t(raw >> 8)};
}

class TalvoCooler : public TalvoFake {
protected:
    void SetUp() override
    {
        TalvoFake::SetUp();
        openCamera(20);
    }
    // One poll with this raw reading; returns the level sent (and checks it is what was reported).
    uint8_t poll(double setpoint, uint16_t raw, double* temperature = nullptr)
    {
        ftfake::clearRecord();
        ftfake::reply(0x42, {raw16(raw)});
        double t = NAN;
        uint8_t level = 99;
        EXPECT_EQ(talvo().USB_GetTemperature(setpoint, &t, &level), 1);
        EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x30, level}));
        if (temperature)
            *temperature = t;
        return level;
    }
};

TEST_F(TalvoCooler, ConversionMatchesTheWorkedValues)
{
    const struct {
        uint16_t raw;
        double celsius;
    } cases[] = {{0, -33.049}, {256, -18.015}, {512, -2.827}, {1023, 28.713}};
    for (const auto& c : cases) {
        double t = 0;
        poll(60.0, c.raw, &t);
        EXPECT_NEAR(t, c.celsius, 0.0005) << "raw " << c.raw;
    }
}

TEST_F(TalvoCooler, FirstCallsOfTheRegulator)
{
    // A fresh library each: the integral starts at 0.
    EXPECT_EQ(poll(-20.0, 256), 15) << "-18.015 C against -20: full power";
}

TEST_F(TalvoCooler, ColderThanTheSetPointSwitchesOff)
{
    EXPECT_EQ(poll(-20.0, 200), 16) << "-21.310 C against -20";
    EXPECT_EQ(poll(60.0, 256), 16) << "set-point 60 switches off";
}

TEST_F(TalvoCooler, IntegralSaturatesAt40BothWays)
{
    double t = 0;
    poll(60.0, 256, &t); // error about +78: the integral goes to +40
    poll(60.0, 256);
    EXPECT_EQ(poll(t, 256), 16) << "at the set-point: demand -20";
    // Down to -40 (an error of -100 per poll pushes it from +40 past -40 in one step).
    poll(t - 100.0, 256);
    EXPECT_EQ(poll(t, 256), 15) << "at the set-point: demand +20";
}

TEST_F(TalvoCooler, SmallDemandsGiveLevelsNotOff)
{
    double t = 0;
    poll(60.0, 256, &t); // integral +40
    // error e with integral 40 + e: demand = -(20 + 0.5e + 25e) = -(20 + 25.5e).
    // e = -0.8 -> integral 39.2, demand -(19.6 - 20) = 0.4 -> level 0.
    EXPECT_EQ(poll(t - 0.8, 256), 0);
    // e = -1.3: integral 37.9, demand -(18.95 - 32.5) = 13.55 -> 13.
    EXPECT_EQ(poll(t - 1.3, 256), 13);
}

TEST_F(TalvoCooler, ReadingsAtOrBeyondTheSensorLimitStayFinite)
{
    for (uint16_t raw : {uint16_t(5166), uint16_t(5167), uint16_t(0xFFFF)}) {
        double t = NAN;
        const uint8_t level = poll(-10.0, raw, &t);
        EXPECT_TRUE(std::isfinite(t)) << raw;
        EXPECT_GT(t, 45000.0) << raw;
        EXPECT_EQ(level, 15) << raw;
    }
    // The integral stayed finite at -40 (a lost one would restart from 0):
    // a chip exactly at the set-point gets demand +20.
    EXPECT_EQ(poll(talvo::sensorTemperature(256), 256), 15);
}

TEST_F(TalvoCooler, ShortOrFailedReplyChangesNothing)
{
    double t = 0;
    poll(60.0, 256, &t); // integral +40
    ftfake::clearRecord();
    double out = 1.5;
    uint8_t level = 7;
    ftfake::reply(0x42, {{0x00}});
    EXPECT_EQ(talvo().USB_GetTemperature(-20.0, &out, &level), 0);
    ftfake::reply(0x42, {{0x00, 0x01}});
    ftfake::failNext(Op::GetQueueStatus);
    EXPECT_EQ(talvo().USB_GetTemperature(-20.0, &out, &level), 0);
    EXPECT_EQ(out, 1.5);
    EXPECT_EQ(level, 7);
    EXPECT_THAT(ftfake::writes(), ElementsAre(Bytes{0x42}, Bytes{0x42})) << "no level sent";
    EXPECT_EQ(poll(t, 256), 16) << "integral still +40";
}

TEST_F(TalvoCooler, FailedWritesAreNotReported)
{
    // The query's write and the level's both fail; the reply is there anyway.
    ftfake::queue({raw16(256)});
    ftfake::failNext(Op::Write, 2);
    double t = 0;
    uint8_t level = 0;
    EXPECT_EQ(talvo().USB_GetTemperature(-20.0, &t, &level), 1);
    EXPECT_EQ(level, 15);
}

TEST_F(TalvoCooler, SupplyVoltage)
{
    const struct {
        Bytes reply;
        double volts;
    } cases[] = {{{0x2C, 0x03}, 13.398}, {{0xFF, 0xFF}, 1081.3275}, {{0x2C, 0x03, 0x99}, 13.398}};
    for (const auto& c : cases) {
        ftfake::reply(0x41, {c.reply});
        double v = 0;
        EXPECT_EQ(talvo().USB_GetAkkuSpannung(&v), 1);
        EXPECT_NEAR(v, c.volts, 1e-9);
    }
    ftfake::reply(0x41, {{0x2C}});
    double v = -1;
    EXPECT_EQ(talvo().USB_GetAkkuSpannung(&v), 0);
    EXPECT_EQ(v, -1);
}

} // namespace
} // namespace kov::test
