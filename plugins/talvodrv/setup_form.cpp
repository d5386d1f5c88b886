/*
 * Keeps the dialog's values apart from its widgets: they are read from the file at construction,
 * changed by clicks and written back by accept().
 */
#include "plugins/talvodrv/setup_form.h"

#include "plugins/hostmodels/host_models.h"

#include <utility>

namespace kov::plugins {

SetupForm::SetupForm(std::string iniPath) : iniPath_(std::move(iniPath)), values_(readDrvSettings(iniPath_))
{
}

int32_t SetupForm::checkedRadioId() const
{
    return validHostModel(values_.model) ? kHostModels[size_t(values_.model)].dialogId : 0;
}

std::string SetupForm::setpointText() const
{
    // Shows the number, not the saved text, so "-20" appears as "-20.0".
    return fixed1(values_.temperature(), true);
}

void SetupForm::radioClicked(int32_t id)
{
    for (int32_t i = 0; i < kHostModelCount; ++i)
        if (kHostModels[size_t(i)].dialogId == id)
            values_.model = i;
}

bool SetupForm::accept(const std::string& setpointBoxText)
{
    // Cut before the write so that the values held here carry the same text that is sent to the
    // file.
    values_.temperatureText = cutTemperatureText(setpointBoxText);
    return writeDrvSettings(iniPath_, values_);
}

} // namespace kov::plugins
