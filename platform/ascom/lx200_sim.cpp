/*
 * Interprets text commands by turning them into calls on the simulated telescope it derives from,
 * and builds the replies. The three Command methods log the call and go through execute(), which
 * checks the connection, records the command, strips the framing and branches on the first letter;
 * only CommandString() looks for a scripted reply first. Setting date or time leaves the PC's
 * clock alone and changes an offset in seconds, which mountLocalTime() adds. Moves and object
 * picks go on to moveCommand() and selectObject(), which set axis rates and the slew target in the
 * base class. Unknown commands throw, while a bad date, time or UTC offset is answered with "0".
 */
#include "platform/ascom/lx200_sim.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/ascom/ascom_error.h"
#include "platform/ascom/messier_catalogue.h"
#include "platform/clock.h"
#include "platform/hours.h"

namespace kov::ascom {

namespace {

SimOptions lx200Options()
{
    SimOptions o;
    o.name = "LX200";
    return o;
}

// Days since 1970-01-01 in the Gregorian calendar. The year is counted from March, so a leap day
// comes last and the month lengths follow one formula; 1970-01-01 becomes day 306 of the March
// year 1969 and gives 0.
long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long secondsOf(const WallTime& t)
{
    return daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400LL +
           t.hour * 3600LL + t.minute * 60LL + t.second;
}

// The inverse of secondsOf(), needed because a clock offset can carry over midnight, a month's end
// or a year's end.
WallTime wallOf(long long s)
{
    // Rounds down before 1970 as well: s = -1 gives day -1 and 86399 seconds, which is 23:59:59 of
    // the day before.
    long long z = (s >= 0 ? s : s - 86399) / 86400;
    const long long secs = s - z * 86400;
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    WallTime w;
    w.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    w.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    w.year = static_cast<int>(yoe + era * 400 + (w.month <= 2));
    w.hour = static_cast<int>(secs / 3600);
    w.minute = static_cast<int>(secs / 60 % 60);
    w.second = static_cast<int>(secs % 60);
    return w;
}

bool parseFields(const std::string& s, char sep, int& a, int& b, int& c)
{
    char s1 = 0, s2 = 0;
    int n = 0;
    // %n is not counted in sscanf's result, so a full match is 5. Comparing n with the length then
    // refuses anything after the third field; "7/4/24" passes, "07/04/2024" does not.
    if (std::sscanf(s.c_str(), "%2d%c%2d%c%2d%n", &a, &s1, &b, &s2, &c, &n) != 5)
        return false;
    return s1 == sep && s2 == sep && static_cast<size_t>(n) == s.size();
}

std::string sexagesimal(double v, bool hours)
{
    // The sign is taken before rounding, so a tiny negative declination still reads "-00*00'00".
    // Rounding once to whole seconds lets a carry run through: 5.99999 h becomes 21600 s and reads
    // 06:00:00, not 05:59:60.
    const bool neg = v < 0;
    // Hours on the circle: a right ascension a breath before 24 h reads 00:00:00.
    long long t = std::llround(std::fabs(hours ? wrapHoursToSeconds(v) : v) * 3600.0);
    char buf[32];
    if (hours)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
    else
        std::snprintf(buf, sizeof buf, "%c%02lld*%02lld'%02lld", neg ? '-' : '+', t / 3600, t / 60 % 60,
                      t % 60);
    return buf;
}

} // namespace

Lx200Sim::Lx200Sim(Clock* clock) : SimTelescope(lx200Options(), clock) {}

// The reply is dropped, but an unknown command or a missing connection still throws.
void Lx200Sim::CommandBlind(const std::string& command)
{
    call("CommandBlind " + command);
    execute(command);
}

bool Lx200Sim::CommandBool(const std::string& command)
{
    call("CommandBool " + command);
    // True only for the reply "1", which SC, SL and SG give on an accepted value.
    return execute(command) == "1";
}

std::string Lx200Sim::CommandString(const std::string& command)
{
    call("CommandString " + command);
    auto it = scripted_.find(command);
    // A scripted reply stands in for the command: it is recorded and needs a connection, but
    // execute() does not run, so the mount's state stays as it was. The key is the text as sent,
    // so "D" and ":D#" have separate queues.
    if (it != scripted_.end() && !it->second.empty()) {
        requireConnected();
        commands_.push_back(command);
        std::string reply = std::move(it->second.front());
        it->second.pop_front();
        return reply;
    }
    return execute(command);
}

void Lx200Sim::scriptReplies(const std::string& command, std::vector<std::string> replies)
{
    auto& queue = scripted_[command];
    queue.insert(queue.end(), replies.begin(), replies.end());
}

WallTime Lx200Sim::mountLocalTime()
{
    return wallOf(secondsOf(clock().localTime()) + mountClockOffsetSec_);
}

std::string Lx200Sim::execute(const std::string& raw)
{
    requireConnected();
    // Recorded before it is parsed, so unknown commands appear in the list too, but those sent
    // without a connection do not.
    commands_.push_back(raw);
    std::string cmd = raw;
    if (!cmd.empty() && cmd.front() == ':')
        cmd.erase(0, 1);
    if (!cmd.empty() && cmd.back() == '#')
        cmd.pop_back();
    auto bad = [&]() -> std::string {
        throw AscomError(code::InvalidValue, "Unbekanntes LX200-Kommando: '" + raw + "'", "LX200");
    };
    if (cmd.empty() || cmd.find('#') != std::string::npos)
        return bad();
    const char c0 = cmd[0];
    const std::string rest = cmd.substr(1);
    char buf[64];
    switch (c0) {
    case 'G': {
        if (rest == "C") {
            const WallTime t = mountLocalTime();
            std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", t.month, t.day, t.year % 100);
            return buf;
        }
        if (rest == "L") {
            const WallTime t = mountLocalTime();
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
            return buf;
        }
        // The first six characters are sign, degrees, star and minutes, as in "+45*30"; the
        // seconds are cut off, not rounded.
        if (rest == "A")
            return sexagesimal(Altitude(), false).substr(0, 6);
        if (rest == "G") {
            std::snprintf(buf, sizeof buf, "%+03d", utcOffset_);
            return buf;
        }
        if (rest.size() == 1 && rest[0] >= 'M' && rest[0] <= 'P')
            return sites_[static_cast<size_t>(rest[0] - 'M')];
        if (rest == "R")
            return sexagesimal(RightAscension(), true);
        if (rest == "D")
            return sexagesimal(Declination(), false);
        return bad();
    }
    case 'W':
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
            site_ = rest[0] - '0';
            return "";
        }
        return bad();
    case 'S': {
        // Accepts one space after the letter, so "SC 07/04/24" and "SC07/04/24" give the same
        // argument. The test for an empty rest keeps substr(1) from throwing out_of_range on a
        // bare "S", which is refused just below.
        std::string arg =
            rest.size() > 1 && rest[1] == ' ' ? rest.substr(2) : rest.substr(rest.empty() ? 0 : 1);
        if (rest.empty())
            return bad();
        int a = 0, b = 0, c = 0;
        if (rest[0] == 'C') {
            if (!parseFields(arg, '/', a, b, c) || a < 1 || a > 12 || b < 1 || b > 31)
                return "0";
            // Only the date is replaced; the time of day stays the mount's own. The two-digit year
            // always falls in 2000 to 2099.
            WallTime t = mountLocalTime();
            t.month = a;
            t.day = b;
            t.year = 2000 + c;
            mountClockOffsetSec_ = secondsOf(t) - secondsOf(clock().localTime());
            return "1";
        }
        if (rest[0] == 'L') {
            if (!parseFields(arg, ':', a, b, c) || a > 23 || b > 59 || c > 59)
                return "0";
            WallTime t = mountLocalTime();
            t.hour = a;
            t.minute = b;
            t.second = c;
            // With the PC at 21:00:00 and the mount on the same day, "SL22:00:00" stores +3600,
            // and the mount's time runs on from there with the PC's.
            mountClockOffsetSec_ = secondsOf(t) - secondsOf(clock().localTime());
            return "1";
        }
        if (rest[0] == 'G') {
            int n = 0, used = 0;
            // The whole argument must be the number: "+01" is taken as 1, "1h" is answered with
            // "0". Changing this offset does not move the mount's local time.
            if (std::sscanf(arg.c_str(), "%d%n", &n, &used) != 1 || static_cast<size_t>(used) != arg.size() ||
                n < -12 || n > 12)
                return "0";
            utcOffset_ = n;
            return "1";
        }
        return bad();
    }
    case 'B':
        if (rest == "+")
            reticle_ = std::min(reticle_ + 1, 3);
        else if (rest == "-")
            reticle_ = std::max(reticle_ - 1, 0);
        else if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3')
            reticle_ = rest[0] - '0';
        else
            return bad();
        return "";
    case 'F':
        // The focuser runs from "F+" or "F-" until "FQ"; "FF" and "FS" choose its speed.
        if (rest == "+" || rest == "-" || rest == "Q")
            runFocuser(rest == "+" ? 1 : rest == "-" ? -1 : 0);
        else if (rest == "F" || rest == "S")
            setFocuserFast(rest == "F");
        else
            return bad();
        // Reached only by an accepted command, so a refused one leaves the last focuser command in
        // place.
        focus_ = rest;
        return "";
    case 'R':
        if (rest == "G" || rest == "C" || rest == "M" || rest == "S") {
            rate_ = rest[0];
            return "";
        }
        return bad();
    case 'M':
        if (rest.size() == 1)
            return moveCommand(rest[0], false);
        return bad();
    case 'Q':
        if (rest.empty()) {
            // The remembered rates are cleared along with the running motion; otherwise the next
            // move on one axis would start the other axis again.
            moveRa_ = moveDe_ = 0;
            AbortSlew();
            return "";
        }
        if (rest.size() == 1)
            return moveCommand(rest[0], true);
        return bad();
    case 'L':
        if (rest == "I")
            return objectInfo_;
        return selectObject(rest);
    case 'D': {
        if (!rest.empty())
            return bad();
        if (!Slewing())
            return "";
        // Hours times 15 give degrees, so both bars share one scale.
        const double dra = std::fabs(raDifferenceHours(RightAscension(), TargetRightAscension())) * 15.0;
        const double dde = std::fabs(TargetDeclination() - Declination());
        auto bar = [](double d) {
            // One stroke for each started 10 degrees, right-aligned in 16 places: 25 degrees gives
            // 13 spaces and 3 strokes, and from 150 degrees up the bar is full.
            const int n = std::min(16, static_cast<int>(std::ceil(d / 10.0)));
            return std::string(static_cast<size_t>(16 - n), ' ') + std::string(static_cast<size_t>(n), '|');
        };
        return bar(dra) + " " + bar(dde);
    }
    default:
        return bad();
    }
}

// Starts or stops one axis and leaves the other at its remembered rate, so "Mn" followed by "Me"
// moves diagonally. Stopping looks only at the axis: "Qs" also ends a move begun with "Mn".
std::string Lx200Sim::moveCommand(char dir, bool stop)
{
    // Degrees per second, with G at twice the sidereal rate. The rate is read here only, so
    // choosing another one does not change a move already running.
    double speed = rate_ == 'G' ? 2 * 15.041 / 3600.0 : rate_ == 'C' ? 0.25 : rate_ == 'M' ? 1.0 : 4.0;
    double ra = moveRa_, de = moveDe_;
    switch (dir) {
    case 'n':
        de = stop ? 0 : speed;
        break;
    case 's':
        de = stop ? 0 : -speed;
        break;
    case 'e':
        ra = stop ? 0 : speed;
        break;
    case 'w':
        ra = stop ? 0 : -speed;
        break;
    default:
        throw AscomError(code::InvalidValue, "Unbekannte Richtung", "LX200");
    }
    setAxisRates(ra, de); // a parked mount refuses a move and keeps standing
    moveRa_ = ra;
    moveDe_ = de;
    return "";
}

std::string Lx200Sim::selectObject(const std::string& args)
{
    // <catalogue letter><number>, e.g. M0031, C0224, S0021
    if (args.size() < 2)
        throw AscomError(code::InvalidValue, "Unbekanntes LX200-Kommando: 'L" + args + "'");
    const char cat = args[0];
    int n = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        // Testing n before the multiplication keeps it at 99999 or less, so a long run of digits
        // throws instead of overflowing. Leading zeros are harmless: "M0031" gives 31.
        if (!std::isdigit(static_cast<unsigned char>(args[i])) || n > 9999)
            throw AscomError(code::InvalidValue, "Unbekanntes LX200-Kommando: 'L" + args + "'");
        n = n * 10 + (args[i] - '0');
    }
    // An unknown catalogue letter throws, but a number outside a known catalogue only makes LI
    // answer "NO OBJECT" and keeps the previous target.
    const int limit = cat == 'M' ? 110 : cat == 'C' ? 7840 : cat == 'S' ? 351 : 0;
    if (limit == 0)
        throw AscomError(code::InvalidValue, "Unbekannter Katalog: '" + std::string(1, cat) + "'");
    if (n < 1 || n > limit) {
        objectInfo_ = "NO OBJECT";
        return "";
    }
    // The Messier objects, also by their NGC numbers, stand where the sky has
    // them. The simulated mount knows no other object: rather than send the
    // telescope to a place that is not the object's, it has none.
    const auto known = cat == 'M' ? messierObject(n) : cat == 'C' ? ngcObject(n) : std::nullopt;
    if (!known) {
        objectInfo_ = "NO OBJECT";
        return "";
    }
    const double ra = known->raHours, de = known->decDegrees;
    // A pick sets the target without moving the mount; a later slew or sync to target uses it.
    setTargetRightAscension(ra);
    setTargetDeclination(de);
    const char* name = cat == 'M' ? "M" : cat == 'C' ? "NGC" : "STAR";
    // The name fills the first eight characters, which is what a hand box shows of it.
    std::string label = std::string(name) + std::to_string(n);
    label.resize(std::max<size_t>(label.size(), 8), ' ');
    objectInfo_ = label + " RA " + sexagesimal(ra, true) + " DE " + sexagesimal(de, false);
    return "";
}

} // namespace kov::ascom
