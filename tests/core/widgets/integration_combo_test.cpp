#include <QComboBox>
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

} // namespace
} // namespace kov
