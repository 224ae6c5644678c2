#include "batch/ScriptPage.h"

#include "app/Form1.h"

namespace lw {

std::string Script_LoadFromFile(tSCript& S, const std::string& FileName) {
    if (FileName.empty()) return "No target file specified";
    S.Count = 0;
    return "0";
}

TScriptPage::TScriptPage(TForm1& form) : Form(form) {
    form.TabSheet9.OnShow = [this](TObject*) { Form.TheTabSheet = 9; };
}

void TScriptPage::Script_SetScript() {}

void TScriptPage::BitBtn_Script_RunClick(TObject* /*Sender*/) {
    Form.ReportFailure("Script: the script interpreter is not available");
}

}  // namespace lw
