// The Server page (page 10): the watch-folder runner. At a fixed interval it
// looks for files matching a list of folder masks, passes every script file it
// finds to the script interpreter in logging mode, and then renames the job
// with the "lw-srv-done_" prefix or erases it, so that it is never run twice.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/core/Types.h"

namespace lw {

class TForm1Shared;

constexpr int ServerMaxMasks = 100;
constexpr int ServerMaxFound = 1000;
// The name prefix of a processed job; such files are never taken as jobs.
inline constexpr const char* ServerDonePrefix = "lw-srv-done_";

// The watch-folder record (main-window field Server).
struct tServer {
    std::vector<std::string> Mask = std::vector<std::string>(ServerMaxMasks + 1);    // 1..MaskCount
    int MaskCount = 0;
    std::vector<std::string> Found = std::vector<std::string>(ServerMaxFound + 1);  // 1..FoundCount
    int FoundCount = 0;
    bool EraseScript = false;  // "Erase processed scripts"
    int Interval = 30000;      // milliseconds
};

class TServerPage {
public:
    explicit TServerPage(TForm1Shared& form);
    TForm1Shared& Form;

    tServer Server;

    // ---- Controls ----
    TStringGrid SG14;                  // "Directories to watch": one mask per row 1..99
    TSpinEdit SE_Server_Interval;      // "Update Interval (sec)", 1..10,000
    TCheckBox CB_Server_EraseScript;   // "Erase processed scripts"
    TCheckBox CB_Server_EraseSource;   // "Erase source files after processing" (no effect)
    TBitBtn BB_Server_Start;           // "Start server"
    TBitBtn BB_Server_Stop;            // "Stop server", hidden at start
    TMemo Memo_Server;                 // "Server log"
    TTimer Timer_Server;               // disabled at start

    // The folder of the default watch mask that showing the page puts into
    // row 1 (followed by "*.*"): the "watch" folder of the configuration folder.
    std::string Server_WatchFolder;

    // ---- Handlers ----
    void Tabsheet10Show(TObject* Sender);
    void BB_Server_StartClick(TObject* Sender);
    void BB_Server_StopClick(TObject* Sender);
    void Timer_ServerTimer(TObject* Sender);

    // True while watching (between Start and Stop).
    bool Watching() const { return watching_; }

    // Whether FileName is a script file: an INI file with the section
    // "Ledgerwick_Script_V1.00". A table is told apart at its first line that
    // cannot be INI text, so a large data file is not read whole.
    static bool IsScriptFile(const std::string& FileName);
    // The name a processed job is renamed to: its folder, "lw-srv-done_" and
    // its name; when that file exists, "_1", "_2", ... before the extension
    // until the name is free. Empty when no free name is found.
    static std::string DoneFileName(const std::string& FileName);

private:
    void Log(const std::string& Line);
    void Lock(bool Watching);
    void Scan();
    void ProcessJob(const std::string& Job);

    bool watching_ = false;
    // Jobs whose rename or erase failed: not taken again in this session.
    std::set<std::string> stuck_;
};

}  // namespace lw
