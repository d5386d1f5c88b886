#include "frame/settingsfile/load_settings.h"

#include "core/camtable/camera_link.h"
#include "core/entry/entry.h"
#include "core/ini/ini_access.h"
#include "core/settings/key_table.h"
#include "core/settings/settings_paths.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/services.h"

namespace kov {

namespace {

std::string loadErrorText(const std::string& section, const std::string& description)
{
    return GetLangString(1, "Fehler beim lesen der IniDatei Section '") + section + "'\r" +
           GetLangString(2, "Fehlerbeschreibung: ") + description + "\r" +
           GetLangString(3, "Programm wird beendet!");
}

// Writes one value; a failure shows the error box and saving goes on.
template <class Write> void writeOrReport(Write&& write)
{
    try {
        write();
    } catch (const KovError& e) {
        ShowModuleError("WriteDefaults", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("WriteDefaults", e.what());
    }
}

void writeEntries(const std::vector<IniKeyValue>& entries)
{
    for (const auto& e : entries)
        writeOrReport([&] { WriteIni(e.section, e.key, e.value); });
}

} // namespace

bool LoadSettings()
{
    std::string section;
    try {
        setFileTypes();
        for (const SettingKey& key : windowSystemKeys()) {
            section = key.section;
            loadKey(key);
        }
        for (const SettingKey& key : captureKeys()) {
            section = key.section;
            loadKey(key);
        }
        // Errors of the camera tables are reported under the last section read.
        LoadCameraSettings();
        for (const SettingKey& key : scopeGuideKeys()) {
            section = key.section;
            loadKey(key);
        }
        for (const SettingKey& key : tablesKeys()) {
            section = key.section;
            loadKey(key);
        }
        CCDFrame& header = frameGlobals().objCCDDefaultFrame;
        header.PicType = 32;
        header.Max = 65536;
        header.Min = 0;
        for (const SettingKey& key : headerKeys()) {
            section = key.section;
            loadKey(key);
        }
        return true;
    } catch (const KovError& e) {
        ui().msgBox({loadErrorText(section, e.description()), {}, MsgButtons::Ok, MsgIcon::None, 1});
    } catch (const std::exception& e) {
        ui().msgBox({loadErrorText(section, e.what()), {}, MsgButtons::Ok, MsgIcon::None, 1});
    }
    return false;
}

void WriteDefaults()
{
    std::string_view previous;
    auto finishSection = [&](std::string_view leaving) {
        if (leaving == "Capture")
            writeEntries(pixKorrSettingsToSave());
        else if (leaving == "Guide")
            writeEntries(cameraSettingsToSave());
    };
    for (const SettingKey& key : settingKeys()) {
        if (key.section == "Header")
            break;
        if (key.section != previous) {
            finishSection(previous);
            previous = key.section;
        }
        if (key.saved)
            writeOrReport([&] { saveKey(key); });
    }
    finishSection(previous);
    try {
        SaveHeaderSettings();
    } catch (const KovError& e) {
        ShowModuleError("SaveHeaderSettings", e.description());
    } catch (const std::exception& e) {
        ShowModuleError("SaveHeaderSettings", e.what());
    }
}

void SaveHeaderSettings()
{
    for (const SettingKey& key : headerKeys())
        saveKey(key);
}

} // namespace kov
