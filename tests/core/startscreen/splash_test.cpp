/*
 * Checks the splash window: its version line, the controls of each mode, the stored NoSplash key
 * and the buttons. The mode is passed through splashState().NoSplash and must be set before
 * FrmSplash is built, because the window arranges its controls on construction. The check box goes
 * to the ini file, from which the tests read it back. The user's answer ends up in the dialog
 * result and in splashState().SplashAccepted, while opened files and messages are caught by the
 * scoped services.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include "core/entry/entry.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/startscreen/frm_splash.h"
#include "core/startscreen/splash.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

class SplashTest : public testing::Test {
protected:
    SplashTest()
    {
        services_.setProgramDir(dir_.str());
        IniFile() = (dir_ / "Kovex_setting.ini").string();
    }
    std::string stored() const
    {
        // The fallback text tells a key that was never written from one stored with a value.
        return readProfileString(IniFile(), "System", "NoSplash").value_or("<missing>");
    }
    // Finds a control by its Qt object name and gives null when type or name does not match, so
    // renaming a control breaks these tests.
    template <class T> T* child(FrmSplash& w, const char* name) { return w.findChild<T*>(name); }

    // Declared first and so destroyed last: the folder outlives the program and the services that
    // were pointed at it.
    test::TempDir dir_;
    ScopedProgram program_;
    ScopedServices services_;
};

TEST_F(SplashTest, VersionLineShowsTheLibraryVersionWithAPointAndFailuresAs99)
{
    // With a comma as the user's separator, the point in "V2.0" proves that the version line does
    // not follow that setting.
    ScopedDecimalChar comma(',');
    // The library reports its version times ten: 20 is shown as 2.0 and 23 as 2.3.
    EXPECT_NE(splashVersionLine(20).find(" Dll: V2.0 "), std::string::npos);
    EXPECT_NE(splashVersionLine(23).find(" Dll: V2.3 "), std::string::npos);
    // Searching backwards from position 0 can match at the very start only, so this tests for a
    // prefix.
    EXPECT_EQ(splashVersionLine(20).rfind("Version: 0.", 0), 0u);
    struct Case {
        std::function<int32_t()> hook;
        int32_t shown;
    };
    // A hook that returns 0 and one that throws are both shown as 99, and the exception must not
    // reach the window.
    const Case cases[] = {
        {[] { return 23; }, 23},
        {[] { return 0; }, 99},
        {[]() -> int32_t { throw std::runtime_error("no library"); }, 99},
    };
    for (const auto& c : cases) {
        splashState().dllVersion = c.hook;
        EXPECT_EQ(splashDllVersion(), c.shown);
    }
}

TEST_F(SplashTest, EachModeShowsItsControls)
{
    splashState().dllVersion = [] { return 20; };
    struct Case {
        int32_t mode;
        bool ok, disclaimer, check, start;
        const char* okText;
    };
    const Case cases[] = {
        {kSplashDisclaimer, true, true, true, false, "&Weiter"},
        {kSplashNotice, false, false, false, true, ""},
        {kSplashInfo, true, false, true, false, "&Ok"},
    };
    for (const Case& c : cases) {
        // The mode has to be in place before the next line builds the window.
        splashState().NoSplash = c.mode;
        FrmSplash w;
        // The window is never shown here, so isVisible would be false for each child. isHidden
        // reports whether the control itself was hidden.
        EXPECT_EQ(!child<QPushButton>(w, "cmdOK")->isHidden(), c.ok) << c.mode;
        if (c.ok) {
            EXPECT_EQ(child<QPushButton>(w, "cmdOK")->text().toStdString(), c.okText);
        }
        for (const char* b : {"cmdReadme", "cmdHistory", "cmdCancel"})
            EXPECT_EQ(!child<QPushButton>(w, b)->isHidden(), c.disclaimer) << c.mode << b;
        EXPECT_EQ(!child<QCheckBox>(w, "chkNoSplash")->isHidden(), c.check) << c.mode;
        // The ini file of this test has no NoSplash key, and without one the box starts unchecked.
        EXPECT_FALSE(child<QCheckBox>(w, "chkNoSplash")->isChecked());
        EXPECT_EQ(!child<QLabel>(w, "lblStarttext")->isHidden(), c.start) << c.mode;
        EXPECT_NE(child<QLabel>(w, "lblVersion")->text().indexOf("Dll: V2.0"), -1);
        EXPECT_EQ(child<QLabel>(w, "lblPlatform")->text(), "Linux");
    }
}

TEST_F(SplashTest, TheCheckBoxStandsOutFromTheBlackWindow)
{
    splashState().dllVersion = [] { return 20; };
    splashState().NoSplash = kSplashDisclaimer;
    FrmSplash w;
    w.show();
    // Pending show and layout events are handled first, so that the grab and the positions below
    // match the finished window.
    QApplication::processEvents();
    QCheckBox* box = w.chkNoSplash();
    for (bool checked : {false, true}) {
        box->setChecked(checked);
        const QImage shot = w.grab().toImage();
        QStyleOptionButton option;
        option.initFrom(box);
        // The style gives the indicator in the check box's own coordinates; the shift turns them
        // into window coordinates, in which the picture is read.
        const QRect indicator = box->style()
                                    ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                    .translated(box->mapTo(&w, QPoint(0, 0)));
        ASSERT_FALSE(indicator.isEmpty());
        int seen = 0; // pixels of the box that are not the window's black
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                if (qGray(shot.pixel(x, y)) > 96)
                    ++seen;
        // More than a quarter of the pixels must stand out, checked or not. For an indicator of 13
        // by 13 that means over 169 / 4 = 42 pixels.
        EXPECT_GT(seen, indicator.width() * indicator.height() / 4) << "checked " << checked;
    }
    // Its text keeps the window's orange.
    EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(255, 128, 0));
}

TEST_F(SplashTest, InfoScreenChecksTheBoxOnlyForAStoredOne)
{
    // Just the stored value 1 checks the box; another number or a word counts as unchecked.
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"0", false}, {"2", false}, {"eins", false}};
    for (const auto& [value, checked] : cases) {
        WriteIni("System", "NoSplash", value);
        splashState().NoSplash = kSplashInfo;
        FrmSplash w;
        EXPECT_EQ(w.chkNoSplash()->isChecked(), checked) << value;
    }
}

TEST_F(SplashTest, DisclaimerAnswersAndTheCheckBoxWritesTheKeyWhenItLosesTheFocus)
{
    splashState().NoSplash = kSplashDisclaimer;
    {
        FrmSplash w;
        w.chkNoSplash()->setChecked(true);
        // Called directly, since a window that is not shown gets no focus events. This call is
        // what writes the key.
        w.chkNoSplash_LostFocus(); // a click on a button takes the focus first
        w.cmdCancel_Click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    // Cancel rejects the disclaimer but does not undo the stored check mark.
    EXPECT_EQ(stored(), "1");
    EXPECT_FALSE(splashState().SplashAccepted);
    {
        splashState().NoSplash = kSplashInfo;
        FrmSplash w;
        // The second window starts from the "1" that the first one stored.
        EXPECT_TRUE(w.chkNoSplash()->isChecked());
        w.chkNoSplash()->setChecked(false);
        w.chkNoSplash_LostFocus();
        w.cmdOK_Click();
    }
    EXPECT_EQ(stored(), "0");
    EXPECT_TRUE(splashState().SplashAccepted);
}

TEST_F(SplashTest, ReadmeOpensInTheEditorOrTellsItIsMissing)
{
    splashState().NoSplash = kSplashDisclaimer;
    FrmSplash w;
    // The answer is prepared before the click that asks for it. At this point neither text file
    // exists.
    services_.ui().expectMsgBoxContaining("readme.txt nicht gefunden!", MsgResult::Ok);
    w.cmdReadme_Click();
    test::writeFile(dir_ / "history.txt", "v1\r\n");
    w.cmdHistory_Click();
    ASSERT_EQ(services_.launcher().launches().size(), 1u);
    // The readme click launched nothing, so the single launch is the history file, with its path
    // as the last argument.
    EXPECT_EQ(services_.launcher().launches()[0].arguments.back(), (dir_ / "history.txt").string());

    // Without an opener both buttons say so, as the help does.
    unsetenv("KOVALO_EDITOR");
    test::writeFile(dir_ / "readme.txt", "Kovalo");
    // From here on launching fails, so each click shows a message box and needs its own prepared
    // answer.
    services_.launcher().setResult(false);
    services_.ui().expectMsgBox(MsgResult::Ok);
    w.cmdReadme_Click();
    services_.ui().expectMsgBox(MsgResult::Ok);
    w.cmdHistory_Click();
    const auto& shown = services_.ui().transcript();
    // Entry 0 is the message about the missing readme from the start of the test; the two opener
    // messages follow it.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].text, openerMissingText("xdg-open", (dir_ / "readme.txt").string()));
    EXPECT_EQ(shown[2].text, openerMissingText("xdg-open", (dir_ / "history.txt").string()));
}

} // namespace
} // namespace kov
