#pragma once
// plugin-host: a small host program for camera plug-in objects. It loads the
// plug-in library, creates an object with NewPlugIn and calls its operations
// through the object's table of 21 slots, takes the pictures asked for and
// writes each as a FITS file; DeletePlugIn ends it.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "plugins/hostkit/host_args.h"

namespace kov::plugins {

struct PluginHostShot : HostShot {
    int32_t bin = 1;
    bool fullFrame = true;
    int32_t frame[4] = {0, 0, 0, 0}; // x, y, w, h in binned pixels
};

struct PluginHostOptions {
    HostRun run;                    // run.library empty: libCCDPlugTALVO.so beside plugin-host
    int32_t model = 0;              // the value of the camera type the host chooses
    std::optional<double> setpoint; // cooler on at this temperature
    bool walkSlots = false;         // call slot 0 to 20 once each, in order, and report
    std::vector<PluginHostShot> shots;
};

extern const char* const kPluginHostUsage;

std::optional<PluginHostOptions> parsePluginHostArgs(const std::vector<std::string>& args,
                                                     std::string& error);

// 0 when every picture was written; 2 without a camera; 1 for other failures.
int runPluginHost(const PluginHostOptions& options, std::ostream& out, std::ostream& err);

} // namespace kov::plugins
