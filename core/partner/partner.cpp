#include "core/partner/partner.h"

#include "platform/bus/bus_proxy.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {
namespace {

// A partner's call waits at most this long; a partner that does not answer
// counts as gone.
constexpr int kPartnerTimeoutMs = 10000;

// The partner program's object on the session bus. The times travel as the
// automation currency: a 64-bit count of 1/10000 s.
class BusPartner : public GuidingPartner {
public:
    explicit BusPartner(const std::string& progId)
        : proxy_(progId, kPartnerTimeoutMs), watch_(progId, proxy_.owner(), [this] { reportGone(); })
    {
    }
    bool GClientConnect(bool on) override
    {
        const auto out = proxy_.call("GClientConnect", {on});
        if (out.empty())
            throw KovError(bus::client_error::TypeMismatch, "Typen unverträglich", "GClientConnect");
        return bus::asBool(out.front());
    }
    void setGClientGuideTime(PerfSeconds time) override
    {
        proxy_.set("GClientGuideTime", time.tenThousandths);
    }
    void setGClientBreakTime(PerfSeconds time) override
    {
        proxy_.set("GClientBreakTime", time.tenThousandths);
    }
    void setGClientBreak(bool on) override { proxy_.set("GClientBreak", on); }

private:
    bus::Proxy proxy_;
    bus::OwnerWatch watch_;
};

} // namespace

std::string partnerProgId()
{
    return programTitle() == "KvGuide" ? "Kovex.ExtControl" : "KvGuide.ExtControl";
}

std::shared_ptr<GuidingPartner> createPartner()
{
    const std::string progId = partnerProgId();
    if (auto& create = partnerState().create)
        return create(progId);
    return std::make_shared<BusPartner>(progId);
}

} // namespace kov
