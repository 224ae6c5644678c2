// TdFileList: the user orders and prunes a list of files. The caller fills
// List_Files, shows the dialog modally and, when aResult is 0, takes
// List_Files in its new order.
#pragma once

#include <string>
#include <vector>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TdFileList : public TForm {
public:
    explicit TdFileList(TComponent* AOwner = nullptr);

    TListBox List_Files;
    int aResult = -1;  // -1 after creation and "Cancel", 0 after "OK"

    TLabel Label1;
    TButton Button_Up;
    TButton Button_Down;
    TButton Button_Delete;
    TButton Button_Help;  // no action
    TButton Button_Cancel;
    TButton Button_OK;

    void FormCreate(TObject* Sender);
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& Files);
    void Button_UpClick(TObject* Sender);
    void Button_DownClick(TObject* Sender);
    void Button_DeleteClick(TObject* Sender);
    void Button_CancelClick(TObject* Sender);
    void Button_OKClick(TObject* Sender);
};

}  // namespace lw
