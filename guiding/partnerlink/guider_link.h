#pragma once
// The guider side of the guiding partner link: the guide window's switch
// "&Clientbetrieb" (cmdClient), the guide time it sends to the exposer, and
// the pause at the start of each guide timer tick while the exposer reads
// out its picture. Plain logic; the guide window shows cmdClientPressed() as
// the button's bold caption and calls:
//   - cmdClient_Click() from the button;
//   - sendGuideTime(box value) on its activation (after the exposure box was
//     set to IntTimeGuide) and when the exposure box loses the focus or an
//     entry is chosen from its list, after the range check;
//   - partnerPause(lstProtokoll) first in each tick of Timer1 that finds no
//     cycle running, and skips the cycle when it answers true;
//   - Form_Unload() when it closes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/partner/partner.h"
#include "guiding/protocol/guide_protocol.h"

namespace kov {

inline constexpr const char* kPartnerPauseRow = "Pause wegen Bildauslesen am Master!";
// What the guider adds to its exposure time: the time one guide cycle needs beyond it.
inline constexpr double kGuideTimeMargin = 3.0;

class GuiderLink {
public:
    // The button's pressed state: the link is on.
    bool cmdClientPressed() const { return pressed_; }

    // Switches the link on (creates the partner's object, takes the role
    // "Guider" and asks the partner to link) or off (asks the partner to
    // unlink and releases it). Either way the guider's break is cleared. A
    // partner that cannot be created or refuses leaves the link off, without
    // a message; the trace keeps why.
    void cmdClient_Click();
    // While this program is the guider: the partner's GClientGuideTime = the
    // exposure box's seconds + 3. A partner that has gone is dropped.
    void sendGuideTime(double boxSeconds);
    // The pause rule: while this program is the guider, its break is set and
    // the break time has passed, the row kPartnerPauseRow goes on top of the
    // protocol list (newest first) unless it is there already, and the tick's
    // guide cycle is skipped (true).
    bool partnerPause(ProtocolRows& lstProtokoll) const;
    // The pause rule's condition alone, for a run that writes the row itself.
    bool partnerReadsOut() const;
    // The guide window closes: a link that is on goes off first.
    void Form_Unload();
    // The link went off by itself (the exposer ended or died): the window
    // shows the released button.
    std::function<void()> changed;

private:
    void drop(const std::string& why);
    bool pressed_ = false;
    std::shared_ptr<GuidingPartner> objExposerPartner_;
};

} // namespace kov
