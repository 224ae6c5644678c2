/*
 * Builds a two-tab dialog and ties its buttons and OnCreate to the handlers below. OK and Cancel
 * each record their outcome in aResult before closing the window, so it can be read afterwards.
 */
#include "pages/app/GLMatch.h"

namespace lw {

TdGL_Match* dGL_Match = nullptr;

TdGL_Match::TdGL_Match(TComponent* AOwner) : TForm(AOwner) {
    Caption = "Setup Gene-list matching";
    TS_GeneLists.Caption = "Gene lists";
    TS_Info.Caption = "Info";
    PageControl1.AddPage(TS_GeneLists);
    PageControl1.AddPage(TS_Info);
    GL_GB_Files.Caption = "Selected files";
    Options_Label_HC.Caption = "Header columns";
    Options_Label_LC.Caption = "Link column";
    BB_Help.Caption = "&Help";
    BB_Cancel.Caption = "&Cancel";
    BB_OK.Caption = "&OK";
    BB_Cancel.Cancel = true;
    BB_OK.Default = true;
    BB_Help.OnClick = [this](TObject* s) { BB_HelpClick(s); };
    BB_Cancel.OnClick = [this](TObject* s) { BB_CancelClick(s); };
    BB_OK.OnClick = [this](TObject* s) { BB_OKClick(s); };
    OnCreate = [this](TObject* s) { FormCreate(s); };
}

void TdGL_Match::FormCreate(TObject* /*Sender*/) {
    // Starts as cancelled, so a window closed before OK was ever clicked does not read as
    // accepted.
    aResult = -1;
    Options_Edit_HC.Text = "";
    Options_Edit_LC.Text = "2";
}

void TdGL_Match::BB_HelpClick(TObject* /*Sender*/) {}

void TdGL_Match::BB_CancelClick(TObject* /*Sender*/) {
    aResult = -1;
    Close();
}

void TdGL_Match::BB_OKClick(TObject* /*Sender*/) {
    aResult = 0;
    Close();
}

}  // namespace lw
