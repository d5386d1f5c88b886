// The pixel-correction line editor, its rules and its window, and the list
// editor's window wired to its rules.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/camtable/camtable.h"
#include "frame/pixkorredit/frm_pix_korr_edit.h"
#include "frame/pixkorredit/frm_pix_korr_line_edit.h"
#include "frame/pixkorredit/pixkorr_line_editor.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov {
namespace {

// The program state is declared before the services, so it is built first and torn down last. The
// line editor shows its message boxes through these services, and each test scripts the expected
// box before the call that raises it.
class LineEditorTest : public testing::Test {
protected:
    // Looks a control up by its object name; members of an indexed group carry their index in it,
    // as in "txtInput(1)". A name that finds nothing is recorded as a failure together with the
    // name.
    template <typename T> static T* child(QWidget& w, const QString& name)
    {
        auto* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    ScopedProgram program;
    ScopedServices services;
};

TEST_F(LineEditorTest, OpensOnItsLineAndGivesItBack)
{
    // The header gives the picture size, and the limits in the labels are one less: a width of 768
    // gives columns 0 to 767.
    PixKorrLineEditor l("P;10;20;10;21", "H;768;512");
    EXPECT_EQ(l.cboCommand, 0);
    EXPECT_EQ(l.txtInput, (KorrFields{"10", "20", "10", "21"}));
    EXPECT_EQ(l.lblInput[0].label, "Pixel-X[0 - 767]");
    EXPECT_TRUE(l.cmdOkEnabled);
    EXPECT_EQ(l.cmdOk_Click(), "P;10;20;10;21");

    // Ten values switched to a row correction: five values, the labels of a row.
    PixKorrLineEditor p("P;1;2;3;4;5;6;7;8;9;10", "H;768;512");
    // Index 2 is the kind written as "L". Only its five fields are offered, so the sixth to tenth
    // value of the old line drop out of the result.
    p.cboCommand_Click(2);
    EXPECT_EQ(p.lblInput[0].label, "Zeilenummer (Y)[0 - 511]");
    EXPECT_FALSE(p.lblInput[5].offered());
    EXPECT_EQ(p.cmdOk_Click(), "L;1;2;3;4;5");

    // OK refuses with its message and keeps the fields.
    PixKorrLineEditor c("C;7;5;5;6;8", "H;768;512");
    EXPECT_EQ(c.cboCommand, 1);
    // The second and third value of the line are both 5, so the range would end where it begins.
    // Equality is refused just like a smaller end.
    services.ui().expectMsgBoxContaining("der Wert 'bis' darf nicht kleiner/gleich sein als von!",
                                         MsgResult::Ok);
    EXPECT_EQ(c.cmdOk_Click(), std::nullopt);
    EXPECT_EQ(c.txtInput[1], "5");
}

TEST_F(LineEditorTest, AHeaderWithoutAPictureLeavesOnlyCancelling)
{
    for (const char* header : {"H;1;512", "H;768;x"}) {
        services.ui().expectMsgBoxContaining(std::string("Fehler in der Headerzeile '") + header + "'",
                                             MsgResult::Ok);
        // The header is checked while the editor is being built, so the box has to be scripted
        // before this line. A width of 1 and a height that is no number are refused alike.
        PixKorrLineEditor l("P", header);
        EXPECT_FALSE(l.cmdOkEnabled);
        EXPECT_EQ(l.cmdOk_Click(), std::nullopt);
        EXPECT_NE(services.ui().messages().back().find("frmPixKorrLineEdit_Load"), std::string::npos);
    }
}

TEST_F(LineEditorTest, FieldsTakeDigitsWithinTheirRange)
{
    // A result of 0 swallows the key. The blank passes here although it is no digit; a field
    // holding only blanks is emptied when it is left.
    for (const auto& [key, passes] : {std::pair{'5', true}, std::pair{' ', true}, std::pair{'-', false},
                                      std::pair{'.', false}, std::pair{',', false}, std::pair{'a', false}})
        EXPECT_EQ(PixKorrLineEditor::txtInput_KeyPress(key) != 0, passes) << key;

    PixKorrLineEditor l("P", "H;768;512");
    // Starts at -1, which is no field's index, so the later 1 can only come from the callback.
    int focused = -1;
    l.focusInput = [&](int i) { focused = i; };
    l.txtInput[0] = "   ";
    EXPECT_TRUE(l.txtInput_LostFocus(0));
    EXPECT_EQ(l.txtInput[0], "");
    l.txtInput[1] = "600"; // Pixel-Y reaches 511
    services.ui().expectMsgBoxContaining("511", MsgResult::Ok);
    // A value out of range is not kept for correcting: the field is set to "0" and gets the focus
    // back.
    EXPECT_FALSE(l.txtInput_LostFocus(1));
    EXPECT_EQ(l.txtInput[1], "0");
    EXPECT_EQ(focused, 1);
    l.txtInput[0] = "767";
    EXPECT_TRUE(l.txtInput_LostFocus(0));
}

TEST_F(LineEditorTest, WindowShowsTheFieldsOfItsKindAndFillsNeighbours)
{
    FrmPixKorrLineEdit w("P;0;5", "H;768;512");
    EXPECT_EQ(w.windowTitle(), "Pixelkorrektur Eingabe");
    EXPECT_EQ(child<QLabel>(w, "lblInput(0)")->text(), "Pixel-X[0 - 767]");
    EXPECT_EQ(child<QLineEdit>(w, "txtInput(1)")->text(), "5");
    // The pixel (0, 5) sits on the left edge. Its neighbours (0, 6), (1, 5) and (0, 4) fill fields
    // 2 to 7; the one on the left would have column -1, so fields 8 and 9 stay empty.
    child<QPushButton>(w, "cmdAuto")->click();
    EXPECT_EQ(child<QLineEdit>(w, "txtInput(2)")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(w, "txtInput(3)")->text(), "6");
    EXPECT_EQ(child<QLineEdit>(w, "txtInput(8)")->text(), "");
    child<QComboBox>(w, "cboCommand")->setCurrentIndex(2);
    EXPECT_TRUE(child<QLabel>(w, "lblInput(5)")->isHidden());
    EXPECT_EQ(child<QLabel>(w, "lblInput(1)")->text(), "von Spalte (X)[0 - 767]");
    // Switching to a row and back must not lose what the hidden fields held: the result still has
    // all eight values, and the two empty fields add no separators.
    child<QComboBox>(w, "cboCommand")->setCurrentIndex(0);
    child<QPushButton>(w, "cmdOk")->click();
    EXPECT_EQ(w.result(), "P;0;5;0;6;1;5;0;4");
}

TEST_F(LineEditorTest, ListWindowShowsTheFileAndWritesIt)
{
    test::TempDir dir;
    services.setProgramDir(dir.str());
    auto& t = cameraTables();
    // First and last type are both 21, so the tables below need just one entry, at index 0.
    t.FirstCamTyp = 21;
    t.LastCamTyp = 21;
    KameraInfo cam;
    cam.BinningCount = 1;
    t.CamTable = {cam};
    t.BinTable.assign(1, std::vector<BinningInfo>(1));
    // Width and height here must agree with the file's header line, or the editor would report and
    // correct it. Type 21 with binning 0 gives the name pkor2100.txt.
    t.BinTable[0][0] = BinningInfo{768, 0, 512, 0, 1, 1, "1x1", pixKorrFileName(21, 0)};
    selectCamType(21);
    test::writeFile(dir / "pkor2100.txt", "H;768;512\r\nP;1;2;1;3\r\nP;5;5;5;6\r\n");

    FrmPixKorrEdit w;
    EXPECT_EQ(w.windowTitle(), "Einstellen der Pixelkorrektur");
    auto* list = child<QListWidget>(w, "lstFileLines");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "P;5;5;5;6");
    EXPECT_EQ(child<QLabel>(w, "lblHeader")->text(), "H;768;512");
    EXPECT_EQ(child<QComboBox>(w, "cboBinning")->currentText(), "1x1");
    // The camera has a single binning, so only the first switch can be used.
    EXPECT_TRUE(child<QWidget>(w, "chkPixKorr(0)")->isEnabled());
    EXPECT_FALSE(child<QWidget>(w, "chkPixKorr(1)")->isEnabled());

    list->setCurrentRow(0);
    services.ui().expectMsgBoxContaining("Zeile wirklich löschen ?", MsgResult::Yes);
    child<QPushButton>(w, "cmdDelLine")->click();
    EXPECT_EQ(list->count(), 1);
    child<QPushButton>(w, "cmdOk")->click();
    EXPECT_EQ(test::readFile(dir / "pkor2100.txt"), "H;768;512\r\nP;5;5;5;6\r\n");
}

} // namespace
} // namespace kov
