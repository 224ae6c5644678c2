// The Generic Functions page: small table operations chosen from a list and
// run with "GO" over the selected files. Only "Expand multi argument cells"
// has an operation (engines/batch/GenericFunctions.h); the other items say
// that they are not available.
#pragma once

#include "toolkit/Controls.h"

namespace lw {

class TForm1Shared;

class TGenFunPage {
public:
    explicit TGenFunPage(TForm1Shared& form);
    TForm1Shared& Form;

    // ---- Controls ----
    TEdit GenFun_Edit_File1;  // "File1"
    TEdit GenFun_Edit_File2;  // "File2"
    TButton GenFun_Button_Browse1, GenFun_Button_Browse2;  // "...", without action
    TListBox GenFun_List_Operation;  // "Operation"
    TButton GenFun_Button_HelpOperation;  // "???"
    TEdit GenFun_Edit_Par1, GenFun_Edit_Par2, GenFun_Edit_Par3, GenFun_Edit_Par4, GenFun_Edit_Par5;
    TEdit GenFun_Edit_Par6, GenFun_Edit_Par7, GenFun_Edit_Par8, GenFun_Edit_Par9;
    TButton GenFun_Button_GO;  // "GO"

    // ---- Handlers ----
    void GenFun_List_OperationClick(TObject* Sender);
    void GenFun_Button_GOClick(TObject* Sender);
    void GenFun_Button_HelpOperationClick(TObject* Sender);

    // ---- Methods ----
    void Expand_multi_argument_cells();
};

}  // namespace lw
