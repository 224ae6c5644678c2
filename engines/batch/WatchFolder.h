// The watch-folder scan without its page: the watch record, which files of
// the watched folders a scan finds, which of them are jobs (script files not
// yet done), and how a processed job is put out of the way (erased, or
// renamed with the "lw-srv-done_" prefix to a name that is free). The Server
// page (pages/batch/ServerPage.h) keeps the timer, the log and the runs.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "table/EngineHost.h"
#include "toolkit/core/Files.h"

namespace lw {

constexpr int ServerMaxMasks = 100;
constexpr int ServerMaxFound = 1000;
// The name prefix of a processed job; such files are never taken as jobs.
inline constexpr const char* ServerDonePrefix = "lw-srv-done_";

// The watch-folder record (main-window field Server).
struct tServer {
    std::vector<std::string> Mask = std::vector<std::string>(ServerMaxMasks + 1);  // 1..MaskCount
    int MaskCount = 0;
    std::vector<std::string> Found = std::vector<std::string>(ServerMaxFound + 1);  // 1..FoundCount
    int FoundCount = 0;
    bool EraseScript = false;  // "Erase processed scripts"
    int Interval = 30000;      // milliseconds
};

// Whether a file name matches the file-mask part of a watch mask.
using tFileMaskMatch = bool (*)(const std::string& Name, const std::string& Mask);

// Fills S.Found afresh from the masks S.Mask[1..MaskCount]: for each mask in
// order, the plain files of its folder (a mask without a folder: the current
// one) whose names Match takes, sorted by name, each as the mask's folder plus
// the name. Names beginning with "." are hidden and left out (the atomic
// writer's temporary files among them); a folder that does not exist gives
// nothing. At most ServerMaxFound names are taken; returns how many further
// matches were left for a later scan.
int Server_FindFiles(tServer& S, tFileMaskMatch Match);

// The jobs among S.Found[1..FoundCount], in order: script files whose name
// does not begin with the done prefix and that are not in Skip (jobs that
// could not be put out of the way). The other entries of S.Found are emptied.
// With NotScripts, a file found not to be a script is remembered there with
// its identity and is not read again while it stays the same file; Skipped
// then gets one line for it, its name and why it is no script.
std::vector<std::string> Server_SelectJobs(tServer& S, const std::set<std::string>& Skip,
                                           std::map<std::string, FileIdentity>* NotScripts = nullptr,
                                           std::vector<std::string>* Skipped = nullptr);

// Whether Job has been left alone long enough to be taken: its last change
// (size and time) lies at least WaitMs in the past. Id receives what it is
// now, so that the run can tell whether it changed while it was read.
bool Server_JobSettled(const std::string& Job, std::int64_t WaitMs, FileIdentity& Id);

// Whether the text of Job ends with a line end. A writer that paused inside
// the last line has not written it yet, so a job without one is not whole.
bool Server_EndsWithLineEnd(const std::string& Job);

// Line for the server log with its control characters written as \xNN, so
// that a file name cannot start log lines of its own.
std::string Server_LogText(const std::string& Text);

// Whether FileName is a script file: an INI file with the section
// "Ledgerwick_Script_V1.00", whatever lines come before it (the INI reader
// passes over lines that are not INI text). A file holding a NUL byte is no
// text and no script. Ok for a script file; else why it is none: ReadError
// (not a regular file, cannot be read) or BadInput (no text, no section).
tStatus Server_IsScriptFile(const std::string& FileName);

// The name a processed job is renamed to: its folder, "lw-srv-done_" and its
// name; when that file exists, "_1", "_2", ... before the extension until the
// name is free. Empty when no free name is found.
std::string Server_DoneFileName(const std::string& FileName);

// Puts a processed job out of the way so that it is never run twice: erased
// when Erase is set, else renamed to its done name (an existing file is never
// replaced). A failure is a WriteError with the text for the logs; the job
// then belongs in the Skip set of the later scans.
tStatus Server_FinishJob(const std::string& Job, bool Erase);

}  // namespace lw
