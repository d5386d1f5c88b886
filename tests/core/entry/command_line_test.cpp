/*
 * Runs parseCommandLine over a table of argument lists and compares each resulting field. Optional
 * fields tell a switch that was not given from one with a value, and the original arguments must
 * come back unchanged.
 */
#include "core/entry/command_line.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(CommandLine, SwitchesAreWholeArguments)
{
    struct Case {
        std::vector<std::string> args;
        bool embedding, trace, message;
        std::optional<std::string> ini;
        std::optional<int> cam;
        std::string picture;
    };
    // A switch must match a whole argument, so the /t inside a path does not turn on trace. The
    // slash switches ignore case, -Embedding does not. /K needs two digits: /k05 gives 5, while
    // /K2 is taken as a picture. A name given with /C ends after .ini, which cuts off .bak, and
    // the first remaining argument becomes the picture.
    const Case cases[] = {
        {{}, false, false, false, {}, {}, ""},
        {{"-Embedding"}, true, false, false, {}, {}, ""},
        {{"-embedding"}, false, false, false, {}, {}, "-embedding"},
        {{"/T"}, false, true, false, {}, {}, ""},
        {{"/t", "/m"}, false, true, true, {}, {}, ""},
        {{"/C:other.ini"}, false, false, false, "other.ini", {}, ""},
        {{"/c", "Other.INI"}, false, false, false, "Other.INI", {}, ""},
        {{"/C:/home/u/my.ini.bak"}, false, false, false, "/home/u/my.ini", {}, ""},
        {{"/C:settings.cfg"}, false, false, false, "settings.cfg", {}, ""},
        {{"/K22"}, false, false, false, {}, 22, ""},
        {{"/k05", "/T"}, false, true, false, {}, 5, ""},
        {{"/K2"}, false, false, false, {}, {}, "/K2"},
        {{"/home/tom/m31/t/pic.fit"}, false, false, false, {}, {}, "/home/tom/m31/t/pic.fit"},
        {{"/M", "/data/a b.fit", "/data/second.fit"}, false, false, true, {}, {}, "/data/a b.fit"},
        {{"/C"}, false, false, false, {}, {}, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cmd = parseCommandLine(c.args);
        std::string where;
        for (const auto& a : c.args)
            where += a + " ";
        EXPECT_EQ(cmd.embedding, c.embedding) << where;
        EXPECT_EQ(cmd.trace, c.trace) << where;
        EXPECT_EQ(cmd.messageMode, c.message) << where;
        EXPECT_EQ(cmd.iniName, c.ini) << where;
        EXPECT_EQ(cmd.camType, c.cam) << where;
        EXPECT_EQ(cmd.pictureFile, c.picture) << where;
        EXPECT_EQ(cmd.arguments, c.args);
    }
}

} // namespace
} // namespace kov
