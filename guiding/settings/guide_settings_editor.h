#pragma once
// The list of named guide settings while the settings dialog is open: which
// one is shown, copying, deleting and saving. The file is the only lasting
// store; nothing here changes the program's active setting.
#include <optional>
#include <string>
#include <vector>

#include "core/guideset/guide_settings_file.h"

namespace kov {

class GuideSettingsEditor {
public:
    // Reads every setting of the file (missing keys are written back). A
    // value that is no number, or a write-back that fails, gives the key's
    // default and is kept in damage(): the user can repair the file here.
    explicit GuideSettingsEditor(std::string file);

    // The damaged values of the read (the text names each key, value and
    // replacement, and the file), or nothing.
    const std::optional<KovError>& damage() const { return report_.error; }

    const std::vector<GuideSetting>& settings() const { return list_.settings; }
    size_t current() const { return list_.current; }
    size_t last() const { return list_.settings.size() - 1; }
    GuideSetting& shown() { return list_.settings[list_.current]; }

    // The entry becomes the one shown (an index past the list is ignored).
    void select(size_t index);

    // appendNew: a new entry after the last becomes current. Then the current
    // entry takes the name and every other value of `values` (the controls as
    // they stand), so appendNew false overwrites the current entry.
    void addSetting(const std::string& name, bool appendNew, const GuideSetting& values);

    // Removes the current entry; the following ones move up and the current
    // index stays, or becomes the last one. False (nothing removed) for the only entry.
    bool removeCurrent();

    // Writes the whole list, AktivSetting = the entry shown.
    void save() const;

private:
    std::string file_;
    GuideReadReport report_;
    GuideSettingsList list_;
};

} // namespace kov
