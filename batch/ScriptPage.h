// The Script page (page 9): the script record and the entry points that the
// command line ("/macro.load=", "/macro.run") and the Script page's buttons
// reach. The script interpreter fills this class in; until then a Run reports
// on the Log page that the interpreter is not available and counts as failed.
#pragma once

#include <string>
#include <vector>

#include "toolkit/Types.h"

namespace lw {

class TForm1;

// A script: line slots 1 to 1,000 and the line count.
constexpr int ScriptMaxLines = 1000;
struct tSCript {
    std::vector<std::string> Line = std::vector<std::string>(ScriptMaxLines + 1);
    int Count = 0;
};

// Reads a script file into S; returns the line count as text, or "No target
// file specified" for an empty FileName. (Filled in by the script interpreter.)
std::string Script_LoadFromFile(tSCript& S, const std::string& FileName);

class TScriptPage {
public:
    explicit TScriptPage(TForm1& form);
    TForm1& Form;

    tSCript Script;

    // Puts the script record into the page's grid.
    void Script_SetScript();
    // Runs every line of the script.
    void BitBtn_Script_RunClick(TObject* Sender);
};

}  // namespace lw
