/*
 * Joins a fixed file into each selected variable file, by matching keys in two link columns or,
 * with no link set, line by line. Clicks in the preview grids set FixLink and VarLink.
 * Button_RebuildClick then loads the fixed file, sorts its keys, offers a check for multiple keys
 * and passes the selected files one by one to MergeOneFile. reference_ and source_ note the files
 * that were read, so that a result can be refused when one of them has changed. Long steps can be
 * stopped through the form, which is why its Stopped() is asked after them.
 */
#include "pages/app/MergePage.h"

#include <algorithm>
#include <new>
#include <vector>

#include "pages/app/Form1Shared.h"
#include "pages/app/PreviewGrid.h"
#include "table/FieldSplit.h"
#include "toolkit/windows/Forms.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {

// =================================================================== the page

namespace {

constexpr const char* ScreeningQuestion =
    "Do you want to check all data files for multiple keywords?\n\nWhy to do this:\nIn case you have multiple copies "
    "of "
    "the same gene (e.g. GAPDH)\nin your data file, it will ALWAYS get the same data line from the\nFIX file.\nThis "
    "may be fatal when trying to combine eg. different slide layouts\nof the same array. Whereas it is meaningless "
    "when adding extended\ngene annotations.\n\nSee help for more details.";
constexpr const char* MultipleKeysQuestion =
    "Multiple keys found !\nFor details see Log-Tabsheet.\n\nDo you want to continue?";
constexpr const char* LinewiseQuestion =
    "No link column defined!\nFix file will simply be inserted linewise\ninto variable files.\n\nDo you want to "
    "continue ?";

// Reads FileName into Lines and turns a failure into a text for the user. Each failure leaves
// Lines empty, so a half-read table cannot be merged by mistake. An empty name is not tried at
// all: it becomes a read error with the text for ENOENT.
tStatus LoadTable(const std::string& FileName, TStringList& Lines, tEngineHost& Host) {
    Lines.Clear();
    tStatus read;
    // A table too large for the memory becomes an ordinary read error here, so the run ends with a
    // message and not with an exception.
    try {
        read = FileName.empty() ? tStatus(tStatusCode::ReadError) : ReadTextLines(FileName, Lines.Lines(), Host);
    } catch (const std::bad_alloc&) {
        Lines.Clear();
        return tStatus(tStatusCode::ReadError, "Cannot read file \"" + FileName + "\": not enough memory");
    }
    if (read) return read;
    Lines.Clear();
    if (read == tStatusCode::Aborted)
        return tStatus(tStatusCode::Aborted, "aborted at \"" + FileName + "\"; nothing written");
    // The cause is looked up after the failed read. When RegularFileError gives 0, EIO takes its
    // place, so that the message still names a reason.
    const int error = FileName.empty() ? ENOENT : RegularFileError(FileName);
    return tStatus(tStatusCode::ReadError,
                   "Cannot open file \"" + FileName + "\". " + FileErrorText(error != 0 ? error : EIO));
}

// Column 0 and row 0 hold the numbers, so 1001 by 101 cells leave room for 1000 columns and 100
// lines of a file.
void SetupPreviewGrid(TStringGrid& Grid) {
    Grid.SetColCount(1001);
    Grid.SetRowCount(101);
    Grid.FixedCols = 1;
    Grid.FixedRows = 1;
    for (int c = 1; c <= 1000; ++c) Grid.Cells(c, 0) = std::to_string(c);
    for (int r = 1; r <= 100; ++r) Grid.Cells(0, r) = std::to_string(r);
}

// Writing the numbers back also wipes a "Link" heading, so the link column has to be marked after
// this call, not before.
void NumberHeadings(TStringGrid& Grid, int Last) {
    for (int c = 1; c <= Last; ++c) Grid.Cells(c, 0) = std::to_string(c);
}

}  // namespace

TMergePage::TMergePage(TForm1Shared& form)
    : Form(form),
      Edit_SourceFile(&form),
      Button_BrowseSource(&form),
      SG1(&form),
      SG2(&form),
      RadioGroup1(&form),
      CB_EmptyMatchingLines(&form),
      Merge_CB_Reverse(&form),
      Merge_CB_AllInOne(&form),
      Merge_CB_ReplaceFiles(&form),
      Merge_CB_PartialMatch(&form),
      Button_Rebuild(&form),
      OpenDialog1(&form) {
    Button_BrowseSource.Caption = "...";
    Button_Rebuild.Caption = "&Rebuild files";
    RadioGroup1.Columns = 3;
    // The order of these items is the merge mode: Settings passes ItemIndex on as Mode, so moving
    // an item changes what a run does. One item is preselected below, so a run has a mode even
    // when the user picks none.
    RadioGroup1.Items.Add("Add in front");
    RadioGroup1.Items.Add("Append at end");
    RadioGroup1.Items.Add("Replace Link");
    RadioGroup1.ItemIndex = MergeReplaceLink;
    CB_EmptyMatchingLines.Caption = "Empty matching lines";
    Merge_CB_Reverse.Caption = "Reverse mapping";
    Merge_CB_AllInOne.Caption = "All In One";
    Merge_CB_ReplaceFiles.Caption = "Replace files";
    Merge_CB_PartialMatch.Caption = "Partial match";
    SetupPreviewGrid(SG1);
    SetupPreviewGrid(SG2);

    Button_BrowseSource.OnClick = [this](TObject* s) { Button_BrowseSourceClick(s); };
    Button_Rebuild.OnClick = [this](TObject* s) { Button_RebuildClick(s); };
    Form.StartsARun(Button_Rebuild);
    SG1.OnClick = [this](TObject* s) { SG1Click(s); };
    SG2.OnClick = [this](TObject* s) { SG2Click(s); };
    SG1.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        SG1DrawCell(s, c, r, rect, st);
    };
    SG2.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) {
        SG2DrawCell(s, c, r, rect, st);
    };
    form.TabSheet2.OnShow = [this](TObject* s) { TabSheet2Enter(s); };
    form.TabSheet2.OnEnter = [this](TObject* s) { TabSheet2Enter(s); };
    form.RegisterGrid(1, SG1);
    form.RegisterGrid(2, SG2);
}

// Also called by Button_BrowseSourceClick to refresh the previews. SG2 shows the first selected
// file only, though VarLink is used for every selected file; with none selected it keeps what it
// showed before.
void TMergePage::TabSheet2Enter(TObject* /*Sender*/) {
    Form.TheTabSheet = 2;
    PreviewFileInGrid(Edit_SourceFile.Text, SG1);
    if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG2);
    // The previews rewrote the headings: the link columns still set are
    // marked again, so that what the grids show is what a run uses.
    if (FixLink > 0) SG1.Cells(FixLink, 0) = "Link";
    if (VarLink > 0) SG2.Cells(VarLink, 0) = "Link";
}

// Toggles the fixed link column. The headings are renumbered first to clear the old mark. With
// FixLink at 3, a click on column 5 makes it 5, and a second click on 5 makes it 0, which stands
// for no link.
void TMergePage::SG1Click(TObject* /*Sender*/) {
    NumberHeadings(SG1, 1001);
    const int col = SG1.Selection.Left;
    if (col == FixLink) {
        FixLink = 0;  // a second click on the link column unsets it
    } else {
        FixLink = col;
        SG1.Cells(col, 0) = "Link";
    }
    SG1.Invalidate();
}

// Unlike in SG1Click, a second click on the same column keeps it. VarLink can be set only while
// FixLink is; without a fixed link the click clears it.
void TMergePage::SG2Click(TObject* /*Sender*/) {
    NumberHeadings(SG2, 1001);
    if (FixLink > 0) {
        VarLink = SG2.Selection.Left;
        SG2.Cells(VarLink, 0) = "Link";
    } else {
        VarLink = 0;  // the variable link column follows the fixed one
    }
    SG2.Invalidate();
}

// Headings are tested first, so a LinkColumn of 0 (no link) marks nothing: column 0 has been taken
// as a heading by then. Column and row are tested beside gdFixed because the page's arrangement
// passes a State of 0.
tMergeCellStyle TMergePage::CellStyle(int ACol, int ARow, int LinkColumn, TGridDrawState State) const {
    tMergeCellStyle style;
    if ((State & gdFixed) != 0 || ACol == 0 || ARow == 0) {
        style.Background = MergeButtonFaceColor;
    } else if (ACol == LinkColumn) {
        style.Background = MergeLinkColumnColor;
    }
    return style;
}

// The toolkit's grids have no canvas of their own: the drawing half paints a
// cell with the style these handlers settle.
void TMergePage::SG1DrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
    (void)CellStyle(ACol, ARow, FixLink, State);
}
void TMergePage::SG2DrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
    (void)CellStyle(ACol, ARow, VarLink, State);
}

void TMergePage::Button_BrowseSourceClick(TObject* /*Sender*/) {
    OpenDialog1.Title = "Select fix file";
    OpenDialog1.Filter = "Any file (*.*)|*.*";
    if (!OpenDialog1.Execute()) return;
    Edit_SourceFile.Text = OpenDialog1.FileName;
    // Reloads the previews for the new file. FixLink is kept, so the same column number is marked
    // again, and the user has to click anew when the link stands elsewhere in this file.
    TabSheet2Enter(nullptr);
}

// HeaderLines is taken from the form and not from its SE_HeaderLines control, so
// Button_RebuildClick must copy the control's value there before a run calls this.
tMergeSettings TMergePage::Settings() const {
    tMergeSettings s;
    s.Mode = RadioGroup1.ItemIndex;
    s.EmptyLines = CB_EmptyMatchingLines.Checked;
    s.Partial = Merge_CB_PartialMatch.Checked;
    s.HeaderLines = Form.HeaderLines;
    return s;
}

// Tells a failure in a box and through ReportFailure. Stops asked for by the user go through
// ReportStopped instead, which opens no box here.
void TMergePage::ReportFile(const std::string& Text) {
    Form.Box(Text, "Ledgerwick", MB_OK | MB_ICONERROR);
    Form.ReportFailure("Merge tables: " + Text);
}

// Sets bar 1 to a tenth of the line count, cut to a whole number: 2500 lines give 250, fewer than
// 10 give 0.
void TMergePage::StartLineProgress(int LineCount) {
    Form.SetProgressMax(1, LineCount / 10);
    Form.SetProgress(1, 0);
}

// Joins a table held in memory and writes it to FN. L2 is walked, and the key in its column Link2
// is looked up in aMLT, the sorted keys of L1. MAtches is filled in only once the file has been
// put in place, so a failed file adds nothing to the total. source_ must already hold the files
// read, as PutResult commits through it.
bool TMergePage::MergeFile(const std::string& FN, TStringList& L1, TStringList& L2, TMergeKeyTable& aMLT, int /*Link1*/,
                           int Link2, int Mode, bool EmptyLines, int Fields, int& MAtches) {
    MAtches = 0;
    AtomicFileWriter writer;
    if (!writer.Open(FN)) {
        ReportFile("Cannot create file \"" + FN + "\". " + writer.ErrorText());
        return false;
    }
    // Partial and the header lines come from the page, while Mode and EmptyLines are overridden by
    // the arguments.
    tMergeSettings s = Settings();
    s.Mode = Mode;
    s.EmptyLines = EmptyLines;
    // Filled in by MergeTableLines; while it is false PutResult commits nothing.
    bool complete = false;
    StartLineProgress(L2.Count());
    const int matches = MergeTableLines(
        L1.Lines(), L2.Lines(), aMLT, Link2, Fields, s, [&](std::string_view line) { return writer.WriteLine(line); },
        complete, Form);
    if (!PutResult(FN, writer, complete)) return false;
    MAtches = matches;
    return true;
}

void TMergePage::ReportStopped(const std::string& Text) { Form.ReportStopped("Merge tables: " + Text); }

// Decides what becomes of a written file. A stop is tested first, because a stopped join is
// incomplete too and would otherwise be shown as a write error. Incomplete without a stop counts
// as a write error, and just a complete result reaches Commit.
bool TMergePage::PutResult(const std::string& FN, AtomicFileWriter& writer, bool complete) {
    if (!complete && Form.Stopped()) {
        // A stop is no failure of the file: no box, the earlier file stays.
        writer.Abandon();
        ReportStopped("aborted at \"" + FN + "\"; nothing written for it");
        return false;
    }
    // The result is put in place only while the source is still the file that was read.
    const tStatus put = complete ? source_.Commit(writer) : tStatus(tStatusCode::WriteError);
    // This status concerns the files that were read, so its own text is shown; for the other
    // failures the writer has the reason.
    if (put == tStatusCode::ReadError) {
        ReportFile(put.Text);
        return false;
    }
    if (!put) {
        ReportFile("Cannot write file \"" + FN + "\". " + writer.ErrorText());
        return false;
    }
    return true;
}

// Joins one file into AIO in memory and writes nothing; Button_RebuildClick saves the table after
// the last file. No result is returned, so after this call the caller has to ask Form.Stopped().
void TMergePage::Merge_AllInOne(TStringList& AIO, TStringList& L1, TStringList& L2, TMergeKeyTable& aMLT, int /*Link1*/,
                                int Link2, int /*Mode*/, bool EmptyLines, int /*Fields*/, int& Matches) {
    tMergeSettings s = Settings();
    s.EmptyLines = EmptyLines;
    StartLineProgress(L2.Count());
    Matches = MergeAllInOneLines(AIO.Lines(), L1.Lines(), L2.Lines(), aMLT, Link2, Merge_CB_Reverse.Checked, s, Form);
    if (Form.Stopped()) ReportStopped("aborted; the combined table was not written");
}

// The linewise counterpart of MergeFile: no keys and no match count, but the same way through
// PutResult. source_ must therefore hold the fixed and the variable file before the call.
bool TMergePage::CopyFile(const std::string& FN, TStringList& L1, TStringList& L2, int Mode) {
    AtomicFileWriter writer;
    if (!writer.Open(FN)) {
        ReportFile("Cannot create file \"" + FN + "\". " + writer.ErrorText());
        return false;
    }
    StartLineProgress(L2.Count());
    const bool complete = MergeLinewise(
        L1.Lines(), L2.Lines(), Mode, [&](std::string_view line) { return writer.WriteLine(line); }, Form);
    return PutResult(FN, writer, complete);
}

// Start must be a GetTickCount value from the beginning of the run. The seconds are cut, not
// rounded: 12900 ms shows as 12s.
void TMergePage::ShowResult(int Total, std::int64_t Start) {
    const std::int64_t seconds = (GetTickCount() - Start) / 1000;
    Form.Box(std::to_string(Total) + " matches replaced/appended\nElapsed time = " + std::to_string(seconds) + "s",
             "Fenn marker", MB_OK);
}

// The run without link columns: the fixed file is read once and joined to each selected file. A
// file that cannot be read, or a stop, ends the run; a result that cannot be written is reported
// and the next file is taken.
void TMergePage::LinewiseJoin() {
    if (Form.Silent) {
        // No question can be asked: nothing is written.
        Form.ReportFailure("Merge tables: no link columns selected; nothing written");
        return;
    }
    if (MessageBox(LinewiseQuestion, "Fenn Marker", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const TStringList files = Form.List_Files.Items;
    // The run's own tables (see tMergeRun).
    TStringList fixed, variable;
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar3.Position = 0;
    // One more than the number of files, so the bar is not full while the last one is still worked
    // on: with 3 files it goes from 1 to 3 of 4.
    Form.ProgressBar3.Max = files.Count() + 1;
    Form.Lines = 0;
    const std::int64_t start = GetTickCount();
    reference_.Clear();
    reference_.Note(Edit_SourceFile.Text, &Form);
    if (const tStatus loaded = LoadTable(Edit_SourceFile.Text, fixed, Form); !loaded) {
        if (loaded == tStatusCode::Aborted)
            ReportStopped(loaded.Text);
        else
            ReportFile(loaded.Text);
        return;
    }
    ReportUnpairedQuotes(Edit_SourceFile.Text, CountUnpairedQuoteLines(fixed.Lines()), Form);
    for (int i = 0; i < files.Count(); ++i) {
        Form.ProgressBar3.Position = i + 1;
        // Rebuilt for each file, so that a commit depends on the fixed file and this one, not on
        // files done before. The file is noted before it is loaded, so that a change during the
        // reading can be noticed as well.
        source_.Clear();
        source_.Add(reference_);
        source_.Note(files[i], &Form);
        if (const tStatus loaded = LoadTable(files[i], variable, Form); !loaded) {
            if (loaded == tStatusCode::Aborted)
                ReportStopped(loaded.Text);
            else
                ReportFile(loaded.Text);
            return;
        }
        const std::string out = Merge_CB_ReplaceFiles.Checked ? files[i] : files[i] + "_mrg";
        if (!CopyFile(out, fixed, variable, RadioGroup1.ItemIndex) && Form.Stopped()) return;
    }
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar3.Position = 0;
    // Without keys there are no matches to count, so the total is given as 0.
    ShowResult(0, start);
}

// Like ReportFile, but with a warning sign and the caller's caption. It is used where input is
// missing or unusable, before a result file is opened.
void TMergePage::Warn(const std::string& Text, const std::string& Caption) {
    Form.Box(Text, Caption, MB_OK | MB_ICONWARNING);
    Form.ReportFailure("Merge tables: " + Text);
}

// Steps 1 - 4: what the run needs. False when something is missing (said).
bool TMergePage::RunInputsReady(const TStringList& Files) {
    if (Edit_SourceFile.Text.empty()) {
        Warn("No fixed file selected", "Fenn Marker");
        Form.ShowPage(Form.TabSheet1);
        return false;
    }
    if (Files.Count() == 0) {
        Warn("No variable files selected", "Fenn Marker");
        Form.ShowPage(Form.TabSheet1);
        return false;
    }
    return true;
}

// Only logs, and the run goes on. Link 7 against a widest line of 5 columns gives a line in the
// log, link 5 does not.
void TMergePage::SayLinkBeyond(int Link, int Widest, const std::string& File) {
    if (Link > Widest)
        Form.LogLine("Merge tables: link column " + std::to_string(Link) + " beyond the widest line (" +
                     std::to_string(Widest) + " columns) of \"" + File + "\"");
}

// Builds the keys of column Link and sorts them; Fields receives the table's width from
// MergeKeys_Build. After a stop the result is empty rather than half sorted. A table can also have
// no keys without a stop, so callers must ask Form.Stopped() and not judge by an empty result.
tMergeLT TMergePage::SortedKeys(TStringList& Table, int Link, int& Fields) {
    tMergeLT keys;
    Fields = MergeKeys_Build(Table.Lines(), Link, keys, &Form);
    int counter = 0;
    if (Form.Stopped() || !MergeKeys_Sort(keys, 0, isize(keys) - 1, counter, Form)) keys.clear();
    return keys;
}

// Step 9: the multiple-key screening of the fixed file. False when the user
// ends the run here.
bool TMergePage::ScreenFixedKeys(const TMergeKeyTable& FixedKeys, bool Partial) {
    // Cancel ends the run, No goes on without the check and is the default button, Yes makes the
    // check. The keys are only read: multiple ones are logged and stay in the table.
    const int answer = Form.Box(ScreeningQuestion, "Ledgerwick", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer == IDCANCEL) return false;
    if (answer != IDYES) return true;
    Form.LogLine("");
    Form.LogLine("Merge Tables: Screening Fix-file for multiple keys");
    Form.SetStatusText("1a. Screening Fix-file for multiple keys");
    Form.ProgressBar2.Max = 100;
    std::vector<std::string> lines;
    const int found = MergeKeys_Screen(FixedKeys.Entries(), Partial, lines, Form);
    if (Form.Stopped()) {
        Form.ProgressBar2.Position = 0;
        ReportStopped("aborted while screening the fixed file; nothing written");
        return false;
    }
    for (const auto& line : lines) Form.LogLine(line);
    Form.ProgressBar2.Position = 0;
    Form.LogLine("     " + std::to_string(found) + " multiple keys found.");
    // Asked only when something was found, and only No ends the run.
    if (found > 0 && Form.Box(MultipleKeysQuestion, "Ledgerwick", MB_YESNO | MB_ICONQUESTION) == IDNO) {
        Form.SetStatusText("");
        return false;
    }
    return true;
}

// Step 10 for one selected file. Matches receives the file's matches.
TMergePage::tFileStep TMergePage::MergeOneFile(const std::string& Name, tMergeRun& Run, int& Matches) {
    // The result steers the caller: Stop ends the whole run, Skipped gives up just this file,
    // Merged has Matches added to the total. Each failure has been reported by the time this
    // returns, so the caller says nothing more.
    const tMergeSettings& settings = Run.Settings;
    const std::string out = Merge_CB_ReplaceFiles.Checked ? Name : Name + "_mrg";
    if (!Run.Reverse && !Run.AllInOne) {
        // The common case streams the variable file from disk instead of
        // holding it whole: read once for its width, once to join.
        Form.SetStatusText("2. Merging data");
        tMergeStreamOptions options;
        options.Reference = &reference_;
        // Passes the address of the fixed lines, not a copy, together with Run.Fixed, which holds
        // them.
        const tSharedLines fixed(Run.Fixed, &Run.Fixed->Lines());
        const tMergeFileResult r =
            MergeFile_Streamed(Name, out, fixed, Run.FixedKeys, VarLink, Run.FixedFields, settings, Form, options);
        ReportUnpairedQuotes(Name, r.UnpairedQuotes, Form);
        if (r.Status == tStatusCode::Aborted) {
            ReportStopped(r.Status.Text);
            return tFileStep::Stop;  // results already written stay
        }
        // A read error ends the run, while another failure, such as one in writing, costs only
        // this file.
        if (r.Status == tStatusCode::ReadError) {
            ReportFile(r.Status.Text);
            return tFileStep::Stop;
        }
        if (!r.Status) {
            ReportFile(r.Status.Text);
            return tFileStep::Skipped;
        }
        Matches = r.Matches;
        SayLinkBeyond(VarLink, r.Width, Name);
        return tFileStep::Merged;
    }
    // Reverse mapping needs a key table of the variable file, and All In One joins tables held in
    // memory, so from here on the whole file is loaded.
    source_.Clear();
    source_.Add(reference_);
    source_.Note(Name, &Form);
    if (const tStatus loaded = LoadTable(Name, Run.Variable, Form); !loaded) {
        if (loaded == tStatusCode::Aborted)
            ReportStopped(loaded.Text);
        else
            ReportFile(loaded.Text);
        return tFileStep::Stop;
    }
    ReportUnpairedQuotes(Name, CountUnpairedQuoteLines(Run.Variable.Lines()), Form);
    // Measured before SquareUpTable gets the lines, so that SayLinkBeyond speaks of the width the
    // file came with.
    int widest = 0;
    for (const std::string& line : Run.Variable) {
        // A stop leaves the width unfinished; the test after the loop returns before it is used.
        if (!Form.GoOn()) break;
        widest = std::max(widest, CountFields(line, '\t'));
    }
    if (Form.Stopped() || !SquareUpTable(Run.Variable.Lines(), Form)) {
        ReportStopped("aborted at \"" + Name + "\"; nothing written for it");
        return tFileStep::Stop;
    }
    SayLinkBeyond(VarLink, widest, Name);
    // The width of the table that is looked up: the fixed file's, unless SortedKeys replaces it
    // with the variable file's for a reverse run.
    int fields = Run.FixedFields;
    TMergeKeyTable variableKeys;
    if (Run.Reverse) {
        Form.ProgressBar2.Max = 1000;
        Form.SetStatusText("1. Sorting Data file");
        variableKeys = TMergeKeyTable(SortedKeys(Run.Variable, VarLink, fields));
        Form.ProgressBar2.Position = 0;
        if (Form.Stopped()) {
            ReportStopped("aborted at \"" + Name + "\"; nothing written for it");
            return tFileStep::Stop;
        }
    }
    Form.SetStatusText("2. Merging data");
    // A reverse run swaps the two roles, and the tables, keys and link columns must all swap
    // together. With FixLink 2 and VarLink 5, a normal run walks the variable file by column 5 and
    // looks up in the fixed one; a reverse run walks the fixed file by column 2 and looks up in
    // the variable one.
    TStringList& lookup = Run.Reverse ? Run.Variable : *Run.Fixed;
    TStringList& walked = Run.Reverse ? *Run.Fixed : Run.Variable;
    TMergeKeyTable& keys = Run.Reverse ? variableKeys : Run.FixedKeys;
    const int walkedLink = Run.Reverse ? FixLink : VarLink;
    const int lookupLink = Run.Reverse ? VarLink : FixLink;
    if (Run.AllInOne) {
        Merge_AllInOne(Run.AIO, lookup, walked, keys, lookupLink, walkedLink, settings.Mode, settings.EmptyLines,
                       fields, Matches);
    } else if (!MergeFile(out, lookup, walked, keys, lookupLink, walkedLink, settings.Mode, settings.EmptyLines, fields,
                          Matches)) {
        return tFileStep::Skipped;
    }
    return tFileStep::Merged;
}

void TMergePage::Button_RebuildClick(TObject* /*Sender*/) {
    const tRunStart runStart("Merge tables");
    // When the start is refused, the click ends before anything is read or changed.
    if (!runStart) return;
    // "silent" reaches this run's boxes and questions only.
    const TForm1Shared::SilentScope quiet(Form, Form.Silent);
    const TStringList files = Form.List_Files.Items;
    if (!RunInputsReady(files)) return;
    // Done before the ways part, as Settings reads the form's value and not the control.
    Form.HeaderLines = Form.SE_HeaderLines.Value;
    if (FixLink == 0 && VarLink == 0) {
        LinewiseJoin();
        return;
    }
    // Exactly one link is set here, for instance VarLink 4 left over after a second click in SG1
    // put FixLink back to 0. A keyed join needs both links and a linewise one neither, so nothing
    // is run.
    if (FixLink == 0 || VarLink == 0) {
        Warn(FixLink == 0 ? "No link column in fixed file selected" : "No link column for variable files selected",
             "Fenn Marker");
        Form.ShowPage(Form.TabSheet2);
        return;
    }

    // 5. The fixed file.
    const std::string fixedName = Edit_SourceFile.Text;
    reference_.Clear();
    reference_.Note(fixedName, &Form);
    tMergeRun run;
    TStringList& fixed = *run.Fixed;
    if (const tStatus loaded = LoadTable(fixedName, fixed, Form); loaded == tStatusCode::Aborted) {
        // A stop while the reference is read ends the run: nothing is asked.
        ReportStopped(loaded.Text);
        return;
    } else if (!loaded || fixed.Count() == 0) {
        Warn("File " + fixedName + "\nempty or could not be opened.", "Fennmarker");
        return;
    }
    ReportUnpairedQuotes(fixedName, CountUnpairedQuoteLines(fixed.Lines()), Form);
    if (!SquareUpTable(fixed.Lines(), Form)) {
        ReportStopped("aborted at \"" + fixedName + "\"; nothing written");
        return;
    }

    run.Reverse = Merge_CB_Reverse.Checked;
    run.AllInOne = Merge_CB_AllInOne.Checked;
    run.Settings = Settings();

    // 6. The key table of the fixed file (with "Reverse mapping" it is only
    //    screened; each variable file gets its own key table).
    Form.SetStatusText("1. Sorting Reference File");
    // Bar 2 counts in hundreds of lines: 5000 lines give a maximum of 50.
    Form.SetProgressMax(2, fixed.Count() / 100);
    Form.SetProgress(2, 0);
    // This call also sets FixedFields, which later steps need as the fixed file's width, so it is
    // made even when a reverse run will not look up in these keys.
    run.FixedKeys = TMergeKeyTable(SortedKeys(fixed, FixLink, run.FixedFields));
    Form.ProgressBar2.Position = 0;
    if (Form.Stopped()) {
        // A stop while the reference is sorted: the run ends before the
        // screening question.
        ReportStopped("aborted while sorting \"" + fixedName + "\"; nothing written");
        return;
    }
    SayLinkBeyond(FixLink, run.FixedFields, fixedName);

    // 7, 8.
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar3.Position = 0;
    Form.ProgressBar3.Max = files.Count() + 1;
    Form.Lines = 0;
    int total = 0;
    const std::int64_t start = GetTickCount();
    // The combined table starts out with the lines of the fixed file and is then passed from file
    // to file, while run.Fixed goes on serving the joins.
    if (run.AllInOne) run.AIO = fixed;

    // 9.
    if (!ScreenFixedKeys(run.FixedKeys, run.Settings.Partial)) return;

    // 10. Every selected file.
    for (int i = 0; i < files.Count(); ++i) {
        if (run.Settings.EmptyLines) run.FixedKeys.Restore();  // entries used by the previous file are back
        Form.ProgressBar3.Position = i + 1;
        int matches = 0;
        const tFileStep step = MergeOneFile(files[i], run, matches);
        // The form is asked as well, because Merge_AllInOne returns no result and its file still
        // counts as merged. Leaving here skips step 11, so a stopped All In One run writes no
        // combined table.
        if (step == tFileStep::Stop || Form.Stopped()) return;
        if (step == tFileStep::Merged) total += matches;
    }

    // 11. The combined table.
    Form.ProgressBar1.Position = 0;
    Form.ProgressBar2.Position = 0;
    Form.ProgressBar3.Position = 0;
    Form.SetStatusText("3. Saving merged data");
    if (run.AllInOne) {
        // Named after the first selected file, with "_mrg" even when "Replace files" is checked:
        // a.txt and b.txt give a.txt_mrg.
        const std::string out = files[0] + "_mrg";
        if (const tStatus changed = reference_.Check(); !changed) {
            ReportFile(changed.Text);
        } else {
            // Written with a poll per line: a stop leaves the earlier file.
            AtomicFileWriter writer;
            // ok carries the first failure along: it ends the loop and keeps Commit from being
            // called, so opening, writing and committing share one error message.
            bool ok = writer.Open(out);
            for (const std::string& line : run.AIO.Lines()) {
                if (!ok) break;
                if (!Form.GoOn()) {
                    writer.Abandon();
                    ReportStopped("aborted while \"" + out + "\" was written; nothing written for it");
                    return;
                }
                ok = writer.WriteLine(line);
            }
            if (!ok || !writer.Commit()) ReportFile("Cannot write file \"" + out + "\". " + writer.ErrorText());
        }
    }

    // 12.
    Form.SetStatusText("");
    ShowResult(total, start);
}

}  // namespace lw
