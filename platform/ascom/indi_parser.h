#pragma once
// The reader of the INDI client: the XML stream an INDI server sends, fed in
// pieces as they arrive, turned into the property vectors of one device. Bytes
// in, vectors out: no socket and no clock, so tests and the fuzz target drive
// it directly.
//
// The server is another machine and is not trusted:
// - a message (one top-level element) longer than maxMessage bytes, elements
//   nested deeper than maxDepth, an element value longer than maxText, more
//   than maxElements elements in a vector, a DTD, or XML that is not well
//   formed break the stream: feed() returns false, error() says why, and
//   nothing after that is read. Malformed XML is refused at the byte that
//   breaks it (a "<" inside a tag, a broken "&" reference, text between
//   messages), not when the tag or message would have ended, so a broken peer
//   is found at once rather than by a time-out;
// - a vector changes only when its message arrived whole: a message cut off by
//   a broken stream or a lost connection leaves every vector as it was;
// - a number element holds a finite number within its property's range
//   (indiNumberRange); another value leaves the element as it was, or without
//   a value when the vector is being defined;
// - only the properties named at construction are kept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kov::ascom {

struct IndiVector {
    char kind = 0;     // 'N' number, 'S' switch, 'T' text, 'L' light, 'B' blob
    std::string state; // "Idle", "Ok", "Busy" or "Alert"
    std::map<std::string, std::string> values;
    std::vector<std::string> order; // element names in the order defined
    bool operator==(const IndiVector&) const = default;
};

struct IndiLimits {
    size_t maxDepth = 8;             // an INDI message nests two levels
    size_t maxMessage = 1024 * 1024; // also the most one vector holds
    size_t maxText = 64 * 1024;      // no property value of a mount is longer
    size_t maxElements = 512;
};

class IndiParser {
public:
    IndiParser(std::string device, std::set<std::string> wanted, IndiLimits limits = {});

    // Reads the next bytes of the stream. False once the stream is broken.
    bool feed(std::string_view bytes);
    const std::string& error() const { return error_; }

    const std::map<std::string, IndiVector>& vectors() const { return vectors_; }
    const IndiVector* find(const std::string& name) const;
    // What the client knows before the device says so (a command sent makes a
    // vector Busy); only for a vector that exists.
    void setState(const std::string& name, const std::string& state);
    // Complete top-level messages read so far.
    uint64_t messages() const { return messages_; }

private:
    enum class Mode { Text, Markup };

    void fail(std::string why);
    // False (and the stream broken) when n more bytes make the message too long.
    bool countMessageBytes(size_t n);
    void textRun(std::string_view run);
    // Follows the entity and character references through a run of text;
    // the position of the first byte that breaks one, npos for none.
    size_t checkReferences(std::string_view run);
    void markupByte(char c);
    void handleMarkup();
    void startElement(std::string_view name, const std::map<std::string, std::string>& attrs, bool empty);
    void endElement(std::string_view name);
    void finishMessage();
    void finishElement();
    void takeNumber(const std::string& vector, const std::string& element, const std::string& text,
                    const IndiVector* old, IndiVector& into);

    std::string device_;
    std::set<std::string> wanted_;
    IndiLimits limits_;
    std::string error_;
    std::map<std::string, IndiVector> vectors_;
    uint64_t messages_ = 0;

    // Tokenizer
    Mode mode_ = Mode::Text;
    std::string markup_;            // the bytes of the tag, comment or section being read, from "<"
    char quote_ = 0;                // the quote a tag's attribute value is open in
    std::vector<std::string> open_; // names of the open elements
    size_t messageBytes_ = 0;
    bool inReference_ = false; // text ended inside "&...;"
    std::string reference_;    // what of it was read

    // The message being read
    enum class Msg { None, Def, Set, Del };
    Msg msg_ = Msg::None;
    std::string msgVector_;
    IndiVector staged_;
    bool stateGiven_ = false;
    size_t stagedElements_ = 0;
    std::vector<std::pair<std::string, std::string>> stagedValues_;
    bool collecting_ = false; // inside an element whose value is kept
    std::string element_;
    std::string raw_; // the element's text as sent (entities not yet decoded)
};

// An INDI number: decimal ("12.5", "1e3") or sexagesimal ("12:30:00",
// "-5 30"); nullopt for anything else or a value that is not finite.
std::optional<double> indiNumber(std::string_view text);

// The range of a number element of the standard telescope properties (RA 0 to
// 24 h, DEC and latitude -90 to 90 degrees, ...); any finite number for the rest.
struct IndiRange {
    double min;
    double max;
};
std::optional<IndiRange> indiNumberRange(std::string_view vector, std::string_view element);

} // namespace kov::ascom
