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

// What is typed into an editable number box is what it holds: the list's
// entries never complete it (typing 12 into the exposure time gave 120 s).
TEST(FillIntegrationCombo, TypedNumbersAreTakenAsTyped)
{
    ScopedProgram program;
    ScopedDecimalChar dec(',');
    QComboBox exposure, count;
    for (QComboBox* box : {&exposure, &count})
        box->setEditable(true);
    FillIntegrationCombo(&exposure);
    count.addItems({"1", "30", "300"});
    installNumKeyFilter(&count, true, true);
    for (auto [box, typed] : {std::pair{&exposure, "12"}, {&exposure, "4"}, {&count, "3"}}) {
        box->show();
        box->activateWindow();
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        EXPECT_EQ(box->currentText().toStdString(), typed);
    }
}

} // namespace
} // namespace kov
