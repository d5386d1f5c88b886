/* The library's header must stay plain C: this file only has to compile. */
#include "camera/talvo/talvo.h"

int talvo_header_c_check(void)
{
    ReadoutParams params = {1, 1, 1, 1, 1, 1};
    KafSettings settings = {0, 0, 0, 0, 0, 0, 0, 0};
    return (int)sizeof params + (int)sizeof settings;
}
