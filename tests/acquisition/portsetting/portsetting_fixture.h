#pragma once
// The device settings dialog on the five camera models of the model registry,
// with scripted dialogs and a stand-in for the hand box that records its unloads.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "acquisition/portsetting/frm_port_setting.h"
#include "acquisition/portsetting/port_links.h"
#include "core/camtable/camtable.h"
#include "core/dialogs/dialog_state.h"
#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/settings.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "telescope/command/scope_state.h"
#include "tests/support/test_support.h"

namespace kov::test {

class PortSettingTest : public ::testing::Test {
protected:
    PortSettingTest()
    {
        services.setProgramDir(home.str());
        IniFile() = home.str() + "/Kovex_setting.ini";
        LoadCameraSettings(); // the five models of the registry, no model chosen
        Settings& s = settings();
        s.AscomParkAlt = 10;
        s.AscomParkAtz = 180;
        auto& links = portSettingLinks();
        links.createOwnDriver = [this] { ++ownDriverCreated; };
    }

    template <typename T> static T* child(QWidget& w, const QString& name)
    {
        auto* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    static void leave(QWidget* box)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &event);
    }
    static void click(QWidget& w, const char* button) { child<QPushButton>(w, button)->click(); }
    // The hand box opened with a connected driver; its unload is counted.
    void openHandBox(std::shared_ptr<ascom::Telescope> driver = nullptr)
    {
        HandBoxWriter::open();
        HandBoxWriter::setDriver(std::move(driver));
        HandBoxWriter::setConnected(true);
        HandBoxWriter::setUnload([this] {
            ++handBoxUnloads;
            HandBoxWriter::close();
        });
    }

    ScopedProgram program;
    ScopedServices services;
    TempDir home;
    int handBoxUnloads = 0;
    int ownDriverCreated = 0;
};

} // namespace kov::test
