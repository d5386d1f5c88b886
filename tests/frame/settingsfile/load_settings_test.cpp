/*
 * Runs the loading and saving of the settings file against real files: defaults on a first start,
 * round trips, the reading rules of single keys, and failures. Most tests prepare a file, change
 * single entries, call LoadSettings and then look at the record in memory or at the text
 * WriteDefaults leaves behind. The key table from settingKeys() drives the broad checks, so a key
 * added there is covered by them as well. Values live in several places, namely the settings
 * record, the camera tables, the trace state and the default picture's header, and one load fills
 * them all.
 */
#include "frame/settingsfile/load_settings.h"

#include <algorithm>
#include <filesystem>

#include "core/camtable/camera_link.h"
#include "core/camtable/camtable.h"
#include "core/entry/trace.h"
#include "core/settings/settings_paths.h"
#include "frame/record/frame_globals.h"
#include "tests/frame/settingsfile/settings_fixture.h"

namespace kov {
namespace {

using test::separatorName;
using test::writeFile;

class LoadSettingsTest : public test::SettingsFixture {};
// Each test runs once with a comma and once with a point as decimal separator, because the file's
// text must not depend on it.
INSTANTIATE_TEST_SUITE_P(Separators, LoadSettingsTest, testing::Values(',', '.'), separatorName);

// Every key of the settings tables with the default a first start writes,
// written out here so that a changed default in the key table shows ("<dir>":
// the program directory).
struct PinnedDefault {
    const char* section;
    const char* key;
    const char* value;
};
// The section belongs to the lookup: ColTable and Inverse appear under both [Display] and
// [Capture]. Values are the exact text in the file, so "0.1" always has a point, and Aktiveoptic
// is "1" because the file counts from 1.
const PinnedDefault kDefaults[] = {{"WindowSize", "Main_Left", "10"},
                                   {"WindowSize", "Main_Top", "10"},
                                   {"WindowSize", "Main_Height", "8980"},
                                   {"WindowSize", "Main_Width", "11980"},
                                   {"Colors", "GuideFrame", "16576"},
                                   {"Colors", "XLine", "16711680"},
                                   {"Colors", "YLine", "65280"},
                                   {"Colors", "PELTLine", "0"},
                                   {"Colors", "TKaltLine", "16711680"},
                                   {"Colors", "TWarmLine", "255"},
                                   {"Colors", "VOLTLine", "65408"},
                                   {"System", "ScopeEnable", "1"},
                                   {"System", "ScopeType", "0"},
                                   {"System", "NextRememberPeriod", "30"},
                                   {"System", "NextRemember", "0"},
                                   {"System", "ScopeStandortName", ""},
                                   {"System", "Sound", "0"},
                                   {"System", "AscomScopeName", ""},
                                   {"System", "AscomParkAlt", "10"},
                                   {"System", "AscomParkAtz", "180"},
                                   {"System", "ShutdownMode", "0"},
                                   {"System", "ProgName", "Kovalo"},
                                   {"System", "OpenFocus", "0"},
                                   {"System", "OpenGuide", "0"},
                                   {"System", "OpenZeitCalc", "0"},
                                   {"Display", "ColTable", "S"},
                                   {"Display", "Inverse", "0"},
                                   {"Display", "FlipSaveModus", "-1"},
                                   {"Display", "GruenFaktor", "1"},
                                   {"Display", "RotFaktor", "1"},
                                   {"Display", "BlauFaktor", "1"},
                                   {"Display", "CutMinValue", "0.1"},
                                   {"Display", "CutMaxValue", "0.2"},
                                   {"Display", "ExpTestLimit", "65535"},
                                   {"Directories", "NewPictures", "<dir>"},
                                   {"Directories", "SerienPictures", "<dir>"},
                                   {"Directories", "SystemPictures", "<dir>"},
                                   {"Directories", "Protocols", "<dir>"},
                                   {"Directories", "FilePrefix", "New#"},
                                   {"Directories", "SetDirsAfterUse", "0"},
                                   {"Capture", "SerienFileFormat", "1"},
                                   {"Capture", "SerienAnzahl", "4"},
                                   {"Capture", "SerienInterval", "0"},
                                   {"Capture", "SubDir", ""},
                                   {"Capture", "DFFile", ""},
                                   {"Capture", "FFFile", ""},
                                   {"Capture", "Integrationszeit", "5"},
                                   {"Capture", "IntTimeFocus", "1"},
                                   {"Capture", "IntTimeGuide", "3"},
                                   {"Capture", "IntTimeMinimum", "0.5"},
                                   {"Capture", "HeaderUpdate", "1"},
                                   {"Capture", "HeaderUpdateScope", "1"},
                                   {"Capture", "Inverse", "0"},
                                   {"Capture", "Range", "1"},
                                   {"Capture", "FocSize", "32"},
                                   {"Capture", "HeaderAstroart", "1"},
                                   {"Capture", "AutoCooling", "1"},
                                   {"Capture", "USB_Number", "0"},
                                   {"Capture", "ColTable", "S"},
                                   {"Capture", "IntTimer", "0"},
                                   {"Capture", "DFNoNegOffset", "3000"},
                                   {"Capture", "DFNoNegValues", "1"},
                                   {"Capture", "ShutterCloseVal", "0"},
                                   {"Capture", "ShutterOpenVal", "255"},
                                   {"Fokus", "AllwaysBinning0", "0"},
                                   {"Fokus", "FollowStar", "0"},
                                   {"Fokus", "AutoClipping", "0"},
                                   {"Optik", "Name", "My Optic"},
                                   {"Optik", "BrennweiteEff", "1100"},
                                   {"Optik", "Brennweite", "1000"},
                                   {"Optik", "Diameter", "100"},
                                   {"Optik", "Aktiveoptic", "1"},
                                   {"Teleskop", "Speed", "2"},
                                   {"Teleskop", "MoveTime", "4"},
                                   {"Teleskop", "MirrorNS", "0"},
                                   {"Teleskop", "MirrorEW", "0"},
                                   {"Teleskop", "MoveArt", "0"},
                                   {"Guide", "MaxXScale", "4"},
                                   {"Guide", "MaxYScale", "4"},
                                   {"Guide", "Resulution", "300"},
                                   {"Guide", "GuideArt", "1"},
                                   {"Guide", "GuideAktiv", "1"},
                                   {"Guide", "Quard", "1"},
                                   {"Guide", "NoPic", "0"},
                                   {"Guide", "DarkBorder", "0"},
                                   {"Guide", "GuideTimeMax", "3000"},
                                   {"Guide", "GuideTimeMin", "100"},
                                   {"Guide", "SN", "4"},
                                   {"Guide", "CenterfromMaxPosi", "1"},
                                   {"Guide", "GuideSize", "32"},
                                   {"TalvoKameras", "RegelIntervallMs", "333"},
                                   {"TalvoKameras", "LowPowerValue", "11.5"}

};

TEST_P(LoadSettingsTest, FirstStartWritesEveryKeyWithItsDefaultAndASecondStartChangesNothing)
{
    // The start-up has written NoSplash before the load.
    WriteIni("System", "NoSplash", "0");
    ASSERT_TRUE(LoadSettings());
    for (const auto& d : kDefaults)
        EXPECT_EQ(stored(d.section, d.key), d.value == std::string("<dir>") ? programDir() : d.value)
            << d.section << " " << d.key;
    // The key table holds no key of these sections beyond them (the multi-series
    // rows, quick settings and header template have their own tables).
    auto pinned = [](std::string_view section, std::string_view key) {
        // An empty key asks only whether the section occurs in the list; with a key, both must
        // match.
        return std::any_of(std::begin(kDefaults), std::end(kDefaults), [&](const PinnedDefault& d) {
            return section == d.section && (key.empty() || key == d.key);
        });
    };
    // This is the opposite direction to the loop above: a key added to the table in one of the
    // listed sections fails here until its default is written into the list.
    for (const SettingKey& k : settingKeys()) {
        if (pinned(k.section, {})) {
            EXPECT_TRUE(pinned(k.section, k.key)) << k.section << " " << k.key;
        }
    }
    EXPECT_EQ(stored("WindowSize", "Main_Width"), "11980");
    EXPECT_EQ(stored("Display", "CutMinValue"), "0.1");
    // Times are padded to four digits, and a first start writes the row without a closing ";".
    // Seven fields are stored here; the texts of a row have keys of their own, such as Bemerkung3.
    EXPECT_EQ(stored("DarkSets", "Setting14"), "0;0090;0020;15;0;0;0");
    EXPECT_EQ(stored("QuickSetting", "ToolTippText2"), "C-Taste Bitte Beschreibung eingeben");
    EXPECT_EQ(stored("DarkSets", "Bemerkung3"), "subdir3");
    EXPECT_EQ(stored("System", "NoSplash"), "0");
    EXPECT_EQ(fileText().find("[System]\nNoSplash=0\n"), 0u); // earlier keys stay first
    // The camera tables are read between [Fokus] and [Optik].
    EXPECT_LT(fileText().find("[Fokus]"), fileText().find("[Kamera]"));
    EXPECT_LT(fileText().find("[Kamera25]"), fileText().find("[Optik]"));

    const Settings& s = settings();
    EXPECT_EQ(s.Main_Width, 11980);
    EXPECT_FLOAT_EQ(s.CutMinValue, 0.1f);
    EXPECT_EQ(s.FlipSaveModus, -1);
    // The file holds the directory without a slash at this point; the slash is added while
    // loading, so that file names can be appended directly.
    EXPECT_EQ(s.NewPictures, programDir() + "/");
    EXPECT_EQ(traceState().Protocols, programDir() + "/");
    EXPECT_EQ(s.FileExt[4], "TIF");
    EXPECT_EQ(s.QuickSetting.Integration[5], 1024.0f);
    EXPECT_EQ(s.DarkSets[14], (DarkSet{false, 90, 20, 15, "subdir14", 0, false, false, "subdir14"}));
    const CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    EXPECT_EQ(h.PicType, 32);
    EXPECT_EQ(h.Max, 65536.0f);
    EXPECT_EQ(h.Telescop, "Me Scope");
    // Kept in seconds of arc with east negative: 10 * 3600 + 47 * 60 = 38820.
    EXPECT_EQ(h.Longitude, -38820.0); // 10°47' east of Greenwich
    EXPECT_EQ(s.Aktiveoptic, 0);      // the file's first optic
    EXPECT_GT(h.Latitude, 0);
    EXPECT_EQ(h.EQUINOX, 2000.0);

    // A second start reads it back unchanged.
    const std::string first = fileText();
    restart();
    ASSERT_TRUE(LoadSettings());
    // Comparing the whole text catches a moved or reformatted line too, not only a changed value.
    EXPECT_EQ(fileText(), first);
    // Saving writes the held forms (directories with their slash, rows with
    // their closing ";"); from then on every start and save keeps the text.
    WriteDefaults();
    EXPECT_EQ(stored("Directories", "Protocols"), programDir() + "/");
    EXPECT_EQ(stored("DarkSets", "Setting14"), "0;0090;0020;15;0;0;0;");
    // The first save may still change the text, by adding slashes and closing semicolons. The
    // comparison therefore starts from the saved text, which has to stay the same from here on.
    const std::string saved = fileText();
    restart();
    ASSERT_TRUE(LoadSettings());
    WriteDefaults();
    EXPECT_EQ(fileText(), saved);
}

// Values the user changed while the program ran survive saving and a new start,
// also when the next start runs under the other decimal separator.
TEST_P(LoadSettingsTest, EveryValueSurvivesSaveAndNewStartUnderBothSeparators)
{
    writeCompleteFile();
    ASSERT_TRUE(LoadSettings());
    Settings& s = settings();
    s.Main_Left = -120;
    s.GuideFrame = 0x00FFEEDD;
    s.ScopeEnable = false;
    s.AscomParkAlt = 12.25;
    s.ColTable = "G";
    s.CutMinValue = 1.0f / 3.0f;   // needs more than seven digits to read back exactly
    s.ExpTestLimit = 123456789.0f; // beyond the plain notation
    s.DFNoNegOffset = 2.5f;
    s.SetDirsAfterUse = true;
    s.Integrationszeit = 0.001f;
    s.CapRange = 3;
    s.FollowStar = true;
    s.OptikName = "Refraktor 80/600";
    s.MoveTime = 7;
    s.GuideArt = 0;
    s.QuickSetting.Integration[3] = 2.75f;
    s.QuickSetting.ToolTippText[3] = "D: Mond";
    // Above 32767, the largest value a signed 16-bit number can hold.
    s.WaitTime = 40000; // the dialog keeps it in 32 bits
    // 10000 has one digit more than the four that times are padded to, so the row must be split at
    // its semicolons and not at fixed positions.
    s.DarkSets[3] = {true, 10000, 5, 20, "lang", 2, true, false, "zehntausend Sekunden"};
    s.Standort = "Sternwarte Süd";
    CCDFrame& h = frameGlobals().objCCDDefaultFrame;
    h.Telescop = "C11";
    h.Rektas = 45296.123456789;
    // Between -1 and 0 the whole part is zero, so the sign is lost if it is kept only there.
    h.Deklin = -0.1;
    h.Elevation = 1234.5f;

    // One text per key in table order, including keys that are not saved, so that the index still
    // fits when the table is walked again after the restart.
    std::vector<std::string> before;
    for (const SettingKey& k : settingKeys())
        before.push_back(keyText(k));
    WriteDefaults();
    // The file takes a point under either separator. A comma written here would make the file
    // unreadable for a start under the other one.
    EXPECT_EQ(stored("Display", "CutMinValue").find(','), std::string::npos);

    restart();
    // Declared after the save and before the load, so the file is written under one separator and
    // read under the other.
    ScopedDecimalChar other(GetParam() == ',' ? '.' : ',');
    ASSERT_TRUE(LoadSettings());
    size_t i = 0;
    for (const SettingKey& k : settingKeys()) {
        // Keys that are not saved come back with what the file held before, so the changes made
        // above are not expected of them. The index still moves on for them.
        if (k.saved) {
            EXPECT_EQ(keyText(k), before[i]) << k.section << " " << k.key;
        }
        ++i;
    }
    // Compared exactly and not with a tolerance: the saved text must carry enough digits to give
    // the same float again.
    EXPECT_EQ(settings().CutMinValue, 1.0f / 3.0f);
    EXPECT_EQ(settings().DarkSets[3].Zeit, 10000);
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Rektas, 45296.123456789);
}

// Every key WriteDefaults saves, each changed away from its default (a value
// of its type, a text naming its key, a folder that exists for a directory),
// comes back from the file at the next start.
TEST_P(LoadSettingsTest, EveryKeyTheProgramSavesIsChangedSavedAndReadBack)
{
    writeCompleteFile();
    ASSERT_TRUE(LoadSettings());
    const std::string folder = (dir_ / "woanders").string();
    // The folder has to exist before the load, since a missing directory is replaced by the
    // program directory and the change would seem lost.
    std::filesystem::create_directories(folder);
    int n = 0;
    std::vector<std::string> changed;
    for (const SettingKey& k : settingKeys()) {
        ++n;
        const std::string before = keyText(k);
        // The field is a variant of callables, each returning a reference to the place where its
        // value lives. The visitor is compiled once per value type and changes that place
        // directly, whichever record it belongs to.
        std::visit(
            [&](auto ref) {
                auto& v = ref();
                using T = std::decay_t<decltype(v)>;
                // The new value must differ from the old one and still pass the key's reading
                // rule, or the load would replace it. A value limited to 0 or 1 is flipped, one
                // counted from 1 goes up by one, and other whole numbers become 3, or 4 where they
                // are 3 already.
                if constexpr (std::is_same_v<T, bool>)
                    v = !v;
                else if constexpr (std::is_same_v<T, std::string>)
                    v = k.rule == Rule::Directory    ? folder + "/"
                        : k.rule == Rule::ColTableBW ? (v == "G" ? "F" : "G")
                                                     : "geändert " + k.key;
                else if constexpr (std::is_same_v<T, DarkSet>)
                    v = DarkSet{!v.Aktiv, int16_t(100 + n), 3, 12, "sub" + k.key, 1, true, true, "Notiz"};
                else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                    v = v + 1.5f;
                else if (k.rule == Rule::AtMostOne)
                    v = v == 0 ? 1 : 0;
                else if (k.rule == Rule::FromOne)
                    v = static_cast<T>(v + 1);
                else
                    v = static_cast<T>(v == 3 ? 4 : 3);
            },
            k.field);
        // These keys are rounded to a whole number when read. A value of 1 raised by 1.5 would be
        // saved as 2.5 and come back as 2, so they get a plain 2 instead.
        if (k.readAs == ReadAs::RoundedInt || k.key == "MoveTime")
            std::visit(
                [](auto ref) {
                    auto& v = ref();
                    using T = std::decay_t<decltype(v)>;
                    // bool counts as arithmetic in C++, and a cast of 2 would turn any switch on,
                    // so it is left out here.
                    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                        v = static_cast<T>(2);
                },
                k.field);
        changed.push_back(keyText(k));
        if (k.saved) {
            // Without this check, a key whose value did not change would pass the round trip
            // without proving anything.
            EXPECT_NE(changed.back(), before) << k.section << " " << k.key << ": the change took";
        }
    }
    WriteDefaults();

    restart();
    ASSERT_TRUE(LoadSettings());
    size_t i = 0;
    for (const SettingKey& k : settingKeys()) {
        SCOPED_TRACE(std::string(k.section) + " " + k.key);
        if (k.saved) {
            EXPECT_EQ(keyText(k), changed[i]);
        }
        ++i;
    }
}

// Gives the text of the value held in memory, not the one in the file. A pair that is not in the
// key table gives "<no key>", so a misspelt case fails visibly.
std::string text(const char* section, const char* key)
{
    for (const SettingKey& k : settingKeys())
        if (k.section == section && k.key == key)
            return keyText(k);
    return "<no key>";
}

TEST_P(LoadSettingsTest, ReadRulesOfSingleKeys)
{
    // Rules differ from key to key. "W" falls back to "S" for [Display] but stays for [Capture]; a
    // 2 switches ScopeEnable off but leaves AutoCooling on; a 0 means the default for Main_Left
    // and GuideTimeMin, yet is a real value for PELTLine and SN.
    const struct {
        const char* section;
        const char* key;
        const char* stored;
        const char* loaded;
    } cases[] = {
        {"Display", "ColTable", "W", "S"},
        {"Display", "ColTable", "B", "S"},
        {"Capture", "ColTable", "W", "W"},
        {"System", "ScopeEnable", "2", "0"},
        {"System", "ScopeEnable", "1", "1"},
        {"Capture", "AutoCooling", "2", "1"},
        {"Capture", "AutoCooling", "", "1"},
        {"Capture", "DFNoNegValues", "0", "0"},
        {"Guide", "GuideArt", "7", "1"},
        {"Capture", "Range", "0", "1"},
        {"Capture", "Range", "2.6", "3"},
        {"Teleskop", "MoveTime", "2.6", "3"},
        {"Teleskop", "MoveTime", "2.5", "2"}, // halves to even
        {"WindowSize", "Main_Left", "0", "10"},
        {"Colors", "PELTLine", "0", "0"},
        {"System", "NextRememberPeriod", "", "30"},
        {"Guide", "GuideTimeMin", "0", "100"},
        {"Guide", "SN", "0", "0"},
        {"Capture", "IntTimeMinimum", "0.25", "0.25"},
        {"Header", "EQUINOX", "0", "2000"},
        {"TalvoKameras", "LowPowerValue", "11.5", "11.5"},
        {"QuickSetting", "Integration2", "0.5", "0.5"},
        {"Optik", "Aktiveoptic", "0", "1"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, so the entry changed by the case before is gone.
        writeCompleteFile();
        setStored(c.section, c.key, c.stored);
        // A program of its own gives each case untouched start values. Its services and file path
        // start fresh too, which is why the program directory and IniFile() are set again before
        // the load.
        ScopedProgram fresh;
        ScopedServices freshServices;
        freshServices.setProgramDir(dir_.str());
        IniFile() = file();
        ASSERT_TRUE(LoadSettings()) << c.key << "=" << c.stored;
        EXPECT_EQ(text(c.section, c.key), c.loaded) << c.section << " " << c.key << "=" << c.stored;
    }
}

// The file counts the active optic from 1, the program from 0.
TEST_P(LoadSettingsTest, ActiveOpticIsAPositionFromZeroInMemory)
{
    writeCompleteFile();
    setStored("Optik", "Aktiveoptic", "3");
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(settings().Aktiveoptic, 2);
    // Both directions are checked: 3 in the file is position 2 in memory, and position 4 is saved
    // as 5.
    settings().Aktiveoptic = 4;
    WriteDefaults();
    EXPECT_EQ(stored("Optik", "Aktiveoptic"), "5");
}

TEST_P(LoadSettingsTest, KeysTheLoaderOnlyReadsKeepWhatTheFileHolds)
{
    writeCompleteFile();
    setStored("Capture", "IntTimeMinimum", "0.25");
    setStored("System", "ProgName", "Mein Kovalo");
    ASSERT_TRUE(LoadSettings());
    // All three are changed in memory, yet the save must leave their entries alone. IntTimer keeps
    // the "0" of the complete file, the other two the texts set above.
    settings().IntTimer = 12;
    settings().IntTimeMinimum = 3;
    settings().ProgName = "Anders";
    WriteDefaults();
    EXPECT_EQ(stored("Capture", "IntTimer"), "0");
    EXPECT_EQ(stored("Capture", "IntTimeMinimum"), "0.25");
    EXPECT_EQ(stored("System", "ProgName"), "Mein Kovalo");
}

TEST_P(LoadSettingsTest, MultiSeriesRowsReadAndWriteTheirFixedForm)
{
    writeCompleteFile();
    // The fields in order give active, 300, 5, 20, then 2, Ask on and Dark off. The two "subdir3"
    // texts expected below are not part of this row.
    setStored("DarkSets", "Setting3", "1;0300;0005;20;2;1;0;");
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(settings().DarkSets[3], (DarkSet{true, 300, 5, 20, "subdir3", 2, true, false, "subdir3"}));
    WriteDefaults();
    EXPECT_EQ(stored("DarkSets", "Setting3"), "1;0300;0005;20;2;1;0;");
    // A row nobody changed is also saved in the held form, with its closing semicolon.
    EXPECT_EQ(stored("DarkSets", "Setting0"), "0;0090;0020;15;0;0;0;");
    // A switch is on only for the digit 1.
    DarkSet row;
    // The first field is 2 and the last is 3, so both switches stay off; only the sixth field, a
    // 1, turns its switch on.
    parseDarkSet("2;0001;0001;01;0;1;3", row);
    EXPECT_FALSE(row.Aktiv);
    EXPECT_TRUE(row.Ask);
    EXPECT_FALSE(row.Dark);
}

TEST_P(LoadSettingsTest, CameraKeysAreSavedWithTheirSections)
{
    writeCompleteFile();
    setStored("Kamera", "Num", "22");
    setStored("Capture", "PixKorr3", "1");
    ASSERT_TRUE(LoadSettings());
    WriteDefaults();
    EXPECT_EQ(stored("Capture", "PixKorr3"), "1");
    // Seven modes are numbered 0 to 6, so PixKorr6 is the last key this camera has.
    EXPECT_EQ(stored("Capture", "PixKorr6"), "0"); // camera 22 has seven modes
    EXPECT_EQ(stored("Kamera", "Num"), "22");
}

TEST_P(LoadSettingsTest, BadValueEndsTheLoadWithTheMessageNamingItsSection)
{
    // Text that is no number gives a type error, and so does a row with too few fields. A number
    // beyond its type overflows: 40000 is more than 16 signed bits hold, and 256 more than one
    // byte. An empty RegelIntervallMs is an error as well, although an empty NextRememberPeriod
    // just takes its default.
    const struct {
        const char* section;
        const char* key;
        const char* stored;
        const char* description;
    } cases[] = {
        {"Capture", "SerienAnzahl", "abc", "Typen unverträglich"},
        {"Capture", "SerienAnzahl", "40000", "Überlauf"},
        {"WindowSize", "Main_Top", "x", "Typen unverträglich"},
        {"System", "Sound", "256", "Überlauf"},
        {"DarkSets", "Setting2", "1;03x0;0005;20;2;1;0;", "Typen unverträglich"},
        {"DarkSets", "Setting2", "1;0300", "Typen unverträglich"},
        {"Header", "Latitude", "Nord", "Typen unverträglich"},
        {"TalvoKameras", "RegelIntervallMs", "", "Typen unverträglich"},
        {"Kamera22", "CCD_TempSoll", "kalt", "Typen unverträglich"}, // read by the camera tables
    };
    for (const auto& c : cases) {
        writeCompleteFile();
        setStored(c.section, c.key, c.stored);
        ScopedProgram fresh;
        ScopedServices freshServices;
        freshServices.setProgramDir(dir_.str());
        IniFile() = file();
        freshServices.ui().expectMsgBox(MsgResult::Ok);
        EXPECT_FALSE(LoadSettings()) << c.key << "=" << c.stored;
        // Exactly one box: the load stops at the first bad value and does not go on to report
        // others.
        ASSERT_EQ(freshServices.ui().messages().size(), 1u);
        // The camera tables are read after [Fokus] and before [Optik], and the message names the
        // section the loader itself reached last. A bad value in [Kamera22] is therefore reported
        // under 'Fokus'.
        const std::string section = std::string_view(c.section).starts_with("Kamera") ? "Fokus" : c.section;
        EXPECT_EQ(freshServices.ui().messages()[0], std::string("Fehler beim lesen der IniDatei Section '") +
                                                        section + "'\rFehlerbeschreibung: " + c.description +
                                                        "\rProgramm wird beendet!");
        EXPECT_EQ(freshServices.ui().transcript()[0].buttons, MsgButtons::Ok);
    }
}

TEST_P(LoadSettingsTest, FieldsReadBeforeAFailureKeepTheirValues)
{
    writeCompleteFile();
    setStored("WindowSize", "Main_Left", "77");
    // Sections are read in a fixed order, so this value splits the load: [WindowSize] and
    // [Capture] are already in memory, while the later keys of [Guide] are never reached.
    setStored("Guide", "MaxXScale", "zwei");
    ui().expectMsgBox(MsgResult::Ok);
    EXPECT_FALSE(LoadSettings());
    EXPECT_EQ(settings().Main_Left, 77);
    EXPECT_EQ(settings().SerienAnzahl, 4); // before [Guide]
    // 0 is what the record starts with. The default of 3000 is applied only when the key itself is
    // read.
    EXPECT_EQ(settings().GuideTimeMax, 0); // after the failure: still the start value
}

TEST_P(LoadSettingsTest, DirectoriesGetASlashOrFallBackToTheProgramDirectory)
{
    const auto pictures = dir_ / "Bilder";
    std::filesystem::create_directory(pictures);
    writeCompleteFile();
    setStored("Directories", "NewPictures", pictures.string());
    // The same folder is given once without and once with its slash; both must end with exactly
    // one.
    setStored("Directories", "SerienPictures", pictures.string() + "/");
    setStored("Directories", "Protocols", (dir_ / "fehlt").string());
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(settings().NewPictures, pictures.string() + "/");
    EXPECT_EQ(settings().SerienPictures, pictures.string() + "/");
    EXPECT_EQ(traceState().Protocols, programDir() + "/");
    // An empty name falls back like a missing folder does.
    EXPECT_EQ(DirWithSlash(""), programDir() + "/");
    // Saved as held, with the slash.
    WriteDefaults();
    EXPECT_EQ(stored("Directories", "NewPictures"), pictures.string() + "/");
}

// Two copies of the program on one settings file, each changing other
// settings (a value of the record, of the camera tables, of the header):
// whichever ends first, every change of both is in the file afterwards.
TEST_P(LoadSettingsTest, TwoCopiesKeepEachOthersChangesWhicheverEndsFirst)
{
    // The two changes share no key, and each also reaches outside the settings record, into the
    // camera tables or the default header, so every store is checked for overwriting.
    const auto changeFirst = [] {
        settings().CapRange = 3;
        cameraTables().Binning = 1;
    };
    const auto changeSecond = [] {
        settings().FilePrefix = "M42_";
        frameGlobals().objCCDDefaultFrame.Telescop = "C11";
    };
    // The outer copy always saves last, so swapping the changes between the copies covers both
    // orders of ending.
    for (const bool firstEndsLast : {true, false}) {
        writeCompleteFile();
        // Works on the innermost living program, since IniFile() and the settings belong to it. It
        // must be called after that copy's ScopedProgram is created.
        const auto startCopy = [this](ScopedServices& services) {
            services.setProgramDir(dir_.str());
            IniFile() = file();
            return LoadSettings();
        };
        ScopedProgram outer;
        ScopedServices outerServices;
        ASSERT_TRUE(startCopy(outerServices));
        (firstEndsLast ? changeFirst : changeSecond)();
        {
            // Both copies have loaded the same file before either saves. When this scope closes,
            // the outer copy's values are current again.
            ScopedProgram inner;
            ScopedServices innerServices;
            ASSERT_TRUE(startCopy(innerServices));
            (firstEndsLast ? changeSecond : changeFirst)();
            WriteDefaults();
        }
        // The outer copy still holds the old values of what the inner one changed. Writing back
        // everything it holds would undo those changes, so only its own may reach the file.
        WriteDefaults();
        EXPECT_EQ(stored("Capture", "Range"), "3") << firstEndsLast;
        EXPECT_EQ(stored("Kamera", "Binning"), "1") << firstEndsLast;
        EXPECT_EQ(stored("Directories", "FilePrefix"), "M42_") << firstEndsLast;
        EXPECT_EQ(stored("Header", "Telescop"), "C11") << firstEndsLast;
    }
}

TEST_P(LoadSettingsTest, UnwritableFileGivesOneBoxPerValueAndOneForTheHeader)
{
    writeCompleteFile();
    ASSERT_TRUE(LoadSettings());
    // The path is changed after the load, which still needs a readable file. The folder "fehlt"
    // does not exist, so every write from here on fails.
    IniFile() = (dir_ / "fehlt" / "Kovex_setting.ini").string();
    // Boxes are answered without a script, because their number follows from the tables and is
    // worked out only afterwards.
    ui().autoAcknowledge(true);
    WriteDefaults();
    size_t saved = cameraSettingsToSave().size() + pixKorrSettingsToSave().size();
    // Adds 1 for each saved key outside [Header]. The header is written in a single step, so
    // however many keys it has, it raises one box, the + 1 below.
    for (const SettingKey& k : settingKeys())
        saved += k.saved && k.section != "Header";
    const auto messages = ui().messages();
    ASSERT_EQ(messages.size(), saved + 1);
    EXPECT_NE(messages.front().find("Fehler im Modul: WriteDefaults"), std::string::npos);
    // The header's box comes last because the header is saved after the single values.
    EXPECT_NE(messages.back().find("Fehler im Modul: SaveHeaderSettings"), std::string::npos);
    EXPECT_NE(messages.back().find("Fehler beim schreiben in Datei"), std::string::npos);
}

} // namespace
} // namespace kov
