/*
 * Carries out the Cancel and Help clicks of the small input dialogs: one sets a result and
 * ModalResult, the other shows a message box.
 */
#include "services/InputDialog.h"

#include "toolkit/windows/Dialogs.h"

namespace lw {

void CancelInputDialog(TForm& Dlg, std::int32_t& Result) {
    Result = -1;
    Dlg.ModalResult = mrCancel;
}

void ShowInputDialogHelp(const std::string& HelpText, const char* Fallback) {
    MessageBox(HelpText.empty() ? Fallback : HelpText, "Input Dialog", MB_OK | MB_ICONINFORMATION);
}

}  // namespace lw
