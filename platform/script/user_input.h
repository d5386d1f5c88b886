#pragma once
// What the scripted user does with the mouse and the keyboard: the events a
// user's hand makes, sent to the widgets, so that every handler the program
// hangs on a control (clicked, pressed, toggled, event filters, key filters,
// losing the focus) sees what it would see from a person.
#include <QPointF>
#include <QString>

class QAbstractButton;
class QMenu;
class QWidget;

namespace kov::script {

// Left button down and up over the button (a check box's box).
void clickButton(QAbstractButton* button);
// Left button down over the button, and later up again.
void pressButton(QAbstractButton* button);
void releaseButton(QAbstractButton* button);
// The control can take typed text: a line edit, an editable combo box, a spin
// box; or a value: a scroll bar or slider.
bool takesText(const QWidget* control);
// Focus in, all selected, the text key by key, focus out; a scroll bar or
// slider is moved to the whole number as with the keyboard (Home, then single
// steps).
void typeText(QWidget* control, const QString& text);
// The entry of a combo box, list box, tab bar or tab widget whose text is the
// text, else the first that contains it; -1: none.
int entryOf(const QWidget* list, const QString& text);
// Chooses that entry as a click on it would.
void chooseEntry(QWidget* list, int entry);
// The right mouse button pressed at the point (the popup menu opens on it).
void rightPress(QWidget* widget, const QPointF& at);
// The enabled item of that objectName in the menu, chosen with the keyboard
// (the menu closes and reports it); false when the menu has no such item.
bool chooseMenuItem(QMenu* menu, const QString& item);
// Escape pressed and let go in the widget.
void pressEscape(QWidget* widget);

} // namespace kov::script
