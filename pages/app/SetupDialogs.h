// The save and load buttons of the pages' set-ups: the file dialog, the
// settings file (table/SettingsFiles.h) and the box for a file that cannot be
// written. Silent plays no part here: these boxes are shown as on every page
// other than Merge tables.
#pragma once

#include <string>

#include "table/EngineHost.h"
#include "table/SettingsFiles.h"
#include "toolkit/windows/Dialogs.h"

namespace lw {

// Saves (Mode 2 to 7) or loads (Mode 102 to 107) the set-up of one page; an
// empty FN first asks for a name in SaveDialog or OpenDialog (title
// "Ledgerwack - " and the kind). A saved name always gets the kind's
// extension; a loaded name is used as it is. A file that cannot be written is
// shown in a box naming it. Ok when the record was written or read;
// Cancelled for Cancel; BadInput for an unknown mode or a missing record;
// otherwise the failure of the save or load.
tStatus SaveLoadFilter(int Mode, const std::string& FN, const tPageSetups& Setups, TOpenDialog& OpenDialog,
                       TSaveDialog& SaveDialog);

// A set-up load or save that a script command asked for and that failed: a
// file that cannot be written is also shown in a box; the text goes to the
// Log page and the command fails.
void ReportSetupFailure(tEngineHost& Host, const tStatus& Status);

}  // namespace lw
