/*
 * Brings a new program file in beside the running one, then swaps it in. Update_Download leaves a
 * file whose signature was verified; Update_Install works on that same name without checking it
 * again, so it must follow a download that returned Ok. Both report failure as a status with a
 * readable text.
 */
#include "pages/app/ProgramUpdate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "toolkit/core/StringList.h"
#include "toolkit/net/Download.h"
#include "toolkit/net/Signature.h"

namespace lw {

namespace {

tStatus Failed(tStatusCode Code, const std::string& Text) { return tStatus(Code, Text); }

std::string Reason() { return std::strerror(errno); }

}  // namespace

tStatus Update_Download(const tHelpSettings& Settings, const std::string& Program, tEngineHost* Host) {
    const std::string target = Update_NewFileName(Program);
    std::remove(target.c_str());  // a download left by an earlier attempt is never used
    if (Settings.Update.empty()) return Failed(tStatusCode::BadInput, "No update address is set.");
    if (Settings.PublicKey.empty())
        return Failed(tStatusCode::BadInput, "No public key for program updates is set; the update is refused.");

    tDownloadLimits limits;
    limits.MaxFileBytes = Settings.MaxUpdateBytes;
    if (Host) limits.GoOn = [Host] { return Host->GoOn(); };
    // The signature first: it is small, and without it nothing is downloaded.
    std::string signature;
    // An abort is handed back as it came, so that the caller can tell a stop from a failed
    // download.
    if (const tStatus got = Internet_GetText(Settings.Update + ".sig", 4096, signature, limits); !got)
        return got.Code == tStatusCode::Aborted ? got : Failed(tStatusCode::ReadError, "The signature could not be downloaded: " + got.Text);
    if (const tStatus got = Internet_GetFile(Settings.Update, target, nullptr, 0, limits); !got)
        return got.Code == tStatusCode::Aborted ? got : Failed(tStatusCode::ReadError, "The new version could not be downloaded: " + got.Text);
    if (const tStatus verified = VerifyFileSignature(target, signature, Settings.PublicKey); !verified) {
        std::remove(target.c_str());
        return Failed(tStatusCode::BadInput, "The new version is not accepted: " + verified.Text);
    }
    return tStatus::Done();
}

tStatus Update_Install(const std::string& Program) {
    const std::string fresh = Update_NewFileName(Program);
    const std::string old = Update_OldFileName(Program);
    auto fail = [&](const std::string& what) {
        // The status is built before the clean-up, because std::remove may change the errno that
        // Reason() reads.
        const tStatus s = Failed(tStatusCode::WriteError, what + ": " + Reason());
        std::remove(fresh.c_str());
        return s;
    };
    struct stat current {};
    if (stat(Program.c_str(), &current) != 0) return fail("Cannot read " + Program);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100755 becomes 0755.
    if (chmod(fresh.c_str(), current.st_mode & 07777) != 0) return fail("Cannot set the mode of " + fresh);
    // The current version stays as the old one (a hard link: the program
    // itself is never missing).
    if (unlink(old.c_str()) != 0 && errno != ENOENT) return fail("Cannot remove " + old);
    // link fails when its new name exists, so the earlier old version has to go first.
    if (link(Program.c_str(), old.c_str()) != 0) return fail("Cannot keep the current version as " + old);
    // Both names lie in one directory, so the rename replaces Program in a single step.
    if (rename(fresh.c_str(), Program.c_str()) != 0) return fail("Cannot replace " + Program);
    return tStatus::Done();
}

}  // namespace lw
