#pragma once
// The two star lists of the goto window, as the mount's star catalogue numbers
// them, and the object texts a pick from them gives. Both lists are fixed: they
// belong to the window, not to a file.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kov {

inline constexpr size_t kStarListSize = 349;
inline constexpr size_t kRefStarListSize = 183;

// By constellation and designation: "And 36 (256)"; the number in the last parentheses.
const std::array<std::string_view, kStarListSize>& starList();

// By proper name.
struct RefStar {
    std::string_view name;
    int number;
};
const std::array<RefStar, kRefStarListSize>& refStarList();
// An entry's text: the name filled with blanks to 20 characters, then the number
// ("ACAMAR              21").
std::string refStarText(const RefStar& star);

// The object text for a pick: "S" and the entry's star number. A text that is
// not one of the list's entries (typed into the box) gives nothing: only a
// number that the list itself carries ever becomes an object number.
std::optional<std::string> starPick(std::string_view text);
std::optional<std::string> refStarPick(std::string_view text);

// A typed object as the mount's catalogue selection takes it: the catalogue
// "M", "N" (also written "NGC") or "S" and a number of one to four digits, any
// case, blanks allowed around and between them. Gives the short form ("M31",
// "N224", "S21"), or nothing for any other text.
std::optional<std::string> catalogueObject(std::string_view text);

} // namespace kov
