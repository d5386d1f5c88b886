#pragma once
// Texts between the program's UTF-8 strings and Qt, and the object names of
// control arrays: the one set of helpers every window uses.
#include <QString>
#include <string>

namespace kov {

inline QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// A text whose lines are broken with "\r", as the message texts are: as Qt lines.
inline QString qLines(const std::string& text)
{
    QString t = QString::fromStdString(text);
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Shows a text in a control only when it differs from what it shows: a line
// edit repaints (and moves its cursor to the end) on every setText, also of
// the text it has, and windows refresh their controls on timers.
template <class Control> void setTextIfChanged(Control* control, const QString& text)
{
    if (control->text() != text)
        control->setText(text);
}

// The same for a tool tip: every setToolTip sends the control an event through
// all the program's event filters, also for the tip it has.
template <class Control> void setToolTipIfChanged(Control* control, const QString& tip)
{
    if (control->toolTip() != tip)
        control->setToolTip(tip);
}

// The same for a bold face and for the pointer: each set is an event through
// every filter, also for the face or pointer the control has.
template <class Control> void setBoldIfChanged(Control* control, bool bold)
{
    auto font = control->font();
    if (font.bold() != bold) {
        font.setBold(bold);
        control->setFont(font);
    }
}

template <class Control, class Shape> void setCursorIfChanged(Control* control, Shape shape)
{
    if (control->cursor().shape() != shape)
        control->setCursor(shape);
}

// The object name of one element of a control array: "name(index)".
inline QString indexed(const char* name, int i)
{
    return QString("%1(%2)").arg(name).arg(i);
}

} // namespace kov
