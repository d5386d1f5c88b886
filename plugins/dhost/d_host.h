#pragma once
// d-host: a small host program for camera drivers with d_ exports. It loads
// the driver, binds the twenty functions by name, runs a host's call order
// for each picture asked for and writes each as a FITS file.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "plugins/hostkit/host_args.h"

namespace kov::plugins {

struct DHostShot : HostShot {
    int32_t binningIndex = 0;                  // 0 to 3
    int32_t frame[4] = {0, 0, 100000, 100000}; // x, y, w, h in 1/100000 of the picture
};

struct DHostOptions {
    HostRun run;        // run.library empty: libtalvodrv.so beside d-host
    bool setup = false; // show the driver's setup dialog
    std::vector<DHostShot> shots;
};

extern const char* const kDHostUsage;

// Options apply to the pictures named after them. nullopt with the reason in
// error for arguments that make no run.
std::optional<DHostOptions> parseDHostArgs(const std::vector<std::string>& args, std::string& error);

// 0 when every picture was written; 2 without a camera; 1 for other failures.
// Progress, the driver's info texts and temperatures go to out, failures to err.
int runDHost(const DHostOptions& options, std::ostream& out, std::ostream& err);

} // namespace kov::plugins
