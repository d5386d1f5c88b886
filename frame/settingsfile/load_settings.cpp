#include "frame/settingsfile/load_settings.h"

#include <filesystem>
#include <map>
#include <string_view>

#include "core/camtable/camera_link.h"
#include "core/entry/entry.h"
#include "core/ini/ini_access.h"
#include "core/settings/key_table.h"
#include "core/settings/settings_paths.h"
#include "frame/record/frame_globals.h"
#include "platform/error.h"
#include "platform/ini/profile.h"
#include "platform/program.h"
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

// The text of every saved value as the load left it, so that a save can tell
// what this copy changed from what it only holds as it read it.
struct LoadedSettingTexts {
    std::map<std::string, std::string> texts;
};

std::string loadedName(std::string_view section, std::string_view key)
{
    return std::string(section) + '\0' + std::string(key);
}

void noteLoaded()
{
    auto& texts = program().get<LoadedSettingTexts>().texts;
    texts.clear();
    for (const SettingKey& key : settingKeys())
        texts[loadedName(key.section, key.key)] = keyText(key);
    for (const auto& entries : {cameraSettingsToSave(), pixKorrSettingsToSave()})
        for (const auto& e : entries)
            texts[loadedName(e.section, e.key)] = e.value;
}

// A value this copy changed is written whatever the file holds by then; one
// it holds as loaded only where the file still holds what this copy read, so
// what another copy saved meanwhile stays.
void saveText(std::string_view section, std::string_view key, const std::string& text)
{
    auto& texts = program().get<LoadedSettingTexts>().texts;
    const auto loaded = texts.find(loadedName(section, key));
    if (loaded != texts.end() && loaded->second == text)
        KeepIni(section, key, text);
    else
        WriteIni(section, key, text);
}

void writeEntries(const std::vector<IniKeyValue>& entries)
{
    for (const auto& e : entries)
        writeOrReport([&] { saveText(e.section, e.key, e.value); });
}

} // namespace

bool LoadSettings()
{
    std::string section;
    try {
        // One reading of the file for every key; the defaults of missing keys
        // are written together at the end.
        IniSession file;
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
        file.commitOrRaise();
        noteLoaded();
        return true;
    } catch (const KovError& e) {
        ui().msgBox({loadErrorText(section, e.description()), {}, MsgButtons::Ok, MsgIcon::None, 1});
    } catch (const std::exception& e) {
        ui().msgBox({loadErrorText(section, e.what()), {}, MsgButtons::Ok, MsgIcon::None, 1});
    }
    return false;
}

std::optional<std::string> setUnreadableSettingsFileAside(const std::string& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    const std::optional<ProfileDocument> document = readProfileDocument(file);
    if (!document)
        return std::nullopt;
    const auto readBySettings = [](std::string_view section) {
        if (section.size() >= 6 && profileNamesEqual(section.substr(0, 6), "Kamera"))
            return true; // the camera tables' sections
        for (const SettingKey& key : settingKeys())
            if (profileNamesEqual(key.section, section))
                return true;
        return false;
    };
    for (const std::string& section : document->sectionNames())
        if (readBySettings(section) && !document->keyNames(section).empty())
            return std::nullopt;
    for (int n = 1; n < 1000; ++n) {
        const std::string kept = file + ".unlesbar" + (n > 1 ? std::to_string(n) : std::string());
        if (fs::exists(kept, ec))
            continue;
        fs::rename(file, kept, ec);
        if (ec)
            return std::nullopt;
        return kept;
    }
    return std::nullopt;
}

void WriteDefaults()
{
    // Every value goes into one merge with the file as it stands at the end.
    IniSession file;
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
            writeOrReport([&] { saveText(key.section, key.key, keyText(key)); });
    }
    finishSection(previous);
    bool headerFailed = false;
    try {
        SaveHeaderSettings();
    } catch (const KovError& e) {
        headerFailed = true;
        ShowModuleError("SaveHeaderSettings", e.description());
    } catch (const std::exception& e) {
        headerFailed = true;
        ShowModuleError("SaveHeaderSettings", e.what());
    }
    // A file that cannot be written loses every value: each is named, the
    // header's once, as if written one by one.
    const std::string error = iniWriteErrorText(file.file());
    for (const IniSession::Entry& e : file.commit()) {
        if (e.section != "Header")
            ShowModuleError("WriteDefaults", error);
        else if (!headerFailed) {
            headerFailed = true;
            ShowModuleError("SaveHeaderSettings", error);
        }
    }
    // What is in the file now is what this copy holds.
    noteLoaded();
}

void SaveHeaderSettings()
{
    for (const SettingKey& key : headerKeys())
        saveText(key.section, key.key, keyText(key));
}

} // namespace kov
