// Precompiled for every test source: the windows' Qt headers and GoogleTest.
// Project headers stay out, so that changing one does not rebuild every test.
#include "cmake/pch/widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
