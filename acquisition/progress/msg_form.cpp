/*
 * Ties one progress window to a scope; objMsgForm is cleared before the unload, and only while it
 * still points here.
 */
#include "acquisition/progress/msg_form.h"

namespace kov {

ScopedMsgForm::ScopedMsgForm()
    : form_(progressWindowLink().open ? progressWindowLink().open() : std::make_unique<PlainProgressWindow>())
{
    commonState().objMsgForm = form_.get();
}

ScopedMsgForm::~ScopedMsgForm()
{
    if (commonState().objMsgForm == form_.get())
        commonState().objMsgForm = nullptr;
    form_->unload();
}

} // namespace kov
