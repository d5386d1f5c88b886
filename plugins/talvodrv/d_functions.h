/*
 * Gives a host a typed pointer for each d_ export and fills them by name at run time. The pointer
 * types come from the declarations in talvodrv.h through decltype, so a changed signature there
 * reaches the callers of this struct when they are rebuilt. The caller passes the symbol lookup
 * in, and a null answer from it counts as a missing name.
 */
#pragma once
// The twenty d_ functions as a host binds them by name.
#include <string>
#include <type_traits>

#include "plugins/talvodrv/talvodrv.h"

namespace kov::plugins {

struct DFunctions {
    decltype(&::d_BinningCount) BinningCount;
    decltype(&::d_BinningName) BinningName;
    decltype(&::d_EndDownload) EndDownload;
    decltype(&::d_Finalize) Finalize;
    decltype(&::d_GetHeight) GetHeight;
    decltype(&::d_GetInfo) GetInfo;
    decltype(&::d_GetName) GetName;
    decltype(&::d_GetOK) GetOK;
    decltype(&::d_GetTemperature) GetTemperature;
    decltype(&::d_GetWidth) GetWidth;
    decltype(&::d_Initialize) Initialize;
    decltype(&::d_InterruptExposure) InterruptExposure;
    decltype(&::d_IsColor) IsColor;
    decltype(&::d_IsExposing) IsExposing;
    decltype(&::d_MoveFrame) MoveFrame;
    decltype(&::d_ReadImage) ReadImage;
    decltype(&::d_SetupCCD) SetupCCD;
    decltype(&::d_StartDownload) StartDownload;
    decltype(&::d_StartExposure) StartExposure;
    decltype(&::d_Subframe) Subframe;
};

// Binds all twenty through lookup(name) -> void*; false with the first
// missing name in missing.
template <class Lookup> bool bindDFunctions(DFunctions& f, Lookup&& lookup, std::string& missing)
{
    auto one = [&](auto& target, const char* name) {
        // The cast checks nothing, so a name paired with the wrong member would still compile and
        // then be called with the wrong signature.
        target = reinterpret_cast<std::remove_reference_t<decltype(target)>>(lookup(name));
        // Only the first missing name is kept; the later ones are still looked up, so f may be
        // partly filled when the result is false.
        if (!target && missing.empty())
            missing = name;
    };
    // Text left from an earlier call would hide the new missing name and make the result false.
    missing.clear();
    one(f.BinningCount, "d_BinningCount");
    one(f.BinningName, "d_BinningName");
    one(f.EndDownload, "d_EndDownload");
    one(f.Finalize, "d_Finalize");
    one(f.GetHeight, "d_GetHeight");
    one(f.GetInfo, "d_GetInfo");
    one(f.GetName, "d_GetName");
    one(f.GetOK, "d_GetOK");
    one(f.GetTemperature, "d_GetTemperature");
    one(f.GetWidth, "d_GetWidth");
    one(f.Initialize, "d_Initialize");
    one(f.InterruptExposure, "d_InterruptExposure");
    one(f.IsColor, "d_IsColor");
    one(f.IsExposing, "d_IsExposing");
    one(f.MoveFrame, "d_MoveFrame");
    one(f.ReadImage, "d_ReadImage");
    one(f.SetupCCD, "d_SetupCCD");
    one(f.StartDownload, "d_StartDownload");
    one(f.StartExposure, "d_StartExposure");
    one(f.Subframe, "d_Subframe");
    return missing.empty();
}

} // namespace kov::plugins
