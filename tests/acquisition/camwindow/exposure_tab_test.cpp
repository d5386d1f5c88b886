// The camera window's exposure time, quick settings, quick save and header texts.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "acquisition/camwindow/exposure_page.h"
#include "acquisition/camwindow/fit_page.h"

#include "acquisition/camwindow/cam_window.h"
#include "acquisition/camwindow/cam_window_state.h"
#include "acquisition/readout/acquisition_state.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "display/model/picture_views.h"
#include "frame/record/frame_globals.h"
#include "tests/acquisition/camwindow/cam_fixture.h"
#include "tests/support/test_support.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the exposure tab tests. The constructor fills the global quick settings with
// distinct values, so a result can be traced back to its slot. The tests then drive the handlers
// of `a` directly and read the outcome from the tab, the settings and the acquisition state. The
// decimal separator is set outside the object, so the destructor puts the point back for whatever
// test runs next.
class ExposureSettingsTest : public CamTest {
protected:
    ExposureSettingsTest()
    {
        auto& q = settings().QuickSetting;
        for (int i = 0; i < kQuickSlots; ++i) {
            // Powers of four, so a time names its slot: slot 0 has 1 s, slot 2 has 16 s, slot 3
            // has 64 s and slot 4 has 256 s.
            q.Integration[static_cast<size_t>(i)] = static_cast<float>(1 << (2 * i));
            q.Binning[static_cast<size_t>(i)] = 0;
            q.ToolTippText[static_cast<size_t>(i)] =
                std::string(1, static_cast<char>('A' + i)) + "-Taste Bitte Beschreibung eingeben";
        }
    }
    ~ExposureSettingsTest() override { setDecimalChar('.'); }

    CamWindow w;
    // Must stay declared after `w`: members are built in order of declaration, and this reference
    // binds to a part of the window.
    ExposureTab& a = w.exposure;
};

TEST_F(ExposureSettingsTest, ExposureBoxTakesOnlyDigitsAndTheSeparatorOfTheUser)
{
    setDecimalChar(',');
    struct Case {
        int key, kept;
    };
    // A refused key comes back as 0. Point and comma both become the user's separator, and 8 is
    // backspace, which has to pass or the box could not be corrected.
    for (const Case c : {Case{'-', 0}, Case{'a', 0}, Case{'e', 0}, Case{',', ','}, Case{'.', ','},
                         Case{'7', '7'}, Case{8, 8}}) {
        int key = c.key;
        EXPECT_EQ(ExposureTab::cboIntegration_KeyPress(key), c.kept) << c.key;
    }
}

TEST_F(ExposureSettingsTest, LeavingTheExposureBoxTakesItsValueOrTheLimits)
{
    setDecimalChar(',');
    struct Case {
        const char* typed;
        const char* shown;
        float seconds;
        bool rangeMessage;
    };
    // Empty text counts as 1 s, while text without a number counts as 0 and raises no message. The
    // upper limit is inclusive: 99999 stays, 100000 drops to 0 and brings the range message.
    for (const Case c :
         {Case{"", "1", 1.f, false}, Case{"2,5", "2,5", 2.5f, false}, Case{"abc", "0", 0.f, false},
          Case{"99999", "99999", 99999.f, false}, Case{"100000", "0", 0.f, true}}) {
        SCOPED_TRACE(c.typed);
        // 7 is the result of none of the cases, so a handler that left either place unwritten
        // would show up.
        settings().Integrationszeit = 7;
        acquisitionState().IntTime = 7;
        if (c.rangeMessage)
            services.ui().expectMsgBoxContaining("Nur Werte von : 0 bis : 99999 erlaubt!", MsgResult::Ok);
        a.cboIntegration = c.typed;
        a.cboIntegration_LostFocus();
        EXPECT_EQ(a.cboIntegration, c.shown);
        EXPECT_FLOAT_EQ(acquisitionState().IntTime, c.seconds);
        EXPECT_FLOAT_EQ(settings().Integrationszeit, c.seconds);
        // The box asks for the focus back after the range message alone; "abc" also ends at 0 but
        // does not ask.
        EXPECT_EQ(a.takeIntegrationFocus(), c.rangeMessage);
        // Checked inside the loop, so a message that failed to appear is charged to the case that
        // scripted it.
        services.ui().verify();
    }
}

TEST_F(ExposureSettingsTest, QuickButtonFacesShowDescriptionBinningAndTime)
{
    setDecimalChar(',');
    auto& q = settings().QuickSetting;
    // The first letter takes two bytes in UTF-8, so cutting the caption after one byte would leave
    // a broken character.
    q.ToolTippText[5] = "Über den Mond";
    q.Integration[5] = 0.5f;
    q.Binning[5] = 1;
    // The faces are built from the settings at this call, so the changes to slot 5 have to come
    // before it.
    a.loadQuickButtons();
    EXPECT_EQ(a.cmdQuickSet[0].caption, "A");
    EXPECT_EQ(a.cmdQuickSet[0].toolTip, "A-Taste Bitte Beschreibung eingeben ( Binning: 0 Integration: 1s )");
    EXPECT_EQ(a.cmdQuickSet[3].toolTip,
              "D-Taste Bitte Beschreibung eingeben ( Binning: 0 Integration: 64s )");
    EXPECT_EQ(a.cmdQuickSet[5].caption, "Ü"); // one character, not one byte
    EXPECT_EQ(a.cmdQuickSet[5].toolTip, "Über den Mond ( Binning: 1 Integration: 0,5s )");
}

TEST_F(ExposureSettingsTest, QuickSettingAppliesTimeAndBinningWhenTheCameraHasIt)
{
    w.fillBinnings();
    auto& q = settings().QuickSetting;
    q.Binning[2] = 1;
    // Slot 4 asks for a binning index outside the filled list; its time must still be applied.
    q.Binning[4] = 5; // the camera has two binnings
    a.cmdQuickSet_Click(2);
    EXPECT_EQ(a.cboIntegration, "16");
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 16.f);
    EXPECT_FLOAT_EQ(settings().Integrationszeit, 16.f);
    EXPECT_EQ(w.cboBinningIndex, 1);
    // The picture width follows the binning too, so the click must do more than move the combo box
    // index.
    EXPECT_EQ(camWindowState().AktMaxX, 1536);
    for (int i = 0; i < kQuickSlots; ++i)
        EXPECT_EQ(a.cmdQuickSet[static_cast<size_t>(i)].bold, i == 2) << i;

    // The time becomes 256 s, but the binning stays at the 1 left by slot 2; an index the camera
    // lacks is skipped, not reset to 0. The bold face moves to slot 4 all the same.
    a.cmdQuickSet_Click(4);
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 256.f);
    EXPECT_EQ(w.cboBinningIndex, 1);
    EXPECT_EQ(cameraTables().Binning, 1);
    EXPECT_TRUE(a.cmdQuickSet[4].bold);
    EXPECT_FALSE(a.cmdQuickSet[2].bold);
}

TEST_F(ExposureSettingsTest, RightClickStoresUnderADescriptionLeftClickAndEmptyAnswersNever)
{
    w.fillBinnings();
    w.cboBinning_Click(1);
    a.cboIntegration = "30";
    // Leaving the box is what carries the 30 into the settings and the acquisition state. Both 30
    // s and binning 1 differ from what slot 1 holds (4 s, binning 0), so a store cannot go
    // unnoticed.
    a.cboIntegration_LostFocus();
    a.loadQuickButtons();
    // A copy, not a reference: it has to keep the old values while the clicks below work on the
    // live settings.
    const QuickSettings before = settings().QuickSetting;

    a.cmdQuickSet_MouseDown(1, ExposureTab::LeftButton); // no dialog scripted: none may come
    // An empty answer and a cancelled dialog are separate replies, and both must leave the slot as
    // it was.
    services.ui().expectInput("");
    a.cmdQuickSet_MouseDown(1, ExposureTab::RightButton);
    services.ui().expectInputCancel();
    a.cmdQuickSet_MouseDown(1, ExposureTab::RightButton);
    EXPECT_EQ(settings().QuickSetting.ToolTippText, before.ToolTippText);
    EXPECT_EQ(settings().QuickSetting.Integration, before.Integration);
    EXPECT_EQ(settings().QuickSetting.Binning, before.Binning);

    services.ui().expectInput("Mond 2x2");
    a.cmdQuickSet_MouseDown(1, ExposureTab::RightButton);
    const auto& q = settings().QuickSetting;
    EXPECT_EQ(q.ToolTippText[1], "Mond 2x2");
    EXPECT_FLOAT_EQ(q.Integration[1], 30.f);
    EXPECT_EQ(q.Binning[1], 1);
    EXPECT_EQ(a.cmdQuickSet[1].caption, "M");
    EXPECT_EQ(a.cmdQuickSet[1].toolTip, "Mond 2x2 ( Binning: 1 Integration: 30s )");

    // The last dialog shown is the one that was answered with "Mond 2x2". Its default text is
    // still the old description of slot 1, so the slot is offered for editing before it is
    // overwritten.
    const auto& shown = services.ui().transcript().back();
    EXPECT_EQ(shown.text, "Möchten sie folgende Werte als Quicksetting setzen:\r\rBinning       : 2x2\r"
                          "Belichtung: 30s\r\r\rBitte geben sie eine Beschreibung an:");
    EXPECT_EQ(shown.caption, "Einstellung für QuickSetting");
    EXPECT_EQ(shown.defaultText, "B-Taste Bitte Beschreibung eingeben");
}

TEST_F(ExposureSettingsTest, HeaderTextsGoIntoTheTemplateAndActivationShowsThem)
{
    a.txtHeaderObjekt = "M 42";
    // Setting the text runs no handler here, so the change handler is called by hand after each
    // assignment.
    a.txtHeaderObjekt_Change();
    a.txtObserver = "Anna";
    a.txtObserver_Change();
    a.txtOrigin = "Sternwarte";
    a.txtOrigin_Change();
    a.txtHeaderRem = "klar";
    a.txtHeaderRem_Change();
    const CCDFrame& d = frameGlobals().objCCDDefaultFrame;
    EXPECT_EQ(d.Object, "M 42");
    EXPECT_EQ(d.Observer, "Anna");
    EXPECT_EQ(d.Origin, "Sternwarte");
    // The remark goes to the settings, whereas the other three texts go into the default frame.
    EXPECT_EQ(settings().Remarks, "klar");
    int enter = 13, letter = 'x';
    // Enter turns into a space, so the remark stays on one line.
    EXPECT_EQ(ExposureTab::txtHeaderRem_KeyPress(enter), ' ');
    EXPECT_EQ(ExposureTab::txtHeaderRem_KeyPress(letter), 'x');

    // A second tab on the same window has none of the typing above, so its texts must come from
    // the default frame and the settings.
    ExposureTab fresh(w);
    settings().Integrationszeit = 120;
    // Deliberately different from the 120 in the settings: on activation the settings win and
    // overwrite the acquisition state.
    acquisitionState().IntTime = 3;
    fresh.fillOnActivate();
    EXPECT_EQ(fresh.cboIntegration, "120");
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 120.f);
    EXPECT_EQ(fresh.txtHeaderObjekt, "M 42");
    EXPECT_EQ(fresh.txtObserver, "Anna");
    EXPECT_EQ(fresh.txtOrigin, "Sternwarte");
    EXPECT_EQ(fresh.txtHeaderRem, "klar");
}

// Quick saves into a folder of its own, as FITS files.
class QuicksaveTest : public ExposureSettingsTest {
protected:
    QuicksaveTest()
    {
        auto& s = settings();
        // The folder needs its closing slash, because the file name is appended to it directly, as
        // the saved message shows.
        s.NewPictures = dir.str() + "/";
        s.FilePrefix = "Bild";
        s.FileExt = {"AST", "FIT", "BMP", "JPG", "TIF"};
        // Index into `FileExt` counted from 0, so 1 selects "FIT".
        s.SerienFileFormat = 1;
        CCDFrame& f = w.objCCDFrame;
        f.resizePicture(8, 6);
        for (int i = 0; i < 48; ++i)
            f.mutablePixels()[i] = static_cast<float>(i * 10);
        // Matches the ramp above: the last of the 8 x 6 = 48 pixels holds 47 * 10 = 470.
        f.MaxPix = 470;
        f.markValid();
        f.Modified = true;
        // The counter holds the last number used, so the first name tried is 42.
        pictureWindowState().QuicksaveCounter = 41;
    }
    fs::path file(const std::string& name) const { return dir / name; }

    TempDir dir;
};

TEST_F(QuicksaveTest, AnEmptyWindowSavesNothing)
{
    w.objCCDFrame = CCDFrame{};
    services.ui().expectMsgBoxContaining("Die Vorschau enthält kein Bild!", MsgResult::Ok);
    a.Quicksave();
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // A refused save uses up no number.
    EXPECT_EQ(pictureWindowState().QuicksaveCounter, 41);
}

TEST_F(QuicksaveTest, FirstSaveTakesTheNextFreeNumberTheSecondAsksForTheSameName)
{
    // Number 42 is taken, so the save steps on to 43 without asking and leaves this file alone.
    writeFile(file("Bild0042.FIT"), "taken");
    a.Quicksave();
    EXPECT_EQ(pictureWindowState().QuicksaveCounter, 43);
    ASSERT_TRUE(fs::exists(file("Bild0043.FIT")));
    EXPECT_EQ(readFile(file("Bild0042.FIT")), "taken");
    EXPECT_EQ(w.objCCDFrame.FileName, "Bild0043.FIT");
    EXPECT_NE(w.Caption.find("Bild0043.FIT"), std::string::npos);
    EXPECT_EQ(w.lblMsg, "Bild gespeichert:" + settings().NewPictures + "Bild0043.FIT");

    // Replaces the saved picture with known text, so the content tells whether the next save wrote
    // anything. The frame now bears the name Bild0043.FIT, so that save aims at the same file and
    // has to ask first.
    writeFile(file("Bild0043.FIT"), "older");
    services.ui().expectMsgBoxContaining("Datei existiert bereits! Überschreiben?", MsgResult::Cancel);
    a.Quicksave();
    EXPECT_EQ(readFile(file("Bild0043.FIT")), "older");

    services.ui().expectMsgBoxContaining("Datei existiert bereits! Überschreiben?", MsgResult::Ok);
    a.Quicksave();
    EXPECT_NE(readFile(file("Bild0043.FIT")), "older");
    // Saving again under the frame's own name leaves the counter where it was.
    EXPECT_EQ(pictureWindowState().QuicksaveCounter, 43);
    EXPECT_EQ(w.lblMsg, "Bild gespeichert:" + settings().NewPictures + "Bild0043.FIT");
}

TEST_F(QuicksaveTest, APrefixNotFourCharactersLongTakesANewNumberEveryTime)
{
    // With three letters the frame's name IMG0042.FIT is not taken up again, so the second save
    // moves on to 43 and no overwrite question is scripted.
    settings().FilePrefix = "IMG";
    a.Quicksave();
    a.Quicksave();
    EXPECT_TRUE(fs::exists(file("IMG0042.FIT")));
    EXPECT_TRUE(fs::exists(file("IMG0043.FIT")));
    EXPECT_EQ(w.objCCDFrame.FileName, "IMG0043.FIT");
}

TEST_F(QuicksaveTest, NoFreeNumberLeftRefusesAndOverwritesNothing)
{
    // Leaves just 31999 and 32000 to try. Both are taken, and the search ends at 32000 instead of
    // going on to 32001.
    pictureWindowState().QuicksaveCounter = 31998;
    writeFile(file("Bild31999.FIT"), "mine");
    writeFile(file("Bild32000.FIT"), "mine too");
    services.ui().expectMsgBoxContaining("Kein freier Dateiname", MsgResult::Ok);
    a.Quicksave();
    EXPECT_EQ(readFile(file("Bild31999.FIT")), "mine");
    EXPECT_EQ(readFile(file("Bild32000.FIT")), "mine too");
    EXPECT_FALSE(fs::exists(file("Bild32001.FIT")));
    EXPECT_EQ(w.objCCDFrame.FileName, "");
}

TEST_F(QuicksaveTest, AWriteThatFailsIsNotReportedAsSaved)
{
    // A name made of the prefix and four digits is reused, which leads the save through the
    // overwrite question and on to the writer.
    w.objCCDFrame.FileName = "Bild0007.FIT";
    writeFile(file("Bild0007.FIT"), "old");
    w.objCCDFrame.PreviewFactor = 2; // the writer refuses a preview
    services.ui().autoAcknowledge(true);
    services.ui().expectMsgBoxContaining("Datei existiert bereits! Überschreiben?", MsgResult::Ok);
    a.Quicksave();
    // The old content must survive although overwriting was agreed to: the refusal has to come
    // before the file is touched.
    EXPECT_EQ(readFile(file("Bild0007.FIT")), "old");
    EXPECT_EQ(w.lblMsg.find("Bild gespeichert:"), std::string::npos);
}

TEST(QuicksaveChoice, NamesAndTheEndOfTheNumbers)
{
    // The counter is changed by the calls and carries over from one check to the next, so their
    // order matters.
    int32_t counter = 0;
    auto none = [](const std::string&) { return false; };
    auto all = [](const std::string&) { return true; };
    EXPECT_EQ(quicksaveChoice("", "Bild", "FIT", counter, none).name, "Bild0001.FIT");
    // A preview has no name: with an empty prefix it must not reuse "" (the folder itself).
    counter = 0;
    EXPECT_EQ(quicksaveChoice("", "", "FIT", counter, none).name, "0001.FIT");
    // As long as a name of our own, but with another prefix, so it is not reused; the counter goes
    // from 1 to 2.
    EXPECT_EQ(quicksaveChoice("NoName03.FIT", "Bild", "FIT", counter, none).name, "Bild0002.FIT");
    const QuicksaveChoice own = quicksaveChoice("Bild0002.FIT", "Bild", "FIT", counter, none);
    EXPECT_EQ(own.name, "Bild0002.FIT");
    EXPECT_TRUE(own.reused);
    // Reuse takes no number.
    EXPECT_EQ(counter, 2);
    counter = 12344;
    // Four digits are a minimum width: 12345 is written out in full.
    EXPECT_EQ(quicksaveChoice("x", "Bild", "AST", counter, none).name, "Bild12345.AST");
    counter = 100;
    // With every name taken, the search runs from 101 up to 32000 and reports failure by an empty
    // name.
    EXPECT_EQ(quicksaveChoice("x", "Bild", "FIT", counter, all).name, "");
    EXPECT_EQ(counter, 32000);
}

// The widgets pass typing and clicks to the rules and show what they left.
TEST_F(ExposureSettingsTest, FrameAndPageWireTheirControls)
{
    // Has to precede the building of the page, whose list of times is expected with a comma
    // ("0,5").
    setDecimalChar(',');
    w.fillBinnings();
    a.loadQuickButtons();
    ExposurePage frame(w);
    FitPage page(w);
    frame.show();
    page.show();
    EXPECT_EQ(frame.objectName(), "fraAufnahme");
    // The three start buttons share one object name, so they can be told apart only by their place
    // in the list.
    EXPECT_EQ(frame.findChildren<QPushButton*>("cmdPicStart").size(), 3);
    auto* combo = frame.findChild<QComboBox*>("cboIntegration");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 38);
    EXPECT_EQ(combo->itemText(0), "0,5");

    combo->setFocus();
    combo->lineEdit()->clear();
    // The minus and the x are dropped and the point becomes a comma, which leaves "1,5".
    QTest::keyClicks(combo->lineEdit(), "-1x.5");
    EXPECT_EQ(combo->currentText(), "1,5");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_FLOAT_EQ(acquisitionState().IntTime, 1.5f);

    auto* quick = frame.findChild<QPushButton*>("cmdQuickSet_3");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->text(), "D");
    QTest::mouseClick(quick, Qt::LeftButton);
    EXPECT_TRUE(quick->font().bold());
    EXPECT_EQ(combo->currentText(), "64");
    // Scripted before the click, because the dialog opens and is answered while the click is being
    // handled.
    services.ui().expectInput("Nebel");
    QTest::mouseClick(quick, Qt::RightButton);
    EXPECT_EQ(quick->text(), "N");
    EXPECT_EQ(settings().QuickSetting.ToolTippText[3], "Nebel");

    auto* rem = page.findChild<QLineEdit*>("txtHeaderRem");
    ASSERT_NE(rem, nullptr);
    rem->setFocus();
    QTest::keyClicks(rem, "a");
    QTest::keyClick(rem, Qt::Key_Return);
    // The Return typed between the two letters arrives as a space, hence "a b".
    QTest::keyClicks(rem, "b");
    EXPECT_EQ(settings().Remarks, "a b");
    QTest::keyClicks(page.findChild<QLineEdit*>("txtHeaderObjekt"), "M31");
    EXPECT_EQ(frameGlobals().objCCDDefaultFrame.Object, "M31");
}

} // namespace
} // namespace kov::test
