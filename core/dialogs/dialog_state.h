#pragma once
// Program-wide result of the last modal settings dialog.
#include "platform/program.h"

namespace kov {

struct DialogState {
    // The device settings dialog sets it when the camera model was changed and
    // the change accepted: the main window then ends the program.
    bool DialogOK = false;
};

inline DialogState& dialogState()
{
    return program().get<DialogState>();
}

} // namespace kov
