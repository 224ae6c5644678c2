// Tests of the table editor: the preview loader, files, selection, the
// clipboard commands, insert, delete, sort, size, search and cell colours.
#include "profileviewer/TabEdit.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <csignal>
#include <functional>

#include "profileviewer/dParaDial.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/Gzip.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/windows/Placement.h"
#include "toolkit/canvas/Printers.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"

namespace lw {
namespace {

struct TableEditorTest : lwtest::WindowsTest {
    lwtest::TempDir Dir;
    TfTableEditor& Editor() { return *Application.CreateForm<TfTableEditor>(); }
    static void Fill(TStringGrid& G, std::initializer_list<std::initializer_list<const char*>> Rows) {
        int r = 1;
        for (const auto& row : Rows) {
            int c = 1;
            for (const char* cell : row) G.Cells(c++, r) = cell;
            ++r;
        }
    }
};

TEST_F(TableEditorTest, PreviewSplitsAtTabsAsTheTablesDo) {
    lwtest::TempDir::Write(Dir / "p.txt", "a  b\t\tc\nx\t\"1\t2\"\n3\n4\n5\n");
    TStringGrid g;
    ASSERT_TRUE(TableEditor_LoadPreview(Dir / "p.txt", '\t', 1000, g));
    EXPECT_EQ(g.Cells(1, 1), "a  b");  // blanks stay inside the field
    EXPECT_EQ(g.Cells(2, 1), "");      // an empty field keeps its column
    EXPECT_EQ(g.Cells(3, 1), "c");
    EXPECT_EQ(g.Cells(2, 2), "1\t2");  // a quoted TAB does not split; the quotes go
    EXPECT_EQ(g.RowCount(), 7);            // header, 5 lines and the empty piece after the last LF
    EXPECT_EQ(g.Cells(0, 3), "3");
    EXPECT_EQ(g.Cells(2, 0), "2");
    TStringGrid two;
    TableEditor_LoadPreview(Dir / "p.txt", '\t', 2, two);
    EXPECT_EQ(two.RowCount(), 3);
    const tStatus missing = TableEditor_LoadPreview(Dir / "missing.txt", '\t', 10, two);
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.Text.find("cannot open"), std::string::npos);
}

TEST_F(TableEditorTest, ParameterDialogPreviewOpensAnEditor) {
    lwtest::TempDir::Write(Dir / "p.txt", "h1\th2\n1\t2\n");
    auto* d = Application.CreateForm<TfParameterDialog>();
    d->ParamNum = 1;
    d->IsFileText = "1";
    d->Defaults = Dir / "p.txt" + "; other.txt";
    d->Init();
    TfTableEditor* e = d->ViewClick(1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Caption, "TableEditor - " + Dir / "p.txt" + " (partial)");
    EXPECT_EQ(e->SG.Cells(2, 2), "2");
    // No place of its own: the screen's placement rule puts it a step from the dialog.
    EXPECT_FALSE(StoredPlace(*e));
}

TEST_F(TableEditorTest, OpenReplacesOldCellsAndSaveKeepsEmptyRowsInside) {
    TfTableEditor& e = Editor();
    Fill(e.SG, {{"o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8"}});
    lwtest::TempDir::Write(Dir / "t.txt", "a\tb\tc\r\n\r\nd\t\tf\r\n");
    ASSERT_TRUE(e.OpenTable(Dir / "t.txt"));
    EXPECT_EQ(e.SG.Cells(1, 1), "a");
    EXPECT_EQ(e.SG.Cells(4, 1), "");  // the old cell is gone
    EXPECT_EQ(e.SG.Cells(2, 3), "");
    EXPECT_EQ(e.SG.RowCount(), 13);
    EXPECT_EQ(e.FileName, Dir / "t.txt");
    ASSERT_TRUE(e.SaveTable(Dir / "out.txt"));
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "out.txt"), "a\tb\tc\r\n\t\t\r\nd\t\tf\r\n");
    lwtest::TempDir::Write(Dir / "empty.txt", "");
    EXPECT_FALSE(e.OpenTable(Dir / "empty.txt"));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "Empty or un-readable file\n" + Dir / "empty.txt");  // names the file
    EXPECT_EQ(e.SG.Cells(1, 1), "a");  // nothing changed
    EXPECT_FALSE(e.SaveTable(Dir / "no/such/dir/out.txt"));
}

// File > Open is a run: a stop as it begins (its first poll lets the
// events through) leaves the grid, its size and its caption as they were,
// with no box; for a plain and a compressed table.
TEST_F(TableEditorTest, AStoppedOpenKeepsTheGrid) {
    lwtest::TempDir::Write(Dir / "t.txt", "a\tb\tc\r\nd\te\tf\r\n");
    lwtest::TempDir::Write(Dir / "t.txt.gz", lwtest::GzipMembers({"a\tb\r\n"}));
    for (const char* name : {"t.txt", "t.txt.gz"}) {
        SCOPED_TRACE(name);
        TfTableEditor& e = Editor();
        e.SG.SetRowCount(4);
        Fill(e.SG, {{"o1", "o2"}, {"o3"}});
        const std::string caption = e.Caption;
        ClearShownBoxes();
        SetScreenPump([] { RequestAbort(); });
        EXPECT_FALSE(e.OpenTable(Dir / name));
        SetScreenPump({});
        ResetAbortForTest();
        EXPECT_EQ(e.SG.Cells(1, 1), "o1");
        EXPECT_EQ(e.SG.Cells(2, 1), "o2");
        EXPECT_EQ(e.SG.Cells(1, 2), "o3");
        EXPECT_EQ(e.SG.RowCount(), 4);
        EXPECT_EQ(e.Caption, caption);
        EXPECT_TRUE(e.FileName.empty());
        EXPECT_TRUE(ShownBoxes().empty());
        Application.ResetForTest();
    }
}

TEST_F(TableEditorTest, OpenReadsCompressedTablesRefusesOtherBytesAndKeepsTheNumbers) {
    TfTableEditor& e = Editor();
    e.SG.SetRowCount(5);
    e.SG.SetColCount(4);
    for (int r = 1; r < 5; ++r) e.SG.Cells(0, r) = std::to_string(r);
    for (int c = 1; c < 4; ++c) e.SG.Cells(c, 0) = std::to_string(c);
    const std::string text = "id\tx\ty\tz\tw\r\ng1\t1.5\t2\t3\t4\r\ng2\t2.5\t3\t4\t5\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"t.txt.gz", lwtest::GzipMembers({text})}, {"t.bgz", lwtest::GzipMembers({text.substr(0, 20), text.substr(20)})}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        lwtest::TempDir::Write(Dir / f.name, f.bytes);
        ASSERT_TRUE(e.OpenTable(Dir / f.name));
        EXPECT_TRUE(ShownBoxes().empty());
        EXPECT_EQ(e.SG.Cells(1, 1), "id");
        EXPECT_EQ(e.SG.Cells(5, 1), "w");
        EXPECT_EQ(e.SG.Cells(2, 3), "2.5");
        EXPECT_EQ(e.SG.Cells(1, 4), "");  // three lines, no fourth
        // The row and column numbers, also of the rows and columns added.
        for (int r = 1; r < e.SG.RowCount(); ++r) EXPECT_EQ(e.SG.Cells(0, r), std::to_string(r));
        for (int c = 1; c < e.SG.ColCount(); ++c) EXPECT_EQ(e.SG.Cells(c, 0), std::to_string(c));
    }
    // Neither text nor gzip: a message, and the table stays.
    lwtest::TempDir::Write(Dir / "image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_FALSE(e.OpenTable(Dir / "image.png"));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "\"" + Dir / "image.png" + "\" is neither a text table nor a gzip file.");
    EXPECT_EQ(ShownBoxes()[0].Caption, "Table editor");
    EXPECT_EQ(e.SG.Cells(1, 1), "id");
}

// The preview of the parameter dialog's "View" reads a file as File > Open
// does: gzip and BGZF tables as their text, other bytes refused. An item
// quoted whole loses its quotes ("1 2"), a doubled quote inside standing
// for one.
TEST_F(TableEditorTest, PreviewReadsWhatOpenReads) {
    const std::string text = "id\tx\ty\tz\tw\ng1\t1.5\t2\t3\t4\ng2\t2.5\t3\t4\t5\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"t.txt", text}, {"t.txt.gz", lwtest::GzipMembers({text})}, {"t.bgz", lwtest::GzipMembers({text.substr(0, 20), text.substr(20)})}};
    auto* d = Application.CreateForm<TfParameterDialog>();
    d->ParamNum = 1;
    d->IsFileText = "1";
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        lwtest::TempDir::Write(Dir / f.name, f.bytes);
        d->Defaults = Dir / f.name;
        d->Init();
        TfTableEditor* preview = d->ViewClick(1);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(ShownBoxes().empty());
        TfTableEditor& opened = Editor();
        ASSERT_TRUE(opened.OpenTable(Dir / f.name));
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 5; ++c) EXPECT_EQ(preview->SG.Cells(c, r), opened.SG.Cells(c, r)) << r << "," << c;
        EXPECT_EQ(preview->SG.Cells(5, 3), "5");
    }
    lwtest::TempDir::Write(Dir / "q.txt", "x\t\"1 2\"\t\"say \"\"hi\"\"\"\n");
    TStringGrid g;
    ASSERT_TRUE(TableEditor_LoadPreview(Dir / "q.txt", '\t', 1000, g));
    EXPECT_EQ(g.Cells(1, 1), "x");
    EXPECT_EQ(g.Cells(2, 1), "1 2");
    EXPECT_EQ(g.Cells(3, 1), "say \"hi\"");
    lwtest::TempDir::Write(Dir / "image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const tStatus image = TableEditor_LoadPreview(Dir / "image.png", '\t', 1000, g);
    EXPECT_FALSE(image.Ok());
    EXPECT_EQ(image.Text, "\"" + Dir / "image.png" + "\" is neither a text table nor a gzip file.");
}

// The caption names the table File > Open has shown; on a display File >
// Print asks the print dialog first, and its Cancel prints nothing.
TEST_F(TableEditorTest, CaptionFollowsOpenAndPrintAsksOnADisplay) {
    lwtest::TempDir::Write(Dir / "a.txt", "h1\th2\n1\t2\n");
    lwtest::TempDir::Write(Dir / "b.txt", "h\n3\n");
    auto* d = Application.CreateForm<TfParameterDialog>();
    d->ParamNum = 1;
    d->IsFileText = "1";
    d->Defaults = Dir / "a.txt";
    d->Init();
    TfTableEditor* e = d->ViewClick(1);
    ASSERT_NE(e, nullptr);
    PushAnswer(TBoxAnswer::File(Dir / "b.txt"));
    e->File_Open.Click();
    EXPECT_EQ(e->SG.Cells(1, 2), "3");
    EXPECT_EQ(e->Caption, "TableEditor - " + Dir / "b.txt");

    lwtest::HomeGuard home(Dir / "home");
    const int pages = Printer().LastPageCount();
    const std::string target = Printer().LastTarget();
    ClearShownBoxes();
    SetHeadless(false);
    PushAnswer(TBoxAnswer::Cancel());
    e->File_Print.Click();
    SetHeadless(true);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Kind, TBoxKind::PrintDialog);
    EXPECT_EQ(Printer().LastPageCount(), pages);
    EXPECT_EQ(Printer().LastTarget(), target);
}

TEST_F(TableEditorTest, UpdateGivesTheFirstEmptyRow) {
    TfTableEditor& e = Editor();
    Fill(e.SG, {{"a"}, {"", "b"}});
    e.Mode = 1;
    e.File_UpdateClick();
    EXPECT_EQ(e.Mode, 3);
    EXPECT_EQ(e.aResult, 0);
}

TEST_F(TableEditorTest, HeaderClicksSelectColumnsAndRows) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(8);
    e.SGMouseDown(mbLeft, 0, 5, 0);
    e.SGMouseDown(mbLeft, ssShift, 3, 0);  // the anchor lies above 3
    EXPECT_TRUE(e.Flags.Col(5));
    EXPECT_FALSE(e.Flags.Col(3));
    EXPECT_EQ(e.TheOldColumn, 3);
    e.SGMouseDown(mbLeft, 0, 3, 0);  // column 3 alone
    e.SGMouseDown(mbLeft, ssShift, 5, 0);
    EXPECT_TRUE(e.Flags.Col(3) && e.Flags.Col(4) && e.Flags.Col(5));
    e.SGMouseDown(mbLeft, ssCtrl, 7, 0);
    EXPECT_TRUE(e.Flags.Col(7));
    e.SGMouseDown(mbLeft, 0, 2, 3);  // a data cell records only
    EXPECT_EQ(e.TheColumn, 2);
    EXPECT_EQ(e.TheRow, 3);
    EXPECT_TRUE(e.Flags.Col(7));
    e.SGMouseDown(mbLeft, 0, 0, 2);
    EXPECT_TRUE(e.Flags.Row(2));
    e.SGMouseDown(mbLeft, 0, 0, 2);  // a second click clears
    EXPECT_FALSE(e.Flags.Row(2));
}

TEST_F(TableEditorTest, CopyKeepsEmptyCells) {
    TfTableEditor& e = Editor();
    Fill(e.SG, {{"r1", "", "x"}, {"", "", ""}, {"", "", ""}, {"", "y", ""}});
    e.SGMouseDown(mbLeft, 0, 2, 0);
    e.SGMouseDown(mbLeft, ssCtrl, 3, 0);
    e.TB_CopyClick();
    EXPECT_EQ(Clipboard().AsText(), "\tx\r\n\t\r\n\t\r\ny\t");
    e.SGMouseDown(mbLeft, 0, 0, 1);
    e.SGMouseDown(mbLeft, ssCtrl, 0, 4);
    e.TB_CopyClick();
    EXPECT_EQ(Clipboard().AsText(), "r1\t\tx\r\n\ty\t");
    e.TB_CopyAllClick();
    EXPECT_EQ(Clipboard().AsText(), "r1\t\tx\r\n\t\t\r\n\t\t\r\n\ty\t");
    e.SGMouseDown(mbLeft, 0, 1, 1);
    e.TB_CopyClick();
    EXPECT_EQ(Clipboard().AsText(), "");
}

TEST_F(TableEditorTest, PasteFillsFromTheClickedColumnAndKeepsNonAsciiBytes) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(5);
    Fill(e.SG, {{"old", "old"}});
    Clipboard().SetAsText("1\t2\t3\t4\r\nb\tcaf\xC3\xA9\t\tx\x01y\n");
    e.SGMouseDown(mbLeft, 0, 2, 0);
    e.TB_PasteClick();
    EXPECT_EQ(e.SG.ColCount(), 11);
    EXPECT_EQ(e.SG.Cells(1, 1), "old");
    EXPECT_EQ(e.SG.Cells(2, 1), "1");
    EXPECT_EQ(e.SG.Cells(5, 1), "4");
    EXPECT_EQ(e.SG.Cells(3, 2), "caf\xC3\xA9");
    EXPECT_EQ(e.SG.Cells(4, 2), "");
    EXPECT_EQ(e.SG.Cells(5, 2), "x y");  // a control character becomes a blank
    EXPECT_EQ(TableEditor_CleanText("a\r\n\tb"), "a b");
}

// A drop (and the paste it makes) is a run: a close of the window or a
// signal during it, here at its first poll (mid-run by construction),
// stops it; the grid and the clipboard stay as they were, and the close is
// carried out once the run has stopped.
TEST_F(TableEditorTest, ACloseOrASignalDuringADropStopsItAndKeepsTheGrid) {
    lwtest::TempDir::Write(Dir / "t.txt", "x\ty\r\n1\t2\r\n3\t4\r\n");
    const struct {
        const char* How;
        std::function<void(TfTableEditor&)> Stop;
    } cases[] = {
        // The close is clicked as the run lets the events through.
        {"a close of the window", [](TfTableEditor& e) { PostCallback([&e] { e.Close(); }); }},
        // The signal has arrived; the run's first poll lets it through.
        {"SIGTERM", [](TfTableEditor&) { SimulateSignal(SIGTERM); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        TfTableEditor& e = Editor();
        e.Show();
        Fill(e.SG, {{"old", "cells"}});
        Clipboard().SetAsText("what the user copied");
        c.Stop(e);
        e.DropFiles({Dir / "t.txt"});
        EXPECT_TRUE(AbortRequested());
        EXPECT_EQ(e.SG.Cells(1, 1), "old");
        EXPECT_EQ(e.SG.Cells(2, 1), "cells");
        EXPECT_EQ(e.SG.Cells(1, 3), "");
        EXPECT_EQ(Clipboard().AsText(), "what the user copied");
        ProcessMessages();
        EXPECT_FALSE(e.Visible()) << "the close waits no longer";
        ResetSignalsForTest();
        ClearStopRequest();
        ResetAbortForTest();
        Application.ResetForTest();
    }
}

// The drop's phases (its file read and split, the paste's cutting of the
// text, the cells' filling) each begin with a poll that lets the events
// through; a stop at any of them leaves the grid (its size too) and the
// clipboard as they were. Without a stop the table takes the grid's place.
TEST_F(TableEditorTest, AStopInAnyPhaseOfADropKeepsTheGrid) {
    lwtest::TempDir::Write(Dir / "t.txt", "x\ty\r\n1\t2\r\n3\t4\r\n");
    for (int stopAt = 1; stopAt <= 4; ++stopAt) {
        SCOPED_TRACE(stopAt);
        TfTableEditor& e = Editor();
        e.SG.SetColCount(8);
        e.SG.SetRowCount(12);
        Fill(e.SG, {{"old", "cells"}, {"a", "b", "c"}, {"d"}, {"e"}, {"f"}});
        Clipboard().SetAsText("what the user copied");
        int pumps = 0;
        SetScreenPump([&] {
            if (++pumps == stopAt) RequestAbort();
        });
        e.DropFiles({Dir / "t.txt"});
        SetScreenPump({});
        if (pumps < stopAt) {
            // Every phase was passed: the table is shown.
            EXPECT_EQ(stopAt, 4);
            EXPECT_EQ(e.SG.Cells(1, 1), "x");
            EXPECT_EQ(e.SG.Cells(2, 3), "4");
            EXPECT_EQ(e.SG.ColCount(), 3);
        } else {
            EXPECT_EQ(e.SG.RowCount(), 12);
            EXPECT_EQ(e.SG.ColCount(), 8);
            EXPECT_EQ(e.SG.Cells(1, 1), "old");
            EXPECT_EQ(e.SG.Cells(2, 1), "cells");
            EXPECT_EQ(e.SG.Cells(3, 2), "c");
            EXPECT_EQ(e.SG.Cells(1, 5), "f");
            EXPECT_EQ(Clipboard().AsText(), "what the user copied");
        }
        ResetAbortForTest();
        Application.ResetForTest();
    }
}

// A paste from another program is a run from the fetch of the text on: a
// close that comes meanwhile (here as the run first lets the events
// through) stops it, the grid stays as it was, and the window closes once
// the run has stopped.
TEST_F(TableEditorTest, ACloseDuringAPasteStopsItAndThenCloses) {
    TfTableEditor& e = Editor();
    e.Show();
    Fill(e.SG, {{"old", "cells"}});
    e.TheRow = 1;
    e.TheColumn = 1;
    Clipboard().SetAsText("p\tq\r\nr\ts\r\n");
    PostCallback([&e] { e.Close(); });
    e.TB_PasteClick();
    EXPECT_TRUE(AbortRequested());
    EXPECT_EQ(e.SG.Cells(1, 1), "old");
    EXPECT_EQ(e.SG.Cells(2, 1), "cells");
    EXPECT_EQ(e.SG.Cells(1, 2), "");
    EXPECT_TRUE(e.Visible()) << "the close waits for the run";
    ProcessMessages();
    EXPECT_FALSE(e.Visible());
    ResetAbortForTest();
}

TEST_F(TableEditorTest, InsertAndDeleteMoveTheMarks) {
    TfTableEditor& e = Editor();
    e.SG.SetRowCount(6);
    Fill(e.SG, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
    e.SGMouseDown(mbLeft, 0, 0, 2);
    e.SGMouseDown(mbLeft, ssCtrl, 0, 4);
    e.TB1_InsertClick();
    ASSERT_EQ(e.SG.RowCount(), 8);
    const char* after[] = {"", "1", "", "2", "3", "", "4", "5"};
    for (int r = 1; r <= 7; ++r) EXPECT_EQ(e.SG.Cells(1, r), after[r]) << r;
    EXPECT_TRUE(e.Flags.Row(3));  // the marks stay with rows 2 and 4
    EXPECT_TRUE(e.Flags.Row(6));
    EXPECT_FALSE(e.Flags.Row(2));
    EXPECT_FALSE(e.Flags.Row(4));
    e.TB1_DeleteClick();  // deletes the marked rows again
    ASSERT_EQ(e.SG.RowCount(), 6);
    const char* back[] = {"", "1", "", "3", "", "5"};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(e.SG.Cells(1, r), back[r]) << r;
    for (int r = 1; r <= 7; ++r) EXPECT_FALSE(e.Flags.Row(r)) << r;
    // Columns: the mark goes right with its column.
    e.SG.Cells(2, 1) = "c2";
    e.SG.Cells(3, 1) = "c3";
    e.SGMouseDown(mbLeft, 0, 2, 0);  // column 2 alone
    e.TB1_InsertClick();
    EXPECT_EQ(e.SG.Cells(2, 1), "");
    EXPECT_EQ(e.SG.Cells(3, 1), "c2");
    EXPECT_EQ(e.SG.Cells(4, 1), "c3");
    EXPECT_TRUE(e.Flags.Col(3));
    EXPECT_FALSE(e.Flags.Col(2));
}

TEST_F(TableEditorTest, SortIsStableAndTakesAnySize) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(3);
    e.SG.SetRowCount(5);
    Fill(e.SG, {{"b", "1"}, {"a", "2"}, {"c", "3"}, {"a", "4"}});
    e.TheColumn = 1;
    e.Edit_SortClick(21);
    const char* text[] = {"", "a", "a", "b", "c"};
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(e.SG.Cells(1, r), text[r]);
    EXPECT_EQ(e.SG.Cells(2, 1), "2");  // equal keys keep their order
    EXPECT_EQ(e.SG.Cells(2, 2), "4");
    e.TheColumn = 2;
    e.Edit_SortClick(12);  // numeric descending
    EXPECT_EQ(e.SG.Cells(2, 1), "4");
    EXPECT_EQ(e.SG.Cells(2, 4), "1");
    EXPECT_FALSE(TableEditor_SortRows(e.SG, {7}, 1, 1));

    TStringGrid big;
    const int n = 120000;
    big.SetColCount(2);
    big.SetRowCount(n + 1);
    for (int r = 1; r <= n; ++r) big.Cells(1, r) = std::to_string((r * 7919) % n);
    ASSERT_TRUE(TableEditor_SortRows(big, {1}, 1, 2));
    for (int r = 1; r <= n; ++r) ASSERT_EQ(big.Cells(1, r), std::to_string(r - 1));
}

// A sort is a run whose phases (the rows read, the keys, each pass of the
// merge, the rows written back) each begin with a poll; a stop at any of
// them leaves the grid as it was, and past the last one the sort is done
// (stable, as before).
TEST_F(TableEditorTest, AStopInAnyPhaseOfASortKeepsTheGrid) {
    const char* keys[] = {"3", "1", "NA", "2", "1"};
    auto fill = [&](TStringGrid& g) {
        g.SetColCount(3);
        g.SetRowCount(6);
        for (int r = 1; r <= 5; ++r) {
            g.Cells(1, r) = "r" + std::to_string(r);
            g.Cells(2, r) = keys[r - 1];
        }
    };
    // Read, keys, three passes (5 rows), write back.
    for (int stopAt = 1; stopAt <= 7; ++stopAt) {
        SCOPED_TRACE(stopAt);
        TStringGrid g;
        fill(g);
        int calls = 0;
        tAbortPoll poll([&] {
            if (++calls == stopAt) RequestAbort();
        });
        const bool sorted = TableEditor_SortRows(g, {2}, 1, 2, &poll);
        ResetAbortForTest();
        const char* want[] = {"r1", "r2", "r3", "r4", "r5"};
        const char* done[] = {"r2", "r5", "r4", "r1", "r3"};  // order(c(3, 1, NA, 2, 1))
        EXPECT_EQ(sorted, stopAt == 7);
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.Cells(1, r), (sorted ? done : want)[r - 1]) << r;
    }
    // The menu's sort is that run: a stop asked as it begins keeps the grid.
    TfTableEditor& e = Editor();
    fill(e.SG);
    e.TheColumn = 2;
    SetScreenPump([] { RequestAbort(); });
    e.Edit_SortClick(11);
    SetScreenPump({});
    ResetAbortForTest();
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(e.SG.Cells(1, r), "r" + std::to_string(r));
    EXPECT_EQ(e.StatusBar1.Panels[1].Text, "Sort stopped by the user; the table is as before.");
}

// A numeric sort reads the cells through the cell codec: the missing ones
// ("NA", "", "NaN", "12abc", "-Inf"; 1e39 is a number in a double) go after
// every number in either order, keeping their order, as R's order() does:
//   x <- c(3, NA, -1, NA, 1e39, NA, 2, NA, NA)
//   order(x)                        # 3 7 1 5 2 4 6 8 9
//   order(x, decreasing = TRUE)     # 5 1 7 3 2 4 6 8 9
TEST_F(TableEditorTest, NumericSortPutsMissingCellsLast) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(3);
    e.SG.SetRowCount(10);
    Fill(e.SG, {{"r1", "3"}, {"r2", "NA"}, {"r3", "-1"}, {"r4", ""}, {"r5", "1e39"}, {"r6", "NaN"}, {"r7", "2"},
                {"r8", "12abc"}, {"r9", "-Inf"}});
    e.TheColumn = 2;
    e.Edit_SortClick(11);
    const char* up[] = {"r3", "r7", "r1", "r5", "r2", "r4", "r6", "r8", "r9"};
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(e.SG.Cells(1, r), up[r - 1]) << r;
    e.Edit_SortClick(12);
    const char* down[] = {"r5", "r1", "r7", "r3", "r2", "r4", "r6", "r8", "r9"};
    for (int r = 1; r <= 9; ++r) EXPECT_EQ(e.SG.Cells(1, r), down[r - 1]) << r;

    // No colouring rule takes a missing cell: it is neither below nor above.
    e.FilterNumber = 1;
    e.Filter[1] = {2, -1, 4.0f, 10, 20, 30};
    EXPECT_EQ(e.CellColor(2, 3), RGB(10, 20, 30));     // "2"
    EXPECT_EQ(e.CellColor(2, 5), RGB(255, 255, 255));  // "NA"
    EXPECT_EQ(e.CellColor(2, 6), RGB(255, 255, 255));  // ""
}

TEST_F(TableEditorTest, DimensionsBelowOneAreRefused) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(6);
    e.SG.SetRowCount(6);
    for (const char* bad : {"0,5", "5,-2", "x,3", "4"}) {
        PushAnswer(TBoxAnswer::Input(bad));
        e.Data_SetGridDimensionsClick();
        EXPECT_EQ(e.SG.ColCount(), 6) << bad;
        EXPECT_EQ(e.SG.RowCount(), 6) << bad;
    }
    PushAnswer(TBoxAnswer::Input("3,4"));
    e.Data_SetGridDimensionsClick();
    EXPECT_EQ(e.SG.ColCount(), 4);
    EXPECT_EQ(e.SG.RowCount(), 5);
}

TEST_F(TableEditorTest, TransposeClearAndFind) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(3);
    e.SG.SetRowCount(4);
    Fill(e.SG, {{"x", "ax"}, {"X", "b"}, {"\\fw", "c"}});
    PushAnswer(TBoxAnswer::Input("\\fw x"));
    e.TB_FindClick();
    EXPECT_TRUE(e.Flags.Row(1));
    EXPECT_TRUE(e.Flags.Row(2));
    EXPECT_TRUE(e.Flags.Row(3));  // "\fw" itself matches its own cell
    EXPECT_EQ(e.Info_Memo.Lines.Count(), 3);
    PushAnswer(TBoxAnswer::Input("b"));
    e.TB_FindClick();
    EXPECT_FALSE(e.Flags.Row(1));
    EXPECT_TRUE(e.Flags.Row(2));
    e.Data_TransposeTableClick();
    EXPECT_EQ(e.SG.ColCount(), 4);
    EXPECT_EQ(e.SG.RowCount(), 3);
    EXPECT_EQ(e.SG.Cells(2, 1), "X");
    EXPECT_EQ(e.SG.Cells(1, 2), "ax");
    e.Edit_ClearTableClick();
    EXPECT_EQ(e.SG.Cells(2, 1), "");
}

TEST_F(TableEditorTest, CellColours) {
    TfTableEditor& e = Editor();
    e.SG.SetColCount(10);
    e.SG.Cells(2, 1) = "5";
    e.SG.Cells(8, 1) = "11";
    e.FilterNumber = 1;
    e.Filter[1] = {2, 1, 4.0f, 10, 20, 30};
    EXPECT_EQ(e.CellColor(2, 1), RGB(10, 20, 30));
    EXPECT_EQ(e.CellColor(8, 1), RGB(255, 223, 223));
    EXPECT_EQ(e.CellColor(0, 1), RGB(212, 208, 200));
    EXPECT_EQ(e.CellColor(3, 1), RGB(255, 255, 255));
    e.Flags.SetRow(1, true);
    e.Flags.SetCol(3, true);
    EXPECT_EQ(e.CellColor(3, 1), RGB(127, 127, 127));
    e.Mode = 3;
    EXPECT_EQ(e.CellColor(3, 4), RGB(156, 156, 156));  // rows 4 to 6 shaded, column 3 selected
}

TEST_F(TableEditorTest, WindowSettingsOnlyUnderAnExistingKey) {
    lwtest::HomeGuard home(Dir.Path());
    TfTableEditor& e = Editor();
    e.RegKey = "\\Software\\Creator";
    e.Show();  // the key does not exist: nothing read
    EXPECT_EQ(e.Width, 620);
    e.Close();
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Creator\\Table editor\\System", true));
        reg.WriteInteger("Left", 5000);  // beyond the desktop
        reg.WriteInteger("Width", 300);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Creator\\Table editor\\Edit", true));
        reg.WriteString("Find-2", "gene");
    }
    TfTableEditor& f = Editor();
    f.RegKey = "\\Software\\Creator";
    f.Show();
    EXPECT_FALSE(StoredPlace(f)) << "a place beyond the desktop is none: the placement rule places it";
    EXPECT_EQ(f.Width, 300);
    EXPECT_EQ(f.Height, 460);  // written when the first editor closed
    ASSERT_EQ(f.Find_History.Count(), 1);
    EXPECT_EQ(f.Find_History[0], "gene");
    f.SetBounds(20, 30, 400, 500);
    f.Close();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Creator\\Table editor\\System", false));
    EXPECT_EQ(reg.ReadIntegerDef("Top", 0), 30);
    EXPECT_EQ(reg.ReadIntegerDef("Height", 0), 500);
}

TEST_F(TableEditorTest, PrintedPagesAndMenuEntries) {
    // (297 mm x 10 - 300) div 36 = 74 rows a page: 100 rows on 2 pages.
    const std::pair<int, std::pair<int, int>> cases[] = {{100, {74, 2}}, {74, {74, 1}}, {75, {74, 2}}, {0, {74, 0}}};
    for (const auto& [rows, want] : cases) {
        const tPrintPages p = TableEditor_PrintPages(rows, 297);
        EXPECT_EQ(p.RowsPerPage, want.first);
        EXPECT_EQ(p.Pages, want.second) << rows;
    }
    // Every command is in the menu or on the tool bar with its handler.
    TfTableEditor& e = Editor();
    for (TMenuItem* m : {&e.File_Open, &e.File_SaveAs, &e.File_Update, &e.File_Print, &e.File_Exit, &e.Data_Transpose,
                         &e.Data_SetGridDimensions, &e.Data_ClearTable, &e.Help_Info})
        EXPECT_TRUE(m->OnClick) << m->Caption;
    for (TSpeedButton* b : {&e.TB1_Insert, &e.TB1_Delete, &e.TB_Copy, &e.TB_CopyAll, &e.TB_Paste, &e.TB_Find,
                            &e.TB_Sort, &e.TB_Pin})
        EXPECT_TRUE(b->OnClick) << b->Hint;
    // Data > Sort > Text > Descending.
    Fill(e.SG, {{"b"}, {"a"}, {"c"}});
    e.TheColumn = 1;
    e.Data_Sort.Items(1)->Items(1)->Click();
    EXPECT_EQ(e.SG.Cells(1, 1), "c");
    EXPECT_EQ(e.SG.Cells(1, 3), "a");
    // File > Print: 100 rows on A4 portrait, into a PDF file.
    ClearShownBoxes();
    e.SG.SetRowCount(100);
    for (int r = 1; r < 100; ++r) e.SG.Cells(1, r) = std::to_string(r);
    Printer().OutputFileName = Dir / "print.pdf";
    e.File_Print.Click();
    Printer().OutputFileName.clear();
    EXPECT_EQ(Printer().LastPageCount(), 2);
    EXPECT_EQ(Printer().LastTarget(), Dir / "print.pdf");
    // A print into a file says which file.
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text, "The table was printed into " + Dir / "print.pdf");
    e.TB_Pin.Click();
    EXPECT_EQ(e.FormStyle, fsStayOnTop);
    e.TB_Pin.Click();
    EXPECT_EQ(e.FormStyle, fsNormal);
}

}  // namespace
}  // namespace lw
