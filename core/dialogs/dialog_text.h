#pragma once
// Small text helpers the settings dialogs share: a UTF-8 literal as a QString,
// and the object name of one element of a control array, "name(index)".
#include <QString>

namespace kov {

inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

inline QString indexed(const char* name, int i)
{
    return QString("%1(%2)").arg(name).arg(i);
}

} // namespace kov
