// The "Preview" page (page 12): the first lines of every selected file in one
// grid, SG19.
#pragma once

#include "toolkit/windows/Controls.h"

namespace lw {

class TForm1Shared;

class TPreviewPage {
public:
    explicit TPreviewPage(TForm1Shared& form);
    TForm1Shared& Form;

    TListBox Preview_List1;   // the available previews
    TEdit Preview_Edit_P1;    // P1: lines per file
    TLabel Preview_Label_P1;  // "P1"
    TStringGrid SG19;         // the preview, grid number 19

    // The most rows the preview's grid takes (header row included).
    static constexpr int PreviewMaxRows = 1000001;

    void TabSheet12Enter(TObject* Sender);
    void Preview_List1DblClick(TObject* Sender);
    // Builds the preview (Mode is not used).
    void Preview_Process(int Mode);
};

// The single entry of Preview_List1.
constexpr const char* PreviewFirstLinesEntry = "First lines per selected file, P1=number of lines";

}  // namespace lw
