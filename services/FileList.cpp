/*
 * Lets the user add files by dropping them, then reorder or delete them one at a time. Each
 * handler edits List_Files directly, so cancelling does not undo changes; the caller has to go by
 * aResult, which the two closing buttons set together with ModalResult.
 */
#include "services/FileList.h"

namespace lw {

TdFileList::TdFileList(TComponent* AOwner)
    : TForm(AOwner),
      List_Files(this),
      Label1(this),
      Button_Up(this),
      Button_Down(this),
      Button_Delete(this),
      Button_Help(this),
      Button_Cancel(this),
      Button_OK(this) {
    Caption = "File list";
    Label1.Caption = "Selected files";
    Button_Up.Caption = "Up";
    Button_Down.Caption = "Down";
    Button_Delete.Caption = "Delete";
    Button_Help.Caption = "Help";
    Button_Cancel.Caption = "Cancel";
    Button_Cancel.Cancel = true;
    Button_OK.Caption = "OK";
    Button_OK.Default = true;
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnDropFiles = [this](TObject* s, const std::vector<std::string>& f) { FormDropFiles(s, f); };
    Button_Up.OnClick = [this](TObject* s) { Button_UpClick(s); };
    Button_Down.OnClick = [this](TObject* s) { Button_DownClick(s); };
    Button_Delete.OnClick = [this](TObject* s) { Button_DeleteClick(s); };
    Button_Cancel.OnClick = [this](TObject* s) { Button_CancelClick(s); };
    Button_OK.OnClick = [this](TObject* s) { Button_OKClick(s); };
}

void TdFileList::FormCreate(TObject*) { aResult = -1; }

// Dropped files are added in drop order, with no check for duplicates.
void TdFileList::FormDropFiles(TObject*, const std::vector<std::string>& Files) {
    for (const std::string& f : Files) List_Files.Items.Add(f);
}

void TdFileList::Button_UpClick(TObject*) {
    const int i = List_Files.ItemIndex;
    // Below 1 covers both no selection (-1) and the first row, which cannot move up.
    if (i < 1 || i >= List_Files.Items.Count()) return;
    List_Files.Items.Exchange(i, i - 1);
    // The selection follows the moved file, so repeated clicks keep moving the same one.
    List_Files.ItemIndex = i - 1;
}

void TdFileList::Button_DownClick(TObject*) {
    const int i = List_Files.ItemIndex;
    // In an empty list the upper bound is -1, so every index is turned away.
    if (i < 0 || i >= List_Files.Items.Count() - 1) return;
    List_Files.Items.Exchange(i, i + 1);
    List_Files.ItemIndex = i + 1;
}

void TdFileList::Button_DeleteClick(TObject*) {
    const int i = List_Files.ItemIndex;
    if (i < 0 || i >= List_Files.Items.Count()) return;
    List_Files.Items.Delete(i);
    const int n = List_Files.Items.Count();
    // The count is taken after the deletion: removing row 2 of rows 0 to 2 selects row 1, removing
    // row 0 selects the file that moved up, and removing the only file gives -1, no selection.
    List_Files.ItemIndex = i < n ? i : n - 1;
}

void TdFileList::Button_CancelClick(TObject*) {
    aResult = -1;
    ModalResult = mrCancel;
}

void TdFileList::Button_OKClick(TObject*) {
    aResult = 0;
    ModalResult = mrOk;
}

}  // namespace lw
