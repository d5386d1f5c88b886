// Work that holds the user's input: clicks, keys and shortcuts that come
// meanwhile act only when the hold ends, in their order, and a dialog of the
// work's own lets the input through.
#include "platform/input_hold.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStringList>
#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(InputHold, ClicksKeysAndShortcutsWaitForTheEndOfTheHold)
{
    QWidget window;
    auto* button = new QPushButton("Legende", &window);
    auto* box = new QLineEdit(&window);
    QAction save("Speichern", &window);
    window.addAction(&save);
    window.show();
    QStringList seen;
    QObject::connect(button, &QPushButton::clicked, [&] { seen << "click"; });
    QObject::connect(&save, &QAction::triggered, [&] { seen << "shortcut"; });
    QObject::connect(box, &QLineEdit::textEdited, [&](const QString& t) { seen << "typed " + t; });

    const auto press = [](QWidget* w, Qt::Key key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &down);
    };
    {
        HoldUserInput hold;
        EXPECT_TRUE(userInputHeld());
        button->click(); // code may still click; the hand's events are held
        seen.clear();
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(button, &down);
        QApplication::sendEvent(button, &up);
        press(box, Qt::Key_7, "7");
        QShortcutEvent shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), 0);
        QApplication::sendEvent(&save, &shortcut);
        {
            ReleaseUserInput dialog; // a dialog the work asks itself
            EXPECT_FALSE(userInputHeld());
        }
        EXPECT_TRUE(userInputHeld());
        QApplication::processEvents();
        EXPECT_TRUE(seen.isEmpty()) << seen.join(", ").toStdString();
    }
    EXPECT_FALSE(userInputHeld());
    QApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{"click", "typed 7", "shortcut"}));
}

} // namespace
} // namespace kov
