#pragma once
// The optics file <title>_optics.ini beside the program: [Optics] Count and one
// section "Optic01", "Optic02", ... "Optic100" per optic with Name,
// BrennweiteEff, Brennweite and Diameter (mm, "." as decimal point).
#include <string>
#include <vector>

namespace kov {

// One optic: a telescope or lens with its aperture and focal lengths in mm.
struct Optic {
    std::string Name = "My Optic";
    float Diameter = 100;
    float Brennweite = 1000;
    float BrennweiteEff = 1100; // with reducer or extender; all angles use it
    bool operator==(const Optic&) const = default;
};

inline constexpr int kMaxOptics = 255;

// The optics file of this program.
std::string opticsFile();

// "Optic" + the position counted from 1, at least two digits.
std::string opticSection(int position);

// Reads Count and Count sections through ReadIni, writing every missing key
// back with its default. Raises KovError when Count is not a number from 1 to
// 255 (13 or 6) or a value is not a number (13); what was written back stays.
std::vector<Optic> readOptics(const std::string& file);

// What a damaged file still offers, without writing anything: the sections
// Optic01, Optic02, ... as far as they run without a gap, a value that is no
// number taking its default; one default optic when there is none.
std::vector<Optic> readOpticSections(const std::string& file);

// Replaces the file by Count and one section per optic, in list order, keys in
// the order Name, BrennweiteEff, Brennweite, Diameter. Built whole and renamed
// over the old file: a failure (KovError 1008 with the settings layer's text)
// leaves the old file as it was.
void writeOptics(const std::string& file, const std::vector<Optic>& optics);

} // namespace kov
