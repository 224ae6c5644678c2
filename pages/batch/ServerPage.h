// The Server page (page 10): the watch-folder runner. At a fixed interval it
// looks for files matching a list of folder masks, passes every script file it
// finds to the script interpreter in logging mode, and then renames the job
// with the "lw-srv-done_" prefix or erases it, so that it is never run twice.
// What a scan finds and which files are jobs is the watch-folder engine's
// (engines/batch/WatchFolder.h); the page keeps the timer, the log and the runs.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engines/batch/WatchFolder.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/core/Types.h"

namespace lw {

class TForm1Shared;

class TServerPage {
public:
    explicit TServerPage(TForm1Shared& form);
    TForm1Shared& Form;

    tServer Server;

    // ---- Controls ----
    TStringGrid SG14;                 // "Directories to watch": one mask per row 1..99
    TSpinEdit SE_Server_Interval;     // "Update Interval (sec)", 1..10,000
    TCheckBox CB_Server_EraseScript;  // "Erase processed scripts"
    TCheckBox CB_Server_EraseSource;  // "Erase source files after processing" (no effect)
    TBitBtn BB_Server_Start;          // "Start server"
    TBitBtn BB_Server_Stop;           // "Stop server", hidden at start
    TMemo Memo_Server;                // "Server log"
    TTimer Timer_Server;              // disabled at start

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

    // The scan's tests under the page's names (engines/batch/WatchFolder.h).
    static bool IsScriptFile(const std::string& FileName) { return Server_IsScriptFile(FileName).Ok(); }
    static std::string DoneFileName(const std::string& FileName) { return Server_DoneFileName(FileName); }

private:
    void Log(const std::string& Line);
    void Lock(bool Watching);
    void Scan();
    void ProcessJob(const std::string& Job, const FileIdentity& Taken);

    bool watching_ = false;
    // The tabs of the pages that watching hides, as they were when it began:
    // they come back so when it ends.
    std::vector<std::pair<TTabSheet*, bool>> hidden_;
    // Jobs whose rename or erase failed: not taken again in this session.
    std::set<std::string> stuck_;
    // Files found not to be scripts, as they were then: not read again.
    std::map<std::string, FileIdentity> notScripts_;
    // Jobs found incomplete (a writer that paused), as they were then: they
    // stay where they are and are read again once they have changed.
    std::map<std::string, FileIdentity> incomplete_;
    // The jobs of the previous scan as they were then: a job is taken only
    // when it is still that file, unchanged over a full interval.
    std::map<std::string, FileIdentity> seen_;
};

}  // namespace lw
