// The filter runner: drives the row filter and the column filter over a list
// of files, with the match-all mode that keeps the lines selected in enough
// of the files. It works through a tEngineHost and the main window's table
// buffers; the page (Filter_Run) shows its boxes.
#pragma once

#include <string>
#include <vector>

#include "table/ColFilter.h"
#include "table/EngineHost.h"
#include "table/RowFilter.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/core/StringList.h"

namespace lw {

// What one run does.
struct tFilterRunSetup {
    int Mode = 1;                    // 1 the row filter, 2 the column filter
    bool Common = false;             // the match-all mode
    bool Replace = false;            // results over their sources (see Filter_RunFiles)
    tRowFilterChoice Choice;         // the row filter's "pass"/"remove" and "And"/"Or"
    std::vector<std::string> Files;  // the selected files in list order
    int HeaderLines = 0;
};

// The main window's buffers a run works in; they keep its state afterwards.
struct tFilterBuffers {
    TStringList& Variable;    // the table buffer; holds the last table read
    tmySingleArray& sData;    // the values of the column filter's last line
    std::vector<int>& Flags;  // per-line counts of the match-all mode
    int& Lines;               // the running line counter
};

// Runs the row filter (Mode 1, RowFilter with Run.Choice) or the column
// filter (Mode 2, ColFilter, whose lines get their codes in Int1) over
// Run.Files. Run.Common selects the match-all mode; Run.Replace writes the
// results that go through the runner over their sources (the column filter
// and the match-all mode; the streaming row filter always writes
// "-rowfilter"). Bar 3 of Host counts the files, bar 1 the lines of a file;
// before each file, at every line and while a result is written Host's GoOn
// is asked, and a stop ends the run (logged, "Filter run aborted." in the
// status: Aborted) with no result written for the file it was in. A file or
// text list that cannot be read or a result that cannot be written ends the
// run with ReadError or WriteError; no incomplete output ever replaces a file.
// BadInput "No files selected" for an empty list; a Mode other than 1 and 2
// does nothing.
tStatus Filter_RunFiles(const tFilterRunSetup& Run, const tFilter& RowFilter, tFilter& ColFilter,
                        const tFilterBuffers& Buffers, tEngineHost& Host);

}  // namespace lw
