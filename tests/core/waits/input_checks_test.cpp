/*
 * Checks the guards on user input at two levels: filters that judge one typed key at a time, and
 * checks that judge a finished directory name or number. The filters are run first as plain
 * functions and at the end on real Qt widgets. The range checks may rewrite the box, show a
 * message and take the focus, so a recording fake stands in for the control. Number handling
 * depends on the current decimal character, which is therefore set before each number check, and
 * message boxes are answered by the scoped services.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "core/waits/input_checks.h"
#include "core/widgets/qt_controls.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"

namespace kov {
namespace {

struct NumKeyCase {
    int decimal;
    int key;
    bool noMinus;
    bool noDecimal;
    int result;   // what the filter gives
    int keyAfter; // the caller's key afterwards
};

TEST(NumKeyFilter, TableOfKeys)
{
    // Both '.' and ',' are first turned into the current separator in the caller's key, and only
    // then is noDecimal applied. A refused '.' under ',' therefore returns 0 but leaves ','
    // behind. Digits and backspace pass even with both switches on.
    const NumKeyCase cases[] = {
        {',', '7', true, true, '7', '7'},   {',', 8, true, true, 8, 8}, // backspace
        {',', '.', false, false, ',', ','}, // "." typed, the user's separator results
        {',', ',', false, false, ',', ','}, {'.', ',', false, false, '.', '.'},
        {',', '.', false, true, 0, ','}, // turned into the separator, then refused
        {'.', '.', false, true, 0, '.'},    {',', '-', false, false, '-', '-'},
        {',', '-', true, false, 0, '-'},    {',', '+', false, false, 0, '+'},
        {',', 'e', false, false, 0, 'e'},   {',', ' ', false, false, 0, ' '},
    };
    for (const auto& c : cases) {
        ScopedDecimalChar dec(c.decimal);
        int key = c.key;
        EXPECT_EQ(NumKeyFilter(key, c.noMinus, c.noDecimal), c.result)
            << "key " << c.key << " sep " << char(c.decimal) << " noMinus " << c.noMinus << " noDecimal "
            << c.noDecimal;
        EXPECT_EQ(key, c.keyAfter) << "key " << c.key;
    }
}

TEST(FileNameKeyFilter, TableOfKeys)
{
    // Passing true frees only the colon; these characters are refused all the same.
    for (char c : std::string("><?*\"|\\"))
        EXPECT_EQ(FileNameKeyFilter(c, true), 0) << c;
    EXPECT_EQ(FileNameKeyFilter(':', false), 0);
    EXPECT_EQ(FileNameKeyFilter(':', true), ':');
    for (char c : std::string("/aZ0_.- "))
        EXPECT_EQ(FileNameKeyFilter(c, false), c) << c;
}

TEST(CheckDirName, MessagesOfTheFirstFailingRule)
{
    struct Case {
        std::string dir;
        bool ok;
        std::string message; // empty: none
    };
    // The order of the rules decides the message: the start of the name comes before doubled
    // separators, so "//home" passes the first rule and fails the second. An empty name is refused
    // without a message.
    const Case cases[] = {
        {"/home/user/bilder", true, ""},
        {"/", true, ""},
        {"", false, ""},
        {"1bilder", false,
         "Der Verzechnisname muss mir dem Laufverksbuchstaben (z.B.'C'), gefolgt von ':\\' beginnen!"},
        {"home/user", false,
         "Der Verzechnisname muss mir dem Laufverksbuchstaben (z.B.'C'), gefolgt von ':\\' beginnen!"},
        {"/home//user", false, "Im Verzeichnisname dürfen keine '\\\\' vorkommen!"},
        {"//home", false, "Im Verzeichnisname dürfen keine '\\\\' vorkommen!"},
        {"/home/a*b", false, "Im Verzeichnisnamen darf kein '*' vor kommen!"},
        {"/home/a:b", false, "Im Verzeichnisnamen darf kein ':' vor kommen!"},
        {"/home/a\\b", false, "Im Verzeichnisnamen darf kein '\\' vor kommen!"},
    };
    for (const auto& c : cases) {
        // A new program and new services for each case, so that the messages counted below come
        // from this case alone.
        ScopedProgram program;
        ScopedServices services;
        services.ui().autoAcknowledge(true);
        EXPECT_EQ(CheckDirName(c.dir), c.ok) << c.dir;
        const auto messages = services.ui().messages();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.dir;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.dir;
            EXPECT_EQ(messages[0], c.message);
            EXPECT_EQ(services.ui().transcript()[0].caption, "") << "program title caption";
        }
    }
}

// Records the texts the check writes, in order. The starting text goes in through the constructor
// and so stays out of the history.
class FakeBox : public TextControl {
public:
    explicit FakeBox(std::string t) : text_(std::move(t)) {}
    std::string text() const override { return text_; }
    void setText(const std::string& t) override
    {
        text_ = t;
        history.push_back(t);
    }
    void setFocus() override { focused = true; }
    std::vector<std::string> history;
    bool focused = false;

private:
    std::string text_;
};

TEST(CheckTextRange, TableOfTextsAndLimits)
{
    struct Case {
        int decimal;
        std::string text;
        float min, max;
        bool ok;
        std::vector<std::string> history; // texts the box was set to, in order
        std::string message;
    };
    // A text that is no number is first replaced by 0, and the 0 is then checked like typed input:
    // "abc" in 1 to 10 gives "0", then "1" and a message, but in -5 to 5 the 0 is accepted
    // silently. Any value out of range is set to the minimum, also one above the maximum: 10,5 in
    // 0,5 to 10 becomes 0,5. "1E400" counts as too large, not as text, since a replacement 0 would
    // have passed.
    const Case cases[] = {
        {',', "5", 1, 10, true, {}, ""},
        {',', "1", 1, 10, true, {}, ""},
        {',', "10", 1, 10, true, {}, ""},
        {',', "2,5", 1, 10, true, {}, ""},
        {',', "abc", 1, 10, false, {"0", "1"}, "Nur Werte von : 1 bis : 10 erlaubt!"},
        {',', "", 1, 10, false, {"0", "1"}, "Nur Werte von : 1 bis : 10 erlaubt!"},
        {',', "abc", -5, 5, true, {"0"}, ""},
        {',', "10,5", 0.5f, 10, false, {"0,5"}, "Nur Werte von : 0,5 bis : 10 erlaubt!"},
        {'.', "10.5", 0.5f, 10, false, {"0.5"}, "Nur Werte von : 0.5 bis : 10 erlaubt!"},
        {',', "2.5", 1, 10, false, {"0", "1"}, "Nur Werte von : 1 bis : 10 erlaubt!"}, // "." is no number
                                                                                       // under ","
        {',', "-0,1", 0, 3600, false, {"0"}, "Nur Werte von : 0 bis : 3600 erlaubt!"},
        {',', "1E400", 0, 10, false, {"0"}, "Nur Werte von : 0 bis : 10 erlaubt!"}, // beyond a double
        {',', "0,1", 0.1f, 1, true, {}, ""}, // the single limit 0.1 against the typed 0,1
    };
    for (const auto& c : cases) {
        ScopedProgram program;
        ScopedServices services;
        ScopedDecimalChar dec(c.decimal);
        services.ui().autoAcknowledge(true);
        FakeBox box(c.text);
        // As a double, 0.1f is about 0.1000000015, slightly more than a typed 0.1. A plain
        // comparison in double would refuse the last row, although the user typed exactly the
        // limit.
        EXPECT_EQ(CheckTextRange(box, c.min, c.max), c.ok) << c.text;
        EXPECT_EQ(box.history, c.history) << c.text;
        // The focus moves to the box only on a refusal; a silent replacement by 0 leaves it where
        // it was.
        EXPECT_EQ(box.focused, !c.ok) << c.text;
        const auto messages = services.ui().messages();
        if (c.message.empty())
            EXPECT_TRUE(messages.empty()) << c.text;
        else
            EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.text;
    }
}

TEST(CheckComboRange, OnAnEditableComboBox)
{
    ScopedProgram program;
    ScopedServices services;
    ScopedDecimalChar dec(',');
    // One box is announced for the refused 20. The accepted 4 further down must not need another.
    services.ui().expectMsgBoxContaining("Nur Werte von : 1 bis : 16 erlaubt!", MsgResult::Ok);
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"1", "2", "4"});
    // 20 is not in the list, so the box has to be editable to hold it.
    combo.setEditText("20");
    ComboBoxControl control(&combo);
    EXPECT_FALSE(CheckComboRange(control, 1, 16));
    EXPECT_EQ(combo.currentText(), "1");
    combo.setEditText("4");
    EXPECT_TRUE(CheckComboRange(control, 1, 16));
}

TEST(KeyFilterOnWidgets, TypedCharactersAreFilteredAndReplaced)
{
    ScopedDecimalChar dec(',');
    QLineEdit edit;
    installNumKeyFilter(&edit, true, false);
    // The point arrives as a comma, while '-' and 'x' are dropped without stopping the keys around
    // them.
    QTest::keyClicks(&edit, "12.5-x");
    EXPECT_EQ(edit.text(), "12,5");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12,");

    QLineEdit name;
    installFileNameKeyFilter(&name, false);
    QTest::keyClicks(&name, "a:b*c/d");
    EXPECT_EQ(name.text(), "abc/d");

    // The switches are reversed here: the minus stays and the comma is dropped, so the digits
    // close up to -37. The keys go to the inner line edit, which is where an editable combo box
    // receives its typing.
    QComboBox combo;
    combo.setEditable(true);
    installNumKeyFilter(&combo, false, true);
    QTest::keyClicks(combo.lineEdit(), "-3,7");
    EXPECT_EQ(combo.currentText(), "-37");
}

} // namespace
} // namespace kov
