#include "pages/app/HelpPages.h"

#include "services/TextHelpers.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"

namespace lw {

std::string Help_PageName(int TheTabSheet) {
    switch (TheTabSheet) {
        case 1: return "filesel.htm";
        case 2: return "fennmark.htm";
        case 3: return "tabsort.htm";
        case 4: return "rowfilter.htm";
        case 6: return "colfilter.htm";
        case 7: return "compute.htm";
        case 8: return "matrices.htm";
        case 9: return "script.htm";
        case 10: return "server.htm";
        case 11: return "colcpu.htm";
        case 13: return "dataview.htm";
        case 14: return "edit.htm";
        case 15: return "splice.htm";
        default: return "";
    }
}

bool OpenURL_InBrowser(const std::string& URL) {
    if (URL.empty()) return false;
    // The address is one argument of the browser (never a command line).
    return !BrowserPath.empty() ? RunProgram(BrowserPath, {URL}) : ShellOpen(URL);
}

tHelpSettings Help_ReadSettings() {
    tHelpSettings s;
    TRegistry reg;
    if (reg.OpenKeyReadOnly("SOFTWARE\\Ledgerwick\\Help")) {
        s.WebHelp = reg.ReadString("Web help address");
        s.History = reg.ReadString("History address");
        s.Update = reg.ReadString("Update address");
        s.PublicKey = reg.ReadString("Update public key");
        const std::string limit = reg.ReadString("Update size limit");
        if (!limit.empty()) {
            try {
                const long long n = std::stoll(limit);
                if (n > 0) s.MaxUpdateBytes = n;
            } catch (...) {}
        }
        reg.CloseKey();
    }
    if (s.WebHelp.empty()) s.WebHelp = DefaultWebHelpBase;
    if (s.WebHelp.back() != '/') s.WebHelp += '/';
    if (s.History.empty()) s.History = s.WebHelp + "history.htm";
    return s;
}

}  // namespace lw
