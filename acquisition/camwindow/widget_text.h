#pragma once
// Small helpers the camera window's widgets share: texts between the logic's
// strings and Qt, object names, and showing a logic field in a box without
// disturbing what the user is typing.
#include <QLineEdit>
#include <string>

#include "platform/qt/qt_text.h"

namespace kov {

template <class T> T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A box being typed into keeps what the user typed until it loses the focus.
inline void showText(QLineEdit* box, const std::string& text)
{
    if (!box->hasFocus() && box->text() != q(text))
        box->setText(q(text));
}

} // namespace kov
