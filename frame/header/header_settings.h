#pragma once
// The one value the header code reads that has no home in the settings record:
// whether the main window's telescope menu item (mnuTeleskop) is checked, that
// is, whether the telescope hand box is open. The main window keeps it current;
// until it does, it reads "unchecked". Everything else comes from the settings
// record (core/settings/settings.h: HeaderUpdate, HeaderUpdateScope,
// HeaderAstroart, ScopeType, OptikName, OptikDiameter, BrennweiteEff), the
// camera tables (core/camtable/camtable.h: the current model's Name and
// TempSoll) and the telescope state (telescope/command/scope_state.h).
#include "platform/program.h"

namespace kov {

struct HeaderContext {
    bool TelescopeMenuChecked = false; // mnuTeleskop
};

inline HeaderContext& headerContext()
{
    return program().get<HeaderContext>();
}

} // namespace kov
