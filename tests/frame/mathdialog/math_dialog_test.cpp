/*
 * Covers the dialog that picks a second picture and an operation, and the one that asks for a
 * constant. MathDialog holds the rules and FrmMath puts them behind Qt controls; both learn of the
 * open windows through the callbacks of mathWindowsLink(). After a successful load(), ok() stores
 * the operation code in mathState().nMathOperation and a copy of the chosen picture in
 * frameGlobals().objCCDTempFrame, from where PicFunction takes them. Refusing or cancelling must
 * leave that frame empty, so that no old picture gets computed. FrmMathInBox hands its text over
 * in mathState().sMathValue.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/math/frame_math.h"
#include "frame/math/math_state.h"
#include "frame/mathdialog/frm_math.h"
#include "frame/mathdialog/math_dialog.h"
#include "frame/record/frame_globals.h"
#include "frame/stats/frame_stats.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/frame/ops/frame_fixture.h" // pixelsOf

using namespace kov;

namespace {

// A picture window without widgets, holding a frame one row high. The tag tells the kind of
// window: the tests use "1" for the camera, "2" for pictures, "4" for focus and "5" for guiding.
class FakeWindow : public MathPicture {
public:
    FakeWindow(std::string tag, std::string caption, std::vector<float> pixels)
        : tag_(std::move(tag)), caption_(std::move(caption))
    {
        // An empty pixel list leaves the frame as constructed, which gives a window without a
        // picture.
        if (pixels.empty())
            return;
        frame_.resizePicture(static_cast<int32_t>(pixels.size()), 1);
        std::copy(pixels.begin(), pixels.end(), frame_.mutablePixels());
        frame_.markValid();
        frame_.FileName = caption_;
        // Measures the extremes from the pixels, so it has to come after the copy.
        setMaxMin(frame_, 0, 0);
    }
    std::string tag() const override { return tag_; }
    std::string caption() const override { return caption_; }
    const CCDFrame& picture() const override { return frame_; }
    // Writable access, used to run PicFunction on the active window's own frame.
    CCDFrame& frame() { return frame_; }

private:
    std::string tag_;
    std::string caption_;
    CCDFrame frame_;
};

// Owns the fake windows and connects the dialog to them through the link callbacks. Each test
// opens its windows first and then creates the dialog.
class MathDialogTest : public ::testing::Test {
protected:
    ScopedProgram program_;
    ScopedServices services_;
    // Held by pointer so that the addresses returned by open() stay valid while the list grows.
    std::vector<std::unique_ptr<FakeWindow>> windows_;
    // Does not own its window; it points into windows_ or is null, and must be set anew after
    // windows_ is cleared.
    FakeWindow* active_ = nullptr;

    void SetUp() override
    {
        // The callbacks read windows_ and active_ at the time of the call, so windows opened after
        // SetUp are seen as well.
        mathWindowsLink().openPictures = [this] {
            std::vector<MathPicture*> list;
            for (auto& w : windows_)
                list.push_back(w.get());
            return list;
        };
        mathWindowsLink().activePicture = [this] { return active_; };
        // Marks the default frame, so that a hand-over frame reset from it can be told from one
        // that merely lost its pixels.
        frameGlobals().objCCDDefaultFrame.Object = "template";
        // Whatever the hand-over frame held before: a refusal must empty it.
        frameGlobals().objCCDTempFrame = FakeWindow("2", "old", {1, 2}).picture();
    }
    // Adds a window at the end of the list and returns a pointer that is valid until windows_ is
    // cleared. The order of the calls is the order in which the dialog offers the pictures.
    FakeWindow* open(std::string tag, std::string caption, std::vector<float> pixels)
    {
        windows_.push_back(
            std::make_unique<FakeWindow>(std::move(tag), std::move(caption), std::move(pixels)));
        return windows_.back().get();
    }
    // Emptied means two things here: the frame holds no picture, and its Object text comes from
    // the default frame.
    void expectHandOverEmptied()
    {
        EXPECT_TRUE(IsFrameEmpty(frameGlobals().objCCDTempFrame));
        EXPECT_EQ(frameGlobals().objCCDTempFrame.Object, "template");
    }
};

} // namespace

TEST_F(MathDialogTest, OffersOtherCameraAndPictureWindowsThatHoldANonUniformPicture)
{
    active_ = open("2", "B1", {1, 5});
    open("1", "Kamera", {0, 9});
    open("2", "B1", {3, 4});    // the active window's caption: not offered, even as another window
    open("2", "flat", {7, 7});  // all pixels equal
    open("2", "none", {});      // no picture
    open("4", "Fokus", {1, 2}); // focus and guide windows are not offered
    open("5", "Guider", {1, 2});
    open("2", "B2", {2, 8});

    MathDialog dialog;
    ASSERT_TRUE(dialog.load());
    EXPECT_EQ(dialog.basisCaption(), "B1");
    // Of the eight windows two remain, in the order they were opened: the camera and B2.
    EXPECT_EQ(dialog.pictures(), (std::vector<std::string>{"Kamera", "B2"}));
    EXPECT_TRUE(dialog.picturesEnabled());
    // The first picture offered is chosen from the start, so ok() has a second picture even if the
    // user touches nothing.
    EXPECT_EQ(dialog.pictureText(), "Kamera");
    EXPECT_EQ(dialog.secondPicture(), windows_[1].get());
    EXPECT_EQ(dialog.operations(), (std::vector<std::string>{"-", "+", "/", "*", "Mittelwert"}));
    EXPECT_EQ(dialog.operationText(), "-");

    dialog.pictureChosen("B2");
    EXPECT_EQ(dialog.secondPicture(), windows_.back().get());
    dialog.pictureChosen("nothing like it"); // no match keeps the last
    EXPECT_EQ(dialog.secondPicture(), windows_.back().get());
}

TEST_F(MathDialogTest, EachOperationHandsOverItsCodeAndACopyOfTheSecondPicture)
{
    active_ = open("2", "B1", {10, 4});
    FakeWindow* b2 = open("2", "B2", {2, 8});
    // The text in the list decides the code, and the codes do not follow the list order: "-" comes
    // first but is 12, "+" is 11.
    const std::vector<std::pair<std::string, int32_t>> choices = {
        {"-", 12}, {"+", 11}, {"/", 13}, {"*", 14}, {"Mittelwert", 15}};
    for (const auto& [text, code] : choices) {
        SCOPED_TRACE(text);
        MathDialog dialog;
        ASSERT_TRUE(dialog.load());
        ASSERT_TRUE(dialog.ok(text));
        EXPECT_EQ(mathState().nMathOperation, code);
        EXPECT_EQ(pixelsOf(frameGlobals().objCCDTempFrame), (std::vector<float>{2, 8}));
    }
    // A copy: the computation that follows never writes into the second window's picture.
    ASSERT_TRUE(PicFunction(active_->frame(), mathState().nMathOperation));
    // The last choice left code 15, the mean. Had the hand-over frame shared its pixels with B2,
    // this would now read 6 and 6: (10 + 2) / 2 and (4 + 8) / 2.
    EXPECT_EQ(pixelsOf(b2->picture()), (std::vector<float>{2, 8}));
}

// Fixes which picture is the dividend: the active one is divided by the chosen one, 10 / 2 = 5 and
// 4 / 8 = 0.5.
TEST_F(MathDialogTest, DividingTheActivePictureByTheSecondEndsInTheHandOverFrame)
{
    active_ = open("2", "B1", {10, 4});
    open("2", "B2", {2, 8});
    MathDialog dialog;
    ASSERT_TRUE(dialog.load());
    ASSERT_TRUE(dialog.ok("/"));
    EXPECT_EQ(mathState().nMathOperation, 13);
    // What the menu does next: the active window runs the dispatcher on its own frame.
    ASSERT_FALSE(IsFrameEmpty(frameGlobals().objCCDTempFrame));
    ASSERT_TRUE(PicFunction(active_->frame(), mathState().nMathOperation));
    EXPECT_EQ(pixelsOf(frameGlobals().objCCDTempFrame), (std::vector<float>{5, 0.5f}));
}

TEST_F(MathDialogTest, RefusalsShowTheirMessageAndLeaveNoPictureToCompute)
{
    struct Case {
        const char* name;
        bool activeWithPicture;
        const char* message;
    };
    // In the second case the active window is the only one open, and since it is not offered as
    // its own partner the list stays empty.
    for (const Case& c : {Case{"no active picture", false, TextNoActivePicture},
                          Case{"no second picture", true, TextNoSecondPicture}}) {
        SCOPED_TRACE(c.name);
        // Destroys the windows of the previous case; active_ is replaced right after, before
        // anything reads it.
        windows_.clear();
        active_ = c.activeWithPicture ? open("2", "B1", {1, 2}) : nullptr;
        // Filled again for each case, since the refusal before has emptied it.
        frameGlobals().objCCDTempFrame = FakeWindow("2", "old", {1, 2}).picture();
        services_.ui().expectMsgBoxContaining(c.message, MsgResult::Ok);
        MathDialog dialog;
        EXPECT_FALSE(dialog.load());
        expectHandOverEmptied();
        services_.ui().verify();
    }
}

TEST_F(MathDialogTest, AnOperationNotInTheListIsRefusedAndCancelEmptiesTheHandOver)
{
    active_ = open("2", "B1", {1, 2});
    open("2", "B2", {2, 8});
    MathDialog dialog;
    ASSERT_TRUE(dialog.load());
    services_.ui().expectMsgBoxContaining("Fehler bei der Mathoberation", MsgResult::Ok);
    // Preset to 0 so that a code written despite the refusal would show.
    mathState().nMathOperation = 0;
    EXPECT_FALSE(dialog.ok("x2"));
    EXPECT_EQ(mathState().nMathOperation, 0);
    expectHandOverEmptied();

    // The refusal has already emptied the frame, so it is filled again to show that cancel()
    // empties it by itself.
    frameGlobals().objCCDTempFrame = windows_.back()->picture();
    dialog.cancel();
    expectHandOverEmptied();

    // Loading that fails midway leaves the operation list empty: "-" is no operation then.
    mathWindowsLink().openPictures = []() -> std::vector<MathPicture*> { throw std::runtime_error("gone"); };
    MathDialog broken;
    // load() gives true even though the window list threw. The failure shows only in the empty
    // operation list, which makes ok() refuse every text.
    ASSERT_TRUE(broken.load());
    EXPECT_TRUE(broken.operations().empty());
    services_.ui().expectMsgBoxContaining("Fehler bei der Mathoberation", MsgResult::Ok);
    EXPECT_FALSE(broken.ok("-"));
    expectHandOverEmptied();
}

TEST_F(MathDialogTest, TheWindowWiresItsNamedControlsToTheRules)
{
    active_ = open("2", "B1", {10, 4});
    open("1", "Kamera", {1, 3});
    open("2", "B2", {2, 8});
    // The constructor already loads the pictures, so the windows have to be open by now; loaded()
    // tells whether that worked.
    FrmMath form;
    ASSERT_TRUE(form.loaded());
    EXPECT_EQ(form.objectName(), "frmMath");
    EXPECT_EQ(form.windowTitle(), "Bildberechnung");
    EXPECT_EQ(form.findChild<QLabel*>("lblBasisForm")->text(), "B1");
    EXPECT_EQ(form.findChild<QLabel*>("lblFrmCaption")->text(), "Bildberechnung");
    auto* pic2 = form.findChild<QComboBox*>("cboPic2");
    auto* art = form.findChild<QComboBox*>("cboArt");
    // findChild gives null for a name or type that does not match, so both are checked before they
    // are used.
    ASSERT_TRUE(pic2 && art);
    EXPECT_TRUE(pic2->isEnabled());
    EXPECT_EQ(pic2->count(), 2);
    EXPECT_EQ(art->count(), 5);
    EXPECT_EQ(art->currentText(), "-");
    EXPECT_EQ(form.findChild<QPushButton*>("cmdKalk")->text(), "&OK");
    EXPECT_EQ(form.findChild<QPushButton*>("cmdCancel")->text(), "&Abbrechen");

    // The entries are "Kamera" and "B2", so index 1 must hand over the pixels 2 and 8 and not the
    // preselected 1 and 3.
    pic2->setCurrentIndex(1); // "B2"
    art->setCurrentText("*");
    form.findChild<QPushButton*>("cmdKalk")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(mathState().nMathOperation, 14);
    EXPECT_EQ(pixelsOf(frameGlobals().objCCDTempFrame), (std::vector<float>{2, 8}));

    FrmMath typed;
    // The operation box can be edited, so text outside the list can reach the OK button and must
    // be refused there.
    typed.findChild<QComboBox*>("cboArt")->setEditText("x2");
    services_.ui().expectMsgBoxContaining("Fehler bei der Mathoberation", MsgResult::Ok);
    typed.findChild<QPushButton*>("cmdKalk")->click();
    EXPECT_EQ(typed.result(), QDialog::Rejected);
    expectHandOverEmptied();

    // Filled again, as the refused entry above has emptied it.
    frameGlobals().objCCDTempFrame = windows_.back()->picture();
    FrmMath closed;
    closed.reject(); // the window's close box or Escape
    expectHandOverEmptied();
}

TEST_F(MathDialogTest, TheValueDialogNamesItsValueAndHandsOverTheTypedText)
{
    // The operation has to be set before the box is created, because the constructor takes its
    // title and texts from it. The constructor also clears the old value.
    mathState().nMathOperation = 9;
    mathState().sMathValue = "stale";
    FrmMathInBox box;
    EXPECT_EQ(mathState().sMathValue, "");
    EXPECT_EQ(box.objectName(), "frmMathInBox");
    EXPECT_EQ(box.windowTitle(), "Divisor");
    EXPECT_EQ(box.findChild<QLabel*>("lblMsg")->text(), "Bitte geben Sie den Divisor ein.");
    EXPECT_EQ(box.findChild<QLabel*>("lblValDescription")->text(), "Divisor :");
    auto* value = box.findChild<QLineEdit*>("txtValue");
    value->setFocus();
    QTest::keyClicks(value, "-2a.5"); // letters are swallowed, "." becomes the user's separator
    // Five keys were sent and the letter dropped, which leaves four characters. Only the length is
    // compared, as the separator depends on the user's settings.
    EXPECT_EQ(value->text().size(), 4);
    box.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(mathState().sMathValue, value->text().toStdString());

    // Text typed before cancelling must not arrive: the value stays empty, which CCDMathOperation
    // treats as no valid number.
    FrmMathInBox cancelled;
    cancelled.findChild<QLineEdit*>("txtValue")->setText("3");
    cancelled.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_EQ(mathState().sMathValue, "");

    // Code 12 works on two pictures and has no constant to ask for. The box reports this when it
    // is created and keeps OK disabled.
    mathState().nMathOperation = 12;
    services_.ui().expectMsgBoxContaining("Nicht zugelassene MathOperation!", MsgResult::Ok);
    FrmMathInBox refused;
    EXPECT_FALSE(refused.findChild<QPushButton*>("cmdOK")->isEnabled());
}

TEST_F(MathDialogTest, TheInstalledValueDialogServesTheDispatcher)
{
    // From here on the value is requested through the real FrmMathInBox, so no scripted input is
    // queued.
    installMathDialogs();
    // The frame is copied out of a temporary window that is gone after this statement.
    CCDFrame f = FakeWindow("2", "B1", {10, 4}).picture();
    // PicFunction does not return while the modal box is open. The timer is therefore set up
    // beforehand and fires inside the box's event loop, where it types the factor and presses OK.
    QTimer::singleShot(0, [] {
        auto* box = dynamic_cast<FrmMathInBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Faktor");
        box->findChild<QLineEdit*>("txtValue")->setText("3");
        box->findChild<QPushButton*>("cmdOK")->click();
    });
    ASSERT_TRUE(PicFunction(f, 10));
    EXPECT_EQ(pixelsOf(f), (std::vector<float>{30, 12}));
}
