// plugin-host: takes pictures through a camera plug-in object.
#include "plugins/pluginhost/plugin_host.h"

#include <iostream>

// A parse failure prints reason and usage and returns 1; otherwise runPluginHost's result is the
// exit status, 2 meaning that no camera was found.
int main(int argc, char** argv)
{
    std::string error;
    const auto options =
        kov::plugins::parsePluginHostArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "plugin-host: " << error << '\n' << kov::plugins::kPluginHostUsage;
        return 1;
    }
    return kov::plugins::runPluginHost(*options, std::cout, std::cerr);
}
