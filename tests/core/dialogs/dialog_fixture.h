#pragma once
// A fresh program with scripted dialogs, a program folder of its own, and
// helpers to work a dialog's controls as the user does.
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/numtext/numtext.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::test {

class DialogTest : public ::testing::Test {
protected:
    DialogTest() { services.setProgramDir(home.str()); }

    template <typename T> T* child(QWidget& dialog, const char* name)
    {
        auto* w = dialog.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The box loses the focus to another control, as a click elsewhere does.
    static void leave(QWidget* box)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &event);
    }

    ScopedProgram program;
    ScopedServices services;
    TempDir home;
};

} // namespace kov::test
