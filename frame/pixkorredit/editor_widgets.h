#pragma once
// What the two editor windows share in building their controls.
#include <QPushButton>
#include <QString>
#include <string>

namespace kov::pixkorr_widgets {

inline QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A member of a control array: "name(index)".
inline QString indexed(const char* name, int index)
{
    return QString("%1(%2)").arg(name).arg(index);
}

// A button that is no default button: Enter in a box does not press it.
inline QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace kov::pixkorr_widgets
