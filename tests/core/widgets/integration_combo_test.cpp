#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "core/paths/integration_presets.h"
#include "core/widgets/qt_controls.h"
#include "platform/program.h"

namespace kov {
namespace {

TEST(FillIntegrationCombo, ThePresetsInOrder)
{
    ScopedProgram program;
    ScopedDecimalChar dec(',');
    QComboBox combo;
    combo.addItem("old");
    FillIntegrationCombo(&combo);
    ASSERT_EQ(combo.count(), 38);
    EXPECT_EQ(combo.itemText(0), "0,5");
    EXPECT_EQ(combo.itemText(1), "1");
    EXPECT_EQ(combo.itemText(16), "90");
    EXPECT_EQ(combo.itemText(37), "7200");
    ScopedDecimalChar dot('.');
    EXPECT_EQ(integrationPresets().front(), "0.5");
}

// What is typed into an editable box is what it holds: the list's entries
// never complete it (typing 12 into the exposure time gave 120 s), nor does
// the Enter key add it to the list.
TEST(EditableComboBox, TypedNumbersAreTakenAsTyped)
{
    ScopedProgram program;
    ScopedDecimalChar dec(',');
    QWidget window;
    QComboBox* exposure = editableComboBox("cboIntegration", &window);
    QComboBox* count = editableComboBox("cboCount", &window);
    FillIntegrationCombo(exposure);
    count->addItems({"1", "30", "300"});
    installNumKeyFilter(count, true, true);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (auto [box, typed] : {std::pair{exposure, "12"}, {exposure, "4"}, {count, "3"}}) {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->currentText().toStdString(), typed);
    }
    EXPECT_EQ(exposure->count(), 38);
    EXPECT_EQ(count->count(), 3);
    EXPECT_EQ(exposure->objectName(), "cboIntegration");
}

} // namespace
} // namespace kov
