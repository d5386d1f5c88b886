// [WindowSize], [Colors], [System], [Display] and [Directories].
#include "core/settings/key_table.h"

#include <vector>

namespace kov {

namespace {
using namespace keyflag;
using S = Settings;
} // namespace

// The directory entries carry an empty default because loadKey puts the program's directory in its
// place and assign then passes the value through DirWithSlash. With ZeroDefault an empty stored
// directory ends up there too. Protocols is the one entry whose field lies outside Settings:
// field<> takes the owner from the member pointer and reaches the trace state through OwnerOf, so
// loading and saving treat it like the rest.
std::span<const SettingKey> windowSystemKeys()
{
    // Colours are 0x00BBGGRR: 16711680 is 0xFF0000, pure blue, 65280 is pure green and 255 pure
    // red. They go without ZeroDefault, since 0 is black and a valid choice. ScopeEnable is on
    // only for the number 1, so "2" turns it off, while "2" in Inverse turns that on.
    // FlipSaveModus needs a signed reading for its default of -1. A park altitude of "10.1" is
    // rounded to single precision and then saved from the double as "10.100000381469727", which
    // reads back to the same value.
    static const std::vector<SettingKey> keys = {
        {"WindowSize", "Main_Left", ReadAs::Int16, "10", ZeroDefault, no, Saved, &field<&S::Main_Left>},
        {"WindowSize", "Main_Top", ReadAs::Int16, "10", ZeroDefault, no, Saved, &field<&S::Main_Top>},
        {"WindowSize", "Main_Height", ReadAs::Int16, "8980", ZeroDefault, no, Saved, &field<&S::Main_Height>},
        {"WindowSize", "Main_Width", ReadAs::Int16, "11980", ZeroDefault, no, Saved, &field<&S::Main_Width>},

        {"Colors", "GuideFrame", ReadAs::Int32, "16576", no, no, Saved, &field<&S::GuideFrame>},
        {"Colors", "XLine", ReadAs::Int32, "16711680", no, no, Saved, &field<&S::XLine>},
        {"Colors", "YLine", ReadAs::Int32, "65280", no, no, Saved, &field<&S::YLine>},
        {"Colors", "PELTLine", ReadAs::Int32, "0", no, no, Saved, &field<&S::PELTLine>},
        {"Colors", "TKaltLine", ReadAs::Int32, "16711680", no, no, Saved, &field<&S::TKaltLine>},
        {"Colors", "TWarmLine", ReadAs::Int32, "255", no, no, Saved, &field<&S::TWarmLine>},
        {"Colors", "VOLTLine", ReadAs::Int32, "65408", no, no, Saved, &field<&S::VOLTLine>},

        {"System", "ScopeEnable", ReadAs::SwitchOne, "1", no, no, Saved, &field<&S::ScopeEnable>},
        {"System", "ScopeType", ReadAs::Int32, "0", no, no, Saved, &field<&S::ScopeType>},
        {"System", "NextRememberPeriod", ReadAs::Int32, "30", ZeroDefault, no, no,
         &field<&S::NextRememberPeriod>},
        {"System", "NextRemember", ReadAs::Int32, "0", ZeroDefault, no, no, &field<&S::NextRemember>},
        {"System", "ScopeStandortName", ReadAs::Text, "", no, no, Saved, &field<&S::ScopeStandortName>},
        {"System", "Sound", ReadAs::Byte, "0", no, no, Saved, &field<&S::Sound>},
        {"System", "AscomScopeName", ReadAs::Text, "", no, no, Saved, &field<&S::AscomScopeName>},
        // The park position is kept as a double but read with single precision.
        {"System", "AscomParkAlt", ReadAs::Single, "10", no, Decimal, Saved, &field<&S::AscomParkAlt>},
        {"System", "AscomParkAtz", ReadAs::Single, "180", no, Decimal, Saved, &field<&S::AscomParkAtz>},
        {"System", "ShutdownMode", ReadAs::Byte, "0", no, no, Saved, &field<&S::ShutdownMode>},
        {"System", "ProgName", ReadAs::Text, "Kovalo", no, no, no, &field<&S::ProgName>},
        {"System", "OpenFocus", ReadAs::Switch, "0", no, no, Saved, &field<&S::OpenFocus>},
        {"System", "OpenGuide", ReadAs::Switch, "0", no, no, Saved, &field<&S::OpenGuide>},
        {"System", "OpenZeitCalc", ReadAs::Switch, "0", no, no, Saved, &field<&S::OpenZeitCalc>},

        {"Display", "ColTable", ReadAs::Text, "S", ZeroDefault, no, Saved, &field<&S::ColTable>,
         Rule::ColTableBW},
        {"Display", "Inverse", ReadAs::Switch, "0", no, no, Saved, &field<&S::Inverse>},
        {"Display", "FlipSaveModus", ReadAs::Int32, "-1", no, no, Saved, &field<&S::FlipSaveModus>},
        {"Display", "GruenFaktor", ReadAs::Single, "1", ZeroDefault, Decimal, Saved, &field<&S::GruenFaktor>},
        {"Display", "RotFaktor", ReadAs::Single, "1", ZeroDefault, Decimal, Saved, &field<&S::RotFaktor>},
        {"Display", "BlauFaktor", ReadAs::Single, "1", ZeroDefault, Decimal, Saved, &field<&S::BlauFaktor>},
        {"Display", "CutMinValue", ReadAs::Single, "0.1", ZeroDefault, Decimal, Saved,
         &field<&S::CutMinValue>},
        {"Display", "CutMaxValue", ReadAs::Single, "0.2", ZeroDefault, Decimal, Saved,
         &field<&S::CutMaxValue>},
        {"Display", "ExpTestLimit", ReadAs::Single, "65535", ZeroDefault, Decimal, Saved,
         &field<&S::ExpTestLimit>},

        {"Directories", "NewPictures", ReadAs::Text, "", ZeroDefault, no, Saved, &field<&S::NewPictures>,
         Rule::Directory},
        {"Directories", "SerienPictures", ReadAs::Text, "", ZeroDefault, no, Saved,
         &field<&S::SerienPictures>, Rule::Directory},
        {"Directories", "SystemPictures", ReadAs::Text, "", ZeroDefault, no, Saved,
         &field<&S::SystemPictures>, Rule::Directory},
        {"Directories", "Protocols", ReadAs::Text, "", ZeroDefault, no, Saved, &field<&TraceState::Protocols>,
         Rule::Directory},
        {"Directories", "FilePrefix", ReadAs::Text, "New#", ZeroDefault, no, Saved, &field<&S::FilePrefix>},
        {"Directories", "SetDirsAfterUse", ReadAs::Switch, "0", no, no, Saved, &field<&S::SetDirsAfterUse>},
    };
    // Callers get a view without a copy. Entries hold functions that return the fields, not the
    // values, so the table stays right when the settings change.
    return keys;
}

} // namespace kov
