/*
 * Checks how a window's position and size are restored from the INI file (mode 1), fitted into the
 * main window (mode 2) and stored (mode 3). The keys are built from the window name without its
 * "frm" prefix, under the section WindowSize. Fakes supply the window and the main frame, and the
 * INI file lies in a temporary directory, so whole file contents can be compared. The last test
 * repeats the restore on a real widget.
 */
#include "core/place/form_position.h"

#include <QWidget>
#include <gtest/gtest.h>

#include "core/entry/trace.h"
#include "core/ini/ini_access.h"
#include "core/widgets/widget_window.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

using test::readFile;
using test::TempDir;

class FakeWindow : public PositionedWindow {
public:
    std::string windowName() const override { return "frmCamOption"; }
    int top() const override { return top_; }
    int left() const override { return left_; }
    int height() const override { return height_; }
    int width() const override { return width_; }
    // The comma expression makes the result true whatever the value is; returning the assignment
    // itself would report a move to 0 as a failure. An unmovable window keeps its old value.
    bool setTop(int v) override { return movable && ((top_ = v), true); }
    bool setLeft(int v) override { return movable && ((left_ = v), true); }
    bool setHeight(int v) override { return movable && ((height_ = v), true); }
    bool setWidth(int v) override { return movable && ((width_ = v), true); }
    // Four different values, so that a mix-up between two properties shows in the expectations.
    int top_ = 111, left_ = 222, height_ = 333, width_ = 444;
    bool movable = true;
};

class FakeMain : public MainFrameInfo {
public:
    int widthTwips() const override { return 15000; }
    int heightTwips() const override { return 12000; }
    bool telescopeMenuChecked() const override { return telescope; }
    bool telescope = false;
};

class FormPositionTest : public testing::Test {
protected:
    FormPositionTest() { IniFile() = (dir_ / "Kovex_setting.ini").string(); }
    ScopedProgram program_;
    TempDir dir_;
    FakeWindow w_;
};

TEST_F(FormPositionTest, RestoreWithoutKeysWritesTheDefaultsAndApplies)
{
    FormPosition(w_, 1);
    EXPECT_EQ(w_.top_, 0);
    EXPECT_EQ(w_.left_, 0);
    EXPECT_EQ(w_.height_, 5600);
    EXPECT_EQ(w_.width_, 9360);
    EXPECT_EQ(
        readFile(IniFile()),
        "[WindowSize]\nCamOption_Top=0\nCamOption_Left=0\nCamOption_Height=5600\nCamOption_Width=9360\n");
}

TEST_F(FormPositionTest, ABadValueSkipsOnlyItsOwnStep)
{
    // Good values stand before and after the bad ones, which shows that the restore goes on after
    // a failed step. The failed steps keep the window's own 222 and 333 instead of taking the
    // defaults.
    WriteIni("WindowSize", "CamOption_Top", "300");
    WriteIni("WindowSize", "CamOption_Left", "40000"); // beyond 16 bits
    WriteIni("WindowSize", "CamOption_Height", "abc");
    WriteIni("WindowSize", "CamOption_Width", "6000");
    FormPosition(w_, 1);
    EXPECT_EQ(w_.top_, 300);
    EXPECT_EQ(w_.left_, 222);
    EXPECT_EQ(w_.height_, 333);
    EXPECT_EQ(w_.width_, 6000);
}

TEST_F(FormPositionTest, SkippedStepsGoToTheTrace)
{
    ScopedServices services;
    services.setProgramTitle("Kovex");
    traceState().TraceMode = true;
    // The path is put together by plain joining, hence the slash at the end. The file depends on
    // the month, so it is looked up with the same fake clock.
    traceState().Protocols = dir_.str() + "/";
    WriteIni("WindowSize", "CamOption_Left", "40000");
    FormPosition(w_, 1);
    const std::string trace = readFile(traceFilePath(services.clock().localTime().month));
    EXPECT_NE(trace.find("\tFormPosition: Überlauf\r\n"), std::string::npos);
    EXPECT_TRUE(services.ui().transcript().empty());
}

TEST_F(FormPositionTest, StoreAndRestoreRoundTrip)
{
    FormPosition(w_, 3);
    // The store writes Top, Width, Height, Left, another order than the defaults above, and
    // comparing the whole file fixes that order.
    EXPECT_EQ(
        readFile(IniFile()),
        "[WindowSize]\nCamOption_Top=111\nCamOption_Width=444\nCamOption_Height=333\nCamOption_Left=222\n");
    FakeWindow other;
    other.top_ = other.left_ = other.height_ = other.width_ = 1;
    FormPosition(other, 1);
    EXPECT_EQ(other.top_, 111);
    EXPECT_EQ(other.width_, 444);
}

TEST_F(FormPositionTest, FailuresAreSwallowed)
{
    // The folder does not exist and the window refuses to move, so both reading and writing meet
    // failures; 7 is a mode outside the three used here.
    IniFile() = (dir_ / "no" / "such" / "x.ini").string();
    w_.movable = false;
    EXPECT_NO_THROW(FormPosition(w_, 1));
    EXPECT_NO_THROW(FormPosition(w_, 3));
    EXPECT_NO_THROW(FormPosition(w_, 7));
    EXPECT_EQ(w_.left_, 222);
}

TEST_F(FormPositionTest, LargestSizeInsideTheMainWindow)
{
    FormPosition(w_, 2); // no main window yet: nothing happens
    EXPECT_EQ(w_.top_, 111);
    // The test keeps its own pointer to the registered frame, so it can switch the telescope menu
    // later. The second fit must read the state anew: the width drops from 14820 to 13150.
    auto main = std::make_shared<FakeMain>();
    setMainFrameInfo(main);
    FormPosition(w_, 2);
    EXPECT_EQ(w_.top_, 0);
    EXPECT_EQ(w_.left_, 0);
    EXPECT_EQ(w_.height_, 12000 - 1560);
    EXPECT_EQ(w_.width_, 15000 - 180);
    main->telescope = true;
    FormPosition(w_, 2);
    EXPECT_EQ(w_.width_, 15000 - 1850);
}

TEST_F(FormPositionTest, RealWidgetsInTwips)
{
    QWidget widget;
    widget.setObjectName("frmDocument");
    // Qt keeps widget geometry in whole pixels. These values are multiples of 15, the twips in a
    // pixel at 96 dpi, so there they convert without rounding: 1500 twips are 100 pixels.
    WriteIni("WindowSize", "Document_Top", "1500");
    WriteIni("WindowSize", "Document_Left", "3000");
    WriteIni("WindowSize", "Document_Height", "4500");
    WriteIni("WindowSize", "Document_Width", "6000");
    WidgetWindow w(&widget);
    FormPosition(w, 1);
    EXPECT_EQ(w.top(), 1500);
    EXPECT_EQ(w.left(), 3000);
    EXPECT_EQ(w.height(), 4500);
    EXPECT_EQ(w.width(), 6000);
}

} // namespace
} // namespace kov
