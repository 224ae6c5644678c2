// The script editor: row operations, templates, ".bcs" files, recent files,
// Step and Run, and the scatter plot that answers them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "services/ViewerRecords.h"
#include "services/fLogwin.h"
#include "tests/support/HomeGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/WindowsFixture.h"
#include "toolkit/windows/Clipboard.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "viewers/MacEdit.h"
#include "viewers/ScatPlot.h"

namespace lw {
namespace {

class Opener : public TForm {
public:
    using TForm::TForm;
    std::vector<std::pair<int, int>> got;
    std::string stepLine;
    std::int64_t lastAt = -1;  // the clock when the last message came
    void InternalMessage(int code, int arg) override {
        got.emplace_back(code, arg);
        lastAt = GetTickCount();
        stepLine = ScriptFileName;
    }
};

class MacEditTest : public lwtest::WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        LogToStdErr = false;
        ScriptStore[1] = tScriptSet{};
        ed = CreateForm<TMacroEditor>(&Application);
    }
    void TearDown() override {
        ScriptStore[1] = tScriptSet{};
        SetBoxEcho(true);
        LogToStdErr = true;
        WindowsTest::TearDown();
    }
    void Rows(const std::vector<std::string>& r) {
        for (std::size_t i = 0; i < r.size(); ++i) ed->SG.Cells(1, int(i) + 1) = r[i];
    }
    lwtest::TempDir dir;
    lwtest::HomeGuard home{dir.Path()};
    TMacroEditor* ed = nullptr;
};

TEST_F(MacEditTest, GridAndShowingLoadsSetOne) {
    EXPECT_EQ(ed->SG.Cell(1, 0), "Commands");
    EXPECT_EQ(ed->SG.Cell(0, 1000), "1000");
    EXPECT_EQ(ed->ScriptName, "*.bcs");
    ScriptStore[1].Commands[1] = "refresh";
    ScriptStore[1].Commands[2] = "close";
    ScriptStore[1].CommandNumber = 2;
    ed->Show();
    EXPECT_EQ(ed->Line(1), "refresh");
    EXPECT_EQ(ed->Line(2), "close");
}

TEST_F(MacEditTest, InsertAndDeleteRows) {
    Rows({"a", "b", "c"});
    ed->SG.Cells(1, 1000) = "last";
    ed->TheRow = 2;
    ed->InsertLine();
    EXPECT_EQ(ed->ScriptLines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ed->Line(2), "");
    EXPECT_EQ(ed->Line(3), "b");
    EXPECT_EQ(ed->Line(1000), "");  // row 1000's text is lost
    ed->DeleteLine();
    ed->DeleteLine();
    EXPECT_EQ(ed->Line(2), "c");
    // Ctrl+N / Ctrl+X do the same from the keyboard.
    ed->KeyDown('N', ssCtrl);
    EXPECT_EQ(ed->Line(2), "");
    EXPECT_EQ(ed->Line(3), "c");
    ed->KeyDown('X', ssCtrl);
    EXPECT_EQ(ed->Line(2), "c");
    // Copy and paste through the clipboard.
    ed->TheRow = 1;
    ed->CopyLine();
    ed->TheRow = 5;
    ed->KeyDown('V', ssCtrl);
    EXPECT_EQ(ed->Line(5), "a");
}

TEST_F(MacEditTest, TemplatesNeverOverwriteTheHeader) {
    ASSERT_EQ(ed->TheRow, 0);
    EXPECT_TRUE(ed->TemplateClick("s&leep"));
    EXPECT_EQ(ed->SG.Cell(1, 0), "Commands");
    EXPECT_EQ(ed->Line(1), "sleep=t");
    EXPECT_EQ(ed->Info.Lines.Count(), 2);
    EXPECT_EQ(ed->Info.Lines[0], "Stop script execution for a defined time interval (t)");
    // A multi-line template near the end stops at row 1000.
    ed->TheRow = 998;
    EXPECT_TRUE(ed->TemplateClick("&foreach"));
    EXPECT_EQ(ed->Line(998), "foreach $v;object/image/file/start;stop");
    EXPECT_EQ(ed->Line(1000), "# ....");
    EXPECT_FALSE(ed->TemplateClick("no such template"));
}

TEST_F(MacEditTest, TheTemplateCatalogue) {
    const auto& cat = MacroTemplateCatalogue();
    ASSERT_EQ(cat.size(), 180u);
    int kinds[7] = {};
    for (const tMacroTemplate& t : cat) ++kinds[int(t.Kind)];
    // Text only, memo cleared, help, appended help, colour, rectangle, multi-line.
    EXPECT_EQ(std::vector<int>(kinds, kinds + 7), (std::vector<int>{78, 2, 83, 10, 1, 3, 3}));
    auto find = [&](const std::string& caption) -> const tMacroTemplate* {
        for (const tMacroTemplate& t : cat)
            if (caption == t.Caption) return &t;
        return nullptr;
    };
    struct Case {
        const char* caption;
        const char* text;
    };
    for (const Case& c : {Case{"goto", "goto name"}, Case{"&pause", "pause=mode;message"},
                          Case{"centre of &mass", "functions.centreofmass=1;x1;y1;x2;y2;b"},
                          Case{"&mean", "imageprocessing.roi.rectangle.mean=I1;x1;y1;x2;y2;$1"},
                          Case{"&info", "file.info=id"}, Case{"arithmetic", "$1=$2*100"}}) {
        const tMacroTemplate* t = find(c.caption);
        ASSERT_TRUE(t) << c.caption;
        EXPECT_EQ(t->Lines, std::vector<std::string>{c.text}) << c.caption;
    }
    ASSERT_TRUE(find("if"));
    EXPECT_EQ(find("if")->Lines.size(), 12u);
    EXPECT_EQ(find("scan&r")->Lines.back(), "return");

    // Before any row was chosen every template goes below the header.
    ed->Info.Lines.Add("kept");
    for (const tMacroTemplate& t : cat) {
        ed->TheRow = 0;
        ed->ApplyTemplate(t);
        ASSERT_EQ(ed->SG.Cell(1, 0), "Commands") << t.Caption;
        if (t.Kind != tTemplateKind::Colour) {
            EXPECT_EQ(ed->Line(1), t.Lines[0]) << t.Caption;
        }
    }
    // Appended help keeps the memo; help clears it first.
    ed->Info.Clear();
    ed->Info.Lines.Add("kept");
    ASSERT_TRUE(ed->TemplateClick("filter =apply"));
    EXPECT_EQ(ed->Info.Lines[0], "kept");
    EXPECT_GT(ed->Info.Lines.Count(), 1);
    ASSERT_TRUE(ed->TemplateClick("label"));
    EXPECT_EQ(ed->Info.Lines[0], "Define a jump target for \"goto\" commands.");
    // The colour item by its tag; another tag writes nothing.
    ed->TheRow = 3;
    EXPECT_TRUE(ed->ColourTemplateClick(2));
    EXPECT_EQ(ed->Line(3), "image.color=gree");
    EXPECT_FALSE(ed->ColourTemplateClick(6));
    EXPECT_EQ(ed->Line(3), "image.color=gree");
}

TEST_F(MacEditTest, ScriptFilesRoundTrip) {
    Rows({"refresh", "", "close"});
    const std::string fn = dir / "s.bcs";
    ASSERT_TRUE(ed->SaveScript(fn));
    EXPECT_EQ(lwtest::TempDir::Read(fn), "Brindlecore script, v1.0\r\nrefresh\r\nclose\r\n");
    lwtest::TempDir::Write(fn, "anything\r\nrefresh\r\n\r\nclose\r\n");
    ed->ScriptName = fn;
    ASSERT_TRUE(ed->LoadScript());
    EXPECT_EQ(ed->Line(1), "refresh");
    EXPECT_EQ(ed->Line(2), "");  // empty lines are kept on reading
    EXPECT_EQ(ed->Line(3), "close");
    // A file that cannot be opened: reported, the grid keeps the script
    // that was there (issue 57).
    ed->ScriptName = dir / "none.bcs";
    EXPECT_FALSE(ed->LoadScript());
    EXPECT_EQ(ed->Line(1), "refresh");
    EXPECT_EQ(ed->Line(3), "close");
    ASSERT_FALSE(ShownBoxes().empty());
    EXPECT_EQ(ShownBoxes().back().Text, "Could not open / find requested script file !");
    // A save that cannot create its file is reported.
    Rows({"refresh"});
    ClearShownBoxes();
    EXPECT_FALSE(ed->SaveScript(dir / "no/such/s.bcs"));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text.rfind("Could not create " + dir / "no/such/s.bcs", 0), 0u);
    // Dropped files: the last one counts.
    lwtest::TempDir::Write(fn, "h\r\nx1\r\n");
    ed->DropFiles({dir / "none.bcs", fn});
    EXPECT_EQ(ed->Line(1), "x1");
}

TEST_F(MacEditTest, RecentFiles) {
    for (int i = 1; i <= 11; ++i) ed->AddLastFile("f" + std::to_string(i));
    EXPECT_EQ(ed->LastFiles[1], "f11");
    EXPECT_EQ(ed->LastFiles[10], "f2");
    ed->AddLastFile("f5");  // known: no reordering
    EXPECT_EQ(ed->LastFiles[1], "f11");
    ed->AddLastFile("");
    EXPECT_EQ(ed->LastFiles[1], "f11");
}

TEST_F(MacEditTest, StepRunAndRunFrom) {
    Opener* o = CreateForm<Opener>(&Application);
    ed->Handle2Parent = o->Handle();
    Rows({"refresh", "", "close", "view.spots=all"});
    ed->SG.Row = 3;
    ed->StepClick(nullptr);
    EXPECT_EQ(o->got, (std::vector<std::pair<int, int>>{{5000, 102}}));
    EXPECT_EQ(o->stepLine, "close");
    EXPECT_EQ(ed->SG.Row, 4);
    ed->RunClick(false);
    EXPECT_EQ(o->got.back(), std::make_pair(5000, -1));
    EXPECT_EQ(ScriptStore[1].CommandNumber, 3);
    EXPECT_EQ(ScriptStore[1].Commands[2], "close");
    ed->TheRow = 3;
    ed->RunClick(true);
    EXPECT_EQ(ScriptStore[1].CommandNumber, 2);
    EXPECT_EQ(ScriptStore[1].Commands[1], "close");
    // Ok stores the whole grid.
    ed->OkClick(nullptr);
    EXPECT_EQ(ScriptStore[1].CommandNumber, 3);
}

// The menus, the tool buttons and the pop-up with its template catalogue:
// a click on a row makes it the active one, which the entries act on.
TEST_F(MacEditTest, MenusToolButtonsAndTheTemplatePopUp) {
    std::vector<std::string> top;
    for (int i = 0; i < ed->MainMenu1.Items.Count(); ++i) top.push_back(ed->MainMenu1.Items.Items(i)->Caption);
    EXPECT_EQ(top, (std::vector<std::string>{"&File", "&Edit", "&Preferences", "&Help"}));
    Rows({"a", "b", "c"});
    ed->SG.SelectCell(1, 2);
    EXPECT_EQ(ed->TheRow, 2);
    ed->TB_Insert.Click();
    EXPECT_EQ(ed->ScriptLines(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ed->Line(2), "");
    ed->TB_Delete.Click();
    EXPECT_EQ(ed->Line(2), "b");
    ed->TB_Copy.Click();
    EXPECT_EQ(Clipboard().AsText(), "b");
    ed->SG.SelectCell(1, 3);
    ed->Edit_Paste.Click();
    EXPECT_EQ(ed->Line(3), "b");
    // Every template of the catalogue has its entry in the pop-up.
    for (const auto* list : {&MacroTemplateCatalogue(), &ScatterPlotTemplates()})
        for (const tMacroTemplate& t : *list) EXPECT_NE(ed->TemplateItem(t.Caption), nullptr) << t.Caption;
    ed->SG.SelectCell(1, 5);
    ed->PopupMenu1.Popup(0, 0);
    ed->TemplateItem("s&leep")->Click();
    EXPECT_EQ(ed->Line(5), "sleep=t");
    EXPECT_EQ(ed->Info.Lines.Strings(0), "Stop script execution for a defined time interval (t)");
    ed->TemplateItem("&green")->Click();
    EXPECT_EQ(ed->Line(5), "image.color=gree");
    ed->POM_NewScript.Click();
    EXPECT_TRUE(ed->ScriptLines().empty());
}

// Recent files appear in the File menu with their names and load on a click.
TEST_F(MacEditTest, RecentFileEntries) {
    const std::string f = dir / "s.bcs";
    Rows({"refresh"});
    ASSERT_TRUE(ed->SaveScript(f));
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(ed->File_Last[std::size_t(k)]->Visible);
    ed->AddLastFile(f);
    EXPECT_TRUE(ed->File_Last[1]->Visible);
    EXPECT_EQ(ed->File_Last[1]->Caption, f);
    EXPECT_FALSE(ed->File_Last[2]->Visible);
    ed->NewClick(nullptr);
    ed->File_Last[1]->Click();
    EXPECT_EQ(ed->Line(1), "refresh");
}

// A double click steps the clicked row; Run waits half a second before it
// tells the opener; the font dialog sets the row height.
TEST_F(MacEditTest, DoubleClickRunWaitAndFont) {
    UseTestClock();
    Opener* o = CreateForm<Opener>(&Application);
    ed->Handle2Parent = o->Handle();
    Rows({"refresh", "close", "exit"});
    ed->SG.SelectCell(1, 2);
    ed->SG.DblClick();
    EXPECT_EQ(o->stepLine, "close");
    EXPECT_EQ(o->got.back(), std::make_pair(5000, 102));
    EXPECT_EQ(ed->SG.Row, 3);
    o->got.clear();
    const std::int64_t t0 = GetTickCount();
    ed->Button_Run.Click();
    EXPECT_EQ(o->got, (std::vector<std::pair<int, int>>{{5000, -1}}));
    EXPECT_GE(o->lastAt - t0, 500);
    ed->SG.SelectCell(1, 2);
    ed->Button_RunFrom.Click();
    EXPECT_EQ(ScriptStore[1].CommandNumber, 2);
    SetAnswerer([](const TBoxRequest& r) -> std::optional<TBoxAnswer> {
        if (r.Kind != TBoxKind::FontDialog) return std::nullopt;
        static_cast<TFontDialog*>(r.Dialog)->FontSize = 20;
        return TBoxAnswer::Button(mrOk);
    });
    ed->Pref_Font.Click();
    EXPECT_EQ(ed->GridFontSize, 20);
    EXPECT_EQ(ed->SG.DefaultRowHeight, 36);
}

// A plot whose repaint takes a millisecond at least, as one of many spots
// does: a script of a thousand refreshes runs for a second or more.
class SlowPlot : public TBrindle_ScatterPlot {
public:
    using TBrindle_ScatterPlot::TBrindle_ScatterPlot;
    int refreshes = 0;
    void InternalMessage(int code, int arg) override {
        if (code == 0 && arg == 0 && Visible()) {
            ++refreshes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        TBrindle_ScatterPlot::InternalMessage(code, arg);
    }
};

// The editor's Run of 999 refreshes is the run "Scatter plot script": a
// posted call runs while it goes (the poll lets the events through between
// the commands), and each way of stopping it, asked from such an event once
// the plot's script has begun, ends the script before its next command;
// a close waits for the run and is carried out after it.
TEST_F(MacEditTest, TheEditorsRunLetsEventsThroughAndEachStopEndsItBeforeTheNextCommand) {
    UseTestClock();  // the editor's half second before the opener is told
    SetAbortHandler([] { RequestAbort(); });  // Esc on a window, as the program sets it
    enum class Stop { CtrlEsc, EscOnPlot, EditorExit, EditorClose, PlotClose, Signal };
    for (const Stop how : {Stop::CtrlEsc, Stop::EscOnPlot, Stop::EditorExit, Stop::EditorClose, Stop::PlotClose,
                           Stop::Signal}) {
        SCOPED_TRACE(int(how));
        ResetAbortForTest();
        auto* plot = CreateForm<SlowPlot>(&Application);
        plot->Show();
        ed->Show();
        ed->Handle2Parent = plot->Handle();
        Rows(std::vector<std::string>(999, "scatterplot.refresh"));
        std::vector<std::string> runs;
        int atStop = -1;
        bool deferred = false;
        std::function<void()> watch = [&] {
            runs.push_back(RunName());
            if (plot->refreshes == 0) return PostCallback(watch);
            atStop = plot->refreshes;
            switch (how) {
                case Stop::CtrlEsc: ed->KeyDown(VK_ESCAPE, ssCtrl); break;
                case Stop::EscOnPlot: plot->KeyDown(VK_ESCAPE, 0); break;
                case Stop::EditorExit: ed->Button_Exit.Click(); break;
                case Stop::EditorClose: ed->Close(); break;
                case Stop::PlotClose: plot->Close(); break;
                case Stop::Signal: RequestFinalAbort(); break;
            }
            deferred = ed->CloseDeferred() || plot->CloseDeferred();
        };
        PostCallback(watch);
        ed->Button_Run.Click();
        EXPECT_FALSE(RunGoing());
        ASSERT_GE(atStop, 1) << "no event came through during the script";
        for (const std::string& r : runs) EXPECT_EQ(r, "Scatter plot script");
        EXPECT_EQ(plot->refreshes, atStop) << "a command ran after the stop";
        EXPECT_EQ(ScriptStore[1].CommandNumber, 999);
        const bool closes = how == Stop::EditorExit || how == Stop::EditorClose || how == Stop::PlotClose;
        EXPECT_EQ(deferred, closes);
        CarryOutDeferredCloses();
        EXPECT_EQ(ed->Visible(), !(how == Stop::EditorExit || how == Stop::EditorClose));
        EXPECT_EQ(plot->Visible(), how != Stop::PlotClose);
        Application.FreeComponent(plot);
    }
    SetAbortHandler({});
    ResetAbortForTest();
}

class PlotScriptTest : public MacEditTest {
protected:
    void SetUp() override {
        MacEditTest::SetUp();
        plot = CreateForm<TBrindle_ScatterPlot>(&Application);
        plot->Show();
    }
    TBrindle_ScatterPlot* plot = nullptr;
};

TEST_F(PlotScriptTest, StepRunsTheCurrentRowRunRunsTheGrid) {
    ed->Handle2Parent = plot->Handle();
    ASSERT_TRUE(plot->ViewRegulation);
    Rows({"view.lines.regulation=none", "view.spots=clear"});
    ed->SG.Row = 2;
    ed->StepClick(nullptr);
    // Only row 2 ran.
    EXPECT_TRUE(plot->ViewRegulation);
    EXPECT_FALSE(plot->ViewNormalSpots[1]);
    plot->ViewNormalSpots[1] = true;
    ed->RunClick(false);
    EXPECT_FALSE(plot->ViewRegulation);
    EXPECT_FALSE(plot->ViewNormalSpots[1]);
}

TEST_F(PlotScriptTest, JpegCommandWritesOnlyTheNamedFileAndReportsFailure) {
    ScriptStore[1].CommandNumber = 2;
    ScriptStore[1].Commands[1] = "edit.savejpeg=" + dir / "v.jpg";
    ScriptStore[1].Commands[2] = "edit.savejpeg=" + dir / "no/such/v.jpg";
    plot->Script_Run(1);
    const std::string jpg = lwtest::TempDir::Read(dir / "v.jpg");
    ASSERT_GE(jpg.size(), 3u);
    EXPECT_EQ(jpg.substr(0, 3), "\xFF\xD8\xFF");
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Text.rfind("Could not save " + dir / "no/such/v.jpg", 0), 0u);
    // An empty name writes nothing.
    EXPECT_FALSE(plot->SaveAsJPEGClick(""));
}

TEST_F(PlotScriptTest, EditorOpensModallyOnThePlot) {
    bool seen = false;
    SetModalDriver("TMacroEditor", [&](TForm& f) {
        auto& e = dynamic_cast<TMacroEditor&>(f);
        seen = e.Handle2Parent == plot->Handle();
        return mrCancel;
    });
    plot->Tools_Script_EditClick(nullptr);
    EXPECT_TRUE(seen);
    SetModalDriver("TMacroEditor", nullptr);
}

// A script's close in its middle: the plot closes once the script has ended,
// and the lines after the close do nothing, as against a hidden plot.
TEST_F(PlotScriptTest, ACloseInTheMiddleOfAScriptLeavesTheLaterLinesUndone) {
    ASSERT_TRUE(plot->ViewRegulation);
    ScriptStore[1].CommandNumber = 3;
    ScriptStore[1].Commands[1] = "view.spots=clear";
    ScriptStore[1].Commands[2] = "close";
    ScriptStore[1].Commands[3] = "view.lines.regulation=none";
    plot->Script_Run(1);
    CarryOutDeferredCloses();
    EXPECT_FALSE(plot->Visible());
    EXPECT_FALSE(plot->ViewNormalSpots[1]);
    EXPECT_TRUE(plot->ViewRegulation);
}

TEST_F(PlotScriptTest, ClipboardCommands) {
    std::vector<float> x{0, 8, 2}, y{0, 2, 8};
    pSingleArray a = x.data(), b = y.data();
    plot->GetData(a, 2, 1, "x");
    plot->GetData(b, 2, 2, "y");
    SendMessage(plot->Handle(), LW_COMMAND_MESSAGE, 203, 0);
    EXPECT_EQ(Clipboard().AsText(), "        2.00\r\n       -2.00\r\n");
    Clipboard().SetAsText("5\r\n6\r\n7");
    SendMessage(plot->Handle(), LW_COMMAND_MESSAGE, 211, 0);
    EXPECT_EQ(plot->Data[2].DP, 3);
    EXPECT_FLOAT_EQ(plot->Data[2].Values[3], 7);
    SendMessage(plot->Handle(), LW_COMMAND_MESSAGE, 202, 0);
    EXPECT_TRUE(Clipboard().HasBitmap());
}

}  // namespace
}  // namespace lw
