/*
 * Plays a user's hand on Qt widgets by building mouse, key and focus events and passing them to
 * QApplication::sendEvent. That call is synchronous, so the handlers of a press have run before
 * the release is built, and a handler that opens a modal dialog keeps the call from returning
 * until the dialog closes. Callers find a row with entryOf and hand it to chooseEntry, and ask
 * takesText before typeText. A button put down with pressButton stays down until releaseButton;
 * nothing is remembered here between the two.
 */
#include "platform/script/user_input.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace kov::script {
namespace {

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    // The held buttons are those down after the event: a press includes its own button, a release
    // no longer does.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void leftClick(QWidget* widget, const QPointF& at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// Where a user clicks a button: its middle; a check box or radio button at its
// box, which lies at the left whatever width the layout gave it.
QPointF buttonPoint(const QAbstractButton* button)
{
    // A check box laid out 200 wide and 20 high is clicked at (10, 10); its middle, (100, 10), may
    // lie beyond the caption, where a click does nothing.
    const QRect r = button->rect();
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return {std::min(r.width(), r.height()) / 2.0, r.height() / 2.0};
    return QRectF(r).center();
}

int keyOf(QChar c)
{
    // "a" gives 0x41, the code of the A key. "ä" becomes 0xC4, outside the range, and gets
    // Key_unknown; it is still typed, because a line edit inserts the event's text and not its key
    // code.
    const char16_t u = c.toUpper().unicode();
    // Qt's key codes of the printable ASCII characters are the characters themselves.
    return u >= 0x20 && u < 0x7f ? int(u) : int(Qt::Key_unknown);
}

void sendKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void sendFocus(QWidget* widget, QEvent::Type type)
{
    // Only the control's handlers see this event; hasFocus() does not change by it.
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &event);
}

QTabBar* tabBarOf(QWidget* list)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(list))
        return tabs->tabBar();
    return qobject_cast<QTabBar*>(list);
}

QStringList entries(const QWidget* list)
{
    // The position in this list is the row or index that chooseEntry takes, so no entry may be
    // skipped or sorted.
    QStringList texts;
    if (const auto* combo = qobject_cast<const QComboBox*>(list)) {
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(list); view && view->model()) {
        for (int i = 0; i < view->model()->rowCount(view->rootIndex()); ++i)
            texts << view->model()->index(i, 0, view->rootIndex()).data().toString();
    } else if (const QTabBar* bar = tabBarOf(const_cast<QWidget*>(list))) {
        // The mnemonic mark is dropped, so a tab "&Kamera" is found as "Kamera".
        for (int i = 0; i < bar->count(); ++i)
            texts << bar->tabText(i).remove('&');
    }
    return texts;
}

} // namespace

void clickButton(QAbstractButton* button)
{
    leftClick(button, buttonPoint(button));
}

void pressButton(QAbstractButton* button)
{
    sendMouse(button, QEvent::MouseButtonPress, buttonPoint(button), Qt::LeftButton, Qt::LeftButton);
}

void releaseButton(QAbstractButton* button)
{
    sendMouse(button, QEvent::MouseButtonRelease, buttonPoint(button), Qt::LeftButton, Qt::NoButton);
}

bool takesText(const QWidget* control)
{
    // typeText depends on this answer: a combo box without a line edit would leave it a null
    // target for its keys.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() && combo->lineEdit();
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QAbstractSlider*>(control);
}

void typeText(QWidget* control, const QString& text)
{
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        // As with the keyboard: Home, then single steps up to the value.
        control->setFocus(Qt::TabFocusReason);
        slider->triggerAction(QAbstractSlider::SliderToMinimum);
        // Text that is no whole number counts as 0. With a range of 0 to 10 and single steps of 1,
        // "3" takes three steps and "25" stops at 10.
        const int value = text.toInt();
        while (slider->value() < std::min(value, slider->maximum())) {
            const int before = slider->value();
            slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            // A step that leaves the value where it was, such as a step size of 0, would otherwise
            // loop for ever.
            if (slider->value() == before)
                break;
        }
        control->clearFocus();
        return;
    }
    // Keys go where the control's key filters sit: a combo box's own line edit.
    QWidget* keys = control;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        keys = combo->lineEdit();
    control->setFocus(Qt::TabFocusReason);
    if (!control->hasFocus()) // a window that is not active takes no focus: tell the control all the same
        sendFocus(control, QEvent::FocusIn);
    // With everything selected, the first key replaces the old text instead of adding to it.
    if (auto* edit = qobject_cast<QLineEdit*>(keys))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
    // Without a character the loop below sends nothing and the old text would stay, so Delete
    // removes the selection.
    if (text.isEmpty())
        sendKey(keys, Qt::Key_Delete, {});
    for (const QChar c : text)
        sendKey(keys, keyOf(c), QString(c));
    // Asked anew, since a handler run by the keys may have moved the focus. Either way the control
    // hears that it lost the focus, which is when a line edit reports editingFinished.
    if (control->hasFocus())
        control->clearFocus();
    else
        sendFocus(control, QEvent::FocusOut);
}

int entryOf(const QWidget* list, const QString& text)
{
    // Among "2x2 fast" and "2x2", the text "2x2" gives 1: an exact match wins over an earlier
    // partial one. Case counts in both searches.
    const QStringList texts = entries(list);
    const qsizetype exact = texts.indexOf(text);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (texts[i].contains(text))
            return int(i);
    return -1;
}

void chooseEntry(QWidget* list, int entry)
{
    if (auto* combo = qobject_cast<QComboBox*>(list)) {
        // As the combo box does when its list closes on a click.
        combo->setCurrentIndex(entry);
        // setCurrentIndex does not emit these two signals, and handlers of a user's choice hang on
        // them, also when the entry was already current.
        emit combo->activated(entry);
        emit combo->textActivated(combo->itemText(entry));
    } else if (auto* view = qobject_cast<QAbstractItemView*>(list)) {
        const QModelIndex index = view->model()->index(entry, 0, view->rootIndex());
        // A row scrolled out of sight has no point in the viewport to click, so it is brought into
        // view before its rectangle is taken.
        view->scrollTo(index);
        leftClick(view->viewport(), QRectF(view->visualRect(index)).center());
    } else if (QTabBar* bar = tabBarOf(list)) {
        leftClick(bar, QRectF(bar->tabRect(entry)).center());
    }
}

void rightPress(QWidget* widget, const QPointF& at)
{
    // Qt makes no context menu event from a press sent this way, so the menu must come from a
    // press handler. If that handler runs the menu modally, this returns only once the menu has
    // closed.
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
}

bool chooseMenuItem(QMenu* menu, const QString& item)
{
    // Only the menu's own items are searched, not those of its submenus.
    for (QAction* a : menu->actions()) {
        if (a->objectName() != item || !a->isEnabled() || !a->isVisible())
            continue;
        // Return triggers the active item, so it has to be set first.
        menu->setActiveAction(a);
        sendKey(menu, Qt::Key_Return, QStringLiteral("\r"));
        return true;
    }
    return false;
}

void pressEscape(QWidget* widget)
{
    // A key the widget ignores goes on to its parents up to the window, so a dialog can be reached
    // through its focused child.
    sendKey(widget, Qt::Key_Escape, QStringLiteral("\x1b"));
}

} // namespace kov::script
