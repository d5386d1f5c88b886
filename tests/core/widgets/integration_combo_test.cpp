#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "core/numtext/numtext.h"
#include "core/paths/integration_presets.h"
#include "core/widgets/qt_controls.h"
#include "platform/program.h"
#include "tests/support/test_support.h"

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

// The one path is the only one: no window of the program makes a box
// editable, or gives it a completer, on its own (a box made so would complete
// typed numbers from its list again, also in a window no test opens).
TEST(EditableComboBox, NoWindowMakesAnEditableBoxOnItsOwn)
{
    namespace fs = std::filesystem;
    const fs::path root = test::sourceDir();
    const fs::path path = root / "core" / "widgets" / "qt_controls.cpp";
    ASSERT_TRUE(fs::exists(path));
    std::string others;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (it->is_directory() && (name == "build" || name == "tests" || name.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        if (p.extension() != ".cpp" && p.extension() != ".h")
            continue;
        const std::string text = test::readFile(p);
        if ((text.find("setEditable(") != std::string::npos ||
             text.find("setCompleter(") != std::string::npos) &&
            !fs::equivalent(p, path))
            others += fs::relative(p, root).string() + " ";
    }
    EXPECT_EQ(others, "");
}

} // namespace
} // namespace kov
