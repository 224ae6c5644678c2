/*
 * Edits, loads, saves and interprets batch scripts held one command per grid row. Step and Run
 * both end in ProcessScriptCommand; from there Execute picks a handler by the line's group, and
 * RunSubCommand picks a small method by its key, which changes another page's record or starts
 * that page's run. The handlers return no result: they report failures through the form, whose
 * CommandFailed flag is read after the line. Set-up lines that failed are remembered, so that a
 * later "execute" of the same group is refused. Run adds stop handling and a summary of the failed
 * rows.
 */
#include "pages/batch/ScriptPage.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "pages/app/ColFilterPage.h"
#include "pages/app/FilesPage.h"
#include "pages/app/Form1Shared.h"
#include "pages/app/MergePage.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/RowFilterPage.h"
#include "pages/app/SetupDialogs.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/ServerPage.h"
#include "pages/compute/ComputePage.h"
#include "engines/compute/ComputeOps.h"
#include "services/FileList.h"
#include "services/TextHelpers.h"
#include "table/ColFilter.h"
#include "table/RowFilter.h"
#include "table/SettingsFiles.h"
#include "table/TableText.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/Strings.h"

namespace lw {

namespace {

constexpr int kGridRows = 100;  // rows 0 to 99: 99 script rows
constexpr const char* kMessageCaption = "Ledgerwick - Script message";
constexpr const char* kDialogTitle = "Save Ledger Wick script";
constexpr const char* kDialogFilter = "Script (*.LW_BAT) | *.lw_bat";

}  // namespace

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
    BuildGrid();
    BuildButtons();
    form.TabSheet9.OnShow = [this](TObject* s) { TabSheet9Show(s); };
    form.TabSheet9.OnEnter = [this](TObject* s) { TabSheet9Show(s); };
    BuildPopupMenu();
    // The Column CPU page's operator grid and run.
    Hooks.ColCPU_Grid = [this]() -> TStringGrid* { return Form.ColCPUPage ? &Form.ColCPUPage->SG18 : nullptr; };
    Hooks.ColCPU_GOClick = [this] {
        if (Form.ColCPUPage)
            Form.ColCPUPage->ColCPU_GOClick(nullptr);
        else
            PageMissing("Column CPU");
    };
    // "test": the correlation report file of the Column CPU page's settings.
    Hooks.CorrelationHtmlFile = [this] {
        // The name is also empty when the page does not exist, so Group_Test then reports that no
        // report file is set.
        return Form.ColCPUPage ? Form.ColCPUPage->CorrelationFiles().HtmlFile : std::string();
    };
    WireBuildMatrix();
}

// The Build Matrix page, looked up when a command runs (it may be made after this page).
void TScriptPage::WireBuildMatrix() {
    Hooks.Matrix_Dictionary = [this]() -> tDict* {
        return Form.BuildMatrixPage ? &Form.BuildMatrixPage->Matrix_Dictionary : nullptr;
    };
    // Silent without the page: the callers of MatrixPaste have asked for the dictionary first and
    // reported the missing page there.
    Hooks.Matrix_PasteData = [this] {
        if (Form.BuildMatrixPage) Form.BuildMatrixPage->Matrix_PasteData();
    };
    Hooks.Matrix_Execute = [this](bool Interactive, int HeaderColumnNumber) {
        if (!Form.BuildMatrixPage) return PageMissing("Build Matrix");
        Form.BuildMatrixPage->Matrix_Execute(Interactive, HeaderColumnNumber);
    };
}

// Row 0 is the title and column 0 the line numbers, so script line r sits in grid row r, column 1.
// The code that reads, shifts or clears the script relies on this and starts at row 1.
void TScriptPage::BuildGrid() {
    SG13.SetColCount(2);
    SG13.SetRowCount(kGridRows);
    SG13.FixedCols = 1;
    SG13.FixedRows = 1;
    SG13.Options |= goEditing;
    SG13.Cells(1, 0) = "Script command";
    SG13.ColWidths(1) = 1000;
    for (int r = 1; r < kGridRows; ++r) SG13.Cells(0, r) = std::to_string(r);
    SG13.OnClick = [this](TObject* s) { SG13Click(s); };
    Form.RegisterGrid(13, SG13);
}

void TScriptPage::BuildButtons() {
    BB_Script_Step.Caption = "Step";
    BitBtn_Script_Run.Caption = "Run";
    Button_Script_Load.Caption = "...";
    Button_Script_Save.Caption = "...";
    Button2.Caption = "Button2";
    BB_Script_Step.OnClick = [this](TObject* s) { BB_Script_StepClick(s); };
    BitBtn_Script_Run.OnClick = [this](TObject* s) { BitBtn_Script_RunClick(s); };
    Form.StartsARun(BitBtn_Script_Run);
    Form.StartsARun(BB_Script_Step);
    Button_Script_Load.OnClick = [this](TObject* s) { Button_Script_LoadClick(s); };
    Button_Script_Save.OnClick = [this](TObject* s) { Button_Script_SaveClick(s); };
    Button2.OnClick = [this](TObject* s) { Button2Click(s); };
}

void TScriptPage::BuildPopupMenu() {
    // The popup menu in its order: templates written into the current row, and
    // row editing. Menu is the path of an item's submenu ("" the top level); a
    // submenu is made where its path first appears. An item with a Text inserts
    // it; the others call their handler with their tag.
    struct tEntry {
        const char* Menu;
        const char* Caption;
        const char* Text = nullptr;
        void (TScriptPage::*Click)(TObject*) = nullptr;
        int Tag = 0;
    };
    // An entry needs either a Text or a Click: with neither, choosing the item would call a null
    // member pointer. The X in "datacolumnX=" is a place for a number, which MatrixDataColumn
    // reads from the key. The tags of the merge items select the texts in MergeClick.
    static const tEntry kMenu[] = {
        {"&File", "&Add", "file.add="},
        {"&File", "Add a&ll", "file.addall="},
        {"&File", "&Clear", "file.clear="},
        {"&File", "&Select", "file.select"},
        {"Merge tables", "fixfile=", nullptr, &TScriptPage::MergeClick, 1},
        {"Merge tables", "fixlink=", nullptr, &TScriptPage::MergeClick, 2},
        {"Merge tables", "varlink=", nullptr, &TScriptPage::MergeClick, 3},
        {"Merge tables", "add_in_front / add_at_end / replace", nullptr, &TScriptPage::MergeClick, 4},
        {"Merge tables", "execute", nullptr, &TScriptPage::MergeClick, 5},
        {"&Sort columns", "&Load dictionary", "rearrangecolumns.load="},
        {"&Sort columns", "&Execute", "rearrangecolumns.execute"},
        {"&Row filter", "&Load filter", "rowfilter.load="},
        {"&Row filter", "&Execute", "rowfilter.execute"},
        {"&Column filter", "&Load filter", "columnfilter.load="},
        {"&Column filter", "&Execute", "columnfilter.execute="},
        {"Com&pute", "&Load filter", "compute.loadfilter="},
        {"Com&pute", "&Execute", "compute.execute"},
        {"Column CPU", "Target column", "columncpu.target="},
        {"Column CPU/Operation", "Correlation matrix", "columncpu.operation=Correlation matrix"},
        {"Column CPU", "Execute", "columncpu.execute"},
        {"Build &Matrix", "&Load dictionary", "expressionmatrix.loadfilter="},
        {"Build &Matrix", "&Save dictionary", "expressionmatrix.savefilter="},
        {"Build &Matrix", "&Execute", "expressionmatrix.execute"},
        {"Build &Matrix", "Targetfile", "expressionmatrix.targetfile="},
        {"Build &Matrix/&Format", "&Stanford", "expressionmatrix.format=stanford"},
        {"Build &Matrix/&Format", "&ASCII", "expressionmatrix.format=ascii"},
        {"Build &Matrix", "&Reporter id column", "expressionmatrix.reporteridcolumn="},
        {"Build &Matrix", "&Data column", "expressionmatrix.datacolumnX="},
        {"", "Co&mment", nullptr, &TScriptPage::Comment1Click},
        {"", "Message", "message="},
        {"", "Exit", "exit"},
        {"", "&Insert line", nullptr, &TScriptPage::Insertline1Click},
        {"", "&Delete line", nullptr, &TScriptPage::Deleteline1Click},
        {"", "C&lear script", nullptr, &TScriptPage::Clearscript1Click},
    };
    for (const tEntry& e : kMenu) {
        // The closures copy the text or handler pointer out of the table entry, so they do not
        // depend on the loop's reference.
        TNotifyEvent click;
        if (e.Text)
            click = [this, text = e.Text](TObject*) { InsertTemplate(text); };
        else
            click = [this, handler = e.Click](TObject* s) { (this->*handler)(s); };
        AddItem(Submenu(e.Menu), e.Caption, std::move(click), e.Tag);
    }
}

// Finds the submenu for a path or makes it, parents first. For "Build &Matrix/&Format" not yet
// present, the part before the last "/" is looked up or made by the recursive call, and "&Format"
// is added under it. A submenu whose own caption holds "/" would be split wrongly when made here.
TMenuItem& TScriptPage::Submenu(const std::string& Path) {
    if (Path.empty()) return POM_Script.Items;
    if (TMenuItem* found = PopupItem(Path)) return *found;
    const std::size_t slash = Path.rfind('/');
    if (slash == std::string::npos) return AddItem(POM_Script.Items, Path);
    return AddItem(Submenu(Path.substr(0, slash)), Path.substr(slash + 1));
}

// The parent menu and the caller both refer to the item stored in items_, so that container must
// not move its elements when it grows.
TMenuItem& TScriptPage::AddItem(TMenuItem& Parent, const std::string& Caption, TNotifyEvent Click, int Tag) {
    TMenuItem& item = items_.emplace_back(&Form);
    item.Caption = Caption;
    item.OnClick = std::move(Click);
    item.Tag = Tag;
    Parent.Add(item);
    return item;
}

// Gives null when a level has no match. "Merge tables/add_in_front / add_at_end / replace" first
// takes "Merge tables"; the remainder then equals one whole caption, slashes included. The first
// fitting item at a level is kept, and a dead end further down is not retried with a sibling.
TMenuItem* TScriptPage::PopupItem(const std::string& Path) {
    // Captions may hold "/" themselves: at each level the item whose caption
    // the path continues with (followed by "/" or the end) is taken.
    TMenuItem* at = &POM_Script.Items;
    std::string_view rest = Path;
    while (true) {
        TMenuItem* next = nullptr;
        for (int i = 0; i < at->Count() && !next; ++i) {
            const std::string& c = at->Items(i)->Caption;
            if (StartsWith(rest, c) && (rest.size() == c.size() || rest[c.size()] == '/')) next = at->Items(i);
        }
        if (!next) return nullptr;
        if (rest.size() == next->Caption.size()) return next;
        // The extra 1 skips the "/", which the match above has made sure is there.
        rest.remove_prefix(next->Caption.size() + 1);
        at = next;
    }
}

void TScriptPage::TabSheet9Show(TObject* /*Sender*/) { Form.TheTabSheet = 9; }

// The clicked row becomes the one that Step, the templates and the row editing work on.
void TScriptPage::SG13Click(TObject* /*Sender*/) { Script_Row = SG13.Selection.Top; }

// The header is not counted, and the limit keeps the row number within what the Script record can
// hold.
int TScriptPage::ScriptRows() const { return std::min(SG13.RowCount() - 1, ScriptMaxLines); }

void TScriptPage::Script_BuildScript() {
    Script.Count = 0;
    for (int r = 1; r <= ScriptRows(); ++r) {
        const std::string& text = SG13.Cells(1, r);
        if (text.empty()) continue;
        at(Script.Line, ++Script.Count) = text;
    }
}

void TScriptPage::Script_SetScript() {
    // A script longer than the grid's 99 rows grows the grid, so that every
    // line can be seen, edited, run and saved.
    int rows = std::max(kGridRows, std::min(Script.Count, ScriptMaxLines) + 1);
    // A script of 150 lines needs 151 rows, and the labels 100 to 150 are added; one of 40 lines
    // brings the grid back to 100 rows, where the label loop has nothing to do.
    if (rows != SG13.RowCount()) {
        int old = SG13.RowCount();
        SG13.SetRowCount(rows);
        for (int r = old; r < rows; ++r) SG13.Cells(0, r) = std::to_string(r);
    }
    // The whole column is emptied first, or the end of a longer earlier script would remain below
    // a shorter one.
    for (int r = 1; r < SG13.RowCount(); ++r) SG13.Cells(1, r).clear();
    for (int i = 1; i <= std::min(Script.Count, ScriptMaxLines); ++i) SG13.Cells(1, i) = at(Script.Line, i);
}

// Failures go to the form's report and not to Fail as in Button_Script_LoadClick. A load that
// succeeds may still carry a text, which is logged. With an empty name nothing is loaded and the
// grid shows the Script record as it stands.
void TScriptPage::Script_LoadCommandLine(const std::string& FileName) {
    if (!FileName.empty()) {
        if (tStatus s = Script_LoadFromFile(Script, FileName); !s)
            Form.ReportFailure(s.Text);
        else if (!s.Text.empty())
            Form.LogLine(s.Text);
    }
    Script_SetScript();
}

// ---------------------------------------------------------------- buttons

void TScriptPage::BB_Script_StepClick(TObject* /*Sender*/) {
    // A step carries out the current row without the stop handling and clean-up of a run.
    // failedSettings_ is not cleared either, so a set-up line that failed in one step still blocks
    // the "execute" of its group in a later step, until the setting succeeds.
    const tRunStart runStart("Script Step");
    if (!runStart) return;
    ProcessScriptCommand(SG13.Cells(1, Script_Row), false, Script_Row);
}

void TScriptPage::BitBtn_Script_RunClick(TObject* /*Sender*/) {
    const tRunStart runStart("Script Run");
    if (!runStart) return;
    // Interactive is cleared for the run and given back however it ends.
    // A matrix target file set by the script holds for this run only.
    struct Restore {
        TForm1Shared& F;
        bool Old;
        ~Restore() {
            F.Interactive = Old;
            F.Matrix_TargetFile.clear();
        }
    } restore{Form, Form.Interactive};
    // Declared after restore and therefore destroyed before it: when an "exit" line asked for the
    // close, Form.Close runs while Interactive is still false.
    tRunScope run(*this);
    Form.Interactive = false;
    // Each run judges its own lines only; a set-up line that failed in an earlier run or step no
    // longer blocks an "execute".
    failedLines_.clear();
    failedSettings_.clear();
    BeginStoppableRun();
    Form.LogLine("Script: relative names resolve in " + GetCurrentDir());
    int ran = 0;
    // The limit is asked for again in each round, so the loop also follows a change in the number
    // of rows.
    for (int r = 1; r <= ScriptRows(); ++r) {
        if (StopOnSignal()) break;
        // The row is read when its turn comes: an earlier line may change the grid.
        std::string text = SG13.Cells(1, r);
        if (text.empty()) continue;
        // ran is raised before the line is carried out, so a line during which the run is stopped
        // is counted too.
        if (!Script_IsComment(text)) ++ran;  // comments are not counted
        bool failed = false;
        const bool goOn = RunLine(
            text, false, r,
            "Script: stopped by the user in row " + std::to_string(r) + "; the remaining lines were not run", failed);
        // Noted before the loop can end, so that a line that failed and was also stopped still
        // appears in the summary.
        if (failed) failedLines_.push_back(r);
        if (!goOn) break;
    }
    if (!failedLines_.empty()) {
        std::string rows;
        // Joins the row numbers with commas: failures in rows 3 and 5 out of 7 commands give "2 of
        // 7 lines failed (rows 3, 5)".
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
    dlg.DefaultExt = "lw_bat";
    if (!dlg.Execute()) return;
    // The record is rebuilt from the grid only after the dialog was accepted; a cancel leaves it
    // as it was.
    Script_BuildScript();
    // A script that was not saved is never passed over in silence.
    if (tStatus s = Script_SaveToFile(Script, dlg.FileName); !s) Form.Fail(s);
}

void TScriptPage::Button_Script_LoadClick(TObject* /*Sender*/) {
    TOpenDialog dlg(&Form);
    dlg.Title = kDialogTitle;
    dlg.Filter = kDialogFilter;
    dlg.FilterIndex = 0;
    if (!dlg.Execute()) return;
    // The grid is refilled after a failure as well, so that it shows what the record holds after
    // the attempt.
    if (tStatus s = Script_LoadFromFile(Script, dlg.FileName); !s)
        Form.Fail(s);
    else if (!s.Text.empty())
        Form.LogLine(s.Text);
    Script_SetScript();
}

void TScriptPage::Button2Click(TObject* /*Sender*/) {
    TdFileList dlg(&Form);
    dlg.FormCreate(&dlg);
    dlg.ShowModal();
}

// ---------------------------------------------------------------- popup menu

void TScriptPage::InsertTemplate(const std::string& Text) { SG13.Cells(1, Script_Row) = Text; }

void TScriptPage::Comment1Click(TObject* /*Sender*/) { InsertTemplate("; ##### "); }

void TScriptPage::MergeClick(TObject* Sender) {
    // A sender that is not a menu item leaves the tag 0, which lies outside 1 to 5 and so writes
    // an empty text into the current row. Tag 1 selects texts[0].
    int tag = 0;
    if (auto* item = dynamic_cast<TMenuItem*>(Sender)) tag = item->Tag;
    static const char* const texts[] = {"merge.fixfile=afilespecification", "merge.fixlink=xx", "merge.varlink=xx",
                                        "merge.front/end/replace", "merge.execute"};
    InsertTemplate(tag >= 1 && tag <= 5 ? texts[tag - 1] : "");
}

// Row editing works on the script rows only: with the header row current
// (no row clicked yet) nothing moves, so the header never becomes a line.
void TScriptPage::Insertline1Click(TObject* /*Sender*/) {
    int last = SG13.RowCount() - 1;
    if (Script_Row < 1 || Script_Row > last) return;
    // Copying runs from the bottom up, so that a row is read before it is overwritten. The number
    // of rows stays the same, and the text of the last row drops out.
    for (int r = last; r > Script_Row; --r) SG13.Cells(1, r) = SG13.Cells(1, r - 1);
    SG13.Cells(1, Script_Row).clear();
}

void TScriptPage::Deleteline1Click(TObject* /*Sender*/) {
    int last = SG13.RowCount() - 1;
    if (Script_Row < 1 || Script_Row > last) return;
    // Here the copying runs downwards for the same reason; the last row would keep a double of its
    // text and is emptied afterwards.
    for (int r = Script_Row; r < last; ++r) SG13.Cells(1, r) = SG13.Cells(1, r + 1);
    SG13.Cells(1, last).clear();
}

void TScriptPage::Clearscript1Click(TObject* /*Sender*/) {
    for (int r = 1; r < SG13.RowCount(); ++r) SG13.Cells(1, r).clear();
}

// ---------------------------------------------------------------- the interpreter

void TScriptPage::BeginStoppableRun() {
    // A stop asked for before this run belonged to the run it stopped; only a
    // program that is closing keeps it, and then runs no line.
    PollAbortSignals();
    if (!Application.Terminated) ClearStopRequest();
}

// Two results with different meanings: the return value says whether the run goes on, Failed
// whether this line failed. A failed line without a stop gives true and Failed true, so the script
// continues with its next line. StopText is used for a user's stop; StopOnSignal has its own text.
bool TScriptPage::RunLine(const std::string& Text, bool Debug, int LineNo, const std::string& StopText,
                          bool& Failed) {
    Failed = false;
    if (StopOnSignal()) return false;
    Failed = !ProcessScriptCommand(Text, Debug, LineNo);
    // A signal during the line, or an Esc, stopped its operation, and the
    // run with it.
    if (StopOnSignal()) return false;
    // The abort is forgotten once it has ended this run, so that it does not reach into the next
    // one.
    if (TakeConfirmedStop() || lw::AbortRequested()) {
        ForgetAbort();
        Form.ReportStopped(StopText);
        return false;
    }
    return true;
}

// Lends the form's file list to a job: the names shown are put aside and the list starts empty,
// until the destructor brings them back. The Page passed in must outlive this object.
TScriptPage::tOwnFileList::tOwnFileList(TScriptPage& Page)
    : page_(Page), window_(std::move(Page.Form.List_Files.Items)), itemIndex_(Page.Form.List_Files.ItemIndex) {
    TListBox& list = page_.Form.List_Files;
    // The selection is read before Clear, which would lose it; the moved names in window_ give the
    // count.
    for (int i = 0; i < window_.Count(); ++i)
        if (list.Selected(i)) selected_.push_back(i);
    list.Clear();
    // While this is set, RunSubCommand carries out the file commands in logging mode too, as they
    // then change the job's list and not the user's.
    page_.ownFileList_ = true;
}

// The flag is set to false and not to its former value, so these objects must not be nested. Names
// come back before the item index and the selection, since both refer to positions in the list.
TScriptPage::tOwnFileList::~tOwnFileList() {
    page_.ownFileList_ = false;
    TListBox& list = page_.Form.List_Files;
    list.Clear();
    list.Items = std::move(window_);
    list.ItemIndex = itemIndex_;
    for (int i : selected_) list.SetSelected(i, true);
    if (page_.Form.FilesPage) page_.Form.FilesPage->Update_FileCount();
}

// Uses up the request: a second call gives false unless a new stop came in. A caller that gets
// true must therefore end the run itself, or the remaining lines would go on.
bool TScriptPage::StopOnSignal() {
    if (!StopRequested()) return false;
    // The run that was stopped ends here, and with it the stop request.
    ClearStopRequest();
    ForgetAbort();
    Form.ReportFailure("Script: stopped by a signal; the remaining lines were not run");
    return true;
}

namespace {

// The groups whose set-up lines feed a later "execute" of the same group.
bool IsPageGroup(const std::string& Group) {
    // A new group with set-up lines has to be named here; otherwise a failure among them would not
    // hold back its "execute".
    static const char* const kPages[] = {"columnfilter", "compute",   "columncpu",       "expressionmatrix",
                                         "merge",        "rowfilter", "rearrangecolumns"};
    return std::any_of(std::begin(kPages), std::end(kPages), [&](const char* g) { return Group == g; });
}

}  // namespace

// Carries out one script line and tells whether it succeeded; comments count as success. The order
// matters: the check against earlier set-up failures comes first, then CommandFailed is cleared,
// the line is run, and the outcome is put into failedSettings_. LineNo is kept only for the
// message in Unknown.
bool TScriptPage::ProcessScriptCommand(const std::string& SC, bool Debug, int LineNo) {
    if (Script_IsComment(SC)) return true;
    lineNo_ = LineNo;
    // A run whose page has a set-up line that failed does not run with the
    // values that were in force before it.
    const tScriptLine line = Script_SplitLine(SC);
    const bool page = IsPageGroup(line.Group);
    const bool run = page && StartsWith(line.Key, "execute");
    // Keys that begin with "load" share one entry: "compute.load" and "compute.loadfilter" both
    // become "compute.load", so a good load under either name lifts the failure of the other.
    // Other keys stay apart, such as "datacolumn2" and "datacolumn3".
    const std::string setting = line.Group + "." + (StartsWith(line.Key, "load") ? std::string("load") : line.Key);
    if (run) {
        const std::string prefix = line.Group + ".";
        // The entries are sorted by name, so the first one not below "merge." belongs to that
        // group if any does, and one look is enough. The dot in the prefix keeps a longer group
        // name with the same beginning from matching.
        auto it = failedSettings_.lower_bound(prefix);
        if (it != failedSettings_.end() && StartsWith(it->first, prefix)) {
            Form.ReportFailure("Script: \"" + SC + "\" was not run: the set-up line \"" + it->second + "\" failed");
            return false;
        }
    }
    // Whether this line failed is told by CommandFailed, which every page sets
    // through ReportFailure; it is collected afresh for the line and then
    // added to what earlier lines left.
    bool before = Form.CommandFailed;
    Form.CommandFailed = false;
    // PageMissing sets this during the line. A failure of that kind says nothing about the
    // setting's value and is not entered as a failed set-up line.
    pageMissing_ = false;
    // An exception ends this line only: it becomes a reported failure, and the caller can go on
    // with the next line.
    try {
        Execute(SC, Debug);
    } catch (const std::exception& e) {
        Form.ReportFailure("Script command \"" + SC + "\" failed: " + e.what());
    } catch (...) {
        Form.ReportFailure("Script command \"" + SC + "\" failed");
    }
    bool failed = Form.CommandFailed;
    // A failure left by an earlier line is kept, so that after several lines the flag still tells
    // that one of them failed.
    Form.CommandFailed = before || failed;
    // "merge.fixfile=" takes its value even when the file is missing: the
    // run then fails on it itself.
    if (page && !run && !pageMissing_ && setting != "merge.fixfile") {
        // A later good line for the same setting lifts the block, and a repeated failure replaces
        // the text shown for it. Lines of the group other than "execute" all count as set-up here,
        // "expressionmatrix.savefilter" included.
        if (failed)
            failedSettings_[setting] = SC;
        else
            failedSettings_.erase(setting);
    }
    return !failed;
}

// The group table, in the order in which the groups are tested: a group that
// contains "message" is a message command and nothing else is tested; the
// other groups are compared whole. A group's handler tests its sub-commands
// (RunSubCommand); the sub-command tests read the key, the text of the rest
// before its first "=" (so that a value, a path above all, never selects a
// command), and the value is the raw text after that "=" with its case kept.
void TScriptPage::Execute(const std::string& SC, bool Debug) {
    static constexpr tGroupHandler kGroups[] = {
        {tScriptMatch::Contains, "message", &TScriptPage::Group_Message},
        {tScriptMatch::Is, "exit", &TScriptPage::Group_Exit},
        {tScriptMatch::Is, "silent", &TScriptPage::Group_Silent},
        {tScriptMatch::Is, "interactive", &TScriptPage::Group_Interactive},
        {tScriptMatch::Is, "file", &TScriptPage::Group_File},
        {tScriptMatch::Is, "columnfilter", &TScriptPage::Group_ColumnFilter},
        {tScriptMatch::Is, "compute", &TScriptPage::Group_Compute},
        {tScriptMatch::Is, "columncpu", &TScriptPage::Group_ColumnCPU},
        {tScriptMatch::Is, "expressionmatrix", &TScriptPage::Group_ExpressionMatrix},
        {tScriptMatch::Is, "merge", &TScriptPage::Group_Merge},
        {tScriptMatch::Is, "rearrangecolumns", &TScriptPage::Group_RearrangeColumns},
        {tScriptMatch::Is, "rowfilter", &TScriptPage::Group_RowFilter},
        {tScriptMatch::Is, "test", &TScriptPage::Group_Test},
    };
    const tScriptLine line = Script_SplitLine(SC);
    for (const tGroupHandler& g : kGroups) {
        if (Script_Matches(g.Match, line.Group, g.Group)) return (this->*g.Run)(line, Debug);
    }
    Unknown(line);
}

// Tests the table from the top and stops at the first match, so where two words fit the same key
// the narrower must come first. The return value says only that a word matched, not that the
// command succeeded.
bool TScriptPage::RunSubCommand(const tScriptLine& Line, bool Debug, std::span<const tSubCommand> Commands) {
    std::string key = Line.Key;
    bool matched = false;
    for (const tSubCommand& c : Commands) {
        if (!Script_Matches(c.Match, key, c.Word)) continue;
        matched = true;
        // In logging mode an Acts entry runs as usual and an Echo entry is only logged. An EchoJob
        // entry is logged and then run as well, but only while a tOwnFileList has put the user's
        // names aside.
        if (Debug && c.Logging != tInLogging::Acts) {
            Echo(Line.Raw);
            if (!(c.Logging == tInLogging::EchoJob && ownFileList_)) break;
        }
        c.Run(*this, Line, Debug);
        if (!c.ValueAsKey) break;
        // With "columncpu.operation=Correlation matrix" the key becomes "correlation matrix", and
        // the entries after this one are tested against it. The "execute" entry does not fit, and
        // the call ends with matched true. A value of "Execute" would start the run at once.
        key = LowerCaseAscii(std::string_view(Line.Value).substr(0, Line.Value.find('=')));
    }
    return matched;
}

// ---------------------------------------------------------------- the groups

void TScriptPage::Group_Message(const tScriptLine& Line, bool /*Debug*/) {
    // Logging mode shows the box as well.
    MessageBox(Script_MessageText(Line.Raw), kMessageCaption, MB_OK);
}

// A stepped line runs without a tRunScope of its own, so outside a run "exit" closes the program
// at once.
void TScriptPage::Group_Exit(const tScriptLine& /*Line*/, bool /*Debug*/) {
    // The normal close; the lines after this one still run (and their boxes
    // wait for the user), and the program ends when the run has ended.
    if (runDepth_ > 0)
        exitAfterRun_ = true;
    else
        Form.Close();
}

TScriptPage::tRunScope::~tRunScope() {
    // The depth is lowered first in either case. With runs inside one another only the outermost
    // gets past this test, so the form is not closed under a run that is still going.
    if (--page_.runDepth_ > 0 || !page_.exitAfterRun_) return;
    // Cleared before the close, so that the wish does not carry over to a later run if the program
    // stays open.
    page_.exitAfterRun_ = false;
    page_.Form.Close();
}

// Sets Silent, not the Interactive flag that Run puts back at its end; the setting therefore
// outlasts the run until an "interactive" line or other code changes it.
void TScriptPage::Group_Silent(const tScriptLine& /*Line*/, bool /*Debug*/) { Form.Silent = true; }

void TScriptPage::Group_Interactive(const tScriptLine& /*Line*/, bool /*Debug*/) { Form.Silent = false; }

void TScriptPage::Group_File(const tScriptLine& Line, bool Debug) {
    // "addall" has to stand before "add": both are tested as beginnings, and "add" would otherwise
    // take "addall" lines as well. "select" acts in logging mode too and opens its dialog.
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::BeginsWith, "addall", tInLogging::EchoJob,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.FileAddAll(l.Value); }},
        {tScriptMatch::BeginsWith, "add", tInLogging::EchoJob,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.FileAdd(l.Value); }},
        {tScriptMatch::Contains, "clear", tInLogging::EchoJob,
         [](TScriptPage& p, const tScriptLine&, bool) { p.FileClear(); }},
        {tScriptMatch::Contains, "select", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine&, bool) { p.FileSelect(); }},
    };
    if (!RunSubCommand(Line, Debug, kCommands)) Unknown(Line);
}

void TScriptPage::Group_ColumnFilter(const tScriptLine& Line, bool Debug) {
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::BeginsWith, "execute", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine&, bool) { p.ColumnFilterExecute(); }},
        {tScriptMatch::BeginsWith, "load", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.ColumnFilterLoad(l.Value); }},
    };
    if (!RunSubCommand(Line, Debug, kCommands)) Unknown(Line);
}

void TScriptPage::Group_Compute(const tScriptLine& Line, bool Debug) {
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::BeginsWith, "execute", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine&, bool) { p.ComputeExecute(); }},
        // "compute.loadfilter=" serves too.
        {tScriptMatch::BeginsWith, "load", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.ComputeLoad(l.Value); }},
    };
    if (!RunSubCommand(Line, Debug, kCommands)) Unknown(Line);
}

void TScriptPage::Group_ColumnCPU(const tScriptLine& Line, bool Debug) {
    // The order counts for "operation", whose value is tested again as a key by the entries after
    // it: "execute" must stay below.
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::Contains, "target", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.ColCPUCell(1, l.Value); }},
        // The value then takes the place of the rest for the next test.
        {tScriptMatch::Contains, "operation", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.ColCPUCell(2, l.Value); }, true},
        {tScriptMatch::BeginsWith, "execute", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine&, bool) { p.ColCPUExecute(); }},
    };
    // Anything else: nothing, and nothing is logged.
    RunSubCommand(Line, Debug, kCommands);
}

void TScriptPage::Group_ExpressionMatrix(const tScriptLine& Line, bool Debug) {
    // "format" and "loadfilter" act in logging mode, and echo in place of the
    // paste that shows the dictionary.
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::BeginsWith, "format", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool d) { p.MatrixFormat(l, d); }},
        {tScriptMatch::BeginsWith, "reporteridcolumn", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.MatrixReporterIdColumn(l); }},
        {tScriptMatch::BeginsWith, "datacolumn", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.MatrixDataColumn(l); }},
        {tScriptMatch::BeginsWith, "loadfilter", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool d) { p.MatrixLoadFilter(l, d); }},
        {tScriptMatch::BeginsWith, "savefilter", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.MatrixSaveFilter(l); }},
        {tScriptMatch::BeginsWith, "targetfile", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.Form.Matrix_TargetFile = l.Value; }},
        {tScriptMatch::Is, "execute", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine&, bool) { p.MatrixExecute(); }},
    };
    // Names the text after the group, where Unknown would name the group itself and add the line
    // number.
    if (!RunSubCommand(Line, Debug, kCommands))
        Form.ReportFailure("Unknown expression matrix command/parameter : \"" + Line.RawRest + "\"");
}

void TScriptPage::Group_Merge(const tScriptLine& Line, bool Debug) {
    // All entries act, so a merge line is carried out in logging mode too and is not echoed. The
    // layout words are searched anywhere in the key, "front" first: the menu's template
    // "merge.front/end/replace", left unedited, is therefore taken as "front".
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::Is, "fixfile", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.MergeFixFile(l.Value); }},
        {tScriptMatch::Is, "fixlink", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.MergeLinkCommand(l, true); }},
        {tScriptMatch::Is, "varlink", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.MergeLinkCommand(l, false); }},
        {tScriptMatch::Contains, "front", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine&, bool) { p.MergeLayout(0); }},
        {tScriptMatch::Contains, "end", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine&, bool) { p.MergeLayout(1); }},
        {tScriptMatch::Contains, "replace", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine&, bool) { p.MergeLayout(2); }},
        {tScriptMatch::Is, "execute", tInLogging::Acts,
         [](TScriptPage& p, const tScriptLine&, bool) { p.MergeExecute(); }},
    };
    if (!RunSubCommand(Line, Debug, kCommands)) Unknown(Line);
}

void TScriptPage::Group_RearrangeColumns(const tScriptLine& Line, bool Debug) {
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::BeginsWith, "execute", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine&, bool) { p.RearrangeExecute(); }},
        {tScriptMatch::BeginsWith, "load", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.RearrangeLoad(l.Value); }},
    };
    if (!RunSubCommand(Line, Debug, kCommands)) Unknown(Line);
}

void TScriptPage::Group_RowFilter(const tScriptLine& Line, bool Debug) {
    static constexpr tSubCommand kCommands[] = {
        {tScriptMatch::BeginsWith, "execute", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine&, bool) { p.RowFilterExecute(); }},
        {tScriptMatch::BeginsWith, "load", tInLogging::Echo,
         [](TScriptPage& p, const tScriptLine& l, bool) { p.RowFilterLoad(l.Value); }},
    };
    if (!RunSubCommand(Line, Debug, kCommands)) Unknown(Line);
}

// The browser opens only after the hook, the name and the file have been checked, each with its
// own message. The report is not made here; it must already be on disk.
void TScriptPage::Group_Test(const tScriptLine& /*Line*/, bool /*Debug*/) {
    if (!Hooks.CorrelationHtmlFile) return PageMissing("Column CPU");
    std::string html = Hooks.CorrelationHtmlFile();
    if (html.empty()) return Form.ReportFailure("Script: no correlation report file is set");
    if (!FileExists(html))
        return Form.Fail("The correlation report \"" + html +
                         "\" has not been written yet: run the Column CPU page's correlation matrix first.");
    OpenInBrowser(html);
}

// The message promises that nothing changed, so callers have to use it before they write any
// value.
void TScriptPage::BadNumber(const tScriptLine& Line, const std::string& What) {
    Form.ReportFailure("Script: " + What + " in \"" + Line.Raw + "\"; nothing changed");
}

// Accepts 0 to Max, both included. Column already holds the number read when the range test fails,
// so it may be used only after a true result.
bool TScriptPage::ReadColumn(const tScriptLine& Line, const std::string& Text, int Max, int& Column) {
    if (!Script_ReadInt(Text, Column)) {
        BadNumber(Line, "\"" + Text + "\" is not a column number");
        return false;
    }
    if (Column < 0 || Column > Max) {
        BadNumber(Line, "the column " + Text + " is outside 0 to " + std::to_string(Max));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Build Matrix

tDict* TScriptPage::MatrixDictionary() { return Hooks.Matrix_Dictionary ? Hooks.Matrix_Dictionary() : nullptr; }

// In logging mode the line is echoed in place of the refresh, so the page's grids are left as they
// are.
void TScriptPage::MatrixPaste(const tScriptLine& Line, bool Debug) {
    if (Debug) return Echo(Line.Raw);
    if (Hooks.Matrix_PasteData) Hooks.Matrix_PasteData();
}

void TScriptPage::MatrixFormat(const tScriptLine& Line, bool Debug) {
    std::string v = LowerCaseAscii(Line.Value);
    // The value is checked before the dictionary is touched, so an unknown format leaves the
    // former one in force. Upper and lower case count as the same.
    if (v != "stanford" && v != "ascii")
        return Form.ReportFailure("Unknown expression matrix file format : \"" + Line.Value + "\"");
    tDict* dict = MatrixDictionary();
    if (!dict) return PageMissing("Build Matrix");
    dict->FileFormat = v == "stanford" ? 2 : 1;
    MatrixPaste(Line, Debug);
}

void TScriptPage::MatrixReporterIdColumn(const tScriptLine& Line) {
    int n = 0;
    if (!ReadColumn(Line, Line.Value, tDict::MaxColumns, n)) return;
    tDict* dict = MatrixDictionary();
    if (!dict) return PageMissing("Build Matrix");
    // Entry 1 belongs to the reporter id column, which is why MatrixDataColumn places its columns
    // one entry further on.
    dict->Assign[1] = n;
    MatrixPaste(Line, false);
}

void TScriptPage::MatrixDataColumn(const tScriptLine& Line) {
    // The text between "datacolumn" and "=" is the data column: entry i + 1.
    int i = 0, n = 0;
    // The sub-command table lets only keys that begin with "datacolumn" get here, so the cut stays
    // within the key. "datacolumn3=7" gives the index 3 and the value 7, and entry 4 is set to 7.
    std::string index = Line.Key.substr(std::string_view("datacolumn").size());
    if (!Script_ReadInt(index, i)) return BadNumber(Line, "\"" + index + "\" is not a data column number");
    // The upper limit is one less than MaxColumns because i + 1 is the entry written; it then
    // reaches MaxColumns at most.
    if (i < 1 || i > tDict::MaxColumns - 1)
        return BadNumber(Line,
                         "the data column " + index + " is outside 1 to " + std::to_string(tDict::MaxColumns - 1));
    if (!ReadColumn(Line, Line.Value, tDict::MaxColumns, n)) return;
    tDict* dict = MatrixDictionary();
    if (!dict) return PageMissing("Build Matrix");
    at(dict->Assign, i + 1) = n;
    MatrixPaste(Line, false);
}

void TScriptPage::MatrixLoadFilter(const tScriptLine& Line, bool Debug) {
    tDict* dict = MatrixDictionary();
    if (!dict) return PageMissing("Build Matrix");
    // A failed load is reported, but the paste still follows, so that the page shows the
    // dictionary as the load has left it.
    if (const tStatus s = Dict_LoadFromFile(*dict, Line.Value); !s) ReportSetupFailure(Form, s);
    MatrixPaste(Line, Debug);
}

void TScriptPage::MatrixSaveFilter(const tScriptLine& Line) {
    tDict* dict = MatrixDictionary();
    if (!dict) return PageMissing("Build Matrix");
    if (const tStatus s = Dict_SaveToFile(*dict, Line.Value); !s) ReportSetupFailure(Form, s);
}

void TScriptPage::MatrixExecute() {
    if (!Hooks.Matrix_Execute) return PageMissing("Build Matrix");
    Hooks.Matrix_Execute(true, 1);
}

// ---------------------------------------------------------------- Column CPU

void TScriptPage::ColCPUCell(int Col, const std::string& Value) {
    // Values always go into row 1 of the operator grid, "target" into column 1 and "operation"
    // into column 2. A second "columncpu.target=" line thus replaces the first one and does not
    // add an operator line.
    TStringGrid* grid = Hooks.ColCPU_Grid ? Hooks.ColCPU_Grid() : nullptr;
    if (!grid) return PageMissing("Column CPU");
    grid->Cells(Col, 1) = Value;
}

void TScriptPage::ColCPUExecute() {
    if (!Hooks.ColCPU_GOClick) return PageMissing("Column CPU");
    Hooks.ColCPU_GOClick();
}

// Marks the failure as one of the page and not of the value, so ProcessScriptCommand neither
// enters nor removes a failed set-up line for it.
void TScriptPage::PageMissing(const std::string& Page) {
    pageMissing_ = true;
    Form.ReportFailure("Script: the " + Page + " page is not available; the command was not carried out");
}

// ---------------------------------------------------------------- file list

void TScriptPage::FileAddAll(const std::string& Value) {
    std::string dir, name, ext;
    SplitFileName(Value, dir, name, ext);
    // A mask without a folder is looked for in the current folder.
    std::string folder = dir.empty() ? std::string("./") : dir;
    if (!DirectoryExists(folder))
        return Form.ReportFailure("Folder not found: " + folder + " (file.addall=" + Value + ")");
    // The count before the search is the only measure of success used here: if the list has not
    // grown, the mask is reported as matching nothing.
    int before = Form.List_Files.Items.Count();
    if (!Form.FilesPage) return PageMissing("Files");
    Form.FilesPage->GetFiles(folder, name + ext);
    Form.FilesPage->Update_FileCount();
    // A mask that selects nothing is a step that did nothing: it fails.
    if (Form.List_Files.Items.Count() == before) Form.ReportFailure("No file matches " + Value + " (file.addall)");
}

void TScriptPage::FileAdd(const std::string& Value) {
    // The file is tested now, so that a wrong name fails on its own line and not in a later run.
    // ENOENT gets a plain text of its own; other errors show the system's reason.
    if (const int err = RegularFileError(Value); err != 0)
        return Form.ReportFailure(err == ENOENT ? "File not found: " + Value + "; it was not added"
                                                : "Cannot add " + Value + ": " + FileErrorText(err) + "; it was not added");
    Form.List_Files.Items.Add(Value);
    if (Form.FilesPage) Form.FilesPage->Update_FileCount();
}

void TScriptPage::FileClear() {
    Form.List_Files.Clear();
    if (Form.FilesPage) Form.FilesPage->Update_FileCount();
}

void TScriptPage::FileSelect() {
    TdFileList dlg(&Form);
    dlg.FormCreate(&dlg);
    dlg.ShowModal();
    // A result of 0 means the choice is taken over. The names are added behind those already
    // listed, which are not cleared.
    if (dlg.aResult == 0) {
        for (const std::string& f : dlg.List_Files.Items) Form.List_Files.Items.Add(f);
        if (Form.FilesPage) Form.FilesPage->Update_FileCount();
    }
}

// ---------------------------------------------------------------- pages

void TScriptPage::ColumnFilterExecute() {
    if (!Form.ColFilterPage) return PageMissing("Column filter");
    // The record as loaded: it is not rebuilt from the page's grid.
    const tFilter& f = Form.ColFilterPage->ColFilter;
    // The 2 selects the column filter; RowFilterExecute passes 1 to the same function.
    Filter_Run(Form, 2, f.MatchAll, f.Replace);
}

void TScriptPage::ColumnFilterLoad(const std::string& FileName) {
    if (!Form.ColFilterPage) return PageMissing("Column filter");
    tFilter& filter = Form.ColFilterPage->ColFilter;
    tStatus s = FilterTable_LoadFromFile(filter, FileName);
    // The check runs only on a record that loaded, so s keeps the first thing that went wrong. An
    // operator with code 0 is not known and makes the check fail.
    if (s)
        s = FilterTable_Check(
            filter, FileName, [](const tFilterLine& L) { return ColFilter_OperatorCode(L.Operator) != 0; },
            &tFilterLine::Int2);
    // A filter that failed is emptied, so that no half-read lines stay in force; the page is
    // refreshed afterwards in both cases and then shows the empty filter.
    if (!s) {
        FilterTable_Clear(filter);
        ReportSetupFailure(Form, s);
    }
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
    // Emptied before the load, so that lines of the earlier filter cannot remain among the new
    // ones.
    FilterTable_Clear(page.Compute);
    tStatus s = FilterTable_LoadFromFile(page.Compute, FileName);
    if (s)
        s = FilterTable_Check(page.Compute, FileName,
                              [](const tFilterLine& L) { return Compute_OperatorCode(L.Operator) != 0; });
    // The third and last stage, after reading and the operator check; it is skipped once either
    // has failed, and the clearing below then covers all three.
    if (s) s = Compute_CheckSetup(page.Compute, FileName);
    if (!s) {
        FilterTable_Clear(page.Compute);
        ReportSetupFailure(Form, s);
    }
    page.Compute_PasteFilter();
}
void TScriptPage::MergeFixFile(const std::string& FileName) {
    if (!Form.MergePage) return PageMissing("Merge tables");
    // The name is taken even when the file is missing, so that a later run
    // fails on it instead of joining the reference table of an earlier line.
    Form.MergePage->Edit_SourceFile.Text = FileName;
    // Only reports: the name has already been stored above, and ProcessScriptCommand leaves
    // "merge.fixfile" out of the failed settings to match.
    if (const int err = RegularFileError(FileName); err == ENOENT)
        Form.ReportFailure("Reference file not found: " + FileName + " (merge.fixfile)");
    else if (err != 0)
        Form.ReportFailure("Cannot read the reference file " + FileName + ": " + FileErrorText(err) + " (merge.fixfile)");
}

void TScriptPage::MergeLinkCommand(const tScriptLine& Line, bool Fixed) {
    int n = 0;
    // MergeLink does no range check of its own and relies on the column having passed ReadColumn
    // here.
    if (ReadColumn(Line, Line.Value, MergeMaxColumn, n)) MergeLink(Fixed, n);
}

void TScriptPage::MergeLink(bool Fixed, int Column) {
    if (!Form.MergePage) return PageMissing("Merge tables");
    // Fixed chooses both targets together: the grid SG1 with FixLink, or SG2 with VarLink.
    TMergePage& page = *Form.MergePage;
    // Column 0 unsets the link (the merge then joins line by line).
    if (Column > 0) (Fixed ? page.SG1 : page.SG2).Cells(Column, 0) = "Link";
    (Fixed ? page.FixLink : page.VarLink) = Column;
}

void TScriptPage::MergeLayout(int Item) {
    if (!Form.MergePage) return PageMissing("Merge tables");
    // Item is the position of the button in the group: Group_Merge passes 0 for "front", 1 for
    // "end" and 2 for "replace", so the buttons must keep that order.
    Form.MergePage->RadioGroup1.ItemIndex = Item;
}

void TScriptPage::MergeExecute() {
    if (!Form.MergePage) return PageMissing("Merge tables");
    Form.MergePage->Button_RebuildClick(nullptr);
}

void TScriptPage::RearrangeExecute() {
    if (!Form.RearrangePage) return PageMissing("Rearrange columns");
    if (Form.List_Files.Items.Count() == 0) return Form.ReportFailure("Rearrange columns: No files selected");
    // The general message is added only if nothing was reported during this line. That works
    // because ProcessScriptCommand clears CommandFailed before each line it runs.
    if (!Form.RearrangePage->Rearrange_Columns() && !Form.CommandFailed)
        Form.ReportFailure("Rearrange columns: not every selected file was rearranged");
}

void TScriptPage::RearrangeLoad(const std::string& FileName) {
    if (!Form.RearrangePage) return PageMissing("Rearrange columns");
    TRearrangePage& page = *Form.RearrangePage;
    Dict_Clear(page.Dictionary);
    // The dictionary was emptied just before, so after a failed load the page does not show the
    // earlier arrangement as if it still held.
    if (const tStatus s = Dict_LoadFromFile(page.Dictionary, FileName); !s) ReportSetupFailure(Form, s);
    page.Rearrange_PasteData();
}

void TScriptPage::RowFilterExecute() {
    if (!Form.RowFilterPage) return PageMissing("Row filter");
    const tFilter& f = Form.RowFilterPage->RowFilter;
    Filter_Run(Form, 1, f.MatchAll, f.Replace);
}

void TScriptPage::RowFilterLoad(const std::string& FileName) {
    if (!Form.RowFilterPage) return PageMissing("Row filter");
    TRowFilterPage& page = *Form.RowFilterPage;
    FilterTable_Clear(page.RowFilter);
    tStatus s = FilterTable_LoadFromFile(page.RowFilter, FileName);
    // A line passes with the code 400 or with a code for which RowFilter_ConditionText has a text.
    // One line that does not pass makes the load fail, and the whole filter is emptied below.
    if (s)
        s = FilterTable_Check(
            page.RowFilter, FileName,
            [](const tFilterLine& L) { return L.Int4 == 400 || !RowFilter_ConditionText(L.Int4).empty(); },
            &tFilterLine::Int2);
    if (!s) {
        FilterTable_Clear(page.RowFilter);
        ReportSetupFailure(Form, s);
    }
    page.RowFilter_PasteData();
}

// Goes to the server page's log when that page exists, in the form Server_LogText gives it;
// otherwise the bare line goes to the form's log.
void TScriptPage::Echo(const std::string& SC) {
    if (Form.ServerPage)
        Form.ServerPage->Memo_Server.Lines.Add(Server_LogText(SC));
    else
        Form.LogLine(SC);
}

void TScriptPage::Unknown(const tScriptLine& Line) {
    // The group is what was not understood; the line's number and its whole
    // text let the user find the typo.
    std::string where = lineNo_ > 0 ? " (line " + std::to_string(lineNo_) + ": " : " (";
    Form.ReportFailure("Unknown command parameter : \"" + Line.Group + "\"" + where + Line.Raw + ")");
}

}  // namespace lw
