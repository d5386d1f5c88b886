/*
 * Drives the header editing dialog through its named child widgets, either built directly from a
 * frame's fields or opened as a modal window by ShowHeader. Edits stay in the dialog until cmdOK
 * writes them into the frame; cancelling or closing drops them. Tests that go through ShowHeader
 * first queue the scripted answers and the clicks, since the call comes back only when the window
 * is closed.
 */
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "core/dialogs/dialog_state.h"
#include "display/headerdialog/frm_ast_header.h"
#include "display/headerdialog/show_header.h"
#include "frame/ast/ast_format.h"
#include "tests/display/headerdialog/header_fixture.h"

namespace kov::test {
namespace {

class Dialog : public HeaderTest {
protected:
    // A child that is missing or of another type is reported by name, but the null pointer is
    // still returned, as EXPECT does not end the function.
    template <typename T> static T* child(QWidget& w, const QString& name)
    {
        auto* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }
    // Sets the text without key events, so the filter on typed characters plays no part here; the
    // number box test types its input instead.
    static void setBox(QWidget& w, const char* name, const char* text)
    {
        child<QLineEdit>(w, name)->setText(QString::fromUtf8(text));
    }
};

TEST_F(Dialog, ShowsTheFrameUnderTheGivenCaption)
{
    CCDFrame f = picture();
    FrmAstHeader d(headerFieldsFromFrame(f), "Header von: m42.fit");
    EXPECT_EQ(d.objectName(), "frmAstHeader");
    EXPECT_EQ(d.windowTitle(), "Header von: m42.fit");
    EXPECT_EQ(child<QLineEdit>(d, "txtRektas(2)")->text(), "15.5");
    EXPECT_EQ(child<QLineEdit>(d, "txtDeklin(0)")->text(), "-5");
    EXPECT_EQ(child<QLabel>(d, "lblMaximum")->text(), "1234.5");
    EXPECT_EQ(child<QComboBox>(d, "cmbKelvin")->currentText(), "Kelvin");
    EXPECT_EQ(child<QListWidget>(d, "lstComments")->count(), 2);
    EXPECT_EQ(d.fields().txtObserver, "Anna");
}

TEST_F(Dialog, CancelLeavesTheFrameAsItWasExceptAPreviewFactorOfZero)
{
    CCDFrame f = picture();
    CCDFrame expected = picture();
    // The factor of 0 from picture() becomes 1 as soon as the fields are read for the dialog,
    // before the user can cancel.
    expected.PreviewFactor = 1;
    // Both rounds use the same frame, so they also show that opening the dialog again after a
    // cancel changes nothing more.
    for (bool byCloseButton : {false, true}) {
        services.ui().expectInput("neue Zeile");
        whileModal([byCloseButton](QDialog& d) {
            setBox(d, "txtObject", "M 31");
            setBox(d, "txtRektas(0)", "1");
            click(d, "cmdInsertLine");
            if (byCloseButton)
                d.close();
            else
                click(d, "cmdCancel");
        });
        ShowHeader(f, "Header von: m42.fit");
        EXPECT_FALSE(dialogState().DialogOK);
        EXPECT_EQ(astHeaderBytes(f), astHeaderBytes(expected));
        EXPECT_EQ(f.Object, "M 42");
        EXPECT_EQ(f.CommentLines, expected.CommentLines);
        EXPECT_FALSE(f.Modified);
        EXPECT_EQ(f.HeaderCount, 0);
    }
}

TEST_F(Dialog, SaveWritesTheEditedBoxesAndCommentsIntoTheFrame)
{
    CCDFrame f = picture();
    services.ui()
        .expectInput("Seeing 2\"")
        .expectMsgBoxContaining("Eintrag 'Erste Zeile' wirklich löschen?", MsgResult::Yes);
    whileModal([](QDialog& d) {
        setBox(d, "txtObject", "M 31");
        setBox(d, "txtDeklin(0)", "41");
        setBox(d, "txtDeklin(1)", "16");
        setBox(d, "txtDeklin(2)", "9");
        click(d, "cmdInsertLine");
        // The new line was appended at the end, so row 0 is still 'Erste Zeile', the line the
        // scripted question names.
        child<QListWidget>(d, "lstComments")->setCurrentRow(0);
        click(d, "cmdDelLine");
        click(d, "cmdOK");
    });
    ShowHeader(f, "Header von: m42.fit");
    // The flag is down after a save as it is after a cancel; a save shows in Modified and in the
    // frame's values.
    EXPECT_FALSE(dialogState().DialogOK);
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.Object, "M 31");
    // 41 degrees, 16 minutes and 9 seconds in seconds of arc: 41 * 3600 + 16 * 60 + 9 = 148569.
    EXPECT_DOUBLE_EQ(f.Deklin, 148569);
    // Two comments, one added and one deleted, make two again; the list has a third entry because
    // index 0 stays empty.
    EXPECT_EQ(f.CommentCount, 2);
    EXPECT_EQ(f.CommentLines, (std::vector<std::string>{"", "KVL_PARAM:COL_TABLE=S", "Seeing 2\""}));
    ASSERT_GT(f.HeaderCount, 0);
    // The card is looked for by its keyword and the new text, so the test does not depend on its
    // place among the cards.
    bool objectCard = false;
    for (const std::string& card : f.HeaderLines)
        objectCard = objectCard || (card.rfind("OBJECT", 0) == 0 && card.find("M 31") != std::string::npos);
    EXPECT_TRUE(objectCard);
}

TEST_F(Dialog, CommentButtonsWorkOnTheSelectedLine)
{
    CCDFrame f = picture();
    FrmAstHeader d(headerFieldsFromFrame(f), "t");
    auto* list = child<QListWidget>(d, "lstComments");
    services.ui()
        .expectMsgBoxContaining("nicht bearbeitet", MsgResult::Ok)
        .expectInputContaining("Kommentarzeile", "Erste Zeile, neu");
    // Row 1 holds the parameter line and is refused; row 0 then takes the second scripted answer.
    // The order of the selections has to match the queue.
    list->setCurrentRow(1);
    click(d, "cmdEditLine");
    list->setCurrentRow(0);
    click(d, "cmdEditLine");
    EXPECT_EQ(list->item(0)->text(), "Erste Zeile, neu");
    // The edited row stays selected, so a further click would work on the same line.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(d.fields().lstComments[0], "Erste Zeile, neu");
}

TEST_F(Dialog, NumberBoxesFilterKeysAndCheckTheirRangeWhenLeft)
{
    CCDFrame f = picture();
    FrmAstHeader d(headerFieldsFromFrame(f), "t");
    struct Case {
        const char* box;
        const char* typed;
        const char* shown; // after typing
        const char* left;  // after leaving the box
    };
    // The filter depends on the box: txtRektas(0) drops the minus and turns the comma into the
    // point, so "-1,5" becomes "1.5", while txtDeklin(0) keeps the minus and drops the point, so
    // "-9.5" becomes "-95". Leaving the box then replaces a value out of range: -95 becomes -90,
    // but month 13 becomes 1, not 12. txtObject takes its text unfiltered.
    const Case cases[] = {
        {"txtRektas(0)", "-1,5", "1.5", "1.5"}, {"txtDeklin(0)", "-9.5", "-95", "-90"},
        {"txtYeMoDa(1)", "13", "13", "1"},      {"txtIntegration(0)", "28", "28", "0"},
        {"txtIntegration(0)", "3", "3", "3"}, // a three-hour exposure is kept
        {"txtTransfer(0)", "99", "99", "99"},   {"txtTemperatur", "-300", "-300", "-271"},
        {"txtDiameter", "-5", "5", "5"},        {"txtObject", "-1,5", "-1,5", "-1,5"},
    };
    for (const Case& c : cases) {
        auto* box = child<QLineEdit>(d, c.box);
        box->clear();
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text().toStdString(), c.shown) << c.box;
        // A message is queued just for the cases where leaving the box changes the text.
        if (std::string(c.shown) != c.left)
            services.ui().expectMsgBoxContaining("Nur Werte von : ", MsgResult::Ok);
        // The dialog is not shown in this test, so no real focus change would come; the event is
        // sent by hand.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &leave);
        EXPECT_EQ(box->text().toStdString(), c.left) << c.box;
    }
    // The first message comes from txtDeklin(0), the first case out of range.
    EXPECT_EQ(services.ui().messages()[0], "Nur Werte von : -90 bis : 90 erlaubt!");
}

TEST_F(Dialog, PictureWindowEntrySetsTheHeaderFlagsBeforeEditing)
{
    CCDFrame f = picture();
    // Starting from 0 makes the change visible: the flags are set although the edit is cancelled,
    // and setting them does not count as a modification.
    f.HeaderFlags = 0;
    whileModal([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Header von: m42.fit");
        click(d, "cmdCancel");
    });
    ShowHeader(f, headerTitle(f), false);
    EXPECT_NE(f.HeaderFlags, 0);
    EXPECT_FALSE(f.Modified);
}

} // namespace
} // namespace kov::test
