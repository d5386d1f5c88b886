// The forms that read the program's clock service.
#include "platform/services.h"
#include "telescope/astro/ast_time.h"

namespace kov {

DegValue LocalSiderealTime(std::optional<double> longitude)
{
    return LocalSiderealTime(clock(), longitude);
}
int16_t GetTimeZoneBias()
{
    return GetTimeZoneBias(clock());
}
std::string GetTimeZoneName()
{
    return GetTimeZoneName(clock());
}

} // namespace kov
