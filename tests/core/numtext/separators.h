#pragma once

#include <gtest/gtest.h>
#include <string>

namespace kov {

// Names the runs of a test over both decimal separators.
inline std::string separatorName(const testing::TestParamInfo<char>& p)
{
    return p.param == ',' ? "Comma" : "Point";
}

} // namespace kov
