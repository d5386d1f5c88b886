/*
 * Checks the commands that talk to an LX200-type mount in its own text protocol. Lx200Sim keeps
 * the command texts it receives, so a call can be compared with exactly what was sent and with the
 * answer it returned. Further tests look at the refusals: with another driver name, an unusable
 * object text or no connection, no command may reach the mount, and some calls say so in a box
 * while others stay silent. The site coordinates are checked on the ordinary simulator, as number
 * texts.
 */
#include <functional>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "scope_fixture.h"

namespace kov::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(ScopeTest, Lx200CommandsReachTheMountAsListed)
{
    // The result is kept as text so that one table fits all the commands: a bool becomes "T" or
    // "F", and a command without a result gives an empty string.
    struct Case {
        const char* what;
        std::function<std::string()> call;
        Strings sent;
        std::string result;
    };
    // An object text is reduced to its letter and number: M, N and S select LM, LC and LS, and the
    // number is padded to four digits, so "m 31" sends LM0031#. A value that needs five digits is
    // sent as 0000, while M00031 still fits. LI then asks for the description. The altitude case
    // cuts its answer away, so only the command is compared. An offset of +13 is sent like the
    // others, yet gives false.
    const Case cases[] = {
        {"date", [] { return Scope_GetDate().value; }, {"GC"}, "01/15/24"},
        {"time", [] { return Scope_GetTime(false).value; }, {"GL"}, "13:00:00"},
        {"altitude", [] { return Scope_GetTime(true).value.substr(0, 0); }, {"GA"}, ""},
        {"site 1", [] { return Scope_GetSiteName(1).value; }, {"GM"}, "HOM"},
        {"site 4", [] { return Scope_GetSiteName(4).value; }, {"GP"}, "GAR"},
        {"select",
         [] {
             Scope_SelectSite(2);
             return std::string();
         },
         {"W2"},
         ""},
        {"offset", [] { return Scope_GetUTCOffset().value; }, {"GG"}, "-01"},
        {"set date", [] { return Scope_SetDate().value; }, {"SC 01/15/24"}, "1"},
        {"set time", [] { return std::string(Scope_SetTime().value ? "T" : "F"); }, {"SL 13:00:00"}, "T"},
        {"utc +5", [] { return std::string(Scope_SetUTCOffset(5).value ? "T" : "F"); }, {"SG +05"}, "T"},
        {"utc -5", [] { return std::string(Scope_SetUTCOffset(-5).value ? "T" : "F"); }, {"SG -05"}, "T"},
        {"utc 0", [] { return std::string(Scope_SetUTCOffset(0).value ? "T" : "F"); }, {"SG +00"}, "T"},
        {"utc 12", [] { return std::string(Scope_SetUTCOffset(12).value ? "T" : "F"); }, {"SG +12"}, "T"},
        {"utc 13", [] { return std::string(Scope_SetUTCOffset(13).value ? "T" : "F"); }, {"SG +13"}, "F"},
        {"reticle",
         [] {
             Scope_ReticleBrightness("-");
             return std::string();
         },
         {"B-"},
         ""},
        {"focus",
         [] {
             Scope_Focus("+");
             return std::string();
         },
         {"F+"},
         ""},
        {"stored rate",
         [] {
             // Rate 0 stands for the stored Speed, here 2, which sends RC. The cases below pass
             // their rate and don't depend on this setting.
             settings().Speed = 2; // [Teleskop] Speed: Center
             Scope_SetRate(0);
             return std::string();
         },
         {"RC"},
         ""},
        {"rate 1",
         [] {
             Scope_SetRate(1);
             return std::string();
         },
         {"RG"},
         ""},
        {"rate 4",
         [] {
             Scope_SetRate(4);
             return std::string();
         },
         {"RS"},
         ""},
        {"rate 5",
         [] {
             Scope_SetRate(5);
             return std::string();
         },
         {},
         ""},
        {"m 31", [] { return Scope_SetObject("m 31").value.substr(0, 3); }, {"LM0031#", "LI"}, "M31"},
        {"N224", [] { return Scope_SetObject("N224").value.substr(0, 6); }, {"LC0224#", "LI"}, "NGC224"},
        // The simulated mount knows no star of its list by place: it says so.
        {"S21", [] { return Scope_SetObject("S21").value; }, {"LS0021#", "LI"}, "NO OBJECT"},
        {"M12345", [] { return Scope_SetObject("M12345").value; }, {"LM0000#", "LI"}, "NO OBJECT"},
        {"M0031", [] { return Scope_SetObject("M00031").value.substr(0, 3); }, {"LM0031#", "LI"}, "M31"},
        {"M", [] { return Scope_SetObject("M").value; }, {"LM0000#", "LI"}, "NO OBJECT"},
    };
    for (const auto& c : cases) {
        auto mount = open<ascom::Lx200Sim>();
        EXPECT_EQ(c.call(), c.result) << c.what;
        EXPECT_EQ(mount->commands(), c.sent) << c.what;
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(ScopeTest, Lx200CommandsGoToTheDriverNamedLx200Only)
{
    // "LX200 GPS" counts as LX200-type for rates and moves, but the commands need the exact name.
    auto scope = open(named("LX200 GPS"));
    EXPECT_FALSE(Scope_IsNotLX200());
    services.ui().expectMsgBox(MsgResult::Ok).expectMsgBox(MsgResult::Ok);
    EXPECT_EQ(Scope_GetDate().value, "");
    EXPECT_EQ(Scope_SetObject("M31").value, "");
    Scope_Focus("+"); // silent
    EXPECT_EQ(messages(), (Strings{kLx200NotAllowed, kLx200NotAllowed}));
    for (const auto& e : scope->log())
        EXPECT_EQ(e.rfind("Command", 0), std::string::npos) << e;

    // Not LX200-type at all: a rate is simply not sent.
    auto plain = open();
    Scope_SetRate(3);
    EXPECT_TRUE(actions(*plain).empty());
}

TEST_F(ScopeTest, ObjectTextsThatCouldChangeTheCommandAreRefused)
{
    auto mount = open<ascom::Lx200Sim>();
    // A "#" ends a command and a ":" starts one, so "M31#:Ms" would carry a move to the south
    // behind the object. "31" and "" lack the leading letter. Each refusal shows one box and sends
    // nothing.
    for (const char* text : {"31", "", ":Q#M31", "M31#:Ms", "#5", "M:31"}) {
        services.ui().expectMsgBox(MsgResult::Ok);
        EXPECT_EQ(Scope_SetObject(text).value, "") << text;
    }
    EXPECT_TRUE(mount->commands().empty());
    // The boxes follow the order of the table: 0 belongs to "31" and 2 to ":Q#M31", whose message
    // must name the "#".
    const auto shown = messages();
    EXPECT_EQ(shown[0], "Ungültiger Prozeduraufruf oder ungültiges Argument");
    EXPECT_NE(shown[2].find("\"#\""), std::string::npos);
}

TEST_F(ScopeTest, WithoutConnectionTheCommandsShowTheirTextAndSendNothing)
{
    auto mount = open<ascom::Lx200Sim>();
    mount->setConnected(false);
    services.ui().autoAcknowledge(true);
    EXPECT_EQ(Scope_GetDate().value, "");
    EXPECT_EQ(Scope_GetSiteLatitude().value, "");
    EXPECT_FALSE(Scope_SetTime().value);
    Scope_SelectSite(1);
    Scope_Focus("+"); // silent
    Scope_SetRate(1); // not LX200-type while disconnected: nothing
    // Four boxes for six calls: the date, the latitude, the time and the site selection report the
    // missing connection.
    EXPECT_EQ(messages(), Strings(4, kScopeNotConnected));
    EXPECT_TRUE(mount->commands().empty());

    // No driver object at all (hand box closed).
    HandBoxWriter::close();
    EXPECT_EQ(Scope_GetUTCOffset().value, "");
    EXPECT_EQ(messages().back(), "Objektvariable nicht festgelegt");
}

TEST_F(ScopeTest, SiteCoordinatesComeAsNumberTexts)
{
    ascom::SimOptions o;
    o.latitude = 50.25;
    o.longitude = -7.5;
    open(o);
    {
        // The text follows the decimal character in force at the call, so the same 50.25 reads
        // "50,25" here and "50.25" after the block. The negative longitude keeps its sign.
        ScopedDecimalChar comma(',');
        EXPECT_EQ(Scope_GetSiteLatitude().value, "50,25");
        EXPECT_EQ(Scope_GetSiteLongitude().value, "-7,5");
    }
    ScopedDecimalChar dot('.');
    EXPECT_EQ(Scope_GetSiteLatitude().value, "50.25");
}

} // namespace
} // namespace kov::test
