// The pages' set-up save and load buttons: see SetupDialogs.h.
#include "pages/app/SetupDialogs.h"

namespace lw {

namespace {

// The box of a settings file that cannot be written.
void ShowWriteFailure(const tStatus& Status) {
    // Other failures get no box here and are left to the caller.
    if (Status.Code == tStatusCode::WriteError) MessageBox(Status.Text, "Ledgerwick", MB_OK | MB_ICONERROR);
}

}  // namespace

tStatus SaveLoadFilter(int Mode, const std::string& FN, const tPageSetups& Setups, TOpenDialog& OpenDialog,
                       TSaveDialog& SaveDialog) {
    const tSetupKind* kind = SetupKindOfMode(Mode, Setups);
    // Checked before any dialog opens, so the user is not asked for a name that could not be used.
    if (!kind) return tStatus(tStatusCode::BadInput, "No set-up for mode " + std::to_string(Mode));
    std::string fileName = FN;
    if (fileName.empty()) {
        // Modes below 100 save and the others load: 3 opens the save dialog, 103 the open dialog.
        TOpenDialog& dialog = Mode < 100 ? static_cast<TOpenDialog&>(SaveDialog) : OpenDialog;
        dialog.Title = std::string("Ledgerwack - ") + kind->Kind;
        dialog.Filter = kind->Filter;
        dialog.FilterIndex = 1;
        // Cancel leaves before the settings file or the record is touched.
        if (!dialog.Execute()) return tStatus(tStatusCode::Cancelled);
        fileName = dialog.FileName;
    }
    const tStatus status = SaveLoadSetup(Mode, fileName, Setups);
    ShowWriteFailure(status);
    return status;
}

void ReportSetupFailure(tEngineHost& Host, const tStatus& Status) {
    ShowWriteFailure(Status);
    // The text reaches the host whatever the code is, while the box is limited to write errors.
    Host.ReportFailure(Status.Text);
}

}  // namespace lw
