/*
 * Sends key events to real widgets and checks what the Escape tracker reports between them. A
 * query answers true while the key is held, and once for a press that ended before anyone asked.
 * The tracker sees events only after install(), so that call comes before the first key.
 */
#include "platform/system/escape_key_state.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(EscapeKeyState, TracksEscapeInTheApplicationsWidgets)
{
    EscapeKeyState keys;
    keys.install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    window.show();

    EXPECT_FALSE(keys.escapePressed());

    // Held down: seen on every query until released.
    QTest::keyPress(edit, Qt::Key_Escape);
    EXPECT_TRUE(keys.isDown());
    EXPECT_TRUE(keys.escapePressed());
    EXPECT_TRUE(keys.escapePressed());
    QTest::keyRelease(edit, Qt::Key_Escape);
    EXPECT_FALSE(keys.escapePressed());

    // Pressed and released between two queries: seen once.
    QTest::keyClick(&window, Qt::Key_Escape);
    // This query uses up the finished press, which is why the next one is false.
    EXPECT_TRUE(keys.escapePressed());
    EXPECT_FALSE(keys.escapePressed());

    // Other keys do not count.
    QTest::keyClick(edit, Qt::Key_A);
    // Enter stays down during the query, so a held key other than Escape is covered too.
    QTest::keyPress(edit, Qt::Key_Enter);
    EXPECT_FALSE(keys.escapePressed());
    QTest::keyRelease(edit, Qt::Key_Enter);
}

TEST(EscapeKeyState, ForgettingDropsEarlierPressesAndAHeldKey)
{
    EscapeKeyState keys;
    keys.install();
    QWidget window;
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    // One finished press is waiting and a second is still held, so forgetPresses() has both kinds
    // to drop.
    QTest::keyPress(&window, Qt::Key_Escape);
    keys.forgetPresses();
    // False although no release has been sent yet: the held key counts again only after a release
    // and a new press.
    EXPECT_FALSE(keys.escapePressed());
    QTest::keyRelease(&window, Qt::Key_Escape);
    QTest::keyPress(&window, Qt::Key_Escape); // pressed anew: counts
    EXPECT_TRUE(keys.escapePressed());
    QTest::keyRelease(&window, Qt::Key_Escape);
}

TEST(EscapeKeyState, NotInstalledSeesNothing)
{
    EscapeKeyState keys;
    QWidget window;
    window.show();
    QTest::keyPress(&window, Qt::Key_Escape);
    EXPECT_FALSE(keys.escapePressed());
    QTest::keyRelease(&window, Qt::Key_Escape);
}

} // namespace
} // namespace kov
