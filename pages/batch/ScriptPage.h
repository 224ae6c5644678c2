// The Script page (page 9): the interpreter ProcessScriptCommand that the
// Script page, the command line ("/macro.load=", "/macro.run") and the
// watch-folder runner pass their lines to, and the page's grid, buttons and
// popup menu. The script record, script files and the cutting of a line into
// its parts are the script language's (engines/batch/ScriptLanguage.h).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engines/batch/ScriptLanguage.h"
#include "toolkit/windows/Controls.h"
#include "toolkit/core/Types.h"

namespace lw {

class TForm1Shared;
struct tDict;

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
    int Script_Row = 0;          // grid row last clicked (0: the header row)
    TBitBtn BB_Script_Step;      // "Step"
    TBitBtn BitBtn_Script_Run;   // "Run"
    TButton Button_Script_Load;  // "..."
    TButton Button_Script_Save;  // "..."
    TButton Button2;             // "Button2"
    TPopupMenu POM_Script;

    tScriptHooks Hooks;

    // ---- The interpreter ----
    // Interprets one line; Debug selects logging mode (the watch-folder runner).
    // Returns false when the line failed: an unknown command, a bad value, a
    // file that cannot be read, or a page that reported a failure (each is on
    // the Log page and sets the main window's CommandFailed). No exception
    // leaves it.
    // LineNo is the line's number in its script (0 when it has none); a line
    // that fails names it.
    bool ProcessScriptCommand(const std::string& SC, bool Debug, int LineNo = 0);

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
    // True (said on the Log page, the line counted as failed) when a signal
    // asked the run to stop; the request then ends with this run.
    bool StopOnSignal();
    // Called as a run starts: an earlier stop request is forgotten unless the
    // program is closing.
    void BeginStoppableRun();
    // A new run starts without the failed set-up lines of an earlier one.
    void ForgetFailedSettings() { failedSettings_.clear(); }
    // One line of a run of lines (the Run button, a watched job), carried
    // out; false when the run stops here: a signal or an Esc stopped the
    // line's operation (an Esc's stop is said as StopText), or a signal came
    // before it. Failed is set when the line failed.
    bool RunLine(const std::string& Text, bool Debug, int LineNo, const std::string& StopText, bool& Failed);

    // While a watched job runs: the window's selected-file list is kept
    // aside and the job's own list, empty at its start, takes its place, so
    // that the job's "file.clear", "file.add" and "file.addall" lines still
    // written into the Server log, also build the list its runs use. The
    // window's list is back when the scope ends.
    class tOwnFileList {
    public:
        explicit tOwnFileList(TScriptPage& Page);
        ~tOwnFileList();
        tOwnFileList(const tOwnFileList&) = delete;
        tOwnFileList& operator=(const tOwnFileList&) = delete;

    private:
        TScriptPage& page_;
        TStringList window_;
        int itemIndex_;
        std::vector<int> selected_;
    };
    // A run of script lines (the Run button, a watch-folder job): an "exit"
    // inside it closes the window when the run has ended, so that the lines
    // after it, and the boxes they open, run in a program that is still there.
    class tRunScope {
    public:
        explicit tRunScope(TScriptPage& Page) : page_(Page) { ++page_.runDepth_; }
        ~tRunScope();
        tRunScope(const tRunScope&) = delete;
        tRunScope& operator=(const tRunScope&) = delete;

    private:
        TScriptPage& page_;
    };

private:
    int runDepth_ = 0;
    bool exitAfterRun_ = false;
    bool ownFileList_ = false;  // a tOwnFileList lives
    // ---- The command tables (ScriptPage.cpp) ----
    // What a command does in logging mode: echo the raw line into the Server
    // log instead of carrying it out, or act as without logging mode.
    // EchoJob: echo, and act on a watched job's own file list (tOwnFileList).
    enum class tInLogging { Echo, EchoJob, Acts };
    using tAction = void (*)(TScriptPage& Page, const tScriptLine& Line, bool Debug);
    // One sub-command of a group, in the order in which they are tested.
    struct tSubCommand {
        tScriptMatch Match;  // how the line's key is compared with Word
        const char* Word;
        tInLogging Logging;
        tAction Run;
        // After acting, the value (up to its own "=") takes the place of the
        // key for the sub-commands that follow.
        bool ValueAsKey = false;
    };
    // One group: how the line's group is compared with Group, and its handler.
    struct tGroupHandler {
        tScriptMatch Match;
        const char* Group;
        void (TScriptPage::*Run)(const tScriptLine& Line, bool Debug);
    };
    // Carries out the first entry of Commands whose word the line's key
    // matches; false when none does.
    bool RunSubCommand(const tScriptLine& Line, bool Debug, std::span<const tSubCommand> Commands);

    void Execute(const std::string& SC, bool Debug);
    // The group handlers.
    void Group_Message(const tScriptLine& Line, bool Debug);
    void Group_Exit(const tScriptLine& Line, bool Debug);
    void Group_Silent(const tScriptLine& Line, bool Debug);
    void Group_Interactive(const tScriptLine& Line, bool Debug);
    void Group_File(const tScriptLine& Line, bool Debug);
    void Group_ColumnFilter(const tScriptLine& Line, bool Debug);
    void Group_Compute(const tScriptLine& Line, bool Debug);
    void Group_ColumnCPU(const tScriptLine& Line, bool Debug);
    void Group_ExpressionMatrix(const tScriptLine& Line, bool Debug);
    void Group_Merge(const tScriptLine& Line, bool Debug);
    void Group_RearrangeColumns(const tScriptLine& Line, bool Debug);
    void Group_RowFilter(const tScriptLine& Line, bool Debug);
    void Group_Test(const tScriptLine& Line, bool Debug);

    // Reports a bad number of Line: nothing is changed.
    void BadNumber(const tScriptLine& Line, const std::string& What);
    // Reads a column number from 0 to Max out of Text; a bad one is reported.
    bool ReadColumn(const tScriptLine& Line, const std::string& Text, int Max, int& Column);
    void PageMissing(const std::string& Page);
    // The commands' calls into the pages.
    void FileAddAll(const std::string& Value);
    void FileAdd(const std::string& Value);
    void FileClear();
    void FileSelect();
    void ColumnFilterExecute();
    void ColumnFilterLoad(const std::string& FileName);
    void ComputeExecute();
    void ComputeLoad(const std::string& FileName);
    void ColCPUCell(int Col, const std::string& Value);
    void ColCPUExecute();
    tDict* MatrixDictionary();
    void MatrixPaste(const tScriptLine& Line, bool Debug);
    void MatrixFormat(const tScriptLine& Line, bool Debug);
    void MatrixReporterIdColumn(const tScriptLine& Line);
    void MatrixDataColumn(const tScriptLine& Line);
    void MatrixLoadFilter(const tScriptLine& Line, bool Debug);
    void MatrixSaveFilter(const tScriptLine& Line);
    void MatrixExecute();
    void MergeFixFile(const std::string& FileName);
    void MergeLinkCommand(const tScriptLine& Line, bool Fixed);
    void MergeLink(bool Fixed, int Column);
    void MergeLayout(int Item);
    void MergeExecute();
    void RearrangeExecute();
    void RearrangeLoad(const std::string& FileName);
    void RowFilterExecute();
    void RowFilterLoad(const std::string& FileName);
    void InsertTemplate(const std::string& Text);
    void Echo(const std::string& SC);
    void Unknown(const tScriptLine& Line);

    // ---- The page ----
    void BuildGrid();
    void BuildButtons();
    void BuildPopupMenu();
    void WireBuildMatrix();
    // The popup submenu of a path of captions ("" the menu itself), made
    // (with the submenus above it) when there is none yet.
    TMenuItem& Submenu(const std::string& Path);
    // Script rows of the grid (1 .. last row).
    int ScriptRows() const;
    TMenuItem& AddItem(TMenuItem& Parent, const std::string& Caption, TNotifyEvent Click = {}, int Tag = 0);

    std::deque<TMenuItem> items_;
    std::vector<int> failedLines_;
    // Set-up lines of the pages that failed ("group.setting" -> the line),
    // until the same setting succeeds; an "execute" of that group then fails.
    std::map<std::string, std::string> failedSettings_;
    bool pageMissing_ = false;  // the line's page is not built: nothing was set
    int lineNo_ = 0;            // the number of the line being run, 0 none
};

}  // namespace lw
