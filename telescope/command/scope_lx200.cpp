// The LX200 text commands: sent through the driver's Command members, only to
// the driver named "LX200", without the ":" and "#" framing.
#include <algorithm>
#include <cctype>

#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/services.h"
#include "telescope/command/scope_commands.h"
#include "telescope/command/scope_guard.h"
#include "telescope/command/scope_state.h"

namespace kov {

using namespace scope_detail;

ScopeResult<std::string> Scope_GetDate(ScopeShow show)
{
    // The checks run inside the lambda so that guarded turns their exceptions into the result.
    // Their order decides the message: an LX200 driver that is not connected reports the missing
    // connection, and a connected driver of another name reports the forbidden command.
    return guarded<std::string>(Show::Box, show, [] {
        checkConnected();
        checkLx200();
        return obj().CommandString("GC");
    });
}

ScopeResult<std::string> Scope_GetTime(bool bAlt, ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [&] {
        checkConnected();
        checkLx200();
        return obj().CommandString(bAlt ? "GA" : "GL");
    });
}

ScopeResult<std::string> Scope_GetSiteLatitude(ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [] {
        checkConnected();
        // The site position is read from a driver property, not by a text command, so no LX200
        // check is needed and a connected driver of another name can answer too.
        return CStrDouble(obj().SiteLatitude());
    });
}

ScopeResult<std::string> Scope_GetSiteLongitude(ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [] {
        checkConnected();
        return CStrDouble(obj().SiteLongitude());
    });
}

ScopeResult<std::string> Scope_GetSiteName(uint8_t n, ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [&] {
        checkConnected();
        checkLx200();
        // Sites 1 to 4 map to consecutive letters: n = 1 gives "GM", n = 4 gives "GP". The range
        // of n is not checked here.
        const std::string cmd = std::string("G") + static_cast<char>('M' + n - 1);
        // At most three characters are kept; a shorter or empty answer passes unchanged, since
        // substr from position 0 cannot throw.
        return obj().CommandString(cmd).substr(0, 3);
    });
}

ScopeStatus Scope_SelectSite(uint8_t n, ScopeShow show)
{
    return guardedVoid(Show::Box, show, [&] {
        checkConnected();
        checkLx200();
        // to_string writes the number as decimal text, so n = 2 sends "W2"; appending the uint8_t
        // itself would add a raw character code.
        obj().CommandBlind("W" + std::to_string(n));
    });
}

ScopeResult<std::string> Scope_GetUTCOffset(ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [] {
        checkConnected();
        checkLx200();
        return obj().CommandString("GG");
    });
}

ScopeResult<std::string> Scope_SetDate(ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [] {
        checkConnected();
        checkLx200();
        return obj().CommandString("SC " + Format(clock().localTime(), "MM/DD/YY"));
    });
}

ScopeResult<bool> Scope_SetTime(ScopeShow show)
{
    return guarded<bool>(Show::Box, show, [] {
        checkConnected();
        checkLx200();
        // Minutes are NN in this format, because MM stands for the month, as in Scope_SetDate.
        return obj().CommandBool("SL " + Format(clock().localTime(), "HH:NN:SS"));
    });
}

ScopeResult<bool> Scope_SetUTCOffset(int16_t iHours, ScopeShow show)
{
    return guarded<bool>(Show::Box, show, [&] {
        checkConnected();
        checkLx200();
        std::string offset = Format(static_cast<int>(iHours), "00");
        // Two characters mean that Format wrote no minus sign, so the plus is added: 5 becomes
        // "+05", while -5 is already "-05".
        if (offset.size() == 2)
            offset = "+" + offset;
        return obj().CommandBool("SG " + offset);
    });
}

ScopeStatus Scope_ReticleBrightness(const std::string& sLevel, ScopeShow show)
{
    return guardedVoid(Show::Box, show, [&] {
        checkConnected();
        checkLx200();
        obj().CommandBlind("B" + sLevel);
    });
}

ScopeStatus Scope_Focus(const std::string& sCmd)
{
    // A failure is still recorded in the returned status, so a caller that cares can test it.
    return guardedVoid(Show::Silent, ScopeShow::Quiet, [&] {
        checkConnected();
        checkLx200();
        obj().CommandBlind("F" + sCmd);
    });
}

ScopeStatus Scope_SetRate(uint8_t bRate, ScopeShow show)
{
    return guardedVoid(Show::Box, show, [&] {
        // For a driver that is not LX200-type this is a success without effect, not an error,
        // unlike the commands that use checkLx200.
        if (Scope_IsNotLX200())
            return;
        // Rate 0 means the speed from the settings; Scope_MoveTimed passes it before it starts a
        // move.
        const uint8_t rate = bRate == 0 ? settings().Speed : bRate;
        static const char* const kRates[] = {"RG", "RC", "RM", "RS"};
        // Rates 1 to 4 pick "RG" to "RS". The test guards the array index; with another value
        // nothing is sent and the status stays ok.
        if (rate >= 1 && rate <= 4)
            obj().CommandBlind(kRates[rate - 1]);
    });
}

ScopeResult<std::string> Scope_SetObject(const std::string& sObject, ScopeShow show)
{
    return guarded<std::string>(Show::Box, show, [&] {
        checkConnected();
        checkLx200();
        // The object text is typed by the user and goes into a command: the framing
        // characters would end it early and make the mount read a command of the
        // user's choosing.
        if (sObject.find_first_of("#:") != std::string::npos)
            throw KovError(kInvalidArgument, "Ungültiger Objektname: \"#\" und \":\" sind nicht erlaubt.",
                           "Scope_SetObject");
        std::string text = sObject;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Scans back from the end, so just the trailing digits form the number; for "NGC 7000" pos
        // stops at the 7 and the characters between N and 7 are ignored.
        size_t pos = text.size();
        while (pos > 0 && std::isdigit(static_cast<unsigned char>(text[pos - 1])))
            --pos;
        // pos is 0 for an empty text or one made of digits alone. Both lack a catalogue letter,
        // and text[0] below needs at least one character.
        if (pos == 0)
            throw KovError(kInvalidArgument, "Ungültiger Prozeduraufruf oder ungültiges Argument",
                           "Scope_SetObject");
        // The catalogue letter: the first character (a whole UTF-8 sequence when it is not ASCII).
        size_t letterLen = 1;
        const auto lead = static_cast<unsigned char>(text[0]);
        if (lead >= 0xC0)
            letterLen = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::string letter = text.substr(0, std::min(letterLen, text.size()));
        // An N, as in NGC, is sent as catalogue letter C.
        if (letter == "N")
            letter = "C";
        const std::string digits = text.substr(pos);
        std::string number = "0000";
        // For digits that are all zeros, or none, the search returns npos; min turns it into the
        // length, so the substr below yields an empty string instead of throwing.
        const size_t firstSignificant = std::min(digits.find_first_not_of('0'), digits.size());
        // Leading zeros don't count towards the four places: "00031" gives "0031". The added "0",
        // divided away again, gives stoi a digit even when nothing significant is left. More than
        // four significant digits leave "0000", which also keeps stoi within range.
        if (!digits.empty() && digits.size() - firstSignificant <= 4)
            number = Format(static_cast<int>(std::stoi(digits.substr(firstSignificant) + "0") / 10), "0000");
        // "m31" is sent as "LM0031#" and "NGC7000" as "LC7000#". The selection must go out before
        // "LI", whose answer is the returned text.
        obj().CommandBlind("L" + letter + number + "#");
        return obj().CommandString("LI");
    });
}

} // namespace kov
