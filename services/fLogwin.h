// The log: Log_Line and Log_Clear for every window of the program, and the log
// window TQuillfather2_LogWin that shows the lines.
//
// A line goes to the first log window found by its class ("tQuillfather2_Logwin",
// compared without regard to case) whose caption contains "Quillfather"; it
// travels there as command message 40000, one message (code 100) per byte and a
// closing code 110. When none is found, the line goes to the log window of
// another running program of this user on this desktop (through the local
// socket of services/LogSocket.h, which a shown log window serves), and only
// when there is none either, the program's own log window is created (when
// needed) and the line is added to its memo directly. A headless run writes
// every line to standard error and neither serves nor sends.
#pragma once

#include <memory>
#include <string>

#include "toolkit/windows/Controls.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"

namespace lw {

class tLogSocketServer;

class TQuillfather2_LogWin : public TForm {
public:
    explicit TQuillfather2_LogWin(TComponent* AOwner = nullptr);

    TMemo Memo;            // fixed pitch "Courier New", 14 pixels, both scroll bars
    int MemoSelStart = 0;  // the memo's caret (code 20 sets it)
    TMainMenu MainMenu1;
    TMenuItem File_;
    TMenuItem File_SaveAs;
    TMenuItem File_Sep;
    TMenuItem File_Exit;
    TMenuItem Edit_;
    TMenuItem Edit_SelectAll;
    TMenuItem Edit_Copy;
    TMenuItem Edit_Sep;
    TMenuItem Edit_Clear;
    TMenuItem Help_;
    TMenuItem Help_Info;
    bool MemoAllSelected = false;  // "&Select all" selected the whole text
    TSaveDialog SaveDialog;
    // The line being received byte by byte (codes 100, 110, 111, 112).
    std::string Text;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormResize(TObject* Sender);
    void File_SaveAsClick(TObject* Sender);
    void File_ExitClick(TObject* Sender);
    void Edit_SelectAllClick(TObject* Sender);
    void Edit_CopyClick(TObject* Sender);
    void Edit_ClearClick(TObject* Sender);
    void Help_InfoClick(TObject* Sender);

    void InternalMessage(int code, int arg) override;
    ~TQuillfather2_LogWin() override;

private:
    // Takes the lines of the family's other programs while the window is open.
    std::unique_ptr<tLogSocketServer> siblings_;
    void ServeSiblings(bool On);
};

// The own log window (created by Log_Line on demand, never freed by the program).
extern TQuillfather2_LogWin* LogWindow;
extern bool LogWindowOpen;
// When set, nothing is shown: no window is created and no line is added.
extern bool LogSuppressed;
// INI file of the window's section "Message window"; empty: no settings.
extern std::string LogIniFileName;
// Name of a log file still to be created; emptied once it has been opened.
extern std::string LogFileName;
extern bool LogFileOpen;

// Logs one line. "&&&ptf" + four characters + a window handle gives that window
// (of this program) the keyboard focus instead and logs nothing.
void Log_Line(const std::string& Line);
// Clears the log window that Log_Line would write to.
void Log_Clear();

// Whether log lines also go to standard error in a headless run (on the screen
// the log window shows them; tests may switch it off).
extern bool LogToStdErr;

// Closes the log file (the program's end does the same).
void Log_CloseFile();

}  // namespace lw
