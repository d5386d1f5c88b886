/*
 * Routes a call either to the card viewer or, once the header flags are set, to the editing
 * dialog's two-argument overload.
 */
#include "display/headerdialog/show_header.h"

#include "display/headerdialog/frm_ast_header.h"
#include "display/headerdialog/frm_fit_header.h"
#include "frame/ast/ast_format.h"

namespace kov {

void ShowHeader(CCDFrame& frame, const std::string& title, bool blnFIT)
{
    if (blnFIT) {
        ShowFitLines(frame, title);
        return;
    }
    SetHeaderFlags(frame);
    ShowHeader(frame, title);
}

} // namespace kov
