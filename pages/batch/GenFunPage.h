// The Generic Functions page: small table operations chosen from a list and
// run with "GO" over the selected files: "Expand multi argument cells" and
// "Exchange column" (engines/batch/GenericFunctions.h); the other items say
// that they are not available.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

class TForm1Shared;

class TGenFunPage {
public:
    explicit TGenFunPage(TForm1Shared& form);
    TForm1Shared& Form;

    // ---- Controls ----
    TEdit GenFun_Edit_File1;                               // "File1"
    TEdit GenFun_Edit_File2;                               // "File2"
    TButton GenFun_Button_Browse1, GenFun_Button_Browse2;  // "...": File1's opens a dialog; File2's has no action
    TListBox GenFun_List_Operation;                        // "Operation"
    TButton GenFun_Button_HelpOperation;                   // "???"
    TEdit GenFun_Edit_Par1, GenFun_Edit_Par2, GenFun_Edit_Par3, GenFun_Edit_Par4, GenFun_Edit_Par5;
    TEdit GenFun_Edit_Par6, GenFun_Edit_Par7, GenFun_Edit_Par8, GenFun_Edit_Par9;
    TButton GenFun_Button_GO;  // "GO"
    TOpenDialog OpenDialog1;

    // ---- Handlers ----
    void GenFun_List_OperationClick(TObject* Sender);
    void GenFun_Button_GOClick(TObject* Sender);
    void GenFun_Button_HelpOperationClick(TObject* Sender);
    void GenFun_Button_Browse1Click(TObject* Sender);

    // ---- Methods ----
    void Expand_multi_argument_cells();
    // Column Par1 of the reference file File1 replaces column Par2 of every
    // selected file, each written to its name + "_GFUN".
    void GenFun_Exchange_Column();
};

}  // namespace lw
