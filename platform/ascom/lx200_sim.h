#pragma once
// A simulated LX200-type mount behind the driver interface (Name "LX200"): it
// interprets the mount's text commands as a hand controller does. Commands
// arrive without the ":" and "#" framing (a closing "#" is accepted); a "#"
// inside a command would end it early at a real mount and is refused.
// Served: GC GL GA GG GM GN GO GP GR GD W1..W4 SC SL SG B+ B- B0..B3 F+ F- FQ FF FS
// RG RC RM RS Mn Ms Me Mw Q Qn Qs Qe Qw L<M|C|S>nnnn LI D.
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/ascom/sim_telescope.h"
#include "platform/clock.h"

namespace kov::ascom {

class Lx200Sim : public SimTelescope {
public:
    explicit Lx200Sim(Clock* clock = nullptr);

    void CommandBlind(const std::string& command) override;
    bool CommandBool(const std::string& command) override;
    std::string CommandString(const std::string& command) override;

    // Test access: every command received, as sent.
    const std::vector<std::string>& commands() const { return commands_; }
    int reticle() const { return reticle_; }
    int selectedSite() const { return site_; }
    char rate() const { return rate_; }
    // The last focuser command ("+", "-", "Q", "F", "S"); the position is focuserPosition().
    std::string focus() const { return focus_; }
    // The next replies to a command (as sent, e.g. "D" or "LI"), one per call, before
    // the mount answers by itself again: a run of distance bars, an object it
    // does not know in another spelling.
    void scriptReplies(const std::string& command, std::vector<std::string> replies);

private:
    std::string execute(const std::string& command);
    std::string moveCommand(char dir, bool stop);
    std::string selectObject(const std::string& args);
    WallTime mountLocalTime();

    std::vector<std::string> commands_;
    std::array<std::string, 4> sites_{"HOME", "OBSERVATORY", "FIELD", "GARDEN"};
    int site_ = 1;
    int reticle_ = 0;
    char rate_ = 'C';
    std::string focus_ = "Q";
    int utcOffset_ = -1;                // hours to add to local time for UTC, as the mount keeps it
    long long mountClockOffsetSec_ = 0; // mount's local time minus the PC's
    double moveRa_ = 0, moveDe_ = 0;    // degrees per second of a running hand-controller move
    std::string objectInfo_;
    std::map<std::string, std::deque<std::string>> scripted_;
};

} // namespace kov::ascom
