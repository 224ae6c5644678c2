// The main window: pages and their numbers, command line, settings store,
// View menu, keys and dropped files.
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "pages/app/FilesPage.h"
#include "pages/app/PreviewPage.h"
#include "services/ViewerRecords.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Registry.h"

using namespace lw;

namespace {

// Tests of this fixture build their own TForm1, so they choose the command line and whether the
// window is shown at all.
class Form1Test : public lwtest::MainWindowTest {};

// The page table in tab order: caption, number, View item, registry value, key.
TEST_F(Form1Test, EighteenPagesInTabOrderWithTheirNumbers) {
    // The form is constructed but not shown. The page states are applied by Show, so here each tab
    // is still visible and TheTabSheet is 0. After Show the number is 1, and Rearrange columns and
    // Edit_Old are hidden.
    TForm1 f(nullptr);
    const auto& pages = f.PageTable();
    ASSERT_EQ(pages.size(), 18u);
    const char* captions[] = {
        "Files",        "Merge tables", "Rearrange columns", "Row filter", "Column Filter",     "Compute",
        "Build Matrix", "Splice files", "Column CPU",        "Preview",    "Data view",         "Script",
        "Log",          "Server",       "SimChip",           "Edit_Old",   "Generic Functions", "Edit"};
    // The numbers do not follow the tab order: Splice files is eighth but has 15. Each of 1 to 16
    // occurs once, and 0 marks the two pages without a number, SimChip and Generic Functions.
    // TheTabSheet and the help pages go by these numbers, so moving a tab must not change them.
    const int numbers[] = {1, 2, 3, 4, 6, 7, 8, 15, 11, 12, 13, 9, 5, 10, 0, 14, 0, 16};
    int withItem = 0;
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(pages[i].Sheet->Caption, captions[i]);
        EXPECT_EQ(pages[i].Number, numbers[i]) << captions[i];
        // The table and the tab control have to agree on the order, or index i would mean two
        // different pages.
        EXPECT_EQ(f.PageControl1.Pages(static_cast<int>(i)), pages[i].Sheet);
        EXPECT_TRUE(pages[i].Sheet->TabVisible);
        if (pages[i].ViewItem) ++withItem;
    }
    // Files, Log and Edit_Old have no View item: 18 - 3 = 15.
    EXPECT_EQ(withItem, 15);
    EXPECT_EQ(f.TheTabSheet, 0);
    EXPECT_EQ(f.Caption, "Brindlecore - Ledgerwick");
    EXPECT_EQ(f.PageControl1.ActivePage(), &f.TabSheet1);
}

}  // namespace

namespace {

// These tests follow the settings around: Put or an earlier window fills the store, a new window
// reads it, and Close writes it back, where Value looks at it.
class Form1Settings : public lwtest::MainWindowTest {
protected:
    // Tries the value as a string first, then as an integer, and returns text in both cases, so a
    // caller need not know how it was stored. The two marks in angle brackets keep a missing key
    // and a missing value apart from a stored empty string. OpenKey with false does not create the
    // key, so looking changes nothing.
    static std::string Value(const std::string& key, const std::string& name) {
        TRegistry reg;
        if (!reg.OpenKey(key, false)) return "<no key>";
        std::string s;
        int i = 0;
        if (reg.TryReadString(name, s)) return s;
        if (reg.TryReadInteger(name, i)) return std::to_string(i);
        return "<none>";
    }
    // Creates the key if it is missing, as the store can be empty when a test begins. The value is
    // written as a string; a number such as Width is written with WriteInteger instead.
    static void Put(const std::string& key, const std::string& name, const std::string& value) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(name, value);
    }
    static constexpr const char* kOptions = "SOFTWARE\\Ledgerwick\\Options";
    static constexpr const char* kSystem = "SOFTWARE\\Ledgerwick\\System";
    static constexpr const char* kFiles = "SOFTWARE\\Ledgerwick\\File selector";
};

// The six pages with a View item that are checked at start (besides
// Rearrange columns) and the eight optional ones.
std::vector<TTabSheet*> CheckedPages(TForm1& f) {
    // These point into the form, so the list is usable only while f lives. The six pages here,
    // Rearrange columns and the eight of OptionalPages make up the 15 pages with a View item.
    return {&f.TabSheet2, &f.TabSheet4, &f.TabSheet7, &f.TabSheet8, &f.SliceFiles, &f.View_TS};
}
// At a first start these pages are shown although their View items are unchecked. Close stores the
// items and not the pages, which is why the next start hides them.
std::vector<TTabSheet*> OptionalPages(TForm1& f) {
    return {&f.TabSheet6, &f.TabSheet11, &f.TabSheet12, &f.DataView_TS,
            &f.TabSheet9, &f.Tabsheet10, &f.SimChip,    &f.GenFun_TS};
}

TEST_F(Form1Settings, FirstStartThenSecondStartReadsTheStoredState) {
    {
        // The block ends the first window before the store is read and the next window starts.
        // Close is what writes the settings, so it has to come before the values are checked.
        TForm1 f(nullptr);
        f.Show();
        EXPECT_EQ(f.TheTabSheet, 1);  // the Files page appeared with the window
        EXPECT_EQ(f.Left, 10);
        EXPECT_EQ(f.Top, 10);
        EXPECT_EQ(f.Width, 620);
        EXPECT_EQ(f.Height, 460);
        EXPECT_EQ(f.FontSize, 8);
        EXPECT_EQ(f.Files_Select_Click, 0);
        EXPECT_FALSE(f.TabSheet3.TabVisible);  // empty "TS_Rearrangecolumns" hides
        EXPECT_FALSE(f.View_TS_Rearrangecolumns.Checked);
        EXPECT_FALSE(f.Edit_TS.TabVisible);  // "Edit_Old" is hidden at every start
        for (TTabSheet* p : CheckedPages(f)) EXPECT_TRUE(p->TabVisible) << p->Caption;
        for (TTabSheet* p : OptionalPages(f)) EXPECT_TRUE(p->TabVisible) << p->Caption;
        f.Close();
    }
    EXPECT_EQ(Value(kSystem, "Width"), "620");
    EXPECT_EQ(Value(kSystem, "Height"), "460");
    EXPECT_EQ(Value(kSystem, "Left"), "10");
    EXPECT_EQ(Value(kOptions, "Font size"), "8");
    EXPECT_EQ(Value(kOptions, "Font bold"), "no");
    EXPECT_EQ(Value(kOptions, "TS_Mergetables"), "view");
    EXPECT_EQ(Value(kOptions, "TS_Rearrangecolumns"), "hide");
    // Stored as the View menu shows them: the optional items are unchecked.
    EXPECT_EQ(Value(kOptions, "TS_Script"), "hide");
    EXPECT_EQ(Value(kOptions, "TS_Dataview"), "hide");
    // The mode was 0, neither click, but it is stored as the single click. So 0 lasts only until
    // the first close, and the next window starts with 1.
    EXPECT_EQ(Value(kFiles, "Select file action"), "Single click");

    TForm1 g(nullptr);
    g.Show();
    EXPECT_FALSE(g.TabSheet3.TabVisible);
    for (TTabSheet* p : CheckedPages(g)) EXPECT_TRUE(p->TabVisible) << p->Caption;
    // A second start after closing without changes: the eight optional pages
    // are hidden, their items were unchecked at close.
    for (TTabSheet* p : OptionalPages(g)) EXPECT_FALSE(p->TabVisible) << p->Caption;
    EXPECT_FALSE(g.View_TS_Dataview.Checked);
    // Shown through the View menu, a page is shown at the next start; hidden
    // through it, it stays hidden.
    g.View_TS_DataviewClick(&g);
    EXPECT_TRUE(g.DataView_TS.TabVisible);
    // Compute was checked and shown, so one click hides it, while the same click on Data view
    // showed that page. Both results are stored by Close and read by the third window.
    g.View_TS_ComputeClick(&g);
    EXPECT_FALSE(g.TabSheet7.TabVisible);
    g.Close();
    EXPECT_EQ(Value(kOptions, "TS_Dataview"), "view");
    EXPECT_EQ(Value(kOptions, "TS_Compute"), "hide");
    TForm1 h(nullptr);
    h.Show();
    EXPECT_TRUE(h.DataView_TS.TabVisible);
    EXPECT_FALSE(h.TabSheet7.TabVisible);
    EXPECT_FALSE(h.TabSheet9.TabVisible);
    EXPECT_TRUE(g.TabSheet1.TabVisible);
    EXPECT_TRUE(g.TabSheet5.TabVisible);
    EXPECT_EQ(g.Files_Select_Click, 1);
    EXPECT_TRUE(g.FilesPage->File_POM_AvailableList_Singlemouseclick.Checked);
}

TEST_F(Form1Settings, StoredValuesAreReadBack) {
    Put(kOptions, "TS_Rowfilter", "hide");
    Put(kOptions, "TS_Edit", "hide");
    Put(kOptions, "TS_Preview", "view");
    Put(kOptions, "Font bold", "yes");
    Put(kOptions, "Font name", "Courier");
    Put(kFiles, "Select file action", "Double click");
    // The stored masks are added after the two built-in ones, and only if they are new and not
    // empty. So *.csv is appended, *.txt is not doubled, and the empty third value leaves no item.
    Put(kFiles, "File filter1", "*.csv");
    Put(kFiles, "File filter2", "*.txt");
    Put(kFiles, "File filter3", "");
    // Number 2 is missing: a gap must not end the reading, so the folder under number 3 still
    // arrives, as the second item.
    Put(kFiles, "Last_folders_1", "/data/a");
    Put(kFiles, "Last_folders_3", "/data/b");
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSystem, true));
        reg.WriteInteger("Width", 700);
    }
    TForm1 f(nullptr);
    f.Show();
    EXPECT_FALSE(f.TabSheet4.TabVisible);
    EXPECT_FALSE(f.View_TS_Rowfilter.Checked);
    EXPECT_FALSE(f.View_TS.TabVisible);
    EXPECT_TRUE(f.TabSheet12.TabVisible);
    EXPECT_TRUE(f.View_TS_Preview.Checked);
    EXPECT_TRUE(f.FontBold);
    EXPECT_EQ(f.FontName, "Courier");
    EXPECT_EQ(f.Width, 700);
    EXPECT_EQ(f.Files_Select_Click, 2);
    EXPECT_TRUE(f.FilesPage->File_POM_AvailableListDoublemouseclick.Checked);
    EXPECT_FALSE(f.FilesPage->File_POM_AvailableList_Singlemouseclick.Checked);
    EXPECT_EQ(f.FilesPage->Edit_FileMask.Items.Text(), "*.txt\r\n*.*\r\n*.csv\r\n");
    EXPECT_EQ(f.FilesPage->Files_CB_LastFolders.Items.Text(), "/data/a\r\n/data/b\r\n");
}

TEST_F(Form1Settings, HideTabsHidesOnFirstStartOnlyUntilAViewValueIsStored) {
    {
        // "scriptsrv" hides the Script and Server pages only; the other optional pages stay shown
        // as at any first start.
        TForm1 f(nullptr, {"/hidetabs=scriptsrv"});
        f.Show();
        EXPECT_FALSE(f.TabSheet9.TabVisible);
        EXPECT_FALSE(f.Tabsheet10.TabVisible);
        EXPECT_TRUE(f.TabSheet6.TabVisible);
        EXPECT_TRUE(f.DataView_TS.TabVisible);
    }
    // A stored value outranks the command line, so the same option no longer hides the two pages.
    Put(kOptions, "TS_Script", "view");
    Put(kOptions, "TS_Server", "view");
    TForm1 g(nullptr, {"/hidetabs=scriptsrv"});
    g.Show();
    EXPECT_TRUE(g.TabSheet9.TabVisible);
    EXPECT_TRUE(g.Tabsheet10.TabVisible);
}

TEST_F(Form1Settings, ShorterListsLeaveNoStaleNumberedValues) {
    {
        TForm1 f(nullptr);
        f.Show();
        // The two built-in masks come first, so the three added here are stored as numbers 3 to 5
        // and *.c lands in "File filter5".
        for (const char* m : {"*.a", "*.b", "*.c"}) f.FilesPage->Edit_FileMask.Items.Add(m);
        for (const char* d : {"/x1", "/x2", "/x3", "/x4"}) f.FilesPage->Files_CB_LastFolders.Items.Add(d);
        f.Close();
    }
    EXPECT_EQ(Value(kFiles, "File filter5"), "*.c");
    EXPECT_EQ(Value(kFiles, "Last_folders_4"), "/x4");
    {
        TForm1 f(nullptr);
        f.Show();
        // Index 4 is the fifth mask, *.c. Close has to delete the value number 5 as well as write
        // 1 to 4, otherwise the next start would bring the mask back. The folder history shrinks
        // from four to one in the same way.
        f.FilesPage->Edit_FileMask.Items.Delete(4);
        f.FilesPage->POM_FolderHistory_ClearHistoryClick(nullptr);
        f.FilesPage->Files_CB_LastFolders.Items.Add("/y");
        f.Close();
    }
    EXPECT_EQ(Value(kFiles, "File filter4"), "*.b");
    EXPECT_EQ(Value(kFiles, "File filter5"), "<none>");
    EXPECT_EQ(Value(kFiles, "Last_folders_1"), "/y");
    EXPECT_EQ(Value(kFiles, "Last_folders_2"), "<none>");
    EXPECT_EQ(Value(kFiles, "Last_folders_4"), "<none>");
}

TEST_F(Form1Settings, IniAndSystemPathFromTheCommandLine) {
    struct Case {
        std::vector<std::string> params;
        std::string ini, system;
    };
    // Of two "/ini=" options the last one counts. A system path gets a "/" at its end unless it
    // has one, but an empty path stays empty and does not become "/", the root.
    const Case cases[] = {
        {{"/ini=/a/one.ini", "/ini=/b/two.ini"}, "/b/two.ini", ""},
        {{"/systempath=/data/filters"}, "", "/data/filters/"},
        {{"/systempath=/data/filters/"}, "", "/data/filters/"},
        {{"/systempath="}, "", ""},
        {{"/ini="}, "", ""},
    };
    for (const Case& c : cases) {
        TForm1 f(nullptr, c.params);
        // The second condition is for "/ini=" with nothing after it: there the expected name is
        // empty because it was set so, not because the option is absent. Without the option the
        // name is the default one in the home folder.
        if (!c.ini.empty() || c.params[0] == "/ini=")
            EXPECT_EQ(f.IniFileName, c.ini);
        else
            EXPECT_EQ(f.IniFileName, Home() + "/ledgerwick.ini");
        if (c.params[0].rfind("/systempath=", 0) == 0)
            EXPECT_EQ(f.SystemPath, c.system);
        else
            EXPECT_FALSE(f.SystemPath.empty());
    }
}

TEST_F(Form1Settings, MacroOptionsReachTheScriptPageAndCloseTheWindow) {
    {
        // A script file that does not exist is a failed command.
        TForm1 f(nullptr, {"/macro.load=" + WorkFile("missing.lw_bat")});
        f.Show();
        EXPECT_TRUE(f.CommandFailed);
        ASSERT_GE(f.Memo1.Lines.Count(), 1);
        EXPECT_NE(f.Memo1.Lines[0].find("missing.lw_bat"), std::string::npos);
        // Loading a script does not ask for a run; only "/macro.run" sets AutoRun.
        EXPECT_FALSE(f.AutoRun);
    }
    TForm1 f(nullptr, {"x/macro.runy", "/close"});
    f.Show();
    EXPECT_TRUE(f.AutoRun);  // "/macro.run" counts anywhere in a parameter
    EXPECT_TRUE(f.AutoClose);
    // Both steps are needed and in this order: painting only arranges the run, and the message
    // loop then carries out the run and the close.
    f.Repaint();        // the first paint has the script run once the window is shown,
    ProcessMessages();  // then closes
    EXPECT_FALSE(f.AutoRun);
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.CommandFailed);              // an empty script runs and succeeds
    EXPECT_EQ(Value(kSystem, "Width"), "620");  // closed normally: settings written
}

// Close and File > Exit while a run of the window goes on (clicked through
// the events the run lets through): the run is asked to stop as Esc asks
// it, the buffers it reads stay until it has ended, the window says it is
// stopping; then the close is carried out (buffers released, settings
// written). A paint during the run leaves "/close" to the end of the run.
TEST_F(Form1Settings, CloseDuringARunStopsItAndClosesOnceItHasEnded) {
    // The handler stays installed beyond this test, so it is taken out again at the end together
    // with the abort flag.
    SetAbortHandler([] { RequestAbort(); });
    for (const bool button : {true, false}) {
        SCOPED_TRACE(button ? "Close" : "File > Exit");
        TForm1 f(nullptr, {"/close"});
        f.Show();
        f.Fixed.Add("reference line");
        f.Variable.Add("table line");
        // The round before leaves the abort flag set. Without the reset the check for
        // AbortRequested below would pass even if the close asked for nothing.
        ResetAbortForTest();
        {
            // The scopes mimic a click whose handler has started a run. They are destroyed in
            // reverse order, so the run ends before the handler does, and the close waits for the
            // end of this block.
            const THandlerScope clickedIn(&f);
            const tRunStart run("Merge tables");
            ASSERT_TRUE(run);
            f.Repaint();  // "/close": not while the run goes on
            EXPECT_TRUE(f.Visible());
            {
                // Clicks reach the window during a run only while events are let through, so the
                // close is clicked inside this scope.
                const tEventsLetThrough events;
                button ? f.Button_CloseClick(&f.Button_Close) : f.File_ExitClick(&f.File_Exit);
            }
            EXPECT_TRUE(AbortRequested());
            EXPECT_TRUE(f.Visible());
            EXPECT_EQ(f.Fixed.Count(), 1);
            EXPECT_EQ(f.Variable.Count(), 1);
            EXPECT_NE(f.Caption.find("Stopping ..."), std::string::npos);
            EXPECT_EQ(f.StatusBar1.Panels[4].Text, "Stopping ...");
        }
        // The close was only noted during the run; the message loop carries it out now, and the
        // caption loses its "Stopping ..." again.
        ProcessMessages();
        EXPECT_FALSE(f.Visible());
        EXPECT_EQ(f.Caption, "Brindlecore - Ledgerwick");
        // Only the Close button empties the two buffers. After File > Exit the window is closed
        // too, but both still hold their line.
        EXPECT_EQ(f.Fixed.Count(), button ? 0 : 1);
        EXPECT_EQ(f.Variable.Count(), button ? 0 : 1);
        EXPECT_EQ(Value(kSystem, "Width"), "620");
    }
    SetAbortHandler(nullptr);
    ResetAbortForTest();
}

TEST_F(Form1Settings, EscSetsTheAbortFlagAndDropsReachOnlyTheFilesPage) {
    ResetAbortForTest();
    TForm1 f(nullptr);
    f.KeyDown(VK_ESCAPE);
    EXPECT_TRUE(AbortRequested());
    ResetAbortForTest();

    // Each file begins with its own name, so the first cell of the preview tells which file is
    // shown.
    for (const char* n : {"one.txt", "two.txt", "three.txt"}) WriteText(WorkFile(n), std::string(n) + "\tx\r\n");
    f.ShowPage(f.TabSheet7);  // Compute: drops are ignored
    f.DropFiles({WorkFile("one.txt")});
    EXPECT_EQ(f.List_Files.Items.Count(), 0);
    f.ShowPage(f.TabSheet1);
    f.DropFiles({WorkFile("one.txt"), WorkFile("two.txt"), WorkFile("three.txt")});
    ASSERT_EQ(f.List_Files.Items.Count(), 3);
    EXPECT_EQ(f.List_Files.Items[2], WorkFile("three.txt"));
    EXPECT_EQ(f.FilesPage->Files_SG_Preview.Cells(1, 1), "three.txt");  // the last one stays shown
    EXPECT_EQ(f.FilesPage->Files_Label_Selected.Caption, "Selected files : 3");
}

TEST_F(Form1Settings, ViewMenuTogglesItsPage) {
    TForm1 f(nullptr);
    // Ties a handler to the menu item and the page it has to change, so that a handler wired to
    // the wrong page fails in its own row.
    struct Row {
        void (TForm1::*click)(TObject*);
        TMenuItem* item;
        TTabSheet* page;
    };
    const Row rows[] = {
        {&TForm1::View_TS_MergetablesClick, &f.View_TS_Mergetables, &f.TabSheet2},
        {&TForm1::View_TS_RearrangecolumnsClick, &f.View_TS_Rearrangecolumns, &f.TabSheet3},
        {&TForm1::View_TS_RowfilterClick, &f.View_TS_Rowfilter, &f.TabSheet4},
        {&TForm1::View_TS_ComputeClick, &f.View_TS_Compute, &f.TabSheet7},
        {&TForm1::View_TS_BuildmatrixClick, &f.View_TS_Buildmatrix, &f.TabSheet8},
        {&TForm1::View_TS_SplicefilesClick, &f.View_TS_Splicefiles, &f.SliceFiles},
        {&TForm1::View_TS_ColumnfilterClick, &f.View_TS_Columnfilter, &f.TabSheet6},
        {&TForm1::View_TS_ColumnCPUClick, &f.View_TS_ColumnCPU, &f.TabSheet11},
        {&TForm1::View_TS_PreviewClick, &f.View_TS_Preview, &f.TabSheet12},
        {&TForm1::View_TS_DataviewClick, &f.View_TS_Dataview, &f.DataView_TS},
        {&TForm1::View_TS_ScriptClick, &f.View_TS_Script, &f.TabSheet9},
        {&TForm1::View_TS_ServerClick, &f.View_TS_Server, &f.Tabsheet10},
        {&TForm1::View_TS_SimchipClick, &f.View_TS_Simchip, &f.SimChip},
        {&TForm1::View_TS_GenericfunctionsClick, &f.View_TS_Genericfunctions, &f.GenFun_TS},
        {&TForm1::View_TS_EditClick, &f.View_TS_Edit, &f.View_TS},
    };
    for (const Row& r : rows) {
        // The page follows the check mark, not its own earlier state. If an item is unchecked
        // while its page is shown, the first click checks it and the page stays; the second, a
        // direct call of the handler, unchecks it and hides the page. The handler turns the mark
        // over itself and gets nullptr, so it cannot rely on the sender.
        bool before = r.item->Checked;
        r.item->Click();
        EXPECT_EQ(r.item->Checked, !before) << r.item->Caption;
        EXPECT_EQ(r.page->TabVisible, !before) << r.item->Caption;
        (f.*r.click)(nullptr);
        EXPECT_EQ(r.item->Checked, before);
        EXPECT_EQ(r.page->TabVisible, before);
    }
    // Hide all and show all concern the eight optional pages; Merge tables, which is not one of
    // them, stays shown.
    f.View_TS_HideallClick(nullptr);
    for (TTabSheet* p : OptionalPages(f)) EXPECT_FALSE(p->TabVisible);
    EXPECT_TRUE(f.TabSheet2.TabVisible);
    f.View_TS_ShowwallClick(nullptr);
    for (TTabSheet* p : OptionalPages(f)) EXPECT_TRUE(p->TabVisible);
    EXPECT_TRUE(f.View_TS_Simchip.Checked);
}

TEST_F(Form1Settings, FontMenuSetsTheRowHeightOfTheFontGridsAlsoAfterCancel) {
    TForm1 f(nullptr);
    // Grids belong to pages and are made known to the form by number. Number 1 follows the font
    // and 13 does not, so one of each kind is registered.
    TStringGrid sg1, sg13;
    f.RegisterGrid(1, sg1);
    f.RegisterGrid(13, sg13);
    PushAnswer(TBoxAnswer::Cancel());
    f.Pref_Display_FontClick(nullptr);
    EXPECT_EQ(sg1.DefaultRowHeight, 14);  // 8 x 1.8 = 14.4
    EXPECT_EQ(f.PreviewPage->SG19.DefaultRowHeight, 14);
    EXPECT_EQ(sg13.DefaultRowHeight, 24);  // SG13 does not follow the font
    EXPECT_EQ(f.FilesPage->Files_SG_Preview.DefaultRowHeight, 24);
    // The answerer plays the user: it changes the size in the dialog itself before OK is returned.
    // 10 x 1.8 gives a row height of 18.
    SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (auto* d = dynamic_cast<TFontDialog*>(r.Dialog)) d->FontSize = 10;
        return TBoxAnswer::Button(mrOk);
    });
    f.Pref_Display_FontClick(nullptr);
    EXPECT_EQ(f.FontSize, 10);
    EXPECT_EQ(sg1.DefaultRowHeight, 18);
}

TEST_F(Form1Settings, HelpInfo) {
    TForm1 f(nullptr);
    f.Help_Info.Click();
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Ledgerwick");
    // Only the beginning of the text is compared; the names that follow are left open.
    EXPECT_EQ(ShownBoxes()[0].Text.rfind("Ledgerwick V1.20e\nfrom 10.06.2019\n\nimplemented by\n", 0), 0u);
}

}  // namespace
