// The gene-list matching set-up dialog. Created hidden at start-up; no
// operation shows it.
#pragma once

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class TdGL_Match : public TForm {
public:
    // Made through CreateForm, which runs FormCreate.
    explicit TdGL_Match(TComponent* AOwner);

    int aResult = -1;  // 0 OK, -1 cancelled

    TTabSheet TS_GeneLists{this};     // "Gene lists"
    TTabSheet TS_Info{this};          // "Info"
    TPageControl PageControl1{this};  // after its pages, so that it goes first
    TGroupBox GL_GB_Files{this};      // "Selected files"
    TListBox GL_List_Files{this};
    TLabel Options_Label_HC{this};  // "Header columns"
    TEdit Options_Edit_HC{this};
    TLabel Options_Label_LC{this};  // "Link column"
    TEdit Options_Edit_LC{this};
    TButton BB_Help{this};    // "&Help"
    TButton BB_Cancel{this};  // "&Cancel"
    TButton BB_OK{this};      // "&OK"

    void FormCreate(TObject* Sender);
    void BB_HelpClick(TObject* Sender);
    void BB_CancelClick(TObject* Sender);
    void BB_OKClick(TObject* Sender);
};

// The instance created hidden at program start.
extern TdGL_Match* dGL_Match;

}  // namespace lw
