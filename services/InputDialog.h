// What the small input dialogs (TdInput_2Parameter, TInputDialog1) share:
// their Help, Cancel and OK buttons and how the form's events reach them.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/windows/Forms.h"

namespace lw {

// Gives Dlg's Button_Help, Button_Cancel (Esc) and Button_OK (Enter) their
// captions, ties the form's OnCreate and OnShow and the three buttons' clicks
// to Dlg's handlers of the same names, and runs FormCreate once for the
// fields' defaults. Called at the end of Dlg's constructor.
template <class D>
void SetUpInputDialog(D& Dlg) {
    Dlg.Button_Help.Caption = "&Help";
    Dlg.Button_Cancel.Caption = "&Cancel";
    Dlg.Button_Cancel.Cancel = true;
    Dlg.Button_OK.Caption = "&OK";
    Dlg.Button_OK.Default = true;
    Dlg.OnCreate = [&Dlg](TObject* s) { Dlg.FormCreate(s); };
    Dlg.OnShow = [&Dlg](TObject* s) { Dlg.FormShow(s); };
    Dlg.Button_OK.OnClick = [&Dlg](TObject* s) { Dlg.Button_OKClick(s); };
    Dlg.Button_Cancel.OnClick = [&Dlg](TObject* s) { Dlg.Button_CancelClick(s); };
    Dlg.Button_Help.OnClick = [&Dlg](TObject* s) { Dlg.Button_HelpClick(s); };
    Dlg.FormCreate(&Dlg);
}

// The Cancel button: Result -1 and the dialog closes cancelled.
void CancelInputDialog(TForm& Dlg, std::int32_t& Result);

// The Help button: HelpText in an information box titled "Input Dialog", or
// Fallback when HelpText is empty.
void ShowInputDialogHelp(const std::string& HelpText, const char* Fallback);

}  // namespace lw
