/*
 * Runs small text scripts that drive the other pages of the program, one command per grid row. A
 * script travels between an ini file, the Script record and the grid SG13: the loader fills the
 * record, Script_SetScript shows it, and Script_BuildScript collects it again before a save.
 * Running does not use the record: Step and Run hand grid texts straight to ProcessScriptCommand,
 * which calls Execute to split the line and act on the page concerned. Failures travel back
 * through the form's CommandFailed flag, so a page has to report through ReportFailure for its
 * line to count as failed.
 */
#include "batch/ScriptPage.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string_view>

#include "toolkit/core/Strings.h"
#include "app/ColFilterPage.h"
#include "app/FilesPage.h"
#include "app/Form1Shared.h"
#include "app/MergePage.h"
#include "app/RearrangePage.h"
#include "app/RowFilterPage.h"
#include "app/SetupDialogs.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "batch/ServerPage.h"
#include "compute/ComputePage.h"
#include "services/FileList.h"
#include "services/TextHelpers.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"

namespace lw {

namespace {

constexpr int kGridRows = 100;  // rows 0 to 99: 99 script rows
constexpr const char* kMessageCaption = "Ledgerwick - Script message";
constexpr const char* kDialogTitle = "Save Ledger Wick script";
constexpr const char* kDialogFilter = "Script (*.LW_BAT) | *.lw_bat";

// Lower-cases A to Z only, so that byte positions stay those of the raw line.
std::string AsciiLower(std::string_view s) {
    // Execute relies on equal lengths: it finds the dot and the "=" in the lowered copy and cuts
    // the raw line at the same offsets. A conversion that changed the number of bytes would shift
    // every value.
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool Contains(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }

// An integer, blanks around it allowed; false for anything else.
bool ReadInt(std::string_view s, int& v) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off here and
    // "+3" reads as 3.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    // Blank text, or a lone "+", is no number; callers that accept an empty value must test for it
    // first.
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Both tests are needed: ec catches text without digits and values too large for an int, while
    // the end test catches trailing text. For "12x" the result is false although v already holds
    // 12, so callers must not use v after a failure.
    return ec == std::errc() && p == s.data() + s.size();
}

// A line as a value of the script file: values are trimmed and lose one pair
// of surrounding double quotes when read, so a line that would change on the
// way back is written inside a pair of quotes.
std::string IniValue(const std::string& Line) {
    bool blankEdge = !Line.empty() && (Line.front() == ' ' || Line.front() == '\t' || Line.back() == ' ' ||
                                       Line.back() == '\t');
    bool quoted = Line.size() >= 2 && Line.front() == '"' && Line.back() == '"';
    // A line reading "a" with its quotes is stored with two quotes on each side; reading strips
    // one pair and gives back the quoted text. Quotes only inside the line, or at one end, need no
    // wrapping.
    return blankEdge || quoted ? "\"" + Line + "\"" : Line;
}

}  // namespace

// ---------------------------------------------------------------- script files

std::string Script_LoadFromFile(tSCript& S, const std::string& FileName, std::string* Problem) {
    // The returned text is either this message or the number of lines taken. Trouble with the file
    // itself goes to Problem instead, which may be null when the caller does not want it.
    if (FileName.empty()) return "No target file specified";
    if (Problem) Problem->clear();
    std::string bytes;
    // A missing or unreadable file does not end the load: Problem is set and the reading goes on,
    // so that S is still given a line count. The bytes read here serve only as a test of access.
    if (!FileExists(FileName)) {
        if (Problem) *Problem = "Script file not found: " + FileName;
    } else if (!ReadFileBytes(FileName, bytes)) {
        if (Problem) *Problem = "Cannot read the script file " + FileName;
    }
    TIniFile ini(FileName);
    std::string text = ini.ReadString(ScriptFileSection, "Lines", "");
    int n = 0;
    // A file without a "Lines" value is an empty script, not an error, so empty text keeps n at 0
    // and sets no problem.
    if (!text.empty() && !ReadInt(text, n)) {
        if (Problem) *Problem = "Script file " + FileName + ": the line count \"" + text + "\" is not a number";
        // The reset matters because ReadInt can leave the leading digits in n: a count of "12x"
        // would otherwise load 12 lines.
        n = 0;
    } else if (n < 0) {
        if (Problem) *Problem = "Script file " + FileName + ": the line count " + text + " is negative";
        n = 0;
    } else if (n > ScriptMaxLines) {
        if (Problem)
            *Problem = "Script file " + FileName + " holds " + std::to_string(n) + " lines; only the first " +
                       std::to_string(ScriptMaxLines) + " are taken";
        // Cutting the count here keeps the loop below inside S.Line, whose used entries run from 1
        // to ScriptMaxLines.
        n = ScriptMaxLines;
    }
    // Count alone tells how much of S.Line is valid. Entries above n keep the text of an earlier
    // script, so readers must stop at Count.
    S.Count = n;
    for (int i = 1; i <= n; ++i) S.Line[static_cast<std::size_t>(i)] = ini.ReadString(ScriptFileSection, std::to_string(i), "");
    return std::to_string(n);
}

// Writes the count and then the lines under the keys "1" to "n", the layout that
// Script_LoadFromFile expects. It returns "ok" or a message, and Button_Script_SaveClick compares
// with exactly that word.
std::string Script_SaveToFile(const tSCript& S, const std::string& FileName) {
    if (FileName.empty()) return "No target file specified";
    TIniFile ini(FileName);
    // Clamped so that a wrong Count can neither index outside S.Line nor write a count the loader
    // would reject or cut.
    int n = std::clamp(S.Count, 0, ScriptMaxLines);
    ini.WriteInteger(ScriptFileSection, "Lines", n);
    for (int i = 1; i <= n; ++i)
        ini.WriteString(ScriptFileSection, std::to_string(i), IniValue(S.Line[static_cast<std::size_t>(i)]));
    // The result of UpdateFile decides whether the save counts as done; the write calls before it
    // are not checked.
    if (!ini.UpdateFile()) return "Cannot write the script file " + FileName;
    return "ok";
}

// ---------------------------------------------------------------- the page

TScriptPage::TScriptPage(TForm1Shared& form)
    : Form(form),
      SG13(&form),
      BB_Script_Step(&form),
      BitBtn_Script_Run(&form),
      Button_Script_Load(&form),
      Button_Script_Save(&form),
      Button2(&form),
      POM_Script(&form) {
    SG13.SetColCount(2);
    SG13.SetRowCount(kGridRows);
    SG13.FixedCols = 1;
    SG13.FixedRows = 1;
    SG13.Options |= goEditing;
    SG13.Cells(1, 0) = "Script command";
    SG13.ColWidths(1) = 1000;
    for (int r = 1; r < kGridRows; ++r) SG13.Cells(0, r) = std::to_string(r);
    // The handlers set here and below capture this, so the page must stay at its address for as
    // long as the controls can fire them.
    SG13.OnClick = [this](TObject* s) { SG13Click(s); };

    BB_Script_Step.Caption = "Step";
    BitBtn_Script_Run.Caption = "Run";
    Button_Script_Load.Caption = "...";
    Button_Script_Save.Caption = "...";
    Button2.Caption = "Button2";
    BB_Script_Step.OnClick = [this](TObject* s) { BB_Script_StepClick(s); };
    BitBtn_Script_Run.OnClick = [this](TObject* s) { BitBtn_Script_RunClick(s); };
    Button_Script_Load.OnClick = [this](TObject* s) { Button_Script_LoadClick(s); };
    Button_Script_Save.OnClick = [this](TObject* s) { Button_Script_SaveClick(s); };
    Button2.OnClick = [this](TObject* s) { Button2Click(s); };

    // Both events lead to the same handler, so the form's current tab number is set whether the
    // sheet is shown or entered.
    form.TabSheet9.OnShow = [this](TObject* s) { TabSheet9Show(s); };
    form.TabSheet9.OnEnter = [this](TObject* s) { TabSheet9Show(s); };

    // The popup menu: templates written into the current row, and row editing.
    TMenuItem& top = POM_Script.Items;
    // Each handler keeps only the pointer to its text, which is sound for string literals but not
    // for a temporary string. The target row is looked up at the click, not when the menu is
    // built.
    auto insert = [this](const char* text) { return [this, text](TObject*) { InsertTemplate(text); }; };
    TMenuItem& file = AddItem(top, "&File");
    AddItem(file, "&Add", insert("file.add="));
    AddItem(file, "Add a&ll", insert("file.addall="));
    AddItem(file, "&Clear", insert("file.clear="));
    AddItem(file, "&Select", insert("file.select"));
    TMenuItem& merge = AddItem(top, "Merge tables");
    // One handler serves the five merge items; the tags 1 to 5 passed below pick the text in
    // MergeClick, so tags and its table must keep the same order.
    auto mergeClick = [this](TObject* s) { MergeClick(s); };
    AddItem(merge, "fixfile=", mergeClick, 1);
    AddItem(merge, "fixlink=", mergeClick, 2);
    AddItem(merge, "varlink=", mergeClick, 3);
    AddItem(merge, "add_in_front / add_at_end / replace", mergeClick, 4);
    AddItem(merge, "execute", mergeClick, 5);
    TMenuItem& sort = AddItem(top, "&Sort columns");
    AddItem(sort, "&Load dictionary", insert("rearrangecolumns.load="));
    AddItem(sort, "&Execute", insert("rearrangecolumns.execute"));
    TMenuItem& row = AddItem(top, "&Row filter");
    AddItem(row, "&Load filter", insert("rowfilter.load="));
    AddItem(row, "&Execute", insert("rowfilter.execute"));
    TMenuItem& col = AddItem(top, "&Column filter");
    AddItem(col, "&Load filter", insert("columnfilter.load="));
    AddItem(col, "&Execute", insert("columnfilter.execute="));
    TMenuItem& compute = AddItem(top, "Com&pute");
    AddItem(compute, "&Load filter", insert("compute.loadfilter="));
    AddItem(compute, "&Execute", insert("compute.execute"));
    TMenuItem& cpu = AddItem(top, "Column CPU");
    AddItem(cpu, "Target column", insert("columncpu.target="));
    TMenuItem& op = AddItem(cpu, "Operation");
    AddItem(op, "Correlation matrix", insert("columncpu.operation=Correlation matrix"));
    AddItem(cpu, "Execute", insert("columncpu.execute"));
    TMenuItem& matrix = AddItem(top, "Build &Matrix");
    AddItem(matrix, "&Load dictionary", insert("expressionmatrix.loadfilter="));
    AddItem(matrix, "&Save dictionary", insert("expressionmatrix.savefilter="));
    AddItem(matrix, "&Execute", insert("expressionmatrix.execute"));
    AddItem(matrix, "Targetfile", insert("expressionmatrix.targetfile="));
    TMenuItem& format = AddItem(matrix, "&Format");
    AddItem(format, "&Stanford", insert("expressionmatrix.format=stanford"));
    AddItem(format, "&ASCII", insert("expressionmatrix.format=ascii"));
    AddItem(matrix, "&Reporter id column", insert("expressionmatrix.reporteridcolumn="));
    // The X stands for a number the user has to type: run unchanged, the line is reported as
    // failed because "x" is not a data column number.
    AddItem(matrix, "&Data column", insert("expressionmatrix.datacolumnX="));
    AddItem(top, "Co&mment", [this](TObject* s) { Comment1Click(s); });
    AddItem(top, "Message", insert("message="));
    AddItem(top, "Exit", insert("exit"));
    AddItem(top, "&Insert line", [this](TObject* s) { Insertline1Click(s); });
    AddItem(top, "&Delete line", [this](TObject* s) { Deleteline1Click(s); });
    AddItem(top, "C&lear script", [this](TObject* s) { Clearscript1Click(s); });
}

// Creates a menu item owned by items_ and hangs it under Parent. The constructor goes on using
// returned references after adding more items, so items_ must be a container that does not move
// its elements when it grows.
TMenuItem& TScriptPage::AddItem(TMenuItem& Parent, const std::string& Caption, TNotifyEvent Click, int Tag) {
    TMenuItem& item = items_.emplace_back(&Form);
    item.Caption = Caption;
    item.OnClick = std::move(Click);
    item.Tag = Tag;
    Parent.Add(item);
    return item;
}

// Finds a menu item by its captions joined with "/", ampersands included, and returns null when a
// level has no match. For "Merge tables/add_in_front / add_at_end / replace" the first pass takes
// "Merge tables", and the second matches the whole remaining text as one caption, slashes and all.
TMenuItem* TScriptPage::PopupItem(const std::string& Path) {
    // Captions may hold "/" themselves: at each level the item whose caption
    // the path continues with (followed by "/" or the end) is taken.
    TMenuItem* at = &POM_Script.Items;
    std::string_view rest = Path;
    while (true) {
        TMenuItem* next = nullptr;
        for (int i = 0; i < at->Count() && !next; ++i) {
            const std::string& c = at->Items(i)->Caption;
            // The boundary test stops a caption from matching the mere beginning of a longer one.
            // The first fitting item in menu order wins, since the loop ends once next is set.
            if (StartsWith(rest, c) && (rest.size() == c.size() || rest[c.size()] == '/')) next = at->Items(i);
        }
        if (!next) return nullptr;
        if (rest.size() == next->Caption.size()) return next;
        // Drops the caption and the "/" behind it. The size test above has already returned when
        // nothing follows the caption, so the extra character is there.
        rest.remove_prefix(next->Caption.size() + 1);
        at = next;
    }
}

void TScriptPage::TabSheet9Show(TObject* /*Sender*/) { Form.TheTabSheet = 9; }

// Script_Row is the row that Step, the templates and the row editing work on. It follows clicks in
// the grid, not the progress of a run.
void TScriptPage::SG13Click(TObject* /*Sender*/) { Script_Row = SG13.Selection.Top; }

// Row 0 is the header, hence the minus one. The upper bound keeps a grid row count from exceeding
// what Script.Line can take.
int TScriptPage::ScriptRows() const { return std::min(SG13.RowCount() - 1, ScriptMaxLines); }

void TScriptPage::Script_BuildScript() {
    Script.Count = 0;
    for (int r = 1; r <= ScriptRows(); ++r) {
        const std::string& text = SG13.Cells(1, r);
        if (text.empty()) continue;
        // Counting up before the store leaves entry 0 unused, in step with the keys in the file,
        // which start at 1.
        Script.Line[static_cast<std::size_t>(++Script.Count)] = text;
    }
}

void TScriptPage::Script_SetScript() {
    // A script longer than the grid's 99 rows grows the grid, so that every
    // line can be seen, edited, run and saved.
    int rows = std::max(kGridRows, std::min(Script.Count, ScriptMaxLines) + 1);
    // A script of 150 lines gives 151 rows with the header. A following one of 10 lines brings the
    // grid back to 100, and then the label loop below has nothing to do because old is above rows.
    if (rows != SG13.RowCount()) {
        int old = SG13.RowCount();
        SG13.SetRowCount(rows);
        for (int r = old; r < rows; ++r) SG13.Cells(0, r) = std::to_string(r);
    }
    // All rows are emptied first, so a shorter script leaves no lines of the previous one below
    // it.
    for (int r = 1; r < SG13.RowCount(); ++r) SG13.Cells(1, r).clear();
    for (int i = 1; i <= std::min(Script.Count, ScriptMaxLines); ++i)
        SG13.Cells(1, i) = Script.Line[static_cast<std::size_t>(i)];
}

// With an empty name nothing is loaded and the grid simply shows the record as it stands. A
// problem is reported, yet the grid is refreshed all the same with what the loader left.
void TScriptPage::Script_LoadCommandLine(const std::string& FileName) {
    if (!FileName.empty()) {
        std::string problem;
        Script_LoadFromFile(Script, FileName, &problem);
        if (!problem.empty()) Form.ReportFailure(problem);
    }
    Script_SetScript();
}

// ---------------------------------------------------------------- buttons

void TScriptPage::BB_Script_StepClick(TObject* /*Sender*/) {
    // Runs the current row only and does not move on to the next; the outcome is not used here, as
    // failures have been reported on the way.
    ProcessScriptCommand(SG13.Cells(1, Script_Row), false);
}

void TScriptPage::BitBtn_Script_RunClick(TObject* /*Sender*/) {
    // Interactive is cleared for the run and given back however it ends.
    struct Restore {
        TForm1Shared& F;
        bool Old;
        ~Restore() { F.Interactive = Old; }
    } restore{Form, Form.Interactive};
    // Set after the guard has stored the old value; the other way round the guard would restore
    // false.
    Form.Interactive = false;
    failedLines_.clear();
    int ran = 0;
    // A failing line does not stop the run. The limit is asked for again on each pass, so rows
    // gained or lost through an earlier command are respected.
    for (int r = 1; r <= ScriptRows(); ++r) {
        // The row is read when its turn comes: an earlier line may change the grid.
        std::string text = SG13.Cells(1, r);
        if (text.empty()) continue;
        if (text[0] != '#' && text[0] != ';') ++ran;  // comments are not counted
        if (!ProcessScriptCommand(text, false)) failedLines_.push_back(r);
    }
    if (!failedLines_.empty()) {
        std::string rows;
        // Builds the row list for the log: failures in rows 3 and 7 among five commands read "2 of
        // 5 lines failed (rows 3, 7)". The rows are grid rows, so they match the labels the user
        // sees even when blank rows lie between.
        for (int r : failedLines_) rows += (rows.empty() ? "" : ", ") + std::to_string(r);
        Form.LogLine("Script: " + std::to_string(failedLines_.size()) + " of " + std::to_string(ran) +
                     " lines failed (rows " + rows + ")");
    }
}

void TScriptPage::Button_Script_SaveClick(TObject* /*Sender*/) {
    TSaveDialog dlg(&Form);
    dlg.Title = kDialogTitle;
    dlg.Filter = kDialogFilter;
    dlg.FilterIndex = 1;
    if (!dlg.Execute()) return;
    // Collected only once the dialog is confirmed, so cancelling leaves the record untouched and
    // the file gets the grid's latest edits.
    Script_BuildScript();
    std::string result = Script_SaveToFile(Script, dlg.FileName);
    if (result != "ok") {
        // A script that was not saved is never passed over in silence.
        Form.ReportFailure(result);
        MessageBox(result, "Ledgerwick", MB_OK | MB_ICONERROR);
    }
}

void TScriptPage::Button_Script_LoadClick(TObject* /*Sender*/) {
    TOpenDialog dlg(&Form);
    dlg.Title = kDialogTitle;
    dlg.Filter = kDialogFilter;
    dlg.FilterIndex = 0;
    if (!dlg.Execute()) return;
    std::string problem;
    Script_LoadFromFile(Script, dlg.FileName, &problem);
    if (!problem.empty()) {
        Form.ReportFailure(problem);
        MessageBox(problem, "Ledgerwick", MB_OK | MB_ICONERROR);
    }
    // Runs after a problem too, so that grid and record agree on whatever part of the script was
    // taken.
    Script_SetScript();
}

// Shows the same dialog as the file.select command, but nothing is read from it afterwards.
void TScriptPage::Button2Click(TObject* /*Sender*/) {
    TdFileList dlg(&Form);
    dlg.FormCreate(&dlg);
    dlg.ShowModal();
}

// ---------------------------------------------------------------- popup menu

void TScriptPage::InsertTemplate(const std::string& Text) { SG13.Cells(1, Script_Row) = Text; }

// The leading ";" makes ProcessScriptCommand skip the row, and Run leaves it out of its count.
void TScriptPage::Comment1Click(TObject* /*Sender*/) { InsertTemplate("; ##### "); }

void TScriptPage::MergeClick(TObject* Sender) {
    int tag = 0;
    if (auto* item = dynamic_cast<TMenuItem*>(Sender)) tag = item->Tag;
    static const char* const texts[] = {"merge.fixfile=afilespecification", "merge.fixlink=xx", "merge.varlink=xx",
                                        "merge.front/end/replace", "merge.execute"};
    // A sender that is no menu item leaves the tag at 0, and any tag outside 1 to 5 would index
    // past the table; both put an empty text in the row instead.
    InsertTemplate(tag >= 1 && tag <= 5 ? texts[tag - 1] : "");
}

// Row editing works on the script rows only: with the header row current
// (no row clicked yet) nothing moves, so the header never becomes a line.
void TScriptPage::Insertline1Click(TObject* /*Sender*/) {
    int last = SG13.RowCount() - 1;
    if (Script_Row < 1 || Script_Row > last) return;
    // Copies from the bottom up, so each text is moved before its row is overwritten; going down
    // would repeat the current line to the end. The row count stays the same, so the text of the
    // last row drops out.
    for (int r = last; r > Script_Row; --r) SG13.Cells(1, r) = SG13.Cells(1, r - 1);
    SG13.Cells(1, Script_Row).clear();
}

void TScriptPage::Deleteline1Click(TObject* /*Sender*/) {
    int last = SG13.RowCount() - 1;
    if (Script_Row < 1 || Script_Row > last) return;
    // Copies from the top down, the reverse of inserting, for the same reason. The last row would
    // then stand twice, which is why it is cleared afterwards.
    for (int r = Script_Row; r < last; ++r) SG13.Cells(1, r) = SG13.Cells(1, r + 1);
    SG13.Cells(1, last).clear();
}

// Only the grid is emptied; the Script record keeps its lines until the next build or load.
void TScriptPage::Clearscript1Click(TObject* /*Sender*/) {
    for (int r = 1; r < SG13.RowCount(); ++r) SG13.Cells(1, r).clear();
}

// ---------------------------------------------------------------- the interpreter

bool TScriptPage::ProcessScriptCommand(const std::string& SC, bool Debug) {
    // Empty lines and comments count as success. The mark must be the very first character: with a
    // blank before it the line goes to Execute as a command.
    if (SC.empty() || SC[0] == '#' || SC[0] == ';') return true;
    // Whether this line failed is told by CommandFailed, which every page sets
    // through ReportFailure; it is collected afresh for the line and then
    // added to what earlier lines left.
    bool before = Form.CommandFailed;
    // Without this reset a failure left by an earlier line would make every later line look
    // failed. RearrangeExecute also relies on the flag speaking for the current line only.
    Form.CommandFailed = false;
    try {
        Execute(SC, Debug);
    } catch (const std::exception& e) {
        Form.ReportFailure("Script command \"" + SC + "\" failed: " + e.what());
    } catch (...) {
        Form.ReportFailure("Script command \"" + SC + "\" failed");
    }
    bool failed = Form.CommandFailed;
    Form.CommandFailed = before || failed;
    return !failed;
}

// The command table, in the order in which groups and sub-commands are tested.
// The group is the text before the first "." and is compared whole; the
// sub-command tests read the key, the text of the rest before its first "="
// (so that a value, a path above all, never selects a command), and the value
// is the raw text after that "=" with its case kept.
void TScriptPage::Execute(const std::string& SC, bool Debug) {
    // For "File.Add=C:\Data\A.TXT" the group is "file", the key "add" and the value
    // "C:\Data\A.TXT": keywords match in any case, while the path keeps its own.
    const std::string lc = AsciiLower(SC);
    const std::size_t dot = lc.find('.');
    const std::string group = dot == std::string::npos ? lc : lc.substr(0, dot);
    // Tested by containment and before the split at the dot is used, because a message has no dot
    // of its own: in "message=See a.txt" the group comes out as "message=see a".
    if (Contains(group, "message")) {
        // The raw text after the first "="; each piece cut at a "\n" ends with a line break.
        std::size_t eq = SC.find('=');
        std::string text = eq == std::string::npos ? std::string() : SC.substr(eq + 1);
        std::string shown;
        for (std::size_t at = 0;;) {
            // Looks for the two characters backslash and n as typed in the script, not for a real
            // line break. The text "a\nb" is thus shown as two lines, and an empty text as a
            // single line break.
            std::size_t nl = text.find("\\n", at);
            shown += text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            shown += '\n';
            if (nl == std::string::npos) break;
            at = nl + 2;
        }
        MessageBox(shown, kMessageCaption, MB_OK);
        return;
    }
    const std::string rawRest = dot == std::string::npos ? std::string() : SC.substr(dot + 1);
    const std::string rest = dot == std::string::npos ? std::string() : lc.substr(dot + 1);
    const std::size_t eq = rest.find('=');
    // Without "=" eq is npos and substr takes the whole rest, so "rowfilter.execute" and
    // "rowfilter.execute=" give the same key.
    const std::string key = rest.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : rawRest.substr(eq + 1);
    auto badNumber = [&](const std::string& what) {
        Form.ReportFailure("Script: " + what + " in \"" + SC + "\"; nothing changed");
    };

    if (group == "exit") {
        // The normal close; the lines after this one still run, and the
        // program ends when control is back in the message loop.
        Form.Close();
    } else if (group == "silent") {
        // Only Silent is switched here, and it outlasts the script: Run gives back Interactive, a
        // separate flag that neither of these two commands touches.
        Form.Silent = true;
    } else if (group == "interactive") {
        Form.Silent = false;
    } else if (group == "file") {
        // Must come before the test for "add", since "addall" begins with it and would otherwise
        // be taken as the name of a single file.
        if (StartsWith(key, "addall")) {
            // With Debug set, the branches that test it show the line instead of carrying it out.
            // Not every branch does so: the merge commands, for one, act either way.
            if (Debug) return Echo(SC);
            FileAddAll(value);
        } else if (StartsWith(key, "add")) {
            if (Debug) return Echo(SC);
            FileAdd(value);
        } else if (Contains(key, "clear")) {
            if (Debug) return Echo(SC);
            Form.List_Files.Clear();
            if (Form.FilesPage) Form.FilesPage->Update_FileCount();
        } else if (Contains(key, "select")) {
            TdFileList dlg(&Form);
            dlg.FormCreate(&dlg);
            dlg.ShowModal();
            // Only a result of 0 takes the chosen files over. They are appended to the list, so
            // files already there stay.
            if (dlg.aResult == 0) {
                for (const std::string& f : dlg.List_Files.Items) Form.List_Files.Items.Add(f);
                if (Form.FilesPage) Form.FilesPage->Update_FileCount();
            }
        } else {
            Unknown(group);
        }
    } else if (group == "columnfilter") {
        if (StartsWith(key, "execute")) {
            if (Debug) return Echo(SC);
            ColumnFilterExecute();
        } else if (StartsWith(key, "load")) {
            if (Debug) return Echo(SC);
            ColumnFilterLoad(value);
        } else {
            Unknown(group);
        }
    } else if (group == "compute") {
        if (StartsWith(key, "execute")) {
            if (Debug) return Echo(SC);
            ComputeExecute();
        } else if (StartsWith(key, "load")) {
            if (Debug) return Echo(SC);
            ComputeLoad(value);
        } else {
            Unknown(group);
        }
    } else if (group == "columncpu") {
        // A copy, because the operation command replaces it below before the last test.
        std::string k = key;
        if (Contains(k, "target")) {
            ColCPUCell(1, value);
            return;
        }
        if (Contains(k, "operation")) {
            ColCPUCell(2, value);
            // The value takes the place of the rest for the next test.
            k = AsciiLower(value.substr(0, value.find('=')));
        }
        // For "columncpu.operation=Correlation matrix" k is now "correlation matrix", so the
        // operation is stored and nothing runs. A value beginning with "execute" would be stored
        // and start the calculation as well.
        if (StartsWith(k, "execute")) {
            if (Debug) return Echo(SC);
            if (!Hooks.ColCPU_GOClick) return PageMissing("Column CPU");
            Hooks.ColCPU_GOClick();
        }
        // Anything else: nothing, and nothing is logged.
    } else if (group == "expressionmatrix") {
        ExpressionMatrix(SC, key, rawRest, value, Debug);
    } else if (group == "merge") {
        if (key == "fixfile") {
            MergeFixFile(value);
        } else if (key == "fixlink" || key == "varlink") {
            int n = 0;
            // An empty value fails here too, so "merge.fixlink=" changes nothing; unsetting a link
            // takes an explicit 0.
            if (!ReadInt(value, n)) return badNumber("\"" + value + "\" is not a column number");
            if (n < 0 || n > MergeMaxColumn) return badNumber("the column " + value + " is outside 0 to " + std::to_string(MergeMaxColumn));
            // The column has been checked against MergeMaxColumn by now; MergeLink uses it as a
            // grid index without a test of its own.
            MergeLink(key == "fixlink", n);
        } else if (Contains(key, "front")) {
            // These three search inside the key, in this order. The menu text
            // "merge.front/end/replace" contains all three words, so run unedited it selects
            // front.
            MergeLayout(0);
        } else if (Contains(key, "end")) {
            MergeLayout(1);
        } else if (Contains(key, "replace")) {
            MergeLayout(2);
        } else if (key == "execute") {
            MergeExecute();
        } else {
            Unknown(group);
        }
    } else if (group == "rearrangecolumns") {
        if (StartsWith(key, "execute")) {
            if (Debug) return Echo(SC);
            RearrangeExecute();
        } else if (StartsWith(key, "load")) {
            if (Debug) return Echo(SC);
            RearrangeLoad(value);
        } else {
            Unknown(group);
        }
    } else if (group == "rowfilter") {
        if (StartsWith(key, "execute")) {
            if (Debug) return Echo(SC);
            RowFilterExecute();
        } else if (StartsWith(key, "load")) {
            if (Debug) return Echo(SC);
            RowFilterLoad(value);
        } else {
            Unknown(group);
        }
    } else if (group == "test") {
        if (!Hooks.CorrelationHtmlFile) return PageMissing("Column CPU");
        std::string html = Hooks.CorrelationHtmlFile();
        if (html.empty()) return Form.ReportFailure("Script: no correlation report file is set");
        OpenInBrowser(html);
    } else {
        Unknown(group);
    }
}

// Carries out the expressionmatrix commands on the dictionary that the matrix page lends through
// its hook. Key is lower-cased for the tests, Value keeps its case, and SC and RawRest serve the
// echo and the messages. Values are checked before the dictionary is touched, so a bad number
// changes nothing.
void TScriptPage::ExpressionMatrix(const std::string& SC, const std::string& Key, const std::string& RawRest,
                                   const std::string& Value, bool Debug) {
    // Brings the page in line with the changed dictionary; the hook may be unset, and then the
    // change stays in the record alone. For format and loadfilter, which do not test Debug
    // earlier, the echo comes from here.
    auto paste = [&] {
        if (Debug) return Echo(SC);
        if (Hooks.Matrix_PasteData) Hooks.Matrix_PasteData();
    };
    auto badNumber = [&](const std::string& what) {
        Form.ReportFailure("Script: " + what + " in \"" + SC + "\"; nothing changed");
    };
    // May be null. It is not refused at once because some commands, such as targetfile, work
    // without a dictionary.
    tDict* dict = Hooks.Matrix_Dictionary ? Hooks.Matrix_Dictionary() : nullptr;
    if (StartsWith(Key, "format")) {
        std::string v = AsciiLower(Value);
        if (v != "stanford" && v != "ascii")
            return Form.ReportFailure("Unknown expression matrix file format : \"" + Value + "\"");
        if (!dict) return PageMissing("Build Matrix");
        // The file format is kept as a number: 2 for "stanford", 1 for "ascii", the only other
        // text that gets this far.
        dict->FileFormat = v == "stanford" ? 2 : 1;
        paste();
    } else if (StartsWith(Key, "reporteridcolumn")) {
        if (Debug) return Echo(SC);
        int n = 0;
        if (!ReadInt(Value, n)) return badNumber("\"" + Value + "\" is not a column number");
        // The limit is spelled out in the message, here and in the datacolumn branch, so a change
        // of tDict::MaxColumns needs the texts changed too.
        if (n < 0 || n > tDict::MaxColumns) return badNumber("the column " + Value + " is outside 0 to 10000");
        if (!dict) return PageMissing("Build Matrix");
        dict->Assign[1] = n;
        paste();
    } else if (StartsWith(Key, "datacolumn")) {
        if (Debug) return Echo(SC);
        int i = 0, n = 0;
        // What follows "datacolumn" in the key is the number of the data column: "datacolumn3=7"
        // gives the index "3" and the value "7".
        std::string index = Key.substr(std::string("datacolumn").size());
        if (!ReadInt(index, i)) return badNumber("\"" + index + "\" is not a data column number");
        // One less than MaxColumns, because the index is raised by one for the store below and
        // must not pass MaxColumns there.
        if (i < 1 || i > tDict::MaxColumns - 1) return badNumber("the data column " + index + " is outside 1 to 9999");
        if (!ReadInt(Value, n)) return badNumber("\"" + Value + "\" is not a column number");
        if (n < 0 || n > tDict::MaxColumns) return badNumber("the column " + Value + " is outside 0 to 10000");
        if (!dict) return PageMissing("Build Matrix");
        // Entry 1 belongs to the reporter id column, so data column 1 starts at entry 2;
        // "datacolumn3=7" sets entry 4 to 7.
        dict->Assign[static_cast<std::size_t>(i + 1)] = n;
        paste();
    } else if (StartsWith(Key, "loadfilter")) {
        if (!dict) return PageMissing("Build Matrix");
        // A failed load is reported, but the page is still refreshed so that it shows what the
        // dictionary now holds.
        if (const tStatus s = Dict_LoadFromFile(*dict, Value); !s) ReportSetupFailure(Form, s);
        paste();
    } else if (StartsWith(Key, "savefilter")) {
        if (!dict) return PageMissing("Build Matrix");
        if (const tStatus s = Dict_SaveToFile(*dict, Value); !s) ReportSetupFailure(Form, s);
    } else if (StartsWith(Key, "targetfile")) {
        Form.Matrix_TargetFile = Value;
    } else if (Key == "execute") {
        if (Debug) return Echo(SC);
        if (!Hooks.Matrix_Execute) return PageMissing("Build Matrix");
        Hooks.Matrix_Execute(true, 1);
    } else {
        Form.ReportFailure("Unknown expression matrix command/parameter : \"" + RawRest + "\"");
    }
}

// Writes into row 1 of the Column CPU grid, where column 1 takes the target and column 2 the
// operation. The hook may be unset or return no grid; both count as a missing page.
void TScriptPage::ColCPUCell(int Col, const std::string& Value) {
    TStringGrid* grid = Hooks.ColCPU_Grid ? Hooks.ColCPU_Grid() : nullptr;
    if (!grid) return PageMissing("Column CPU");
    grid->Cells(Col, 1) = Value;
}

// Goes through ReportFailure, so a command for an absent page makes its line count as failed
// rather than being passed over.
void TScriptPage::PageMissing(const std::string& Page) {
    Form.ReportFailure("Script: the " + Page + " page is not available; the command was not carried out");
}

// ---------------------------------------------------------------- file list

void TScriptPage::FileAddAll(const std::string& Value) {
    std::string dir, name, ext;
    SplitFileName(Value, dir, name, ext);
    // A mask without a folder is looked for in the current folder.
    std::string folder = dir.empty() ? std::string("./") : dir;
    if (!DirectoryExists(folder)) return Form.ReportFailure("Folder not found: " + folder + " (file.addall=" + Value + ")");
    // Compared with the count after the search to notice a mask without matches. That is only
    // logged, so the line still counts as successful, unlike one with a missing folder.
    int before = Form.List_Files.Items.Count();
    if (!Form.FilesPage) return PageMissing("Files");
    Form.FilesPage->GetFiles(folder, name + ext);
    Form.FilesPage->Update_FileCount();
    if (Form.List_Files.Items.Count() == before) Form.LogLine("No file matches " + Value);
}

// Adds one file by its exact name, without masks. The value is used as written, so blanks after
// the "=" are part of the name; a file already in the list is not looked for here.
void TScriptPage::FileAdd(const std::string& Value) {
    if (!FileExists(Value)) return Form.ReportFailure("File not found: " + Value + "; it was not added");
    Form.List_Files.Items.Add(Value);
    if (Form.FilesPage) Form.FilesPage->Update_FileCount();
}

// ---------------------------------------------------------------- pages

void TScriptPage::ColumnFilterExecute() {
    if (!Form.ColFilterPage) return PageMissing("Column filter");
    // The record as loaded: it is not rebuilt from the page's grid.
    const tFilter& f = Form.ColFilterPage->ColFilter;
    // The number tells Filter_Run which filter to apply: 2 here, 1 in RowFilterExecute. MatchAll
    // and Replace come from the loaded record, so the script file's filter decides, not the state
    // of the page's controls.
    Filter_Run(Form, 2, f.MatchAll, f.Replace);
}

void TScriptPage::ColumnFilterLoad(const std::string& FileName) {
    if (!Form.ColFilterPage) return PageMissing("Column filter");
    if (const tStatus s = FilterTable_LoadFromFile(Form.ColFilterPage->ColFilter, FileName); !s)
        ReportSetupFailure(Form, s);
    Form.ColFilterPage->ColFilter_SetFilter();
}
void TScriptPage::ComputeExecute() {
    if (!Form.ComputePage) return PageMissing("Compute");
    // The record as the last load left it: it is not rebuilt from the grid.
    Form.ComputePage->Compute_Run(Form.ComputePage->Compute.Replace);
}

void TScriptPage::ComputeLoad(const std::string& FileName) {
    if (!Form.ComputePage) return PageMissing("Compute");
    TComputePage& page = *Form.ComputePage;
    // Emptied first, so that the load starts from a blank record instead of the previous filter.
    FilterTable_Clear(page.Compute);
    if (const tStatus s = FilterTable_LoadFromFile(page.Compute, FileName); !s) ReportSetupFailure(Form, s);
    // Also runs after a failed load, so the grid does not go on showing a filter that the record
    // no longer holds.
    page.Compute_PasteFilter();
}
void TScriptPage::MergeFixFile(const std::string& FileName) {
    if (!Form.MergePage) return PageMissing("Merge tables");
    // Tested before the edit field is changed, so a wrong name leaves the earlier reference file
    // in place.
    if (!FileExists(FileName))
        return Form.ReportFailure("Reference file not found: " + FileName + " (merge.fixfile); nothing changed");
    Form.MergePage->Edit_SourceFile.Text = FileName;
}

// Sets the link column of one side: Fixed selects SG1 and FixLink, otherwise SG2 and VarLink. With
// "merge.fixlink=3" the header of column 3 in SG1 becomes "Link" and FixLink becomes 3. Column
// must already lie within 0 to MergeMaxColumn.
void TScriptPage::MergeLink(bool Fixed, int Column) {
    if (!Form.MergePage) return PageMissing("Merge tables");
    TMergePage& page = *Form.MergePage;
    // Column 0 unsets the link (the merge then joins line by line).
    if (Column > 0) (Fixed ? page.SG1 : page.SG2).Cells(Column, 0) = "Link";
    (Fixed ? page.FixLink : page.VarLink) = Column;
}

// Item is the position in the radio group: 0 for front, 1 for end, 2 for replace, as passed by
// Execute.
void TScriptPage::MergeLayout(int Item) {
    if (!Form.MergePage) return PageMissing("Merge tables");
    Form.MergePage->RadioGroup1.ItemIndex = Item;
}

void TScriptPage::MergeExecute() {
    if (!Form.MergePage) return PageMissing("Merge tables");
    // Takes the same path as a click on the button, so the merge uses the source file, links and
    // layout that the earlier merge commands have put on the page.
    Form.MergePage->Button_RebuildClick(nullptr);
}

void TScriptPage::RearrangeExecute() {
    if (!Form.RearrangePage) return PageMissing("Rearrange columns");
    // The flag was cleared at the start of this line, so if it is set the page has already given
    // its reason. The general message is added only when the page returned false without reporting
    // anything.
    if (!Form.RearrangePage->Rearrange_Columns() && !Form.CommandFailed)
        Form.ReportFailure("Rearrange columns: not every selected file was rearranged");
}

void TScriptPage::RearrangeLoad(const std::string& FileName) {
    if (!Form.RearrangePage) return PageMissing("Rearrange columns");
    TRearrangePage& page = *Form.RearrangePage;
    // The dictionary is cleared before the load and pasted after it, whether or not the load
    // succeeded, so page and record stay in step.
    Dict_Clear(page.Dictionary);
    if (const tStatus s = Dict_LoadFromFile(page.Dictionary, FileName); !s) ReportSetupFailure(Form, s);
    page.Rearrange_PasteData();
}

void TScriptPage::RowFilterExecute() {
    if (!Form.RowFilterPage) return PageMissing("Row filter");
    // Bound by reference to the page's own record, so a rowfilter.load earlier in the script takes
    // effect here directly.
    const tFilter& f = Form.RowFilterPage->RowFilter;
    Filter_Run(Form, 1, f.MatchAll, f.Replace);
}

void TScriptPage::RowFilterLoad(const std::string& FileName) {
    if (!Form.RowFilterPage) return PageMissing("Row filter");
    TRowFilterPage& page = *Form.RowFilterPage;
    FilterTable_Clear(page.RowFilter);
    if (const tStatus s = FilterTable_LoadFromFile(page.RowFilter, FileName); !s) ReportSetupFailure(Form, s);
    page.RowFilter_PasteData();
}

// Shows a line in Debug mode: in the server page's memo when there is one, otherwise in the form's
// log.
void TScriptPage::Echo(const std::string& SC) {
    if (Form.ServerPage)
        Form.ServerPage->Memo_Server.Lines.Add(SC);
    else
        Form.LogLine(SC);
}

// Names only the group, in lower case: a mistyped "File.Ad=x" is reported as "file", so the row
// number in Run's summary is what leads to the line.
void TScriptPage::Unknown(const std::string& Group) {
    Form.ReportFailure("Unknown command parameter : \"" + Group + "\"");
}

}  // namespace lw
