// The "Log" page (page 5): the memo TForm1::Memo1 that collects the log lines
// of every run, and its Clear, Copy and Save as buttons. (The developer
// console that key presses in Memo1 drive is added to this page by its own work.)
#pragma once

#include "toolkit/windows/Controls.h"

namespace lw {

class TForm1Shared;

class TLogPage {
public:
    explicit TLogPage(TForm1Shared& form);
    TForm1Shared& Form;

    TButton Log_Button_Clear;   // "&Clear"
    TButton Log_Button_Copy;    // "&Copy"
    TButton Log_Button_SaveAs;  // "&Save as"

    void TabSheet5Enter(TObject* Sender);
    void Log_Button_ClearClick(TObject* Sender);
    void Log_Button_CopyClick(TObject* Sender);
    void Log_Button_SaveAsClick(TObject* Sender);
};

}  // namespace lw
