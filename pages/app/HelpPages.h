// The Help menu's routines: the web help page of each page, the browser
// launch, and the settings that name the help, history and update addresses.
#pragma once

#include <string>

namespace lw {

// The help page name of a page by its number (TheTabSheet), "" for pages
// without help (0, 5 Log, 12 Preview, 16 Edit and any other number).
std::string Help_PageName(int TheTabSheet);

// Opens URL (an address or an HTML file) in the browser: BrowserPath when it
// is set (the address as its one argument), else the desktop's opener. An
// empty URL does nothing. Headless the request is only logged. False when
// nothing could be started (the caller says where the page is).
bool OpenURL_InBrowser(const std::string& URL);

// The Help menu's Help and History: URL opened as OpenURL_InBrowser opens
// it; when no browser can be started (the opener is missing, or it ends
// with a failure: "xdg-open" finding no browser), a box says so, with what
// the opener said why. Headless the request is only logged.
void Help_OpenPage(const std::string& URL);

// The addresses of the Help menu, chosen where the program is deployed: the
// settings store's key "SOFTWARE\Ledgerwick\Help". No update address and no
// public key are built in.
struct tHelpSettings {
    std::string WebHelp;    // "Web help address", ends with "/"; the default help folder when not set
    std::string History;    // "History address"; the web help's "history.htm" when not set
    std::string Update;     // "Update address": the new program file
    std::string PublicKey;  // "Update public key": Ed25519, PEM or base64 of the raw key
    long long MaxUpdateBytes = 256ll * 1024 * 1024;  // "Update size limit" in bytes
};
tHelpSettings Help_ReadSettings();

}  // namespace lw
