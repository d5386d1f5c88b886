#pragma once
// A fresh program with test services, a program folder in a temporary
// directory and the settings file inside it, under a chosen decimal separator.
#include <gtest/gtest.h>
#include <string>

#include "core/ini/ini_access.h"
#include "core/numtext/numtext.h"
#include "core/settings/key_table.h"
#include "frame/settingsfile/load_settings.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
#include "platform/testing/scoped_services.h"
#include "tests/support/test_support.h"

namespace kov::test {

class SettingsFixture : public testing::TestWithParam<char> {
protected:
    SettingsFixture()
    {
        services_.setProgramDir(dir_.str());
        IniFile() = file();
    }
    std::string file() const { return (dir_ / "Kovex_setting.ini").string(); }
    std::string fileText() const { return readFile(file()); }
    // The key as the file holds it ("" when missing).
    std::string stored(std::string_view section, std::string_view key) const
    {
        return readProfileString(file(), section, key).value_or("<missing>");
    }
    const SettingKey& key(std::string_view section, std::string_view name) const
    {
        for (const SettingKey& k : settingKeys())
            if (k.section == section && k.key == name)
                return k;
        throw std::runtime_error("no key " + std::string(name));
    }
    // Starts a fresh program on the same folder and file (a new start).
    void restart()
    {
        nextServices_.reset();
        next_.reset();
        next_ = std::make_unique<ScopedProgram>();
        nextServices_ = std::make_unique<ScopedServices>();
        nextServices_->setProgramDir(dir_.str());
        IniFile() = file();
    }
    // A settings file that already holds every key (as a first start leaves
    // it), so a test that changes a few keys reads without writing back.
    void writeCompleteFile()
    {
        static const std::string complete = [this] {
            TempDir other;
            ScopedProgram p;
            ScopedServices s;
            s.setProgramDir(other.str());
            IniFile() = (other / "Kovex_setting.ini").string();
            if (!LoadSettings())
                throw std::runtime_error("first start failed");
            return readFile(IniFile());
        }();
        writeFile(file(), complete);
    }
    // A new start on the complete file with one key changed.
    void setStored(std::string_view section, std::string_view key, std::string_view value)
    {
        writeProfileString(file(), section, key, value);
    }
    ScriptedUi& ui() { return nextServices_ ? nextServices_->ui() : services_.ui(); }

    TempDir dir_;
    ScopedProgram program_;
    ScopedServices services_;
    ScopedDecimalChar sep_{GetParam()};
    std::unique_ptr<ScopedProgram> next_;
    std::unique_ptr<ScopedServices> nextServices_;
};

inline std::string separatorName(const testing::TestParamInfo<char>& p)
{
    return p.param == ',' ? "Comma" : "Point";
}

} // namespace kov::test
