// The goto window's logic on the simulated LX200 mount, held by a real hand box,
// with the fake clock: every wait of a goto costs no real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/ascom/driver_profile.h"
#include "platform/ascom/lx200_sim.h"
#include "platform/ascom/sim_telescope.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_state.h"
#include "telescope/goto/star_lists.h"
#include "telescope/goto/teleskop_goto.h"
#include "telescope/handbox/hand_box.h"

namespace kov::test {
namespace {

using Strings = std::vector<std::string>;

TEST(StarLists, HoldEveryNumberOnceAndPicksGiveOnlyListedNumbers)
{
    std::set<int> numbers;
    for (std::string_view entry : starList()) {
        // A pick such as "S316" carries the catalogue letter in front, so substr(1) leaves the
        // number. ASSERT guards the dereference of an empty optional.
        const auto pick = starPick(entry);
        ASSERT_TRUE(pick) << entry;
        EXPECT_TRUE(numbers.insert(std::stoi(pick->substr(1))).second) << entry;
    }
    // With 351 as the highest number and 307 and 338 absent, 351 - 2 = 349 distinct numbers leave
    // no further gap when counting from 1.
    EXPECT_EQ(numbers.size(), kStarListSize);
    EXPECT_EQ(numbers.count(307) + numbers.count(338), 0u);
    EXPECT_EQ(*numbers.rbegin(), 351);
    std::set<int> refNumbers;
    for (const RefStar& star : refStarList()) {
        // Each reference star must also be in the large list, and its display text must lead back
        // to the same number.
        EXPECT_TRUE(numbers.count(star.number)) << star.name;
        EXPECT_TRUE(refNumbers.insert(star.number).second) << star.name;
        EXPECT_EQ(refStarPick(refStarText(star)), "S" + std::to_string(star.number));
    }
    // The name is filled up to 20 columns before the number: 15 letters and 5 blanks here.
    EXPECT_EQ(refStarText(refStarList().back()), "ZUBEN ESCHAMALI     160");

    struct Case {
        bool refList;
        const char* text;
        std::optional<std::string> object;
    };
    // A pick needs the exact text of an entry. "Boo mu 2 (316)" has one blank where the entry has
    // two and gives nothing, although its number would be valid.
    const Case cases[] = {
        {false, "Boo mu  2 (316)", "S316"},
        {false, "Eri (p) (260)", "S260"}, // the designation's own parentheses are not the number
        {true, "ALULA AUSTR         297", "S297"},
        {true, "ALPHERATZ           1", "S1"},
        // Typed texts, also ones that look like an entry, never become object numbers.
        {false, "Vega", std::nullopt},
        {false, "Vega)", std::nullopt},
        {false, "Boo mu 2 (316)", std::nullopt},
        {false, "", std::nullopt},
        {true, "VEGA 214", std::nullopt},
        {true, "xx 999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refList ? refStarPick(c.text) : starPick(c.text), c.object) << c.text;
}

TEST(StarLists, OnlyACatalogueAndDigitsMakeAnObject)
{
    // Blanks are dropped, small letters raised and NGC shortened to N, so "NGC 7000" becomes
    // "N7000". One to four digits must follow the letter and leading zeros stay: "M0031" passes,
    // "M12345" does not.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"m31", "M31"},           {" N 224 ", "N224"},    {"NGC 7000", "N7000"},  {"s21", "S21"},
        {"M0031", "M0031"},       {"", std::nullopt},     {"31", std::nullopt},   {"M", std::nullopt},
        {"M12345", std::nullopt}, {"X31", std::nullopt},  {"M31#", std::nullopt}, {"M3a", std::nullopt},
        {"S-1", std::nullopt},    {"Vega", std::nullopt},
    };
    for (const auto& [text, object] : cases)
        EXPECT_EQ(catalogueObject(text), object) << text;
}

// Tests the goto logic without its window. A real HandBox connects to the simulated mount, and the
// two callbacks the window would supply are filled in by open(): one hands out the hand box, the
// other records the bars. Tests call open() first and then judge the commands sent, the recorded
// bars and the messages.
class GotoTest : public ::testing::Test {
protected:
    GotoTest()
    {
        Settings& s = settings();
        s.ScopeType = 1;
        s.AscomScopeName = ascom::kLx200SimProgId;
        s.ScopeStandortName = "FIE";
        services.ui().autoAcknowledge(true);
    }
    // The hand box opens on the simulated LX200 mount; the goto window loads.
    void open()
    {
        ASSERT_TRUE(box.Form_Load());
        mount = std::dynamic_pointer_cast<ascom::Lx200Sim>(handBox().ScopeObj);
        ASSERT_TRUE(mount);
        // Null after the hand box has unloaded is how the goto logic learns that it is gone, also
        // in the middle of a running goto.
        g.handBoxLogic = [this]() -> HandBox* { return box.loaded() ? &box : nullptr; };
        g.refresh = [this] { bars.emplace_back(g.pbrRA, g.pbrDE); };
        g.Form_Load();
        // Loading may refresh the bars and does talk to the mount. Clearing here and taking sent0
        // last makes each test see just what it caused itself.
        bars.clear();
        mount->clearLog();
        sent0 = mount->commands().size();
    }
    // The LX200 commands sent since open().
    Strings sent() const
    {
        // sent0 is the length of the command list at the end of open(), so the copy starts with
        // the first command after it.
        const auto& all = mount->commands();
        return Strings(all.begin() + static_cast<std::ptrdiff_t>(sent0), all.end());
    }
    size_t count(const std::string& command) const
    {
        const Strings s = sent();
        return static_cast<size_t>(std::count(s.begin(), s.end(), command));
    }
    std::vector<std::string> messages() { return services.ui().messages(); }

    ScopedProgram program;
    ScopedServices services;
    // Members are destroyed in reverse order: the goto logic goes before the hand box, and both go
    // before the services.
    HandBox box;
    TeleskopGoto g;
    std::shared_ptr<ascom::Lx200Sim> mount;
    std::vector<std::pair<int, int>> bars; // the bars each time the window showed them
    size_t sent0 = 0;
};

TEST_F(GotoTest, LoadShowsTheMountsSitesAndClockAndSelectsNoSite)
{
    open();
    EXPECT_EQ(g.cboStandortNameList, (Strings{"HOM", "OBS", "FIE", "GAR"}));
    EXPECT_EQ(g.cboStandortName, "FIE");
    EXPECT_EQ(g.txtScopeDate, "01/15/24");
    EXPECT_EQ(g.txtScopeTime, "13:00:00");
    EXPECT_EQ(g.txtUTCGap, "-01");
    EXPECT_FALSE(g.txtSidTime.empty());
    // The expected text is made by CStrDouble as well, so the check does not depend on the decimal
    // character in force.
    EXPECT_EQ(g.txtBreitengrad, CStrDouble(50.0));
    EXPECT_EQ(mount->selectedSite(), 1); // nothing was selected
    EXPECT_TRUE(messages().empty());

    // Index -1 stands for text typed into the box instead of a picked entry; it selects no site on
    // the mount.
    g.cboStandortName_Change(-1, "typed");
    EXPECT_TRUE(sent().empty());
    // List indexes count from 0 and the mount's sites from 1, so index 3 sends "W4".
    g.cboStandortName_Change(3, "GAR");
    EXPECT_EQ(sent(), Strings{"W4"});
    EXPECT_EQ(settings().ScopeStandortName, "GAR");

    // A stored name the mount does not have becomes the name of its first site.
    settings().ScopeStandortName = "Sternwarte";
    // This second object has no callbacks set; loading has to work without them.
    TeleskopGoto again;
    again.Form_Load();
    EXPECT_EQ(again.cboStandortName, "HOM");
    EXPECT_EQ(settings().ScopeStandortName, "HOM");
}

TEST_F(GotoTest, KeypadEditsTheObjectAndListPicksReplaceIt)
{
    open();
    auto press = [this](const char* caption) {
        // The caption is looked up in the keypad table to get the button index, so the test does
        // not repeat the order of the buttons.
        const auto it = std::find_if(kKeypadCaptions.begin(), kKeypadCaptions.end(),
                                     [&](const char* c) { return std::string(c) == caption; });
        g.cmdNums_Click(static_cast<int>(it - kKeypadCaptions.begin()));
        return g.txtObjectNumber;
    };
    EXPECT_EQ(g.txtObjectNumber, "1");
    // A catalogue letter starts a new object: "M" replaces the "1" from loading, while the digits
    // after it are appended.
    press("M");
    press("3");
    EXPECT_EQ(press("1"), "M31");
    // "C" takes away the last character and "Del" all of them; on an empty text "C" changes
    // nothing.
    EXPECT_EQ(press("C"), "M3");
    EXPECT_EQ(press("Del"), "");
    EXPECT_EQ(press("C"), "");
    press("9");
    EXPECT_EQ(press("N"), "N");

    g.cboStar_Click("Boo mu  2 (316)");
    EXPECT_EQ(g.txtObjectNumber, "S316");
    g.cboRefStar_Click("ALULA AUSTR         297");
    EXPECT_EQ(g.txtObjectNumber, "S297");
    g.cboRefStar_Click("ALPHERATZ           1");
    EXPECT_EQ(g.txtObjectNumber, "S1");
    // Texts that are no list entry leave the object as it was, still S1 from the pick before.
    g.cboStar_Click("my star");
    g.cboRefStar_Click("MY STAR");
    EXPECT_EQ(g.txtObjectNumber, "S1");
    EXPECT_TRUE(sent().empty());
}

TEST_F(GotoTest, GotoSendsTheSelectionAndTheBarsFollowTheDistanceReplies)
{
    open();
    // A distance reply has 16 columns for right ascension, one blank between, and 16 columns for
    // declination: 11 + 5 + 1 + 16 = 33. The bars in each part are counted, which gives 5 and 16
    // here.
    const std::string someBars = std::string(11, ' ') + "|||||" + " " + std::string(16, '|');
    ASSERT_EQ(someBars.size(), 33u);
    // The second reply has one bar on the left and two on the right. The third has none, which
    // ends the loop.
    mount->scriptReplies("D", {someBars, "   |            " + std::string(" ") + "              ||", "  "});
    g.txtObjectNumber = "m31";
    g.cmdGoto_Click();

    // "m31" is raised to M31 and its number filled up to four digits. "LI" then asks for the
    // object's description, and one "D" follows for each scripted reply.
    EXPECT_EQ(sent(), (Strings{"LM0031#", "LI", "D", "D", "D"}));
    Strings calls; // the members called, without the checks and the mount's own target
    // rfind with position 0 looks only at the start of the text, so these tests drop names that
    // begin with "Can" or "setTarget".
    for (const std::string& c : mount->log())
        if (c != "Connected" && c != "Name" && c.rfind("Can", 0) != 0 && c.rfind("setTarget", 0) != 0)
            calls.push_back(c);
    const Strings slew{"CommandBlind LM0031#", "CommandString LI", "Declination",     "RightAscension",
                       "SlewToTargetAsync",    "CommandString D",  "CommandString D", "CommandString D"};
    // search looks for one unbroken run: the object is selected and described, the coordinates are
    // read, and the slew starts before the first distance query. Another call in between would
    // fail the test.
    EXPECT_TRUE(std::search(calls.begin(), calls.end(), slew.begin(), slew.end()) != calls.end());
    // The first recorded pair was shown before a reply had come in, so the three replies are at
    // positions 1 to 3.
    const std::vector<std::pair<int, int>> shown(bars.begin() + 1, bars.begin() + 4);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{5, 16}, {1, 2}, {0, 0}}));
    EXPECT_EQ(g.lblOrgValue, "  ");
    EXPECT_EQ(std::make_pair(g.pbrRA, g.pbrDE), std::make_pair(0, 0));
    // Queries 250 ms apart with the events processed, then the 4 s wait.
    EXPECT_GE(services.clock().sleptMs(), 2 * kDistanceBarPollMs + kSettleWaitMs);
    // Three queries have two pauses between them, and the events must be processed more often than
    // that.
    EXPECT_GT(services.pump().calls(), 2);
    EXPECT_TRUE(messages().empty());

    // The object name fills nine columns at the start of the info line: "M31" and six blanks.
    EXPECT_EQ(g.lblObjektInfo.substr(0, 9), "M31      ");
    EXPECT_EQ(box.txtObjName, "M31");
    EXPECT_EQ(box.txtObjektRA, box.txtRA);
    EXPECT_EQ(box.txtObjektDE, box.txtDE);
    // The hand box's next tick keeps the reached position as its target.
    box.Timer1_Timer();
    EXPECT_EQ(box.txtObjektRA, box.txtRA);
}

TEST_F(GotoTest, BarsOfARealSlewShrinkUntilTheMountArrives)
{
    open();
    g.txtObjectNumber = "M42";
    g.cmdGoto_Click();
    ASSERT_GE(count("D"), 3u);
    std::vector<int> de;
    // The first pair precedes the first reply and the last one is the final reset, so both are
    // left out.
    for (size_t i = 1; i + 1 < bars.size(); ++i)
        de.push_back(bars[i].second);
    EXPECT_GT(de.front(), 0);
    // Sorted when read backwards means never rising when read forwards; equal neighbours are
    // allowed because a bar may stay the same between two queries.
    EXPECT_TRUE(std::is_sorted(de.rbegin(), de.rend())) << "bars never grow";
    // The minus applies to degrees and minutes together: -(5 + 23/60) = -5.3833.
    EXPECT_NEAR(mount->peekDE(), -(5 + 23.0 / 60), 1e-6); // M42 as catalogued
    EXPECT_NEAR(scopeState().ScopeDEDeg, -(5 + 23.0 / 60), 1e-6);
}

TEST_F(GotoTest, EscapeTimeOutAndALostTelescopeEndTheBars)
{
    open();
    const std::string running = "   |             ||||";
    // Escape pressed in the pause after the second query: the third query is the last;
    // the bars are reset after the wait.
    mount->scriptReplies("D", Strings(10, running));
    // The flag limits the test to one key press, even if the sleep hook runs again while the count
    // is still 2.
    bool pressed = false;
    services.clock().onSleep([this, &pressed](int) {
        if (count("D") == 2 && !pressed) {
            pressed = true;
            services.keys().pressEscape();
        }
    });
    g.txtObjectNumber = "M31";
    g.cmdGoto_Click();
    EXPECT_EQ(count("D"), 3u);
    EXPECT_EQ(std::make_pair(g.pbrRA, g.pbrDE), std::make_pair(0, 0));
    EXPECT_TRUE(messages().empty());

    // A mount that never stops sending bars: the display ends after its time-out.
    services.clock().onSleep(nullptr);
    // Ends the slew that the first goto may have left running.
    mount->AbortSlew();
    // The script holds 50 replies more than the time-out can use up, so the bars cannot end
    // because the replies ran out.
    mount->scriptReplies("D", Strings(kDistanceBarTimeoutMs / kDistanceBarPollMs + 50, running));
    const size_t before = count("D");
    g.cmdGoto_Click();
    // One query at the start and one after each pause: a time-out of four pauses would make five
    // queries.
    EXPECT_EQ(count("D") - before, static_cast<size_t>(kDistanceBarTimeoutMs / kDistanceBarPollMs + 1));

    // The hand box closes while the bars run: the loop ends, nothing more is asked or shown.
    services.pump().onProcessEvents([this] {
        // The hook runs at each event processing, so loaded() keeps the hand box from being
        // unloaded twice.
        if (box.loaded())
            box.Form_Unload();
    });
    const size_t beforeClose = count("D");
    g.cmdGoto_Click();
    // The first query is sent before events are processed; the hand box is gone right after, and
    // the loop must notice it before asking again.
    EXPECT_EQ(count("D") - beforeClose, 1u);
    EXPECT_FALSE(handBox().open);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GotoTest, ObjectsTheMountDoesNotKnowAndTextsThatAreNoObject)
{
    open();
    // A reply that begins with "no" in either case means that the mount does not know the object.
    for (const char* reply : {"no", "No Object", "NO OBJECT"}) {
        mount->scriptReplies("LI", {reply});
        g.txtObjectNumber = "M31";
        g.cmdGoto_Click();
        EXPECT_EQ(g.txtObjectNumber, "") << reply;
        // The hand box shows the first eight characters of the reply: "No Object" becomes "No
        // Objec", and "no" stays as it is.
        EXPECT_EQ(box.txtObjName, std::string(reply).substr(0, 8)) << reply;
        EXPECT_EQ(messages().back(), kObjectNotFound);
    }
    // An empty reply is no answer at all and gets its own message. As with an unknown object, no
    // distance query follows.
    mount->scriptReplies("LI", {""});
    g.txtObjectNumber = "M31";
    g.cmdGoto_Click();
    EXPECT_EQ(messages().back(), kScopeNoAnswer);
    EXPECT_EQ(count("D"), 0u);

    // Only a catalogue and digits reach the mount.
    const size_t before = sent().size();
    for (const char* text : {"Vega", "31", "M12345", "M3a", "ALULA AUSTR         297"}) {
        g.txtObjectNumber = text;
        g.cmdGoto_Click();
        EXPECT_EQ(messages().back(), kNoCatalogueObject) << text;
        // A refused text stays in the box, unlike an object the mount did not find, which is
        // cleared.
        EXPECT_EQ(g.txtObjectNumber, text);
    }
    EXPECT_EQ(sent().size(), before);
}

TEST_F(GotoTest, ReticleLowestAndLevels)
{
    open();
    g.cmdRetBrightLowest_Click();
    // The steps down come first so that the level is known whatever it was before; one step up and
    // the choice of level 3 follow, twelve commands in all.
    Strings expected(10, "B-");
    expected.push_back("B+");
    expected.push_back("B3");
    EXPECT_EQ(sent(), expected);
    // The button index is the level plus 2: level 3 makes button 5 bold, and button 2 below sets
    // level 0.
    EXPECT_EQ(g.retBold, 5);
    EXPECT_EQ(mount->reticle(), 3);
    g.cmdRetBright_Click(1); // "-" changes the level, not the bold button
    EXPECT_EQ(g.retBold, 5);
    g.cmdRetBright_Click(2);
    EXPECT_EQ(g.retBold, 2);
    EXPECT_EQ(mount->reticle(), 0);
}

TEST_F(GotoTest, SendPcDateSetsTheMountsClockWithinTwelveHours)
{
    open();
    // A number beyond twelve hours and a text that is no number get different messages, and
    // neither sends anything to the mount.
    g.txtUTCGap = "-13";
    g.cmdSendPCDate_Click();
    EXPECT_EQ(messages().back(), "Es kann kein UTC-Gap von -13 gesendet werden!");
    g.txtUTCGap = "zwei";
    g.cmdSendPCDate_Click();
    EXPECT_EQ(messages().back(), kUtcGapFailed);
    EXPECT_TRUE(sent().empty());

    services.clock().setLocalTime({2026, 12, 24, 21, 5, 9});
    g.txtUTCGap = "12";
    g.cmdSendPCDate_Click();
    // The offset goes out first with sign and two digits, then local time and date. The four
    // queries after them read the values back, and the window shows those.
    EXPECT_EQ(sent(), (Strings{"SG +12", "SL 21:05:09", "SC 12/24/26", "GC", "GC", "GL", "GG"}));
    EXPECT_EQ(g.txtScopeDate, "12/24/26");
    EXPECT_EQ(g.txtScopeTime, "21:05:09");
    EXPECT_EQ(g.txtUTCGap, "+12");
    EXPECT_EQ(messages().size(), 2u);

    // The box keeps the offset in range when it is left.
    for (int sep : {',', '.'}) {
        // The offset is typed with the decimal character in force, so both characters are tried;
        // the guard lasts for one pass of the loop.
        ScopedDecimalChar decimal(sep);
        const std::string nearlyTwelve = "-11" + std::string(1, static_cast<char>(sep)) + "6";
        g.txtUTCGap = nearlyTwelve;
        g.txtUTCGap_LostFocus(nullptr);
        EXPECT_EQ(g.txtUTCGap, nearlyTwelve);
        g.cmdSendPCDate_Click();
        // One sending makes seven commands, as listed above, so the seventh from the end is its
        // "SG". The offset is rounded to whole hours: -11.6 is sent as -12, while the box keeps
        // the fraction.
        EXPECT_EQ(sent()[sent().size() - 7], "SG -12");
        g.txtUTCGap = "13";
        g.txtUTCGap_LostFocus(nullptr);
        // A number outside the range is replaced by -12, even though 13 lies beyond the upper end.
        EXPECT_EQ(g.txtUTCGap, "-12");
    }
}

TEST_F(GotoTest, WithoutTheHandBoxOrAnLx200DriverEveryStepReportsAndNothingEnds)
{
    // The hand box closed under an open goto window.
    open();
    box.Form_Unload();
    g.txtObjectNumber = "M31";
    g.cmdGoto_Click();
    g.cmdScopeTimeRefresh_Click();
    const Strings shown = messages();
    // The error reaches the user as a message that names the method; it does not leave
    // cmdGoto_Click as an exception.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& m) {
        return m.find("Fehler im Modul: frmTeleskopGoto/cmdGoto_Click") != std::string::npos;
    }));
    // The refresh empties the boxes it cannot fill, so no old time or date stays on show.
    EXPECT_TRUE(g.txtSidTime.empty());
    EXPECT_TRUE(g.txtScopeDate.empty());

    // Another driver: its own members still show, the LX200 commands are refused once at load.
    settings().AscomScopeName = ascom::kSimulatorProgId;
    HandBox other;
    ASSERT_TRUE(other.Form_Load());
    // The message list keeps growing through the test; this mark separates what loading adds from
    // the earlier messages.
    const size_t before = messages().size();
    TeleskopGoto plain;
    plain.Form_Load();
    const Strings shownNow = messages();
    // Loading may need several LX200 commands, yet exactly one refusal may appear.
    EXPECT_EQ(Strings(shownNow.begin() + static_cast<std::ptrdiff_t>(before), shownNow.end()),
              Strings{kLx200NotAllowed});
    EXPECT_FALSE(plain.txtSidTime.empty());
    EXPECT_EQ(plain.txtBreitengrad, CStrDouble(50.0));
    plain.txtObjectNumber = "M31";
    // With no LX200 commands at hand, a valid object ends in the same message as a mount that
    // stays silent.
    plain.cmdGoto_Click();
    EXPECT_EQ(messages().back(), kScopeNoAnswer);
    other.Form_Unload();
}

} // namespace
} // namespace kov::test
