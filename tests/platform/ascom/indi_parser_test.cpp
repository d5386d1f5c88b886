// The INDI stream reader on its own: bytes in, vectors out.
#include "platform/ascom/indi_parser.h"

#include <gtest/gtest.h>

namespace kov::ascom {
namespace {

// The properties the parser keeps. FOCUS_SPEED is not among them, so its definition in the session
// must leave no vector. GEOGRAPHIC_COORD is, so when it is missing after the session the filter is
// not the reason.
const std::set<std::string> kWanted = {"CONNECTION", "EQUATORIAL_EOD_COORD", "GEOGRAPHIC_COORD",
                                       "TELESCOPE_SLEW_RATE", "DEVICE_PORT"};

// Gives a fresh parser for the device "Mount". The tests need a new one for each broken stream,
// because a parser that has met an error refuses whatever follows.
IndiParser parser(IndiLimits limits = {})
{
    return IndiParser("Mount", kWanted, limits);
}

// A session as a server sends it: declaration, definitions, updates, and
// messages of other devices and properties in between.
const std::string kSession =
    "<?xml version=\"1.0\"?>\n"
    "<defSwitchVector device=\"Mount\" name=\"CONNECTION\" state=\"Idle\" perm=\"rw\" rule=\"OneOfMany\">\n"
    "  <defSwitch name=\"CONNECT\" label=\"Connect\">Off</defSwitch>\n"
    "  <defSwitch name=\"DISCONNECT\">\n On\n</defSwitch>\n"
    "</defSwitchVector>\n"
    "<!-- a comment -->"
    "<defNumberVector device=\"Other\" name=\"EQUATORIAL_EOD_COORD\" state=\"Ok\">"
    "<defNumber name=\"RA\">3</defNumber></defNumberVector>"
    "<defNumberVector device=\"Mount\" name=\"FOCUS_SPEED\" state=\"Ok\">"
    "<defNumber name=\"SPEED\">1</defNumber></defNumberVector>"
    "<defNumberVector device='Mount' name='EQUATORIAL_EOD_COORD' state='Ok' perm='rw'>"
    "<defNumber name='RA' format='%010.6m' min='0' max='24'>5.5</defNumber>"
    "<defNumber name='DEC'>-10:30:00</defNumber></defNumberVector>"
    "<defTextVector device=\"Mount\" name=\"DEVICE_PORT\" state=\"Idle\">"
    "<defText name=\"PORT\">/dev/tty&lt;&#48;&#x31;&gt; &amp; &#x1F52D; "
    "<![CDATA[<b>&amp;</b>]]></defText></defTextVector>"
    "<message device=\"Mount\" message=\"hello\"/>"
    "<setSwitchVector device=\"Mount\" name=\"CONNECTION\" state=\"Ok\">"
    "<oneSwitch name=\"CONNECT\">On</oneSwitch><oneSwitch name=\"DISCONNECT\">Off</oneSwitch>"
    "<oneSwitch name=\"UNDEFINED\">On</oneSwitch></setSwitchVector>"
    "<setNumberVector device=\"Mount\" name=\"GEOGRAPHIC_COORD\"><oneNumber name=\"LAT\">50</oneNumber>"
    "</setNumberVector>"
    "<setNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\" state=\"Busy\">"
    "<oneNumber name=\"RA\">6.25</oneNumber></setNumberVector>\n";

TEST(IndiParser, ReadsDefinitionsAndUpdatesOfItsDeviceInAnyPieces)
{
    IndiParser whole = parser();
    ASSERT_TRUE(whole.feed(kSession)) << whole.error();
    // Counts the top-level elements that ended, including those the parser does not keep: five
    // definitions, three updates and the message element. The XML declaration and the comment do
    // not count.
    EXPECT_EQ(whole.messages(), 9u);

    const IndiVector* c = whole.find("CONNECTION");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, 'S');
    EXPECT_EQ(c->state, "Ok");
    // The update also carried a switch UNDEFINED. An update only changes elements its definition
    // named, so neither the order nor the values gain an entry.
    EXPECT_EQ(c->order, (std::vector<std::string>{"CONNECT", "DISCONNECT"}));
    EXPECT_EQ(c->values, (std::map<std::string, std::string>{{"CONNECT", "On"}, {"DISCONNECT", "Off"}}));

    const IndiVector* eq = whole.find("EQUATORIAL_EOD_COORD");
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->state, "Busy");
    EXPECT_EQ(eq->values.at("RA"), "6.25");       // the update, not the other device's 3
    EXPECT_EQ(eq->values.at("DEC"), "-10:30:00"); // untouched by the update
    // The references &#48; and &#x31; become "01", and &#x1F52D; becomes four bytes of UTF-8.
    // Inside CDATA nothing is decoded, so the tags and the &amp; there stay as they were sent.
    EXPECT_EQ(whole.find("DEVICE_PORT")->values.at("PORT"), "/dev/tty<01> & \xF0\x9F\x94\xAD <b>&amp;</b>");
    EXPECT_EQ(whole.find("FOCUS_SPEED"), nullptr);      // not asked for
    EXPECT_EQ(whole.find("GEOGRAPHIC_COORD"), nullptr); // an update of a vector never defined

    // Split at every place, or fed byte by byte, the stream reads the same.
    for (size_t cut = 1; cut < kSession.size(); cut += 7) {
        IndiParser split = parser();
        ASSERT_TRUE(split.feed(std::string_view(kSession).substr(0, cut)));
        ASSERT_TRUE(split.feed(std::string_view(kSession).substr(cut)));
        ASSERT_EQ(split.vectors(), whole.vectors()) << "cut at " << cut;
    }
    // Single bytes cut through tags, references and the CDATA marks, so all of the reader's state
    // has to survive from one call of feed to the next.
    IndiParser bytes = parser();
    for (char ch : kSession)
        ASSERT_TRUE(bytes.feed(std::string_view(&ch, 1)));
    EXPECT_EQ(bytes.vectors(), whole.vectors());

    // Deleting one property, then all of the device's.
    ASSERT_TRUE(whole.feed("<delProperty device=\"Mount\" name=\"DEVICE_PORT\"/>"));
    EXPECT_EQ(whole.find("DEVICE_PORT"), nullptr);
    EXPECT_NE(whole.find("CONNECTION"), nullptr);
    // A delProperty without a name takes back the whole device.
    ASSERT_TRUE(whole.feed("<delProperty device=\"Other\"/><delProperty device=\"Mount\"/>"));
    EXPECT_TRUE(whole.vectors().empty());
}

TEST(IndiParser, AVectorChangesOnlyWhenItsMessageArrivedWhole)
{
    IndiParser p = parser();
    ASSERT_TRUE(p.feed(kSession));
    // A copy, not a reference: the later comparisons need the state from before the half message.
    const auto before = p.vectors();
    // The update stops before its end tag: nothing of it is taken yet.
    ASSERT_TRUE(p.feed("<setNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\" state=\"Ok\">"
                       "<oneNumber name=\"RA\">7</oneNumber><oneNumber name=\"DEC\">20</oneNumber>"));
    EXPECT_EQ(p.vectors(), before);
    // A definition cut off the same way does not exist yet.
    IndiParser fresh = parser();
    ASSERT_TRUE(fresh.feed("<defSwitchVector device=\"Mount\" name=\"CONNECTION\" state=\"Ok\">"
                           "<defSwitch name=\"CONNECT\">On</defSwitch>"));
    EXPECT_EQ(fresh.find("CONNECTION"), nullptr);

    // A broken stream drops the half message for good.
    EXPECT_FALSE(p.feed("</setNumberVector bad>"));
    EXPECT_EQ(p.vectors(), before);
    // Even the correct end tag comes too late now. If it were accepted, the RA 7 and DEC 20 read
    // before the break would still get into the vector.
    EXPECT_FALSE(p.feed("</setNumberVector>"));
}

TEST(IndiParser, HostileStreamsEndWithAnErrorAndKeepWhatCameWhole)
{
    // Limits low enough for short inputs to pass them: 5000 characters against 4096, a value of
    // 101 against 100, 11 elements against 10.
    IndiLimits small;
    small.maxMessage = 4096;
    small.maxText = 100;
    small.maxElements = 10;
    std::string deep;
    // The nesting must be refused before the size is: 1365 of these tags already make 4095 bytes,
    // and one more would bring the error for a long message instead.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // Eleven elements take up only some 500 bytes, so it is their number and not the message limit
    // that ends the stream. The vector is never closed: the count is checked as the elements come
    // in.
    std::string manyElements = "<defSwitchVector device=\"Mount\" name=\"CONNECTION\" state=\"Ok\">";
    for (int i = 0; i < 11; ++i)
        manyElements += "<defSwitch name=\"S" + std::to_string(i) + "\">Off</defSwitch>";
    const struct {
        const char* name;
        std::string bytes;
        // A piece of the German error text. It shows that the stream ended for the expected reason
        // and not for some other one; whoever rewords the parser's messages has to change these
        // too.
        const char* why;
    } cases[] = {
        {"deep nesting", deep, "verschachtelt"},
        {"long message", "<message>" + std::string(5000, ' ') + "</message>", "Nachricht länger"},
        {"endless tag", "<message a=\"" + std::string(5000, 'x'), "Nachricht länger"},
        {"endless comment", "<!--" + std::string(5000, 'x'), "Nachricht länger"},
        {"long value",
         "<setNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\"><oneNumber name=\"RA\">" +
             std::string(101, '1'),
         "Wert länger"},
        {"many elements", manyElements, "Elemente in CONNECTION"},
        {"document type", "<!DOCTYPE indi [<!ENTITY a \"aaaa\">]>", "Dokumenttyp"},
        {"crossed tags", "<a><b></a></b>", "ohne passenden Anfang"},
        {"unknown entity",
         "<setNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\"><oneNumber name=\"RA\">&a;"
         "</oneNumber></setNumberVector>",
         "Verweis"},
        {"attribute without quotes", "<message device=Mount/>", "ungültiges Tag"},
        {"character zero", "<message device=\"&#0;\"/>", "ungültiges Tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndiParser p = parser(small);
        // The session up to its first number vector leaves only CONNECTION defined, so there is
        // something a broken message could damage. The case with many elements redefines this very
        // vector and must not replace it. EQUATORIAL_EOD_COORD is still undefined here, yet faults
        // in updates of it end the stream all the same.
        ASSERT_TRUE(p.feed(kSession.substr(0, kSession.find("<defNumberVector"))));
        const auto before = p.vectors();
        EXPECT_FALSE(p.feed(c.bytes));
        EXPECT_NE(p.error().find(c.why), std::string::npos) << p.error();
        EXPECT_EQ(p.vectors(), before);
        EXPECT_FALSE(p.feed("<message/>")); // nothing after the break is read
    }

    // Up to the limits everything is read.
    IndiParser p = parser(small);
    // Eight levels are still accepted, so the nesting limit must not fall below that.
    EXPECT_TRUE(p.feed("<a><b><c><d><e><f><g><h></h></g></f></e></d></c></b></a>"));
    // With its tags this message has 4019 bytes, just under the limit of 4096.
    EXPECT_TRUE(p.feed("<message>" + std::string(4000, ' ') + "</message>"));
}

// Broken XML is refused in the piece that breaks it, though the tag or the
// message it breaks has not ended: nothing more needs to arrive.
TEST(IndiParser, BrokenXmlIsRefusedAtTheByteThatBreaksIt)
{
    // An update left open, so that the bytes added to it arrive inside a message, where text and
    // references are allowed.
    const std::string open = "<setNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\">";
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
        size_t after; // bytes after the one that breaks the stream
    } cases[] = {
        {"\"<\" in a tag", "<defNumberVector device=\"x\" <<<&&&", "innerhalb eines Tags", 5},
        {"\"<\" in an attribute's value", "<defNumberVector device=\"x<", "innerhalb eines Tags", 0},
        {"\"<\" in an end tag", open + "</setNumberVector <", "innerhalb eines Tags", 0},
        {"blank after \"<\"", "< defNumberVector", "nach \"<\"", 15},
        {"\"<<\"", "<<", "nach \"<\"", 0},
        {"\"&\" in a message", open + "&&&", "Verweis", 1},
        {"\"&\" in a value", open + "<oneNumber name=\"RA\">1& 2", "Verweis", 1},
        {"unknown entity in text", open + "&nbsp;", "Verweis", 0},
        {"endless reference", open + "&aaaaaaaaaa", "Verweis", 0},
        {"reference cut by a tag", open + "&amp<oneNumber>", "Verweis", 10},
        {"text between messages", " \r\nSSH-2.0-OpenSSH_9.2\r\n", "außerhalb einer Nachricht", 20},
        {"a declaration", "<!ELEMENT", "ungültiges Tag", 6},
        {"a document type", "<!DOCTYPE", "Dokumenttyp", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndiParser p = parser();
        ASSERT_TRUE(p.feed(kSession));
        EXPECT_FALSE(p.feed(c.bytes));
        EXPECT_NE(p.error().find(c.why), std::string::npos) << p.error();
        // Fed byte by byte, the same byte breaks the stream, with the same error.
        IndiParser bytes = parser();
        ASSERT_TRUE(bytes.feed(kSession));
        size_t fed = 0;
        // A refused byte is not counted, so fed ends as the index of the byte that broke the
        // stream.
        while (fed < c.bytes.size() && bytes.feed(std::string_view(c.bytes).substr(fed, 1)))
            ++fed;
        // For "< defNumberVector" that is 17 - 1 - 15 = 1, the blank after "<". A stream that
        // never broke would give 17 and fail here too, so an error that comes late or not at all
        // is noticed.
        EXPECT_EQ(fed, c.bytes.size() - 1 - c.after);
        // The error must not depend on how the bytes were split into pieces.
        EXPECT_EQ(bytes.error(), p.error());
    }
    // Whitespace between messages, references and "<" in comments and character data are XML.
    IndiParser p = parser();
    EXPECT_TRUE(p.feed(" \r\n\t<!-- <&> --><message device=\"Mount\" message=\"a &amp; b &#60;\">"
                       "&lt;&#x3e;<![CDATA[<&]]></message>\n"));
}

TEST(IndiParser, NumbersAreTakenOnlyFiniteAndInTheirRange)
{
    // The vector starts as RA 1, DEC 2; an update not taken leaves those.
    const struct {
        // Both ends of a range belong to it: RA 24 and DEC -90 are taken, 24.01 and one arc second
        // beyond -90 are not. The text is kept as sent, without the blanks around it, so "+1.5e1"
        // does not become 15. 1e999 is too large for a double, while 1e-300 is merely small and
        // passes.
        const char* element;
        const char* text;
        const char* kept;
    } cases[] = {
        {"RA", "23.5", "23.5"},       {"RA", "24", "24"},        {"RA", "12:30:00", "12:30:00"},
        {"RA", " +1.5e1 ", "+1.5e1"}, {"RA", "24.01", "1"},      {"RA", "-0.5", "1"},
        {"RA", "1e308", "1"},         {"RA", "1e999", "1"},      {"RA", "nan", "1"},
        {"RA", "inf", "1"},           {"RA", "12x", "1"},        {"RA", "", "1"},
        {"DEC", "-90", "-90"},        {"DEC", "-90:00:01", "2"}, {"DEC", "1e-300", "1e-300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "=" + c.text);
        IndiParser p = parser();
        ASSERT_TRUE(p.feed("<defNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\" state=\"Ok\">"
                           "<defNumber name=\"RA\">1</defNumber><defNumber name=\"DEC\">2</defNumber>"
                           "</defNumberVector>"));
        // The feed succeeds even when the number is refused: a bad value costs only that value,
        // whereas broken XML ends the stream.
        ASSERT_TRUE(p.feed(std::string("<setNumberVector device=\"Mount\" name=\"EQUATORIAL_EOD_COORD\">"
                                       "<oneNumber name=\"") +
                           c.element + "\">" + c.text + "</oneNumber></setNumberVector>"));
        EXPECT_EQ(p.find("EQUATORIAL_EOD_COORD")->values.at(c.element), c.kept);
    }
    // A definition with a value out of range defines the element without a value.
    IndiParser p = parser();
    ASSERT_TRUE(p.feed("<defNumberVector device=\"Mount\" name=\"GEOGRAPHIC_COORD\" state=\"Ok\">"
                       "<defNumber name=\"LAT\">1e308</defNumber><defNumber name=\"LONG\">-75</defNumber>"
                       "<defNumber name=\"ELEV\">1e308</defNumber></defNumberVector>"));
    const IndiVector* geo = p.find("GEOGRAPHIC_COORD");
    // LAT and ELEV are listed in the order but have no entry in values, so at() would throw for
    // them. Code that walks the order has to look up each value before using it.
    EXPECT_EQ(geo->order, (std::vector<std::string>{"LAT", "LONG", "ELEV"}));
    EXPECT_EQ(geo->values, (std::map<std::string, std::string>{{"LONG", "-75"}}));

    // The sign holds for the minutes too: -(10 + 30/60) is -10.5, where adding them to -10 would
    // give -9.5.
    EXPECT_EQ(indiNumber("-10:30:00"), -10.5);
    // A blank separates the parts as a colon does: 12 + 30/60.
    EXPECT_EQ(indiNumber("12 30"), 12.5);
    // Not every element has a range; the result has to be tested before it is used.
    EXPECT_FALSE(indiNumberRange("TELESCOPE_TIMED_GUIDE_NS", "TIMED_GUIDE_N"));
}

} // namespace
} // namespace kov::ascom
