/*
 * Holds two fixed star tables and turns a picked or typed text into the short object text that the
 * goto logic sends to the mount, such as "S256" or "M31". The window fills its combo boxes from
 * the tables, and the chosen text comes back through starPick() or refStarPick(), which accept
 * only an exact table entry. Their result goes into the object box, where the user may still
 * change it, so catalogueObject() checks the final text once more before a goto. The functions
 * keep no state, and a text that does not fit gives an empty optional and not an error.
 */
#include "telescope/goto/star_lists.h"

#include <algorithm>
#include <cctype>

namespace kov {

// The table is built at compile time and its views point to string literals, so the returned
// reference and every view taken from it stay valid until the program ends. The order matters only
// for display, because starPick() searches from front to back.
const std::array<std::string_view, kStarListSize>& starList()
{
    // Each text is both what the user sees and the key that starPick() compares, so its blanks
    // count: "And  (268)" has two. An entry also has to end with its number in parentheses, or
    // picking it gives nothing. When entries are added or removed, kStarListSize has to follow:
    // too many do not compile, while too few leave empty texts at the end.
    static constexpr std::array<std::string_view, kStarListSize> list{
        "And 36 (256)",    "And alp (1)",     "And bet (11)",    "And del (6)",     "And gam 1 (16)",
        "And gam 2 (266)", "And phi (258)",   "And  (268)",      "Aql alp (226)",   "Aql gam (225)",
        "Aql the (227)",   "Aql zet (219)",   "Aqr alp (241)",   "Aqr bet (237)",   "Aqr del (246)",
        "Aqr zet 2 (347)", "Ara alp (198)",   "Ara bet (194)",   "Ara gam (195)",   "Ara zet (186)",
        "Ari 30 (270)",    "Ari alp (17)",    "Ari bet (14)",    "Ari gam 2 (262)", "Ari lam (264)",
        "Aur alp (42)",    "Aur bet (57)",    "Aur eps (36)",    "Aur eta (38)",    "Aur iot (35)",
        "Aur the (58)",    "Boo alp (147)",   "Boo eps 1 (154)", "Boo eps 2 (311)", "Boo eta (142)",
        "Boo gam (148)",   "Boo mu  2 (316)", "Boo xi (312)",    "Boo zet (310)",   "Boo  (308)",
        "Boo  (313)",      "Cam  (274)",      "Cap bet 1 (228)", "Cap bet 2 (341)", "Cap del (239)",
        "Cap gam (250)",   "Car alp (63)",    "Car bet (91)",    "Car eps (86)",    "Car iot (92)",
        "Car nu (99)",     "Car ome (101)",   "Car rho (104)",   "Car the (105)",   "Cas alp (7)",
        "Cas bet (2)",     "Cas del (12)",    "Cas gam (9)",     "Cas iot (269)",   "Cas V0640 (251)",
        "Cen alp 1 (150)", "Cen alp 2 (151)", "Cen alp 2 (309)", "Cen bet (144)",   "Cen del (116)",
        "Cen eps (139)",   "Cen eta (149)",   "Cen gam 1 (127)", "Cen gam 2 (128)", "Cen iot (136)",
        "Cen kap (158)",   "Cen lam (113)",   "Cen mu (141)",    "Cen the (146)",   "Cen zet (143)",
        "Cep alp (235)",   "Cep bet (236)",   "Cep  (278)",      "Cep  (348)",      "Cep  (349)",
        "Cet alp (22)",    "Cet bet (8)",     "Cet gam (271)",   "Cet omi (20)",    "Cet  (263)",
        "Cet  (272)",      "Cir alp (153)",   "CMa alp 1 (67)",  "CMa alp 2 (289)", "CMa bet (62)",
        "CMa del (72)",    "CMa eps (70)",    "CMa eta (75)",    "CMa omi 2 (71)",  "CMa zet (60)",
        "CMi alp (80)",    "CMi bet (76)",    "Cnc zet 1 (293)", "Col alp (52)",    "Col bet (55)",
        "Com 35 (304)",    "Com  24 A (302)", "Com  (300)",      "Com  (306)",      "CrA gam (337)",
        "CrB alp (165)",   "CrB eta (315)",   "CrB sig (320)",   "CrB T (170)",     "CrB zet 2 (318)",
        "CrB  (314)",      "Cru alp (301)",   "Cru alp 1 (121)", "Cru alp 2 (122)", "Cru bet (131)",
        "Cru del (118)",   "Cru gam 1 (124)", "Crv bet (125)",   "Crv del (123)",   "Crv eps (117)",
        "Crv gam (120)",   "CVn 2 (299)",     "CVn alp 2 (133)", "Cyg  61 A (346)", "Cyg alp (232)",
        "Cyg bet 1 (223)", "Cyg bet 2 (339)", "Cyg del (224)",   "Cyg eps (233)",   "Cyg gam (229)",
        "Cyg lam (343)",   "Cyg zet (234)",   "Cyg  (340)",      "Del gam 2 (342)", "Dor alp (32)",
        "Dra 20 (324)",    "Dra bet (197)",   "Dra del (222)",   "Dra eta (176)",   "Dra gam (206)",
        "Dra iot (164)",   "Dra mu (325)",    "Dra zet (187)",   "Equ eps (344)",   "Equ lam (345)",
        "Eri 32 (277)",    "Eri (p) (260)",   "Eri alp (13)",    "Eri bet (39)",    "Eri gam (31)",
        "Eri the 1 (21)",  "Gem alp 1 (78)",  "Gem alp 2 (79)",  "Gem bet (81)",    "Gem eps (66)",
        "Gem eta (59)",    "Gem gam (64)",    "Gem mu (61)",     "Gem YY (292)",    "Gem  (290)",
        "Gru alp (242)",   "Gru bet (244)",   "Gru gam (240)",   "Her 95 (329)",    "Her alp 1 (190)",
        "Her alp 2 (327)", "Her bet (178)",   "Her del (191)",   "Her pi (192)",    "Her rho 1 (328)",
        "Her zet (181)",   "Her  (322)",      "Her  (332)",      "Her  (333)",      "Hya alp (95)",
        "Hya gam (135)",   "Hya nu (107)",    "Hya pi (145)",    "Hya zet (88)",    "Hyi alp (15)",
        "Hyi bet (4)",     "Hyi gam (28)",    "Ind alp (231)",   "Leo alp (100)",   "Leo bet (114)",
        "Leo del (111)",   "Leo eps (98)",    "Leo gam 1 (102)", "Leo gam 2 (296)", "Leo the (112)",
        "Leo  (295)",      "Lep alp (48)",    "Lep bet (46)",    "Lep eps (37)",    "Lep mu (40)",
        "Lib alp 1 (155)", "Lib bet (160)",   "Lib sig (159)",   "Lup alp (152)",   "Lup bet (157)",
        "Lup del (162)",   "Lup gam (166)",   "Lyn 12 (288)",    "Lyn alp (93)",    "Lyn  (291)",
        "Lyn  (294)",      "Lyr alp (214)",   "Lyr eps 1 (334)", "Lyr eps 2 (335)", "Lyr gam (217)",
        "Lyr  (336)",      "Mon bet 1 (287)", "Mus alp (126)",   "Mus bet (130)",   "Oct sig (351)",
        "Oph 36 (326)",    "Oph 70 (331)",    "Oph alp (200)",   "Oph bet (203)",   "Oph del (173)",
        "Oph eps (174)",   "Oph eta (188)",   "Oph kap (185)",   "Oph lam (323)",   "Oph nu (207)",
        "Oph tau (330)",   "Oph the (193)",   "Oph zet (180)",   "Ori 14 (283)",    "Ori alp (56)",
        "Ori bet (41)",    "Ori bet (284)",   "Ori del 1 (47)",  "Ori eps (50)",    "Ori eta (43)",
        "Ori gam (44)",    "Ori iot (49)",    "Ori kap (54)",    "Ori lam (285)",   "Ori pi  3 (34)",
        "Ori the 1 (286)", "Ori zet (53)",    "Pav alp (230)",   "Peg 72 (350)",    "Peg alp (249)",
        "Peg bet (248)",   "Peg eps (238)",   "Peg eta (245)",   "Peg gam (3)",     "Per alp (25)",
        "Per bet (24)",    "Per del (26)",    "Per eps (30)",    "Per gam (23)",    "Per zet (29)",
        "Per  (273)",      "Per  (279)",      "Per  (280)",      "Phe alp (5)",     "Phe bet (10)",
        "Pic alp (68)",    "PsA alp (247)",   "Psc 55 (252)",    "Psc 65 (254)",    "Psc 66 (255)",
        "Psc alp (265)",   "Psc psi 1 (257)", "Psc zet 1 (259)", "Psc  (253)",      "Pup L2 (73)",
        "Pup nu (65)",     "Pup pi (74)",     "Pup rho (84)",    "Pup sig 1 (77)",  "Pup tau (69)",
        "Pup xi (82)",     "Pup zet (83)",    "Sco alp 1 (177)", "Sco alp 2 (321)", "Sco bet 1 (172)",
        "Sco del (171)",   "Sco eps (183)",   "Sco eta (189)",   "Sco G (205)",     "Sco iot 1 (204)",
        "Sco kap (202)",   "Sco lam (199)",   "Sco mu  1 (184)", "Sco pi (169)",    "Sco sig (175)",
        "Sco tau (179)",   "Sco the (201)",   "Sco ups (196)",   "Sco xi (319)",    "Ser alp (167)",
        "Ser del 1 (317)", "Ser eta (211)",   "Sgr del (210)",   "Sgr eps (212)",   "Sgr eta (209)",
        "Sgr gam 2 (208)", "Sgr lam (213)",   "Sgr phi (215)",   "Sgr pi (221)",    "Sgr sig (216)",
        "Sgr tau (220)",   "Sgr zet (218)",   "Tau 7 (275)",     "Tau alp (33)",    "Tau bet (45)",
        "Tau eta (27)",    "Tau phi (281)",   "Tau zet (51)",    "Tau  (276)",      "Tau  (282)",
        "TrA alp (182)",   "TrA bet (168)",   "TrA gam (161)",   "Tri 6 (267)",     "Tri bet (18)",
        "Tuc alp (243)",   "UMa alp (109)",   "UMa bet (108)",   "UMa del (119)",   "UMa eps (132)",
        "UMa eta (140)",   "UMa gam (115)",   "UMa iot (89)",    "UMa mu (103)",    "UMa psi (110)",
        "UMa the (97)",    "UMa xi (297)",    "UMa zet 1 (137)", "UMa zet 2 (305)", "UMa  (298)",
        "UMi alp 1 (19)",  "UMi alp 2 (261)", "UMi bet (156)",   "UMi gam (163)",   "Vel del (87)",
        "Vel gam 2 (85)",  "Vel kap (94)",    "Vel lam (90)",    "Vel mu (106)",    "Vel N (96)",
        "Vir alp (138)",   "Vir eps (134)",   "Vir gam 1 (129)", "Vir gam 2 (303)",
    };
    return list;
}

// Names may repeat: ALNIYAT stands for 175 and 179, RIGEL for 41 and 284. A name alone therefore
// does not identify an entry, and a lookup has to include the number. The numbers are those of the
// other table, where ACAMAR's 21 appears as "Eri the 1 (21)".
const std::array<RefStar, kRefStarListSize>& refStarList()
{
    // The outer braces open the std::array and the second pair the plain array inside it; each
    // inner pair then fills one RefStar. The longest names have 15 characters, which leaves at
    // least five blanks before the number in the 20-character column of refStarText().
    static constexpr std::array<RefStar, kRefStarListSize> list{{
        {"ACAMAR", 21},
        {"ACHERNAR", 13},
        {"ACRAB", 172},
        {"ACRUX", 301},
        {"ACRUX A", 121},
        {"ACRUX B", 122},
        {"ADHARA", 70},
        {"AGENA", 144},
        {"ALBALDAH", 221},
        {"ALBIREO", 223},
        {"ALCYONE", 27},
        {"ALDEBARAN", 33},
        {"ALDERAMIN", 235},
        {"ALDHIBAH", 187},
        {"ALFIRK", 236},
        {"ALGENIB", 3},
        {"ALGIEBA", 102},
        {"ALGOL", 24},
        {"ALGORAB", 123},
        {"ALHENA", 64},
        {"ALIOTH", 132},
        {"ALKAID", 140},
        {"ALMAAK", 16},
        {"ALMAAZ", 36},
        {"ALNAIR", 242},
        {"ALNASL", 208},
        {"ALNATH", 45},
        {"ALNILAM", 50},
        {"ALNITAK", 53},
        {"ALNIYAT", 175},
        {"ALNIYAT", 179},
        {"ALPHARD", 95},
        {"ALPHEKKA", 165},
        {"ALPHERATZ", 1},
        {"ALRISCHA", 265},
        {"ALTAIR", 226},
        {"ALTAIS", 222},
        {"ALUDRA", 75},
        {"ALULA AUSTR", 297},
        {"ANKAA", 5},
        {"ANTARES", 177},
        {"ARCTURUS", 147},
        {"ARNEB", 48},
        {"ARRAKIS", 325},
        {"ASCELLA", 218},
        {"ASMIDISKE", 82},
        {"ATRIA", 182},
        {"AVIOR", 86},
        {"BELLATRIX", 44},
        {"BETELGEUSE", 56},
        {"BOGARDUS", 58},
        {"BOOBOO", 176},
        {"BRACHIUM", 159},
        {"CANOPUS", 63},
        {"CAPELLA", 42},
        {"CAPH", 2},
        {"CASTOR A", 78},
        {"CASTOR B", 79},
        {"CEBALRAI", 203},
        {"CHERTAN", 112},
        {"COR CAROLI", 133},
        {"CURSA", 39},
        {"DABIH", 228},
        {"DABIH MINOR", 341},
        {"DENEB", 232},
        {"DENEB ALGEDI", 239},
        {"DENEB EL OKAB", 219},
        {"DENEBOLA", 114},
        {"DIPHDA", 8},
        {"DOUBLE DOUBLE", 334},
        {"DSCHUBBA", 171},
        {"DUBHE", 109},
        {"ED ASICH", 164},
        {"ENIF", 238},
        {"ETAMIN", 206},
        {"FIEHT", 180},
        {"FOMALHAUT", 247},
        {"FURUD", 60},
        {"GACRUX", 124},
        {"GALT", 170},
        {"GIENAH", 233},
        {"GIENAH GHURAB", 120},
        {"GIRTAB", 201},
        {"GOMEISA", 76},
        {"HAMAL", 17},
        {"HASSALEH", 35},
        {"HEAD OF HYDRUS", 15},
        {"HEKA", 285},
        {"HOEDUS II", 38},
        {"HR2748", 73},
        {"HR3803", 96},
        {"HR4140", 104},
        {"HR6630", 205},
        {"IZAR", 154},
        {"KAFFALJIDHMA", 271},
        {"KAUS AUSTRALIS", 212},
        {"KAUS BOREALIS", 213},
        {"KAUS MEDIA", 210},
        {"KOCAB", 156},
        {"KORNEPHOROS", 178},
        {"KRAZ", 125},
        {"LESATH", 196},
        {"MARFIC", 323},
        {"MARJ", 9},
        {"MARKAB", 249},
        {"MATAR", 245},
        {"MEBSUTA", 66},
        {"MEGREZ", 119},
        {"MENKALINAN", 57},
        {"MENKAR", 22},
        {"MENKENT", 146},
        {"MERAK", 108},
        {"MESARTHIM", 262},
        {"MIAPLACIDUS", 91},
        {"MIMOSA", 131},
        {"MINKAR", 117},
        {"MINTAKA", 47},
        {"MIRA", 20},
        {"MIRACH", 11},
        {"MIRPHAK", 25},
        {"MIRZAM", 62},
        {"MIZAR", 137},
        {"MUPHRID", 142},
        {"NAIR AL SAIF", 49},
        {"NAOS", 83},
        {"NASHIRA", 250},
        {"NIHAL", 46},
        {"NUNKI", 216},
        {"PEACOCK", 230},
        {"PHACT", 52},
        {"PHAD", 115},
        {"PHERKAD", 163},
        {"POLARIS", 19},
        {"POLARIS AUSTR", 351},
        {"POLLUX", 81},
        {"PORIRIMA", 129},
        {"PROCYON", 80},
        {"PROPUS", 59},
        {"RAS ELASED AUST", 98},
        {"RASALGETHI", 190},
        {"RASALHAGUE", 200},
        {"RASTABAN", 197},
        {"REGULUS", 100},
        {"RIGEL", 41},
        {"RIGEL", 284},
        {"RIGIL KENTAURUS", 150},
        {"RUCHBAH", 12},
        {"SABIK", 188},
        {"SADALMELIK", 241},
        {"SADALSUUD", 237},
        {"SADR", 229},
        {"SAIPH", 54},
        {"SARIN", 191},
        {"SCHEAT", 248},
        {"SEGINUS", 148},
        {"SHAULA", 199},
        {"SHEDIR", 7},
        {"SHERATAN", 14},
        {"SIRIUS", 67},
        {"SKAT", 246},
        {"SPICA", 138},
        {"SUHAIL", 90},
        {"SUHAIL ALMUHLIF", 85},
        {"SULAFAT", 217},
        {"TABIT", 34},
        {"TALITHA", 89},
        {"TANIA AUSTRALIS", 103},
        {"TARAZED", 225},
        {"TEGMEN", 293},
        {"TEJAT POSTERIOR", 61},
        {"TRAPEZIUM", 286},
        {"TURAIS", 92},
        {"UNUKALHAI", 167},
        {"VEGA", 214},
        {"VINDEMIATRIX", 134},
        {"WAZN", 55},
        {"WEZEN", 72},
        {"YED POSTERIOR", 174},
        {"YED PRIOR", 173},
        {"ZAURAK", 31},
        {"ZOSMA", 111},
        {"ZUBEN ELGENUBI", 155},
        {"ZUBEN ESCHAMALI", 160},
    }};
    return list;
}

namespace {

// Cuts blanks and tabs from both ends and leaves those in the middle. The result is a view into
// the caller's characters and copies nothing, so it must not outlive them. A text of blanks alone
// gives an empty view.
std::string_view trimmed(std::string_view t)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Emptiness is tested first because front() on an empty view is undefined. That is also what
    // ends the loop for a text made up only of blanks.
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    return t;
}

// The test for an empty text is needed because all_of is true for an empty range; without it, "()"
// or a lone "M" would pass as having a number. Comparing with '0' and '9' depends on no locale and
// is well defined for negative char values too, which isdigit is not.
bool allDigits(std::string_view t)
{
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// Makes both the text shown in the combo box and the key that refStarPick() compares with. As both
// come from here, a change of the format keeps display and lookup in step.
std::string refStarText(const RefStar& star)
{
    std::string text(star.name);
    // The maximum keeps resize() from cutting a name longer than 20 characters; such a name would
    // be followed by its number without a gap. "RIGEL" has 5 characters, gets 15 blanks, and then
    // "41" follows.
    text.resize(std::max<size_t>(text.size(), 20), ' ');
    return text + std::to_string(star.number);
}

// First makes sure that the text is a table entry, then cuts the number out of it. For "Eri (p)
// (260)" the last '(' is at position 8 and the last ')' at 12, so 12 - 8 - 1 = 3 characters are
// taken and the result is "S260".
std::optional<std::string> starPick(std::string_view text)
{
    const auto& list = starList();
    // The comparison is exact, including case and blanks. The combo box is editable, so a typed
    // "and alp (1)" can arrive here, and it gives nothing although "And alp (1)" is in the table.
    if (std::find(list.begin(), list.end(), text) == list.end())
        return std::nullopt;
    // The number sits in the last parentheses: a designation may carry its own ("Eri (p) (260)").
    const size_t open = text.rfind('(');
    const size_t close = text.rfind(')');
    // Has to come before the substr below: with a parenthesis missing or the two in the wrong
    // order, the unsigned length close - open - 1 would wrap around to a huge value.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const std::string_view number = trimmed(text.substr(open + 1, close - open - 1));
    if (!allDigits(number))
        return std::nullopt;
    // This is the form that catalogueObject() accepts later. The largest number in the table is
    // 351, well within its limit of four digits.
    return "S" + std::string(number);
}

// Builds the text of each entry again and compares it whole, so no number has to be parsed and the
// two RIGEL entries stay apart: one gives "S41", the other "S284". A typed "RIGEL" without padding
// and number matches neither. The search makes up to 183 short strings, which is little work for a
// single pick by the user.
std::optional<std::string> refStarPick(std::string_view text)
{
    for (const RefStar& star : refStarList())
        if (refStarText(star) == text)
            return "S" + std::to_string(star.number);
    return std::nullopt;
}

// Works in three steps: normalise the text, split off the catalogue letter, check the rest. "ngc
// 224" becomes "NGC224", then the letter "N" and the rest "224", and the result is "N224". Only
// the form is checked, so "M9999" passes too, and it is left to the mount to report an object it
// does not find.
std::optional<std::string> catalogueObject(std::string_view text)
{
    std::string t;
    // Blanks are dropped wherever they stand, even between digits, so "m 3 1" becomes "M31". The
    // cast to unsigned char is required because toupper() is undefined for negative values, which
    // the bytes of a non-ASCII character can have where char is signed.
    for (char c : text)
        if (c != ' ' && c != '\t')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Stays empty when the text starts with none of the known catalogues, and the check further
    // down rejects that case.
    std::string letter;
    // "NGC" is tested before the single letters because it starts with N as well: taken as "N",
    // "NGC224" would leave "GC224", which is not a number. rfind with position 0 looks only at the
    // start of the text. In both branches the letter is stored before erase() removes it from t.
    if (t.rfind("NGC", 0) == 0)
        letter = "N", t.erase(0, 3);
    else if (!t.empty() && (t[0] == 'M' || t[0] == 'N' || t[0] == 'S'))
        letter = t.substr(0, 1), t.erase(0, 1);
    // Rejects "31" for its missing letter, "M" for its missing number, "M3A" for the character
    // that is no digit and "M12345" for its fifth digit. Leading zeros count as digits and are
    // kept, so "M031" comes back unchanged.
    if (letter.empty() || !allDigits(t) || t.size() > 4)
        return std::nullopt;
    return letter + t;
}

} // namespace kov
