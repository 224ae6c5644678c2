// The Script page (page 9) and the script language: the script record, script
// files (".lw_bat"), the interpreter ProcessScriptCommand that the Script page,
// the command line ("/macro.load=", "/macro.run") and the watch-folder runner
// pass their lines to, and the page's grid, buttons and popup menu.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/core/Types.h"

namespace lw {

class TForm1Shared;
struct tDict;

// A script: line slots 1 to 1,000 and the line count.
constexpr int ScriptMaxLines = 1000;
struct tSCript {
    std::vector<std::string> Line = std::vector<std::string>(ScriptMaxLines + 1);
    int Count = 0;
};

// The section of a script file.
inline constexpr const char* ScriptFileSection = "Ledgerwick_Script_V1.00";

// Reads a script file into S: "Lines" (0 when missing) and keys "1" to "Lines"
// (a missing key gives an empty line); returns the count as decimal text. An
// empty FileName returns "No target file specified" and leaves S alone; a file
// that does not exist reads as 0 lines. A "Lines" value that is not a count
// from 0 to 1,000 is described in Problem (when given): above 1,000 the record
// holds the first 1,000 lines, otherwise none. A missing or unreadable file is
// described there as well.
std::string Script_LoadFromFile(tSCript& S, const std::string& FileName, std::string* Problem = nullptr);

// Writes S as a script file: "Lines" and keys "1" to the count, other keys and
// sections of an existing file kept; the file is replaced atomically. Returns
// "ok", "No target file specified" for an empty FileName (nothing written), or
// a text saying that the file could not be written.
std::string Script_SaveToFile(const tSCript& S, const std::string& FileName);

// What the script commands reach on pages that are built elsewhere and may be
// absent: each page fills in its entries when it is created. A command whose
// entry is empty reports on the Log page that its page is not available and
// counts as failed.
struct tScriptHooks {
    // Column CPU page: its operator grid SG18 (the "Target" and "Operation"
    // cells of line 1) and its "Go !" handler ColCPU_GOClick.
    std::function<TStringGrid*()> ColCPU_Grid;
    std::function<void()> ColCPU_GOClick;
    // Build Matrix page: Matrix_Dictionary, Matrix_PasteData and Matrix_Execute
    // (arguments Interactive and HeaderColumnNumber).
    std::function<tDict*()> Matrix_Dictionary;
    std::function<void()> Matrix_PasteData;
    std::function<void(bool Interactive, int HeaderColumnNumber)> Matrix_Execute;
    // The correlation report's HTML file (setting CorrelationHtmlFile).
    std::function<std::string()> CorrelationHtmlFile;
};

// The highest link column a script can give the merge page (its grids show
// columns 1 to 1,000).
constexpr int MergeMaxColumn = 1000;

class TScriptPage {
public:
    explicit TScriptPage(TForm1Shared& form);
    TForm1Shared& Form;

    // The main window's script record.
    tSCript Script;

    // ---- Controls ----
    // SG13: column 0 the row numbers, column 1 the script lines (editable);
    // 100 rows, grown when a longer script is put into it (at most 1,000 lines).
    TStringGrid SG13;
    int Script_Row = 0;           // grid row last clicked (0: the header row)
    TBitBtn BB_Script_Step;       // "Step"
    TBitBtn BitBtn_Script_Run;    // "Run"
    TButton Button_Script_Load;   // "..."
    TButton Button_Script_Save;   // "..."
    TButton Button2;              // "Button2"
    TPopupMenu POM_Script;

    tScriptHooks Hooks;

    // ---- The interpreter ----
    // Interprets one line; Debug selects logging mode (the watch-folder runner).
    // Returns false when the line failed: an unknown command, a bad value, a
    // file that cannot be read, or a page that reported a failure (each is on
    // the Log page and sets the main window's CommandFailed). No exception
    // leaves it.
    bool ProcessScriptCommand(const std::string& SC, bool Debug);

    // ---- Handlers ----
    void BB_Script_StepClick(TObject* Sender);
    // Runs every non-empty grid row in order with Interactive cleared; lines
    // that fail are logged and the run goes on.
    void BitBtn_Script_RunClick(TObject* Sender);
    void SG13Click(TObject* Sender);
    void TabSheet9Show(TObject* Sender);
    void Button_Script_SaveClick(TObject* Sender);
    void Button_Script_LoadClick(TObject* Sender);
    void Button2Click(TObject* Sender);
    // Popup menu: the comment template, the five merge templates (by tag), and
    // the row editing.
    void Comment1Click(TObject* Sender);
    void MergeClick(TObject* Sender);
    void Insertline1Click(TObject* Sender);
    void Deleteline1Click(TObject* Sender);
    void Clearscript1Click(TObject* Sender);

    // ---- Methods ----
    // Grid to record: the non-empty rows, packed.
    void Script_BuildScript();
    // Record to grid: rows 1 to the count (the grid grows for a long script).
    void Script_SetScript();
    // "/macro.load=": loads FileName into the record and shows it; an empty
    // name leaves the script as it was; a file that is missing, unreadable or
    // holds a bad line count is reported as a failed command.
    void Script_LoadCommandLine(const std::string& FileName);

    // A popup menu item by its captions, e.g. "&File/Add a&ll" or "Exit";
    // nullptr when there is none.
    TMenuItem* PopupItem(const std::string& Path);
    // The script lines (1-based) of the last Run that failed.
    const std::vector<int>& FailedLines() const { return failedLines_; }

private:
    void Execute(const std::string& SC, bool Debug);
    void ExpressionMatrix(const std::string& SC, const std::string& Key, const std::string& RawRest,
                          const std::string& Value, bool Debug);
    void PageMissing(const std::string& Page);
    // The commands' calls into the pages.
    void FileAddAll(const std::string& Value);
    void FileAdd(const std::string& Value);
    void ColumnFilterExecute();
    void ColumnFilterLoad(const std::string& FileName);
    void ComputeExecute();
    void ComputeLoad(const std::string& FileName);
    void ColCPUCell(int Col, const std::string& Value);
    void MergeFixFile(const std::string& FileName);
    void MergeLink(bool Fixed, int Column);
    void MergeLayout(int Item);
    void MergeExecute();
    void RearrangeExecute();
    void RearrangeLoad(const std::string& FileName);
    void RowFilterExecute();
    void RowFilterLoad(const std::string& FileName);
    void InsertTemplate(const std::string& Text);
    void Echo(const std::string& SC);
    void Unknown(const std::string& Group);
    // Script rows of the grid (1 .. last row).
    int ScriptRows() const;
    TMenuItem& AddItem(TMenuItem& Parent, const std::string& Caption, TNotifyEvent Click = {}, int Tag = 0);

    std::deque<TMenuItem> items_;
    std::vector<int> failedLines_;
};

}  // namespace lw
