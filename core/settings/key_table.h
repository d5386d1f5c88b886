#pragma once
// One table of the settings file's keys drives loading, saving and the status
// report, so the three never drift apart. Each entry names its section and key,
// how the text is read, its default, the read flags, whether WriteDefaults saves
// it, and the live field it fills.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/entry/trace.h"
#include "core/settings/settings.h"

namespace kov {

// How the text of a key is turned into its value.
enum class ReadAs : uint8_t {
    Byte,       // whole number 0..255
    Int16,      // whole number -32768..32767
    Int32,      // whole number, 32 bits
    Switch,     // on for every text but "0"
    SwitchOne,  // on only when the text is the number 1
    Single,     // real, single precision
    Double,     // real, double precision
    RoundedInt, // real turned into the nearest whole number (32 bits)
    Text,
    DarkRow, // a multi-series row "1;0300;0005;20;2;1;0;"
};

// Extra rules of single keys.
enum class Rule : uint8_t {
    None,
    Directory,  // default: the program's directory; the value goes through DirWithSlash
    ColTableBW, // "B" or "W" become "S"
    AtMostOne,  // a value above 1 becomes 1
    FromOne,    // a list position: counted from 1 in the file, from 0 in the field
};

// The flags of a key as the tables write them, in the order of SettingKey's
// zeroDefault, decimal and saved.
namespace keyflag {
inline constexpr bool ZeroDefault = true; // a stored "0" or an empty text gives the default
inline constexpr bool Decimal = true;     // read with decimal conversion
inline constexpr bool Saved = true;       // WriteDefaults writes it back
inline constexpr bool no = false;
} // namespace keyflag

// The live field of a key: a function returning a reference to it.
using FieldRef = std::variant<uint8_t& (*)(), int16_t& (*)(), int32_t& (*)(), bool& (*)(), float& (*)(),
                              double& (*)(), std::string& (*)(), DarkSet& (*)()>;

struct SettingKey {
    std::string_view section;
    std::string key; // built for the numbered keys ("Integration3", "Setting14")
    ReadAs readAs;
    std::string_view defaultValue;
    bool zeroDefault; // a stored "0" or an empty text gives the default
    bool decimal;     // read with decimal conversion
    bool saved;       // WriteDefaults writes it back
    FieldRef field;
    Rule rule = Rule::None;
};

// ---- Field references -----------------------------------------------------------
namespace keyfield {
// The live record of a key's owner type; a layer that keeps further keys of the
// file (the header template of the pictures) adds its own specialisation.
template <class Owner> struct OwnerOf;
template <> struct OwnerOf<Settings> {
    static Settings& get() { return settings(); }
};
template <> struct OwnerOf<TraceState> {
    static TraceState& get() { return traceState(); }
};
template <class> struct MemberTraits;
template <class T, class Owner> struct MemberTraits<T Owner::*> {
    using type = T;
    using owner = Owner;
};
} // namespace keyfield

// FieldRef of a member of Settings, of the trace state or of a record with an OwnerOf.
template <auto Member> typename keyfield::MemberTraits<decltype(Member)>::type& field()
{
    return keyfield::OwnerOf<typename keyfield::MemberTraits<decltype(Member)>::owner>::get().*Member;
}

// ---- The table --------------------------------------------------------------------
// Pieces of the table, by section groups (each file keeps one group), in the
// order LoadSettings reads them; the [Header] group of the header template is
// frame/settingsfile's. The camera sections and the [Capture] "PixKorr"
// switches belong to the camera tables and are not listed.
std::span<const SettingKey> windowSystemKeys(); // [WindowSize] [Colors] [System] [Display] [Directories]
std::span<const SettingKey> captureKeys();      // [Capture] [Fokus]
std::span<const SettingKey> scopeGuideKeys();   // [Optik] [Teleskop] [Guide]
std::span<const SettingKey> tablesKeys();       // [QuickSetting] [DarkSets] [TalvoKameras]

// ---- Reading and writing one key ------------------------------------------------
// Reads the key from IniFile() (written back with its default when missing) into its field.
void loadKey(const SettingKey& key);
// The field's text as the settings file holds it (reals with "." whatever the
// user's separator, in a form that reads back to the same value).
std::string keyText(const SettingKey& key);

// A multi-series row as its text and back (failures: 13 not a number, 6 overflow).
std::string darkSetText(const DarkSet& row);
void parseDarkSet(std::string_view text, DarkSet& row);

// The shortest text with "." that reads back to the same value.
std::string realText(float v);
std::string realText(double v);

} // namespace kov
