// The reconnection question: demo mode and the busy guard keep it single,
// Yes reopens the right camera, No switches to demo mode.
#include "acquisition/camconnect/cam_connect.h"
#include "core/paths/pic_windows.h"
#include "core/settings/settings.h"
#include "tests/acquisition/camwindow/cam_fixture.h"

namespace kov::test {
namespace {

using CamConnect = CamTest;

TEST_F(CamConnect, YesReopensTheGuideCameraSendsTheChipSizeAndSelectsTheFirstBinning)
{
    settings().USB_Number = true;
    int selected = 0;
    camConnectState().selectFirstBinning = [&] { return ++selected > 0; };
    cam.openResult = 0; // still missing: one attempt only
    services.ui().expectMsgBoxContaining("Verbindungsaufbau wiederholen?", MsgResult::Yes);
    KameraVerbinden();
    EXPECT_EQ(cam.calls, (std::vector<std::string>{"Close", "Open1", "Chipsize"}));
    EXPECT_EQ(cam.chipW, 3100);
    EXPECT_EQ(cam.chipH, 2056);
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(camConnectState().busy);
    const auto& box = services.ui().transcript().at(0);
    EXPECT_EQ(box.caption, "USB Verbindungsaufbau");
    EXPECT_EQ(box.text.find('\n'), std::string::npos);
}

TEST_F(CamConnect, NoSwitchesToDemoModeAndTheQuestionDoesNotReturn)
{
    services.ui().expectMsgBox(MsgResult::No);
    KameraVerbinden();
    EXPECT_TRUE(mainWindowLink().mnuDemoChecked);
    EXPECT_TRUE(cam.calls.empty());
    KameraVerbinden(); // demo mode: no question (an unexpected box would fail)
    EXPECT_EQ(services.ui().transcript().size(), 1u);
    EXPECT_FALSE(camConnectState().busy);
}

TEST_F(CamConnect, ACallWhileTheQuestionIsOpenReturnsAtOnce)
{
    services.ui().expectMsgBox(MsgResult::No).whileOpen([] { KameraVerbinden(); });
    KameraVerbinden();
    EXPECT_EQ(services.ui().transcript().size(), 1u);
}

} // namespace
} // namespace kov::test
