// d-host: takes pictures through a camera driver with d_ exports.
#include "plugins/dhost/d_host.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = kov::plugins::parseDHostArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "d-host: " << error << '\n' << kov::plugins::kDHostUsage;
        return 1;
    }
    return kov::plugins::runDHost(*options, std::cout, std::cerr);
}
