// The telescope driver list on any bytes: every entry read has a ProgID that
// can be written back, the list written and read again is the same list, and
// an INDI address read from it makes the same address again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ascom/driver_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kov::ascom;
    const auto entries = parseDriverList(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto again = parseDriverList(driverListText(entries));
    if (again.size() != entries.size())
        std::abort();
    for (size_t i = 0; i < entries.size(); ++i) {
        const DriverEntry& e = entries[i];
        if (e.progId.empty() || e.progId.find_first_of("\t\r\n") != std::string::npos ||
            e.description.find_first_of("\r\n") != std::string::npos || again[i].progId != e.progId ||
            again[i].description != e.description)
            std::abort();
        if (const auto a = parseIndiProgId(e.progId)) {
            if (a->port < 1 || a->port > 65535 || a->host.empty() || a->device.empty())
                std::abort();
            const auto b = parseIndiProgId(makeIndiProgId(*a));
            if (!b || b->host != a->host || b->port != a->port || b->device != a->device)
                std::abort();
        }
    }
    return 0;
}
