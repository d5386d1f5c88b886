/*
 * Edits change only the list read at construction, steered by one current index, until save()
 * writes it out.
 */
#include "guiding/settings/guide_settings_editor.h"

namespace kov {

// report_ is declared before list_, so it already exists when the read fills it.
GuideSettingsEditor::GuideSettingsEditor(std::string file)
    : file_(std::move(file)), list_(readGuideSettings(file_, &report_))
{
}

void GuideSettingsEditor::select(size_t index)
{
    if (index < list_.settings.size())
        list_.current = index;
}

void GuideSettingsEditor::addSetting(const std::string& name, bool appendNew, const GuideSetting& values)
{
    if (appendNew) {
        list_.settings.emplace_back();
        list_.current = last();
    }
    // Taken after the append, which may reallocate the entries.
    GuideSetting& entry = shown();
    entry = values;
    // Must follow the copy, which brings the name held in `values`.
    entry.SettingName = name;
}

bool GuideSettingsEditor::removeCurrent()
{
    if (list_.settings.size() < 2)
        return false;
    list_.settings.erase(list_.settings.begin() + static_cast<std::ptrdiff_t>(list_.current));
    // Removing index 2 of three leaves last() at 1, so current becomes 1.
    if (list_.current > last())
        list_.current = last();
    return true;
}

void GuideSettingsEditor::save() const
{
    writeGuideSettings(file_, list_);
}

} // namespace kov
