/*
 * Checks the conversion between numbers and sexagesimal text in both directions: the formatter
 * rounds to whole seconds, and the parser takes that output as well as typed forms, or throws
 * InvalidValue.
 */
#include <gtest/gtest.h>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/driver_util.h"

using kov::ascom::Util;

TEST(AscomUtil, FormatsHoursAndDegrees)
{
    EXPECT_EQ(Util::HoursToHMS(12.5), "12:30:00");
    EXPECT_EQ(Util::HoursToHMS(23.9999999), "24:00:00"); // carried, not wrapped
    EXPECT_EQ(Util::HoursToHMS(-0.5), "-00:30:00");
    EXPECT_EQ(Util::DegreesToDMS(-0.5), "-00\u00B0 30' 00\"");
    EXPECT_EQ(Util::DegreesToDMS(41.269), "41\u00B0 16' 08\"");
    // 0.36 seconds of arc round to zero, so the sign has to be decided after the rounding.
    EXPECT_EQ(Util::DegreesToDMS(-0.0001), "00\u00B0 00' 00\""); // no minus on a zero text
    EXPECT_EQ(Util::DegreesToDMS(123.75), "123\u00B0 45' 00\"");
}

TEST(AscomUtil, ParserReadsItsOwnOutputBack)
{
    // Half a second is the most that rounding can lose: -89.999 is 89 degrees 59' 56.4" and is
    // written with 56".
    for (double v : {0.0, 0.5, -0.5, 12.5083333, -89.999, 23.999, 45.0 + 1.0 / 3600, -33.8675}) {
        EXPECT_NEAR(Util::DMSToDegrees(Util::DegreesToDMS(v)), v, 0.5 / 3600) << v;
        EXPECT_NEAR(Util::HMSToHours(Util::HoursToHMS(v)), v, 0.5 / 3600) << v;
    }
}

TEST(AscomUtil, ParserTakesTypedForms)
{
    // The minus of -00 30 00 must be taken from the text, since the number zero would lose it and
    // give +0.5.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"0:00:00", 0.0},        {"12:30", 12.5},
        {"12 30 36", 12.51},     {"-5:30:00", -5.5},
        {"+41*16'08", 41.26889}, {"7.25", 7.25},
        {"7,25", 7.25},          {"  -00 30 00 ", -0.5},
        {"1h30m", 1.5},          {"10:15:30.5", 10 + 15 / 60.0 + 30.5 / 3600},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Util::DMSToDegrees(c.text), c.value, 1e-4) << c.text;
}

TEST(AscomUtil, ParserRefusesWhatIsNoAngle)
{
    // 1.5:30 is refused although 10:15:30.5 is accepted: a fraction may stand in the last field,
    // not before another one.
    for (const char* text : {"", "abc", "12:xx", "1.5:30", "1:2:3:4", "--5", "1..2"}) {
        try {
            Util::HMSToHours(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const kov::ascom::AscomError& e) {
            EXPECT_EQ(e.number(), kov::ascom::code::InvalidValue) << text;
        }
    }
}
