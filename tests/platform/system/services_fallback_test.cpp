/*
 * Checks what the global service accessors hand out before anything is installed, and what they
 * hand out after installProductionServices. Without an installation the UI throws, while the
 * clock, key state, timer and program data still work. The editor tests cover the refusal under
 * KOV_TEST and the choice of program from KOVALO_EDITOR.
 */
#include "platform/services.h"

#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/key_state.h"
#include "platform/process_launcher.h"
#include "platform/program.h"
#include "platform/qt/production_services.h"
#include "platform/qt/qt_ui_port.h"
#include "platform/system/process_launchers.h"
#include "platform/system/system_clock.h"
#include "platform/timer.h"

#include "tests/support/test_support.h"

namespace kov {
namespace {

TEST(ServicesFallback, SafeDefaultsWhenNothingIsInstalled)
{
    ScopedProgram program;
    EXPECT_THROW(ui(), std::logic_error); // no dialog appears unannounced
    // The accessor returns an interface, so the cast is what tells which implementation stands
    // behind it.
    EXPECT_NE(dynamic_cast<SystemClock*>(&clock()), nullptr);
    EXPECT_FALSE(keyState().escapePressed());
    auto timer = makeTimer("t");
    EXPECT_FALSE(timer->running());
    EXPECT_FALSE(programDir().empty());
    EXPECT_EQ(programTitle(), "Kovex");
    EXPECT_GT(memoryStatus().totalPhys, 0u);
}

TEST(ServicesFallback, LauncherRefusesUnderTest)
{
    ScopedProgram program;
    test::ScopedEnv underTest("KOV_TEST", "1");
    EXPECT_THROW(openInTextEditor("/tmp/readme.txt"), std::logic_error);
}

TEST(ServicesFallback, TextEditorIsKovaloEditorElseXdgOpen)
{
    test::ScopedEnv editor("KOVALO_EDITOR", "");
    // The guard above comes first so that it holds the caller's value; the variable is then really
    // removed, which is a different case from an empty one.
    unsetenv("KOVALO_EDITOR");
    EXPECT_EQ(textEditorProgram(), "xdg-open");
    setenv("KOVALO_EDITOR", "/usr/bin/mousepad", 1);
    EXPECT_EQ(textEditorProgram(), "/usr/bin/mousepad");
}

TEST(ProductionServices, InstallsTheRealServicesWithEscapeTracking)
{
    ScopedProgram program;
    installProductionServices();
    EXPECT_NE(dynamic_cast<QtUiPort*>(&ui()), nullptr);
    EXPECT_NE(dynamic_cast<SystemClock*>(&clock()), nullptr);
    EXPECT_NE(dynamic_cast<QtProcessLauncher*>(&processLauncher()), nullptr);

    QWidget window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(keyState().escapePressed());
    // The first query used up the key press, so the same press is not reported twice.
    EXPECT_FALSE(keyState().escapePressed());
}

} // namespace
} // namespace kov
