// [Optik], [Teleskop] and [Guide].
#include "core/settings/key_table.h"

#include <vector>

namespace kov {

namespace {
using namespace keyflag;
using S = Settings;
} // namespace

// Two entries change the number on its way in. Aktiveoptic counts from 1 in the file: "3" fills
// the field with 2 and is saved as "3" again. GuideArt is capped: "2" fills the field with 1, and
// the next save writes "1". The key names must keep their spelling, since a renamed key would miss
// the user's stored value and load the default.
std::span<const SettingKey> scopeGuideKeys()
{
    // MoveTime reads a Byte into a float field, so 2.7 is saved as "2.7" and loads as 3.
    // GuideTimeMin has ZeroDefault, so a saved 0 returns as 100; DarkBorder has not, so its 0
    // survives a restart.
    static const std::vector<SettingKey> keys = {
        {"Optik", "Name", ReadAs::Text, "My Optic", no, no, Saved, &field<&S::OptikName>},
        {"Optik", "BrennweiteEff", ReadAs::Single, "1100", no, Decimal, Saved, &field<&S::BrennweiteEff>},
        {"Optik", "Brennweite", ReadAs::Single, "1000", no, Decimal, Saved, &field<&S::Brennweite>},
        {"Optik", "Diameter", ReadAs::Single, "100", no, Decimal, Saved, &field<&S::OptikDiameter>},
        {"Optik", "Aktiveoptic", ReadAs::Byte, "1", ZeroDefault, no, Saved, &field<&S::Aktiveoptic>,
         Rule::FromOne},

        {"Teleskop", "Speed", ReadAs::Byte, "2", ZeroDefault, no, Saved, &field<&S::Speed>},
        // Whole seconds when read: a fraction written back comes again as the
        // nearest whole number. Written with "." and so read with decimal
        // conversion, or a saved fraction would stop the next start.
        {"Teleskop", "MoveTime", ReadAs::Byte, "4", no, Decimal, Saved, &field<&S::MoveTime>},
        {"Teleskop", "MirrorNS", ReadAs::Switch, "0", no, no, Saved, &field<&S::MirrorNS>},
        {"Teleskop", "MirrorEW", ReadAs::Switch, "0", no, no, Saved, &field<&S::MirrorEW>},
        {"Teleskop", "MoveArt", ReadAs::Byte, "0", no, no, Saved, &field<&S::MoveArt>},

        {"Guide", "MaxXScale", ReadAs::Int16, "4", ZeroDefault, no, Saved, &field<&S::MaxXScale>},
        {"Guide", "MaxYScale", ReadAs::Int16, "4", ZeroDefault, no, Saved, &field<&S::MaxYScale>},
        {"Guide", "Resulution", ReadAs::Int16, "300", ZeroDefault, no, Saved, &field<&S::Resulution>},
        {"Guide", "GuideArt", ReadAs::Byte, "1", no, no, Saved, &field<&S::GuideArt>, Rule::AtMostOne},
        {"Guide", "GuideAktiv", ReadAs::Switch, "1", no, no, Saved, &field<&S::GuideAktiv>},
        {"Guide", "Quard", ReadAs::Switch, "1", no, no, Saved, &field<&S::Quard>},
        {"Guide", "NoPic", ReadAs::Switch, "0", no, no, Saved, &field<&S::NoPic>},
        {"Guide", "DarkBorder", ReadAs::Int32, "0", no, no, Saved, &field<&S::DarkBorder>},
        {"Guide", "GuideTimeMax", ReadAs::Int16, "3000", ZeroDefault, no, Saved, &field<&S::GuideTimeMax>},
        {"Guide", "GuideTimeMin", ReadAs::Int16, "100", ZeroDefault, no, Saved, &field<&S::GuideTimeMin>},
        {"Guide", "SN", ReadAs::Byte, "4", no, no, Saved, &field<&S::SN>},
        {"Guide", "CenterfromMaxPosi", ReadAs::Switch, "1", no, no, Saved, &field<&S::CenterfromMaxPosi>},
        {"Guide", "GuideSize", ReadAs::Int16, "32", ZeroDefault, no, Saved, &field<&S::GuideSize>},
    };
    // Valid for the rest of the run, as the static vector is never changed after it is built.
    return keys;
}

} // namespace kov
