// The program update: the new program file is downloaded next to the running
// one, accepted only with a valid Ed25519 signature against the public key of
// the settings, and put in place by an atomic rename. No script runs.
#pragma once

#include <string>

#include "pages/app/HelpPages.h"
#include "table/EngineHost.h"

namespace lw {

// The download's name beside Program.
inline std::string Update_NewFileName(const std::string& Program) { return Program + "_new"; }
// Where the replaced version is kept.
inline std::string Update_OldFileName(const std::string& Program) { return Program + "_old"; }

// Downloads Settings.Update into Update_NewFileName(Program) and its detached
// signature from Settings.Update + ".sig", and verifies it against
// Settings.PublicKey. Ok when the new file is there and verified; on any
// failure (no address or key set, the download or the signature failed) no
// new file remains and the status says why. With a Host the downloads let
// events through by its GoOn and stop when it says so (Aborted).
tStatus Update_Download(const tHelpSettings& Settings, const std::string& Program, tEngineHost* Host = nullptr);

// Puts the verified download in place of Program: it takes Program's access
// mode, the current version is kept as Update_OldFileName(Program) (an
// earlier one there is replaced), and the download is renamed onto Program.
// On failure Program is as it was and the download is removed.
tStatus Update_Install(const std::string& Program);

}  // namespace lw
