// The standard headers most sources use, parsed once per build for every
// library, benchmark and test. A source still includes what it uses: a build
// with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON shows a missing include.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
