/*
 * Reads the XML stream of an INDI server piece by piece and keeps the latest state and values of
 * the wanted vectors of one device. feed() splits the bytes into text and markup; complete markup
 * goes through handleMarkup to startElement and endElement, which follow the nesting in open_. The
 * values of a message are staged and reach vectors_ only when its outermost element closes. Size,
 * depth and element limits bound what is buffered, and the first error stops all further reading.
 */
#include "platform/ascom/indi_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/ascom/driver_util.h"
#include "platform/error.h"
#include "platform/ini/text_encoding.h"

namespace kov::ascom {

namespace {

constexpr std::string_view kBlanks = " \t\r\n";

std::string_view trim(std::string_view s)
{
    const size_t b = s.find_first_not_of(kBlanks);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(kBlanks) - b + 1);
}

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A start of `full` that is not yet all of it.
bool properPrefixOf(std::string_view part, std::string_view full)
{
    return part.size() < full.size() && full.substr(0, part.size()) == part;
}

// At least one character must stand between verb and "Vector"; startElement reads it as the
// vector's kind. "defNumberVector" passes, "defVector" does not.
bool isVectorTag(std::string_view tag, std::string_view verb)
{
    return tag.size() > verb.size() + 6 && startsWith(tag, verb) && endsWith(tag, "Vector");
}

bool validName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (kBlanks.find(c) != std::string_view::npos || c == '=' || c == '"' || c == '\'' || c == '<' ||
            c == '>' || c == '/' || c == '&')
            return false;
    return true;
}

// A byte that may begin an element's name (any byte of a multi-byte UTF-8 character too).
bool nameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool validState(std::string_view s)
{
    return s == "Idle" || s == "Ok" || s == "Busy" || s == "Alert";
}

// XML text with its five named entities and character references resolved;
// nullopt for an "&" that starts none of them.
std::optional<std::string> decodeEntities(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(';', i);
        // The longest useful reference, "&#x10FFFF;", has its semicolon 9 places after the "&"; a
        // limit also stops a stray "&" from pairing with a distant semicolon.
        if (semi == std::string_view::npos || semi - i > 10)
            return std::nullopt;
        const std::string_view e = s.substr(i + 1, semi - i - 1);
        // The loop's own step then moves past the semicolon.
        i = semi;
        if (e == "lt")
            out += '<';
        else if (e == "gt")
            out += '>';
        else if (e == "amp")
            out += '&';
        else if (e == "quot")
            out += '"';
        else if (e == "apos")
            out += '\'';
        else if (e.size() >= 2 && e[0] == '#') {
            const bool hex = e[1] == 'x';
            // "&#x41;" leaves the digits "41", read in base 16 as 65, the letter A.
            const std::string_view digits = e.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The end pointer must reach the last digit, otherwise "&#12z;" would pass as 12.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size())
                return std::nullopt;
            // Zero, most control characters and the surrogate range are not XML characters and are
            // refused even when written as references.
            const bool xmlChar = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp < 0xD800) ||
                                 (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
            if (!xmlChar)
                return std::nullopt;
            appendUtf8(out, cp);
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The attributes of a start tag ("name" and what follows up to ">" or "/>").
std::optional<std::map<std::string, std::string>> parseAttributes(std::string_view s)
{
    std::map<std::string, std::string> attrs;
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < s.size() && kBlanks.find(s[i]) != std::string_view::npos)
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i == s.size())
            return attrs;
        const size_t nameStart = i;
        // The name ends at "=" or a blank, so blanks around the "=" are accepted.
        while (i < s.size() && s[i] != '=' && kBlanks.find(s[i]) == std::string_view::npos)
            ++i;
        const std::string_view name = s.substr(nameStart, i - nameStart);
        skipBlanks();
        if (!validName(name) || i == s.size() || s[i] != '=')
            return std::nullopt;
        ++i;
        skipBlanks();
        if (i == s.size() || (s[i] != '"' && s[i] != '\''))
            return std::nullopt;
        const char quote = s[i++];
        const size_t close = s.find(quote, i);
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view raw = s.substr(i, close - i);
        i = close + 1;
        if (raw.find('<') != std::string_view::npos)
            return std::nullopt;
        auto value = decodeEntities(raw);
        // emplace inserts nothing for a name already present, which is how a repeated attribute
        // shows.
        if (!value || !attrs.emplace(std::string(name), std::move(*value)).second)
            return std::nullopt; // a bad reference or a repeated attribute
        if (i < s.size() && kBlanks.find(s[i]) == std::string_view::npos)
            return std::nullopt; // attributes are separated by blanks
    }
}

std::string attr(const std::map<std::string, std::string>& attrs, const char* name)
{
    // A missing attribute reads the same as an empty one.
    const auto it = attrs.find(name);
    return it == attrs.end() ? std::string() : it->second;
}

} // namespace

std::optional<double> indiNumber(std::string_view text)
{
    text = trim(text);
    if (text.empty())
        return std::nullopt;
    // std::from_chars does not accept a leading "+".
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    double v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // The number must use up the whole text. "12:30:00" stops at the first colon and goes on to
    // the sexagesimal reader below, which gives 12.5; "inf" and "nan" are read completely but
    // refused as not finite.
    if (r.ec == std::errc() && r.ptr == digits.data() + digits.size())
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    try {
        return Util::DMSToDegrees(text); // finite, or an error
    } catch (const KovError&) {
        return std::nullopt;
    }
}

std::optional<IndiRange> indiNumberRange(std::string_view vector, std::string_view element)
{
    struct Entry {
        std::string_view vector, element;
        IndiRange range;
    };
    static constexpr Entry kRanges[] = {
        {"EQUATORIAL_EOD_COORD", "RA", {0, 24}},
        {"EQUATORIAL_EOD_COORD", "DEC", {-90, 90}},
        {"TIME_LST", "LST", {0, 24}},
        {"GEOGRAPHIC_COORD", "LAT", {-90, 90}},
        {"GEOGRAPHIC_COORD", "LONG", {-180, 360}}, // 0..360 east; some devices send -180..180
        {"GEOGRAPHIC_COORD", "ELEV", {-1000, 10000}},
        {"TELESCOPE_INFO", "TELESCOPE_APERTURE", {0, 100000}}, // mm
        {"TELESCOPE_INFO", "TELESCOPE_FOCAL_LENGTH", {0, 100000}},
        {"TELESCOPE_INFO", "GUIDER_APERTURE", {0, 100000}},
        {"TELESCOPE_INFO", "GUIDER_FOCAL_LENGTH", {0, 100000}},
    };
    // Both bounds are inclusive to the caller. A pair not in the table gives nullopt, and
    // takeNumber then accepts any finite number.
    for (const Entry& e : kRanges)
        if (e.vector == vector && e.element == element)
            return e.range;
    return std::nullopt;
}

IndiParser::IndiParser(std::string device, std::set<std::string> wanted, IndiLimits limits)
    : device_(std::move(device)), wanted_(std::move(wanted)), limits_(limits)
{
}

const IndiVector* IndiParser::find(const std::string& name) const
{
    // The pointer leads into vectors_, so a later feed() may change or erase what it points to.
    const auto it = vectors_.find(name);
    return it == vectors_.end() ? nullptr : &it->second;
}

void IndiParser::setState(const std::string& name, const std::string& state)
{
    // Only a vector already defined is changed; an unknown name is ignored rather than created.
    if (auto it = vectors_.find(name); it != vectors_.end())
        it->second.state = state;
}

void IndiParser::fail(std::string why)
{
    // Only the first error is kept. feed() refuses to read on while error_ is set, so after a
    // failure the parser takes no more data.
    if (error_.empty())
        error_ = "Ungültige Daten vom INDI-Server: " + std::move(why);
    // What was half read is dropped; the vectors keep what arrived whole.
    markup_.clear();
    // clear() alone would keep the memory of a long half-read message allocated.
    markup_.shrink_to_fit();
    raw_.clear();
    raw_.shrink_to_fit();
    open_.clear();
    stagedValues_.clear();
}

// The stream is read as if byte by byte (so that where it is cut into pieces
// never matters), but runs of text and of a tag's inside are taken at once.
bool IndiParser::feed(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size() && error_.empty()) {
        if (mode_ == Mode::Text) {
            // Without a "<" the search gives npos, and the minimum takes the rest of the piece as
            // text.
            const size_t end = std::min(bytes.find('<', i), bytes.size());
            textRun(bytes.substr(i, end - i));
            i = end;
            if (i == bytes.size() || !error_.empty())
                break;
            // A reference must be finished before the next tag: "&am" followed by "<" is an error,
            // even if the two came in different pieces.
            if (inReference_) {
                fail("ungültiger Verweis mit \"&\" im Text");
                break;
            }
            // The count starts anew at the "<" that opens a message, so the limit holds per
            // message and not for the whole connection.
            if (open_.empty())
                messageBytes_ = 0; // a new message (or a comment between messages)
            mode_ = Mode::Markup;
            markup_.assign(1, '<');
            quote_ = 0;
            ++i;
            countMessageBytes(1);
        } else if (markup_.size() >= 2 && markup_[1] != '?' && markup_[1] != '!') {
            // Inside an element tag: on to the next quote or ">". A "<" belongs
            // in no tag, not even in an attribute's value: the tag is broken.
            const char quoted[] = {'<', quote_};
            // Within quotes only the closing quote or a "<" stops the run, so a ">" in an
            // attribute's value does not end the tag.
            const std::string_view stops =
                quote_ != 0 ? std::string_view(quoted, 2) : std::string_view("\"'<>");
            const size_t end = std::min(bytes.find_first_of(stops, i), bytes.size());
            // Bytes are counted before they are stored, so markup_ cannot grow past the message
            // limit.
            if (countMessageBytes(end - i))
                markup_.append(bytes.substr(i, end - i));
            i = end;
            if (i < bytes.size() && bytes[i] == '<' && error_.empty()) {
                fail("\"<\" innerhalb eines Tags");
                break;
            }
            if (i < bytes.size() && error_.empty()) {
                markupByte(bytes[i++]);
                // When this byte closes the outermost element, the mode is Text again and open_ is
                // empty, so nothing is counted for a message already finished.
                if (mode_ == Mode::Markup || !open_.empty())
                    countMessageBytes(1);
            }
        } else {
            // The character after "<", and comments, instructions and character data, go through
            // one byte at a time, because their ends are sequences that may be cut between pieces.
            markupByte(bytes[i++]);
            if (mode_ == Mode::Markup || !open_.empty())
                countMessageBytes(1);
        }
    }
    return error_.empty();
}

bool IndiParser::countMessageBytes(size_t n)
{
    // Compares with the room left, as adding first could overflow; the minimum keeps the
    // subtraction from going below zero. With a limit of 100 and 90 counted, 10 more bytes pass
    // and 11 fail.
    if (n > limits_.maxMessage - std::min(messageBytes_, limits_.maxMessage)) {
        fail("Nachricht länger als " + std::to_string(limits_.maxMessage) + " Bytes");
        return false;
    }
    messageBytes_ += n;
    return true;
}

void IndiParser::textRun(std::string_view run)
{
    if (run.empty())
        return;
    if (open_.empty()) {
        // Between messages a server sends only line ends: anything else is no INDI stream.
        if (run.find_first_not_of(kBlanks) != std::string_view::npos)
            fail("Text außerhalb einer Nachricht");
        return;
    }
    // Values are the text directly inside a child of the message, at depth 2; text nested deeper
    // is checked and counted but not kept.
    const bool keep = collecting_ && open_.size() == 2;
    // Where each limit is passed: a value byte is refused before it is counted.
    const size_t textAt = keep ? limits_.maxText - std::min(raw_.size(), limits_.maxText) : run.size();
    // Like textAt, the number of bytes of this run that still fit. With 2 left for the value and a
    // run of 5, references are checked in the first 2 bytes only, so a bad one after them does not
    // hide the limit error.
    const size_t messageAt = limits_.maxMessage - std::min(messageBytes_, limits_.maxMessage);
    // A broken reference and a passed limit: the one met first in the stream is the error.
    const size_t badReference = checkReferences(run.substr(0, std::min({textAt, messageAt, run.size()})));
    // checkReferences returns npos when all is well, which is never below the run's size.
    if (badReference < run.size()) {
        fail("ungültiger Verweis mit \"&\" im Text");
        return;
    }
    // If both limits are reached at the same byte, the value's limit is the one reported.
    if (textAt < run.size() && textAt <= messageAt) {
        fail("Wert länger als " + std::to_string(limits_.maxText) + " Bytes");
        return;
    }
    if (!countMessageBytes(run.size()))
        return;
    if (keep)
        raw_.append(run);
    // Text anywhere else carries nothing the client uses.
}

// Returns the position at which a reference proves broken, or npos. An unfinished reference stays
// in inReference_ and reference_, so "&am" at the end of one piece and "p;" at the start of the
// next are read as one.
size_t IndiParser::checkReferences(std::string_view run)
{
    constexpr size_t kLongest = 9; // between "&" and ";": "#x10FFFF" and the named ones are shorter
    for (size_t i = inReference_ ? 0 : run.find('&'); i < run.size();) {
        if (!inReference_) {
            inReference_ = true;
            reference_.clear();
            ++i;
            continue;
        }
        const char c = run[i];
        if (c == ';') {
            inReference_ = false;
            // Decoded here only as a check; the text is stored as it came and decoded as a whole
            // in finishElement.
            if (!decodeEntities("&" + reference_ + ";"))
                return i;
            i = run.find('&', i + 1);
            continue;
        }
        const bool nameChar =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
        // A blank, a second "&" or a tenth character means that this was no reference, so the
        // error comes without waiting for a semicolon.
        if (!nameChar || reference_.size() == kLongest)
            return i;
        reference_ += c;
        ++i;
    }
    return std::string_view::npos;
}

void IndiParser::markupByte(char c)
{
    markup_ += c;
    bool complete = false;
    // The view is taken after the append, which may move the buffer.
    const std::string_view m = markup_;
    if (m.size() == 2 && !nameStart(c) && c != '/' && c != '?' && c != '!') {
        fail("ungültiges Zeichen nach \"<\"");
        return;
    }
    if (m[1] == '?') {
        // The least length keeps "<?>" from counting as complete, where one "?" would serve as
        // both start and end.
        complete = m.size() >= 4 && endsWith(m, "?>");
    } else if (m[1] == '!') {
        // While the markup is still a beginning of "<!--" or "<![CDATA[", more bytes are awaited.
        // "<!" alone is such a beginning, so the refusal below has a third character to look at.
        if (startsWith(m, "<!--")) {
            // Seven characters is the shortest whole comment, "<!---->"; in "<!-->" the same
            // dashes would be used twice.
            complete = m.size() >= 7 && endsWith(m, "-->");
        } else if (startsWith(m, "<![CDATA[")) {
            complete = m.size() >= 12 && endsWith(m, "]]>");
        } else if (!properPrefixOf(m, "<!--") && !properPrefixOf(m, "<![CDATA[")) {
            // Neither a comment nor character data: a declaration, refused at once.
            fail(m[2] == 'D' ? "Dokumenttyp-Deklarationen werden nicht gelesen" : "ungültiges Tag");
            return;
        }
    } else if (quote_ != 0) {
        if (c == quote_)
            quote_ = 0;
    } else if (c == '"' || c == '\'') {
        quote_ = c;
    } else {
        complete = c == '>';
    }
    if (complete) {
        mode_ = Mode::Text;
        // handleMarkup works with views into markup_, so the buffer is emptied only after it
        // returns.
        handleMarkup();
        if (error_.empty())
            markup_.clear();
    }
}

void IndiParser::handleMarkup()
{
    const std::string_view m = markup_;
    if (m[1] == '?' || startsWith(m, "<!--"))
        return; // the XML declaration, processing instructions and comments carry nothing
    if (startsWith(m, "<![CDATA[")) {
        // Character data outside a value being collected is dropped.
        if (collecting_ && open_.size() == 2) {
            // Kept as escaped text, so that the value is decoded in one go at its end.
            for (const char c : m.substr(9, m.size() - 12)) {
                // "a&b" is stored as "a&amp;b", and decodeEntities later turns it back into "a&b".
                if (c == '&')
                    raw_ += "&amp;";
                else if (c == '<')
                    raw_ += "&lt;";
                else
                    raw_ += c;
            }
            // The escaped length is what counts here: one "&" uses five bytes of the limit.
            if (raw_.size() > limits_.maxText)
                fail("Wert länger als " + std::to_string(limits_.maxText) + " Bytes");
        }
        return;
    }
    if (m[1] == '/') {
        // Cuts off "</" and ">"; the trim allows for a blank before the ">", as in "</oneNumber
        // >".
        const std::string_view name = trim(m.substr(2, m.size() - 3));
        if (!validName(name)) {
            fail("ungültiges Ende-Tag");
            return;
        }
        endElement(name);
        return;
    }
    std::string_view inner = m.substr(1, m.size() - 2);
    // A slash at the end of a quoted attribute is not mistaken for this, since the closing quote
    // would follow it.
    const bool empty = endsWith(inner, "/");
    if (empty)
        inner.remove_suffix(1);
    size_t nameEnd = 0;
    while (nameEnd < inner.size() && kBlanks.find(inner[nameEnd]) == std::string_view::npos)
        ++nameEnd;
    const std::string_view name = inner.substr(0, nameEnd);
    const auto attrs = parseAttributes(inner.substr(nameEnd));
    if (!validName(name) || !attrs) {
        fail("ungültiges Tag");
        return;
    }
    startElement(name, *attrs, empty);
}

void IndiParser::startElement(std::string_view name, const std::map<std::string, std::string>& attrs,
                              bool empty)
{
    // Checked before the element is opened, so open_ never holds more than maxDepth names.
    if (open_.size() >= limits_.maxDepth) {
        fail("Elemente tiefer als " + std::to_string(limits_.maxDepth) + " Ebenen verschachtelt");
        return;
    }
    // The outermost element decides what the whole message is. One for another device or an
    // unwanted vector becomes Msg::None: its tags are still checked, but nothing of it is stored.
    if (open_.empty()) {
        msg_ = Msg::None;
        collecting_ = false;
        if (name == "delProperty")
            msg_ = Msg::Del;
        else if (isVectorTag(name, "def"))
            msg_ = Msg::Def;
        else if (isVectorTag(name, "set"))
            msg_ = Msg::Set;
        if (msg_ != Msg::None) {
            msgVector_ = attr(attrs, "name");
            // A deletion needs no wanted name, because its name may be absent, which means every
            // vector of the device.
            if (attr(attrs, "device") != device_ || (msg_ != Msg::Del && !wanted_.count(msgVector_)))
                msg_ = Msg::None;
        }
        if (msg_ == Msg::Def || msg_ == Msg::Set) {
            staged_ = IndiVector{};
            // The letter after "def" or "set", for example 'N' in "defNumberVector" and
            // "setNumberVector", so finishMessage can compare the two.
            staged_.kind = name[3];
            const std::string state = attr(attrs, "state");
            // A missing or unknown state makes a definition "Idle", while an update then keeps the
            // state the vector already has.
            stateGiven_ = validState(state);
            staged_.state = stateGiven_ ? state : "Idle";
            stagedValues_.clear();
        }
    } else if (open_.size() == 1 && (msg_ == Msg::Def || msg_ == Msg::Set) &&
               (startsWith(name, msg_ == Msg::Def ? "def" : "one")) && !endsWith(name, "Vector")) {
        // stagedValues_ holds the finished values, so the limit is tested before one more is
        // collected.
        if (stagedValues_.size() >= limits_.maxElements) {
            fail("mehr als " + std::to_string(limits_.maxElements) + " Elemente in " + msgVector_);
            return;
        }
        collecting_ = true;
        element_ = attr(attrs, "name");
        raw_.clear();
    }
    open_.emplace_back(name);
    // "<x/>" takes the same path as a start and an end tag, so an empty element yields an empty
    // value.
    if (empty)
        endElement(name);
}

void IndiParser::endElement(std::string_view name)
{
    if (open_.empty() || open_.back() != name) {
        // The message text is built before fail() empties markup_, into which name may point.
        fail("</" + std::string(name) + "> ohne passenden Anfang");
        return;
    }
    open_.pop_back();
    // After the pop, one open element means a child of the message has ended, and none means the
    // message itself has. An element nested inside a value leaves two or more open, and collecting
    // goes on.
    if (open_.size() == 1 && collecting_)
        finishElement();
    else if (open_.empty())
        finishMessage();
}

void IndiParser::finishElement()
{
    collecting_ = false;
    const auto text = decodeEntities(raw_);
    if (!text) {
        fail("ungültiger Verweis mit \"&\" im Wert von " + msgVector_ + "." + element_);
        return;
    }
    // Blanks around a value are dropped, and a value without a name is not staged.
    if (!element_.empty())
        stagedValues_.emplace_back(element_, std::string(trim(*text)));
    raw_.clear();
}

void IndiParser::takeNumber(const std::string& vector, const std::string& element, const std::string& text,
                            const IndiVector* old, IndiVector& into)
{
    const auto n = indiNumber(text);
    const auto range = indiNumberRange(vector, element);
    // The text is stored, not the number, so a reader has to convert it again with indiNumber.
    if (n && (!range || (*n >= range->min && *n <= range->max))) {
        into.values[element] = text;
        return;
    }
    // A bad number falls back to the last good one: a "DEC" of 95 in "EQUATORIAL_EOD_COORD" is
    // outside -90 to 90, so an earlier "45.0" stays. Without an earlier value the element has
    // none, though it may still be listed in order.
    const auto kept = old ? old->values.find(element) : std::map<std::string, std::string>::const_iterator();
    if (old && kept != old->values.end())
        into.values[element] = kept->second;
    else
        into.values.erase(element);
}

void IndiParser::finishMessage()
{
    // Counts each outermost element that closes, including those whose content was ignored.
    ++messages_;
    // Resetting msg_ at once leaves no message type behind on the early returns below.
    const Msg msg = std::exchange(msg_, Msg::None);
    if (msg == Msg::Del) {
        // A deletion without a name removes all vectors.
        if (msgVector_.empty())
            vectors_.clear();
        else
            vectors_.erase(msgVector_);
        return;
    }
    if (msg != Msg::Def && msg != Msg::Set)
        return;

    // old points to the stored vector while v is built apart from it; the stored one is replaced
    // only in the last line, so a failure on the way leaves it as it was.
    const IndiVector* old = find(msgVector_);
    IndiVector v;
    // A new definition starts empty, so elements it no longer names disappear.
    if (msg == Msg::Def) {
        v.kind = staged_.kind;
        v.state = staged_.state;
    } else {
        // Values of a vector never defined, or of another kind, are not taken.
        if (!old || old->kind != staged_.kind)
            return;
        // An update starts from a copy, so elements it does not mention keep their values.
        v = *old;
        if (stateGiven_)
            v.state = staged_.state;
    }
    for (auto& [element, text] : stagedValues_) {
        // Looking in order first keeps an element repeated within a definition from being listed
        // twice.
        const bool defined = std::find(v.order.begin(), v.order.end(), element) != v.order.end();
        if (msg == Msg::Def && !defined)
            v.order.push_back(element);
        else if (msg == Msg::Set && !defined)
            continue; // only elements of the definition
        // Only number vectors are checked for range; other kinds take the text unchanged.
        if (v.kind == 'N')
            takeNumber(msgVector_, element, text, old, v);
        else
            v.values[element] = std::move(text);
    }
    stagedValues_.clear();
    // The size is taken over the merged vector, as an update carries over values that its own
    // message did not contain.
    size_t bytes = 0;
    for (const auto& [element, text] : v.values)
        bytes += element.size() + text.size();
    if (bytes > limits_.maxMessage) {
        fail(msgVector_ + " größer als " + std::to_string(limits_.maxMessage) + " Bytes");
        return;
    }
    vectors_[msgVector_] = std::move(v);
}

} // namespace kov::ascom
