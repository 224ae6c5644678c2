/*
 * Scans watched folders for script files and moves handled ones out of the way. Server_FindFiles
 * fills S.Found and S.FoundCount from the masks; Server_SelectJobs must run after it, because it
 * reads that list, empties the rejected entries in place and returns the rest as jobs.
 * Server_IsScriptFile decides by content whether a file is a job. The settled and line-end checks
 * tell whether a job is completely written, and Server_FinishJob erases it or gives it the prefix
 * that the next selection rejects.
 */
#include "engines/batch/WatchFolder.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engines/batch/ScriptLanguage.h"
#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace fs = std::filesystem;

namespace {

// The plain, not hidden files of Folder whose names Match takes for Pattern, sorted.
std::vector<std::string> MatchingNames(const std::string& Folder, const std::string& Pattern, tFileMaskMatch Match) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code forms a missing or unreadable folder ends the loop instead of throwing;
    // names gathered before an error are kept.
    for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        // Links are followed here, so a link to a regular file counts as one.
        if (!it->is_regular_file(ec2)) continue;
        std::string n = it->path().filename().string();
        if (n.empty() || n[0] == '.') continue;
        if (Match(n, Pattern)) names.push_back(n);
    }
    // Directory order is unspecified; sorting makes the order of the jobs repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

int Server_FindFiles(tServer& S, tFileMaskMatch Match) {
    S.FoundCount = 0;
    int leftOver = 0;
    for (int m = 1; m <= S.MaskCount; ++m) {
        std::string dir, name, ext;
        SplitFileName(at(S.Mask, m), dir, name, ext);
        // The "./" serves only the scan: results are built from dir, so a mask without a folder
        // yields bare names.
        const std::string folder = dir.empty() ? std::string("./") : dir;
        for (const std::string& n : MatchingNames(folder, name + ext, Match)) {
            if (S.FoundCount >= ServerMaxFound) {
                // The loop goes on past the limit to count the rest: 1003 matches fill 1000
                // entries and return 3.
                ++leftOver;
                continue;
            }
            at(S.Found, ++S.FoundCount) = dir + n;
        }
    }
    return leftOver;
}

std::vector<std::string> Server_SelectJobs(tServer& S, const std::set<std::string>& Skip,
                                           std::map<std::string, FileIdentity>* NotScripts,
                                           std::vector<std::string>* Skipped) {
    std::vector<std::string> jobs;
    for (int i = 1; i <= S.FoundCount; ++i) {
        // A reference, so the clear() below empties the entry in S.Found itself.
        std::string& f = at(S.Found, i);
        std::string dir, name, ext;
        SplitFileName(f, dir, name, ext);
        bool job = !StartsWith(name, ServerDonePrefix) && !Skip.count(f);
        if (job && NotScripts) {
            FileIdentity id;
            // Taken before the content is read, so a file changed during the read shows another
            // identity at the next scan and is read again.
            GetFileIdentity(f, id);
            const auto known = NotScripts->find(f);
            if (known != NotScripts->end() && known->second == id) {
                job = false;
            } else if (const tStatus script = Server_IsScriptFile(f); !script) {
                // Said once: the file is not read again while it stays the same.
                (*NotScripts)[f] = id;
                if (Skipped) Skipped->push_back(f + " is not a script: " + script.Text);
                job = false;
            } else if (known != NotScripts->end()) {
                // The file has changed into a script, so its old entry must go.
                NotScripts->erase(known);
            }
        } else if (job) {
            job = Server_IsScriptFile(f).Ok();
        }
        if (!job) {
            f.clear();
            continue;
        }
        jobs.push_back(f);
    }
    return jobs;
}

bool Server_JobSettled(const std::string& Job, std::int64_t WaitMs, FileIdentity& Id) {
    if (!GetFileIdentity(Job, Id)) return false;
    // Wall-clock time, to compare with the file's modification time; a time in the future gives a
    // negative age, which does not reach a WaitMs of 0 or more.
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    return nowNs - Id.ModifiedNs >= static_cast<long long>(WaitMs) * 1000000LL;
}

bool Server_EndsWithLineEnd(const std::string& Job) {
    TRegularFileStream in(Job);
    // In an empty file the seek before the start fails, so the answer is false.
    if (!in || !in.seekg(-1, std::ios::end)) return false;
    return in.get() == '\n';
}

std::string Server_LogText(const std::string& Text) {
    std::string out;
    out.reserve(Text.size());
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not negative and pass
    // unchanged; a line feed becomes \x0A.
    for (unsigned char c : Text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

tStatus Server_IsScriptFile(const std::string& FileName) {
    auto no = [](std::string Why) { return tStatus(tStatusCode::BadInput, std::move(Why)); };
    auto unread = [](std::string Why) { return tStatus(tStatusCode::ReadError, std::move(Why)); };
    TRegularFileStream in(FileName);  // a named pipe is never waited on
    if (!in) return unread(in.Error() == ENOTREGULAR ? "it is not a regular file" : "it cannot be read");
    const std::string section = LowerCaseAscii(ScriptFileSection);
    std::string line;
    // The INI reader takes every line that is no section, key or comment as
    // text to pass over, so the section counts wherever it stands.
    while (std::getline(in, line)) {
        if (line.find('\0') != std::string::npos) return no("it is not a text file");
        // Trailing CR, blanks and tabs go; leading blanks and tabs.
        std::string t(TrimLeft(TrimRight(line, " \t\r"), " \t"));
        if (t.empty() || t[0] != '[') continue;
        // The section name as the INI reader takes it: up to "]", trimmed.
        std::size_t close = t.find(']');
        // For "[ Abc ] x" close is 6, so five characters from index 1 are taken and trimmed to
        // "Abc"; without "]" the rest of the line is the name.
        std::string name(TrimLeft(
            TrimRight(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1),
                      " \t\r"),
            " \t"));
        if (LowerCaseAscii(name) == section) return tStatus::Done();
    }
    // The loop ends at the file's end and on a read error alike; only bad() tells them apart.
    if (in.bad()) return unread("it cannot be read");
    return no("it has no section [" + std::string(ScriptFileSection) + "]");
}

std::string Server_DoneFileName(const std::string& FileName) {
    std::string dir, name, ext;
    SplitFileName(FileName, dir, name, ext);
    const std::string base = dir + ServerDonePrefix + name;
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link makes the name count as taken.
    if (!fs::exists(fs::symlink_status(base + ext, ec))) return base + ext;
    for (int n = 1; n <= 100000; ++n) {
        std::string candidate = base + "_" + std::to_string(n) + ext;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
    return {};
}

tStatus Server_FinishJob(const std::string& Job, bool Erase) {
    if (Erase) {
        if (DeleteFile(Job)) return tStatus::Done();
        return {tStatusCode::WriteError, "Could not erase the processed script " + Job + "; it is not taken again"};
    }
    const std::string done = Server_DoneFileName(Job);
    // The empty name, given when all numbered candidates are taken, must not reach RenameFile.
    if (!done.empty() && RenameFile(Job, done)) return tStatus::Done();
    return {tStatusCode::WriteError, "Could not rename the processed script " + Job + "; it is not taken again"};
}

}  // namespace lw
