// The forms that read the program's clock service.
#include "core/time/ast_time.h"
#include "platform/services.h"

namespace kov {

int16_t GetTimeZoneBias()
{
    return GetTimeZoneBias(clock());
}
std::string GetTimeZoneName()
{
    return GetTimeZoneName(clock());
}

} // namespace kov
