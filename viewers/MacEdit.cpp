/*
 * Edits a script as rows of a grid, loads and saves it as text, and hands it to the window that
 * opened the editor. No command is executed here: a step passes one line in ScriptFileName, a run
 * passes the rows in ScriptStore[1], and both then send LW_COMMAND_MESSAGE to Handle2Parent.
 * TheRow, the active row, is shared by line editing, templates and running from a line; it follows
 * clicks and typing in the grid. Showing the form fills the grid from ScriptStore[1], and Ok
 * writes it back. While a script runs, closing waits until the run has ended.
 */
#include "viewers/MacEdit.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "services/LoadCheck.h"
#include "services/ViewerRecords.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/WindowRun.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/BoxCodes.h"
#include "toolkit/core/Files.h"

namespace lw {

namespace {

// Virtual-key codes of the numeric keypad's plus and minus; FormKeyDown uses them with Ctrl to
// change the font size.
constexpr WORD VK_NumAdd = 107;
constexpr WORD VK_NumSubtract = 109;

void Beep() {}

}  // namespace

TMacroEditor::TMacroEditor(TComponent* AOwner) : TForm(AOwner), SG(this), Info(this) {
    Caption = "Brindlecore - Script editor";
    KeyPreview = true;
    SG.SetColCount(2);
    // One row more than the script can have, because row 0 holds the headings; script rows are
    // therefore 1..MacroRows throughout.
    SG.SetRowCount(MacroRows + 1);
    SG.FixedCols = 1;
    SG.FixedRows = 1;
    SG.ColWidths(0) = 40;
    SG.ColWidths(1) = 1200;
    SG.Cells(1, 0) = "Commands";
    for (int r = 1; r <= MacroRows; ++r) SG.Cells(0, r) = std::to_string(r);
    SG.Options |= goEditing;
    SG.OnClick = [this](TObject*) { SetActiveRow(); };
    SG.OnDblClick = [this](TObject* s) { SGDblClick(s); };
    // Typing makes its row active as well, so a cell reached without a click is still the one that
    // insert, delete and templates work on.
    SG.OnSetEditText = [this](TObject*, int, int ARow, const std::string&) { TheRow = std::clamp(ARow, 1, MacroRows); };
    Info.ReadOnly = true;
    struct tTool {
        TSpeedButton* Button;
        const char* Hint;
        std::function<void()> Click;
    };
    const tTool tools[] = {
        {&TB_Open, "Open script", [this] { OpenClick(this); }},
        {&TB_Save, "Save script", [this] { SaveClick(this); }},
        {&TB_Copy, "Copy active line to clipboard", [this] { CopyLine(); }},
        {&TB_Paste, "Paste from clipboard into active line (Ctrl+V)", [this] { PasteLine(); }},
        {&TB_Insert, "Insert new line before cursor (Ctrl+N)", [this] { InsertLine(); }},
        {&TB_Delete, "Delete line (Ctrl+X)", [this] { DeleteLine(); }},
    };
    for (const tTool& t : tools) {
        t.Button->Hint = t.Hint;
        t.Button->ShowHint = true;
        // The handler gets its own copy of the function, since the tools table is gone once the
        // constructor returns.
        t.Button->OnClick = [c = t.Click](TObject*) { c(); };
    }
    Button_Step.Caption = "Step";
    Button_Step.Hint = "Execute commdn in active line or double click line";
    Button_Step.OnClick = [this](TObject* s) { StepClick(s); };
    // Alt+R runs the script from the keyboard.
    Button_Run.Caption = "&Run";
    Button_Run.Hint = "Run whole script";
    Button_Run.Tag = 0;
    Button_RunFrom.Caption = "Run from";
    Button_RunFrom.Hint = "Run script, starting wiht presently selected line";
    Button_RunFrom.Tag = 1;
    // Both buttons share one handler and differ by Tag: 0 runs from row 1, 1 from the active row.
    for (TButton* b : {&Button_Run, &Button_RunFrom}) b->OnClick = [this, b](TObject*) { RunClick(b->Tag == 1); };
    Button_Ok.Caption = "&Ok";
    Button_Ok.Hint = "Exit, keeping changes";
    Button_Ok.OnClick = [this](TObject* s) { OkClick(s); };
    Button_Exit.Caption = "E&xit";
    Button_Exit.Hint = "Exit, discarding changes";
    Button_Exit.OnClick = [this](TObject* s) { ExitClick(s); };
    for (TButton* b : {&Button_Step, &Button_Run, &Button_RunFrom, &Button_Ok, &Button_Exit}) b->ShowHint = true;
    BuildMenus();
    SetBounds(Left, Top, 640, 560);  // its place is the screen's placement rule's
    OnShow = [this](TObject* s) { FormShow(s); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    // Of several dropped files the last one counts.
    OnDropFiles = [this](TObject*, const std::vector<std::string>& files) {
        if (files.empty()) return;
        OpenScript(files.back());
    };
}

// items_ owns the entries made here. Each is allocated on its own, so its address stays the same
// while the vector grows; File_Last, the parent menus and the returned reference depend on that.
TMenuItem& TMacroEditor::NewItem(TMenuItem& Parent, const std::string& Caption, TNotifyEvent Click) {
    items_.push_back(std::make_unique<TMenuItem>(this));
    TMenuItem& m = *items_.back();
    m.Caption = Caption;
    m.OnClick = std::move(Click);
    Parent.Add(m);
    return m;
}

// Fixed entries are members and are wired by the local add; entries whose number depends on data,
// the recent files and the templates, come from NewItem.
void TMacroEditor::BuildMenus() {
    auto add = [](TMenuItem& parent, TMenuItem& item, const char* caption, TNotifyEvent click = {}) {
        item.Caption = caption;
        item.OnClick = std::move(click);
        parent.Add(item);
    };
    TMenuItem& M = MainMenu1.Items;
    add(M, File1, "&File");
    add(File1, File_Open, "&Open", [this](TObject* s) { OpenClick(s); });
    add(File1, File_Save, "&Save", [this](TObject* s) { SaveClick(s); });
    add(File1, File_New, "&New", [this](TObject* s) { NewClick(s); });
    // Ten places for recent files are made once and hidden; RefreshLastFiles later shows those in
    // use and replaces the digit by the file name. The tenth is captioned 0.
    for (int k = 1; k <= 10; ++k) {
        TMenuItem& m = NewItem(File1, std::to_string(k % 10), [this, k](TObject*) { LastFileClick(k); });
        m.Visible = false;
        File_Last[std::size_t(k)] = &m;
    }
    add(M, Edit1, "&Edit");
    add(Edit1, Edit_Copy, "&Copy", [this](TObject*) { CopyLine(); });
    add(Edit1, Edit_Paste, "&Paste", [this](TObject*) { PasteLine(); });
    add(M, Preferences1, "&Preferences");
    add(Preferences1, Pref_Font, "&Font", [this](TObject* s) { FontClick(s); });
    add(M, Help1, "&Help");
    add(Help1, Help_Info, "&Info", [this](TObject* s) { InfoClick(s); });

    // Opening the pop-up makes the selected row the active one.
    PopupMenu1.OnPopup = [this](TObject*) { SetActiveRow(); };
    SG.PopupMenu = &PopupMenu1;
    add(PopupMenu1.Items, POM_Insert, "In&sert line", [this](TObject*) { InsertLine(); });
    add(PopupMenu1.Items, POM_Delete, "De&lete line", [this](TObject*) { DeleteLine(); });
    add(PopupMenu1.Items, POM_NewScript, "&New script", [this](TObject* s) { NewClick(s); });
    // The catalogue: one sub-menu per path ("Grid/Integrate" below "Grid").
    std::vector<std::pair<std::string, TMenuItem*>> menus;
    // Finds or makes the sub-menu of a path, parents first. For "Grid/Integrate" it calls itself
    // with "Grid", hangs "Integrate" below the result and remembers the full path, so the next
    // template with that path lands in the same sub-menu.
    std::function<TMenuItem&(const std::string&)> menuOf = [&](const std::string& path) -> TMenuItem& {
        for (auto& [p, m] : menus)
            if (p == path) return *m;
        const std::size_t slash = path.rfind('/');
        TMenuItem& parent = slash == std::string::npos ? PopupMenu1.Items : menuOf(path.substr(0, slash));
        TMenuItem& m = NewItem(parent, slash == std::string::npos ? path : path.substr(slash + 1));
        menus.emplace_back(path, &m);
        return m;
    };
    for (const auto* list : {&MacroTemplateCatalogue(), &ScatterPlotTemplates()})
        for (const tMacroTemplate& t : *list) {
            TMenuItem& parent = menuOf(t.Menu);
            if (t.Kind == tTemplateKind::Colour) {
                // One item per colour; the item's tag picks the colour.
                TMenuItem& sub = NewItem(parent, t.Caption);
                static const char* const colours[] = {"&red", "&green", "&blue", "gr&ayscale", "b&itslice"};
                for (int tag = 1; tag <= 5; ++tag)
                    NewItem(sub, colours[tag - 1], [this, tag](TObject*) { ColourTemplateClick(tag); }).Tag = tag;
                continue;
            }
            // The handler keeps the template's address, not a copy, so the catalogue lists must
            // stay in place as long as the menu exists.
            const tMacroTemplate* tp = &t;
            NewItem(parent, t.Caption, [this, tp](TObject*) { ApplyTemplate(*tp); });
        }
}

// Searches the entries made by NewItem in order of creation, so the first of equal captions wins.
// Entries directly below File are passed over, because their captions are file names that could
// equal a template's. Null when nothing matches.
TMenuItem* TMacroEditor::TemplateItem(const std::string& Caption) const {
    for (const auto& m : items_)
        if (m->Caption == Caption && m->Parent() != &File1) return m.get();
    return nullptr;
}

void TMacroEditor::RefreshLastFiles() {
    for (int k = 1; k <= 10; ++k) {
        TMenuItem& m = *File_Last[std::size_t(k)];
        const std::string& f = LastFiles[std::size_t(k)];
        m.Visible = !f.empty();
        // A place that has become empty is only hidden; its old caption stays until a name fills
        // it again.
        if (!f.empty()) m.Caption = f;
    }
}

void TMacroEditor::FontClick(TObject*) {
    TFontDialog d(this);
    // The dialog starts from the grid's font as it is shown, its style included.
    d.FontName = GridFontName;
    d.FontSize = GridFontSize;
    d.Bold = SG.Font.Bold();
    d.Italic = SG.Font.Italic();
    // Cancel leaves the grid and the remembered font untouched, since both are written only below
    // this line.
    if (!d.Execute()) return;
    GridFontName = d.FontName;
    GridFontSize = std::max(1, d.FontSize);
    // Row height follows the font so that the text fits: size 10 gives 18, size 9 gives 16 (16.2
    // rounded). FormKeyDown uses the same factor; change both together.
    SG.DefaultRowHeight = int(std::lround(GridFontSize * 1.8));
    SG.Font.Name = GridFontName;
    SG.Font.Size = GridFontSize;
    SG.Font.Style = (d.Bold ? TFontStyles(fsBold) : 0u) | (d.Italic ? TFontStyles(fsItalic) : 0u);
    SG.ParentFont = false;
}

void TMacroEditor::InfoClick(TObject*) {
    MessageBox(
        "Brindlecore script editor\n\nEdits the viewer scripts: set 1 of the script store and \".bcs\" script files.",
        "Brindlecore", MB_OK | MB_ICONINFORMATION);
}

// StepClick takes its line from the grid's own row, not from TheRow, so the clamped row is written
// back first.
void TMacroEditor::SGDblClick(TObject* Sender) {
    SetActiveRow();
    SG.Row = TheRow;
    StepClick(Sender);
}

void TMacroEditor::FormShow(TObject*) {
    const tScriptSet& S = ScriptStore[1];
    // The smallest of three limits: the stored count, the rows of the grid, and the commands the
    // store can hold, whose element 0 is not used.
    const int n = std::min<int>({S.CommandNumber, MacroRows, int(S.Commands.size()) - 1});
    for (int r = 1; r <= n; ++r) SG.Cells(1, r) = S.Commands[std::size_t(r)];
}

// Empty rows are skipped, so positions in the result are not row numbers: rows "a", "", "b" give
// two lines. A Start below 1 counts as 1.
std::vector<std::string> TMacroEditor::ScriptLines(int Start) const {
    std::vector<std::string> out;
    for (int r = std::max(Start, 1); r <= MacroRows; ++r)
        if (!Line(r).empty()) out.push_back(Line(r));
    return out;
}

// The name "||setall||" stands for no file; it asks for the menu to be redrawn from LastFiles as
// it is. A name already listed keeps its place instead of moving to the top.
void TMacroEditor::AddLastFile(const std::string& Name) {
    if (Name == "||setall||") RefreshLastFiles();
    if (Name.empty() || Name == "||setall||") return;
    for (int k = 1; k <= 10; ++k)
        if (LastFiles[std::size_t(k)] == Name) return;
    // Moved from the bottom up, so each name is read before it is overwritten; the tenth drops
    // out.
    for (int k = 10; k >= 2; --k) LastFiles[std::size_t(k)] = LastFiles[std::size_t(k - 1)];
    LastFiles[1] = Name;
    RefreshLastFiles();
}

// Reads the file named by ScriptName, splits it into lines and checks them, and only then touches
// the grid, so each failure returns with the rows unchanged.
bool TMacroEditor::LoadScript() {
    // A script that cannot be read leaves the grid as it was.
    if (ScriptName.empty()) {
        Beep();
        return false;
    }
    std::string bytes;
    if (!ReadFileBytes(ScriptName, bytes)) {
        MessageBox("Could not open / find requested script file !", "Brindlecore - Load script", MB_OK | MB_ICONERROR);
        return false;
    }
    std::vector<std::string> lines;
    std::string cur;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // CR LF, a lone CR and a lone LF each end one line. The LF of a pair is skipped, or every
        // line of such a file would be followed by an empty row.
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // The last line may lack a line end; a file that does end with one gets no additional empty
    // line.
    if (!cur.empty()) lines.push_back(cur);
    // A script of no line (empty, its header alone) or of bytes that are no
    // text is refused: the grid keeps the script shown.
    std::size_t filled = 0;
    // Counts rows with text among those that fit the grid. Index 0, the header, is left out, so a
    // file with nothing but a header counts as 0.
    for (std::size_t i = 1; i < lines.size() && int(i) <= MacroRows; ++i) filled += Trim(lines[i]).empty() ? 0 : 1;
    if (const tStatus st = CheckValuesRead(ScriptName, filled, BytesAreNoText(bytes)); !st) {
        MessageBox(st.Text, "Brindlecore - Load script", MB_OK | MB_ICONWARNING);
        return false;
    }
    for (int r = 1; r <= MacroRows; ++r) SG.Cells(1, r).clear();
    // Line 1 is the header; the rest fill rows 1, 2, ... (empty lines too).
    for (std::size_t i = 1; i < lines.size() && int(i) <= MacroRows; ++i) SG.Cells(1, int(i)) = lines[i];
    return true;
}

// The header goes first because LoadScript skips the first line unread. Empty rows are not
// written, so a script with gaps comes back with its lines closed up. After the first failed
// write, ok stops further writes and the commit.
bool TMacroEditor::SaveScript(const std::string& FN) {
    AtomicFileWriter w;
    bool ok = w.Open(FN) && w.WriteLine(ScriptFileHeader);
    for (const std::string& l : ScriptLines()) ok = ok && w.WriteLine(l);
    if (!ok || !w.Commit()) {
        MessageBox("Could not create " + FN + "\n" + w.ErrorText(), "Brindlecore - Save script", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TMacroEditor::OpenClick(TObject*) {
    TOpenDialog d(this);
    d.Title = "Load Brindlecore script";
    d.Filter = "Brindle script (*.bcs)|*.bcs";
    d.FilterIndex = 1;
    if (!d.Execute()) return;
    // Only the dialog adds to the recent files; a dropped file or one picked from the recent list
    // is opened without that.
    if (OpenScript(d.FileName)) AddLastFile(ScriptName);
}

// LoadScript takes its file from ScriptName, so the new name has to be in place before the call
// and is taken back when it fails.
bool TMacroEditor::OpenScript(const std::string& FN) {
    // The name becomes the script's only once its file was read.
    const std::string before = ScriptName;
    ScriptName = FN;
    if (LoadScript()) return true;
    ScriptName = before;
    return false;
}

void TMacroEditor::SaveClick(TObject*) {
    TSaveDialog d(this);
    d.Title = "Save Brindlecore script";
    d.Filter = "Brindle script (*.bcs)|*.bcs";
    d.FileName = ScriptName;
    if (!d.Execute()) return;
    // Only a script that was written becomes the current and a recent one.
    if (!SaveScript(d.FileName)) return;
    ScriptName = d.FileName;
    AddLastFile(ScriptName);
}

// Only the grid is emptied. ScriptName stays and is offered by the next save, and ScriptStore[1]
// changes only with a run or Ok.
void TMacroEditor::NewClick(TObject*) {
    for (int r = 1; r <= MacroRows; ++r) SG.Cells(1, r).clear();
}

void TMacroEditor::LastFileClick(int k) {
    if (k < 1 || k > 10 || LastFiles[std::size_t(k)].empty()) return;
    OpenScript(LastFiles[std::size_t(k)]);
}

// A selection in the heading row gives 0 and is raised to row 1, which keeps line edits away from
// the headings.
void TMacroEditor::SetActiveRow() { TheRow = std::clamp(SG.Selection.Top, 1, MacroRows); }

void TMacroEditor::InsertLine() {
    const int row = std::clamp(TheRow, 1, MacroRows);
    // Runs from the last row upwards, as the other direction would copy one line into all rows
    // below. The text of row MacroRows is lost.
    for (int r = MacroRows; r > row; --r) SG.Cells(1, r) = SG.Cells(1, r - 1);
    SG.Cells(1, row).clear();
}

void TMacroEditor::DeleteLine() {
    const int row = std::clamp(TheRow, 1, MacroRows);
    // The opposite order to InsertLine: each row takes its successor before that one is
    // overwritten. The last row has no successor and is cleared after the loop.
    for (int r = row; r < MacroRows; ++r) SG.Cells(1, r) = SG.Cells(1, r + 1);
    SG.Cells(1, MacroRows).clear();
}

void TMacroEditor::CopyLine() { Clipboard().SetAsText(Line(std::clamp(TheRow, 1, MacroRows))); }

// Replaces the whole active row; nothing is merged with the text that was there.
void TMacroEditor::PasteLine() { SG.Cells(1, std::clamp(TheRow, 1, MacroRows)) = Clipboard().AsText(); }

// Overwrites the active row and those after it instead of inserting, and drops lines that would
// pass the last row: three lines at row MacroRows write only the first.
void TMacroEditor::WriteTemplate(const std::vector<std::string>& Lines, const std::string& Help, bool ClearInfo) {
    // Row 0 is the header: a template before any row was chosen goes to row 1.
    const int row = std::clamp(TheRow, 1, MacroRows);
    for (std::size_t i = 0; i < Lines.size() && row + int(i) <= MacroRows; ++i) SG.Cells(1, row + int(i)) = Lines[i];
    if (ClearInfo) Info.Clear();
    if (!Help.empty()) {
        std::size_t a = 0;
        for (;;) {
            // Cuts the help at each newline, one memo line per piece. Without a newline the whole
            // text is one line, and a trailing newline adds an empty one.
            const std::size_t b = Help.find('\n', a);
            Info.Lines.Add(Help.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos) break;
            a = b + 1;
        }
    }
}

// The kinds differ in whether the Info memo is cleared and whether help is added; the default does
// both. A colour template arrives here only through TemplateClick, as its menu entries call
// ColourTemplateClick with their own tag, and it then takes the first colour.
void TMacroEditor::ApplyTemplate(const tMacroTemplate& T) {
    switch (T.Kind) {
        case tTemplateKind::Text: WriteTemplate(T.Lines, "", false); break;
        case tTemplateKind::TextClearInfo: WriteTemplate(T.Lines, "", true); break;
        case tTemplateKind::TextAppendHelp: WriteTemplate(T.Lines, T.Help, false); break;
        case tTemplateKind::Colour: ColourTemplateClick(1); break;
        default: WriteTemplate(T.Lines, T.Help, true); break;
    }
}

// Applies the first template with this caption, the general catalogue before the scatter plot's;
// false means that nothing was written.
bool TMacroEditor::TemplateClick(const std::string& Caption) {
    for (const auto* list : {&MacroTemplateCatalogue(), &ScatterPlotTemplates()})
        for (const tMacroTemplate& t : *list)
            if (Caption == t.Caption) {
                ApplyTemplate(t);
                return true;
            }
    return false;
}

bool TMacroEditor::ColourTemplateClick(int Tag) {
    // An empty name marks a tag without a colour, and the grid is then left as it is.
    const std::string c = TemplateColourName(Tag);
    if (c.empty()) {
        Beep();
        return false;
    }
    WriteTemplate({"image.color=" + c}, "Define the coloring scheme sed to display a sigle image frame.", true);
    return true;
}

std::vector<std::string> TMacroEditor::TemplateCaptions() {
    std::vector<std::string> c;
    for (const auto* list : {&MacroTemplateCatalogue(), &ScatterPlotTemplates()})
        for (const tMacroTemplate& t : *list) c.push_back(t.Caption);
    return c;
}

// The selection moves down before the opener is told, so repeated steps walk through the script;
// on the last row it stays there. An empty row is handed over too, as an empty ScriptFileName.
void TMacroEditor::StepClick(TObject*) {
    TheRow = std::clamp(SG.Row, 1, MacroRows);
    ScriptFileName = Line(TheRow);
    SG.Col = 1;
    SG.Row = std::min(TheRow + 1, MacroRows);
    if (Handle2Parent) SendMessage(Handle2Parent, LW_COMMAND_MESSAGE, 5000, 102);
}

// Line i of the result goes to Commands[i + 1], as element 0 is not used. Lines beyond the store's
// size are cut off. Commands after the new end keep their old text, so readers must stop at
// CommandNumber.
void TMacroEditor::StoreRows(int Start) {
    tScriptSet& S = ScriptStore[1];
    const std::vector<std::string> lines = ScriptLines(Start);
    for (std::size_t i = 0; i < lines.size() && i + 1 < S.Commands.size(); ++i) S.Commands[i + 1] = lines[i];
    S.CommandNumber = std::int32_t(std::min(lines.size(), S.Commands.size() - 1));
}

void TMacroEditor::RunClick(bool FromActive) {
    // Stored ahead of the run, so the rows are in ScriptStore[1] when the opener gets the message.
    // They remain there if the run is refused or stopped during the wait.
    StoreRows(FromActive ? std::clamp(TheRow, 1, MacroRows) : 1);
    // The script runs as the editor's run: Esc, Ctrl+Esc, the editor's
    // close or the program's stop it; the opener's own run of the script
    // is an inner run of this one.
    const tWindowRun run(*this, "Scatter plot script");
    if (!run) return;
    // Half a second before the opener is told, with the window's events
    // going on meanwhile; a stop ends the wait and the opener is not told.
    tAbortPoll poll;
    const std::int64_t until = GetTickCount() + 500;
    while (GetTickCount() < until) {
        if (poll()) return;
        // Sleeps 10 ms at most, so a stop is noticed soon, and no longer than the time left.
        SleepMs(std::min<std::int64_t>(10, until - GetTickCount()));
    }
    if (Handle2Parent) SendMessage(Handle2Parent, LW_COMMAND_MESSAGE, 5000, -1);
}

// While the editor's script runs, Ok, Exit and any other close (the window
// manager's, Esc on the dialog) stop the script and are carried out once it
// has ended (TForm::DeferCloseWhileRunning): the rows are stored then.
void TMacroEditor::OkClick(TObject*) {
    if (DeferCloseWhileRunning([this] { OkClick(this); })) return;
    // Stores from row 1 again, because a run from the active row has left only the script's tail
    // in the store.
    StoreRows(1);
    ModalResult = mrOk;
    Close();
}

// Stores nothing, so ScriptStore[1] stays as the last run or Ok left it.
void TMacroEditor::ExitClick(TObject*) {
    if (DeferCloseWhileRunning([this] { ExitClick(this); })) return;
    ModalResult = mrCancel;
    Close();
}

// Ok and Exit also end here, after setting ModalResult; closes that come by another way get the
// same delay through this check. The base class is named explicitly, as a plain Close() would call
// this method again.
void TMacroEditor::Close() {
    if (DeferCloseWhileRunning()) return;
    TForm::Close();
}

void TMacroEditor::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
    // Keys without Ctrl are left to the grid, so ordinary typing never reaches the commands below.
    if (!(Shift & ssCtrl)) return;
    switch (Key) {
        case VK_ESCAPE: RequestAbort(); break;
        case 'N': InsertLine(); break;
        case 'V': PasteLine(); break;
        case 'X': DeleteLine(); break;
        case VK_NumAdd:
        case VK_NumSubtract:
            // The size is held at 1 or more, so Ctrl with minus at size 1 changes nothing.
            GridFontSize = std::max(1, GridFontSize + (Key == VK_NumAdd ? 1 : -1));
            SG.DefaultRowHeight = int(std::lround(GridFontSize * 1.8));
            SG.Font.Size = GridFontSize;
            SG.ParentFont = false;
            break;
        default: break;
    }
    // Reached by each key pressed with Ctrl, whether or not a case above handled it; its code is
    // shown in the Info memo.
    Info.Lines.Add(std::to_string(Key));
}

}  // namespace lw
