/*
 * Runs the guider's end of the partner link, whose state is held in pressed_, the partner object
 * and the role in the settings. cmdClient_Click switches it; while it is on, sendGuideTime passes
 * the exposure time out and partnerPause checks the break flag that holds up guiding. A KovError
 * while linking or sending, and the partner's end, all lead to drop, which takes that state back.
 */
#include "guiding/partnerlink/guider_link.h"

#include <cmath>

#include "core/entry/trace.h"
#include "core/guideset/main_caption.h"
#include "core/settings/settings.h"
#include "core/waits/perf_time.h"
#include "platform/error.h"

namespace kov {
namespace {

bool isGuider()
{
    return settings().GClientRole == "Guider";
}

} // namespace

void GuiderLink::cmdClient_Click()
{
    settings().GClientRole.clear();
    pressed_ = !pressed_;
    // A break left from an earlier link would pause the guider at once.
    partnerState().GClientBreak = false;
    if (pressed_) {
        try {
            objExposerPartner_ = createPartner();
            // An exposer that ends or dies would otherwise keep its break on this guider.
            GuidingPartner* partner = objExposerPartner_.get();
            // The raw pointer is only compared, so a late notice from a partner already replaced
            // or released does nothing.
            partner->whenGone([this, partner] {
                if (objExposerPartner_.get() != partner)
                    return;
                drop("er wurde beendet");
                if (changed)
                    changed();
            });
            settings().GClientRole = "Guider";
            objExposerPartner_->GClientConnect(true);
        } catch (const KovError& e) {
            drop(e.description());
            return;
        }
    } else {
        // Moved out first, so that a whenGone notice during the unlink call finds no match and is
        // ignored.
        auto partner = std::move(objExposerPartner_);
        objExposerPartner_.reset();
        try {
            if (partner)
                partner->GClientConnect(false);
        } catch (const KovError& e) {
            writeTraceFile("cmdClient_Click: " + e.description());
        }
    }
    SetMainCaption();
}

void GuiderLink::sendGuideTime(double boxSeconds)
{
    if (!isGuider() || !objExposerPartner_)
        return;
    try {
        // Sent as ten-thousandths of a second: a box value of 2.5 gives 5.5 s, or 55000.
        objExposerPartner_->setGClientGuideTime(
            PerfSeconds{static_cast<int64_t>(std::nearbyint((boxSeconds + kGuideTimeMargin) * 10000.0))});
    } catch (const KovError& e) {
        drop(e.description());
    }
}

bool GuiderLink::partnerReadsOut() const
{
    const PartnerState& p = partnerState();
    return isGuider() && p.GClientBreak && GetPerfTime() > p.GClientBreakTime;
}

bool GuiderLink::partnerPause(ProtocolRows& lstProtokoll) const
{
    if (!partnerReadsOut())
        return false;
    if (lstProtokoll.empty() || lstProtokoll.front() != kPartnerPauseRow)
        lstProtokoll.insertTop(kPartnerPauseRow);
    return true;
}

void GuiderLink::Form_Unload()
{
    // The click is a toggle: without this test, closing would switch an unlinked guider on.
    if (pressed_)
        cmdClient_Click();
}

void GuiderLink::drop(const std::string& why)
{
    // The link is off; the caption shows the role no more.
    pressed_ = false;
    objExposerPartner_.reset();
    settings().GClientRole.clear();
    writeTraceFile("Clientbetrieb: der Partner ist nicht erreichbar: " + why);
    SetMainCaption();
}

} // namespace kov
