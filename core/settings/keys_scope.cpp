// [Optik], [Teleskop] and [Guide].
#include "core/settings/key_table.h"

#include <vector>

namespace kov {

namespace {
constexpr bool Z = true;
constexpr bool D = true;
constexpr bool Saved = true;
constexpr bool no = false;
using S = Settings;
} // namespace

std::span<const SettingKey> scopeGuideKeys()
{
    static const std::vector<SettingKey> keys = {
        {"Optik", "Name", ReadAs::Text, "My Optic", no, no, Saved, &field<&S::OptikName>},
        {"Optik", "BrennweiteEff", ReadAs::Single, "1100", no, D, Saved, &field<&S::BrennweiteEff>},
        {"Optik", "Brennweite", ReadAs::Single, "1000", no, D, Saved, &field<&S::Brennweite>},
        {"Optik", "Diameter", ReadAs::Single, "100", no, D, Saved, &field<&S::OptikDiameter>},
        {"Optik", "Aktiveoptic", ReadAs::Byte, "1", Z, no, Saved, &field<&S::Aktiveoptic>, Rule::FromOne},

        {"Teleskop", "Speed", ReadAs::Byte, "2", Z, no, Saved, &field<&S::Speed>},
        // Whole seconds when read: a fraction written back comes again as the
        // nearest whole number. Written with "." and so read with decimal
        // conversion, or a saved fraction would stop the next start.
        {"Teleskop", "MoveTime", ReadAs::Byte, "4", no, D, Saved, &field<&S::MoveTime>},
        {"Teleskop", "MirrorNS", ReadAs::Switch, "0", no, no, Saved, &field<&S::MirrorNS>},
        {"Teleskop", "MirrorEW", ReadAs::Switch, "0", no, no, Saved, &field<&S::MirrorEW>},
        {"Teleskop", "MoveArt", ReadAs::Byte, "0", no, no, Saved, &field<&S::MoveArt>},

        {"Guide", "MaxXScale", ReadAs::Int16, "4", Z, no, Saved, &field<&S::MaxXScale>},
        {"Guide", "MaxYScale", ReadAs::Int16, "4", Z, no, Saved, &field<&S::MaxYScale>},
        {"Guide", "Resulution", ReadAs::Int16, "300", Z, no, Saved, &field<&S::Resulution>},
        {"Guide", "GuideArt", ReadAs::Byte, "1", no, no, Saved, &field<&S::GuideArt>, Rule::AtMostOne},
        {"Guide", "GuideAktiv", ReadAs::Switch, "1", no, no, Saved, &field<&S::GuideAktiv>},
        {"Guide", "Quard", ReadAs::Switch, "1", no, no, Saved, &field<&S::Quard>},
        {"Guide", "NoPic", ReadAs::Switch, "0", no, no, Saved, &field<&S::NoPic>},
        {"Guide", "DarkBorder", ReadAs::Int32, "0", no, no, Saved, &field<&S::DarkBorder>},
        {"Guide", "GuideTimeMax", ReadAs::Int16, "3000", Z, no, Saved, &field<&S::GuideTimeMax>},
        {"Guide", "GuideTimeMin", ReadAs::Int16, "100", Z, no, Saved, &field<&S::GuideTimeMin>},
        {"Guide", "SN", ReadAs::Byte, "4", no, no, Saved, &field<&S::SN>},
        {"Guide", "CenterfromMaxPosi", ReadAs::Switch, "1", no, no, Saved, &field<&S::CenterfromMaxPosi>},
        {"Guide", "GuideSize", ReadAs::Int16, "32", Z, no, Saved, &field<&S::GuideSize>},
    };
    return keys;
}

} // namespace kov
