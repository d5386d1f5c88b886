#pragma once
// The deep-sky objects of the simulated mount's "M" catalogue, with their
// J2000 positions from the published catalogue, and the NGC number each one
// also carries (0: none), so that a pick by either number points at the same
// place in the sky.
#include <optional>
#include <span>

namespace kov::ascom {

struct CatalogueObject {
    int messier;
    int ngc;
    double raHours;
    double decDegrees;
};

// M1 to M110 in order.
std::span<const CatalogueObject> messierCatalogue();

// The object with the given number, or nothing when no object carries it.
std::optional<CatalogueObject> messierObject(int messier);
std::optional<CatalogueObject> ngcObject(int ngc);

} // namespace kov::ascom
