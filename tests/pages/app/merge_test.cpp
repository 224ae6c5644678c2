// Tests of the Merge tables page: runs over the selected files, the
// screening question, failures, the line-wise join, All In One, reverse
// mapping and choosing the link columns.
#include "pages/app/MergePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "root/Form1.h"
#include "tests/support/BarTables.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"

namespace lw {
namespace {

// Tables are written with "|" between lines and "," for TAB.
using lwtest::Split;
using lwtest::Table;

// ------------------------------------------------------------ the page

// Files are written with "|" between lines and "," for TAB; results are
// read back the same way (their CR LF line ends checked on the way).
class MergePageTest : public lwtest::MainWindowTest {
protected:
    std::string Put(const std::string& name, const std::string& table) {
        std::string text;
        for (const auto& line : Table(table)) text += line + "\r\n";
        WriteText(WorkFile(name), text);
        return WorkFile(name);
    }
    static std::string Result(const std::string& path) {
        const std::string bytes = ReadText(path);
        std::string out;
        std::size_t start = 0;
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "line without CR LF in " << path;
            if (end == std::string::npos) break;
            if (!out.empty()) out += "|";
            out += bytes.substr(start, end - start);
            start = end + 2;
        }
        for (char& c : out)
            if (c == '\t') c = ',';
        return out;
    }
    // A merge page set up for a silent run of fixed file Fixed over Files.
    TMergePage& Page(TForm1& f, const std::string& fixed, std::vector<std::string> files, int fixLink, int varLink,
                     int mode, int headerLines = 1) {
        TMergePage& m = *f.MergePage;
        m.Edit_SourceFile.Text = fixed;
        for (auto& name : files) f.List_Files.Items.Add(name);
        m.FixLink = fixLink;
        m.VarLink = varLink;
        m.RadioGroup1.ItemIndex = mode;
        f.SE_HeaderLines.Value = headerLines;
        f.Silent = true;
        return m;
    }
};

TEST_F(MergePageTest, LayoutsOfARunWrittenAsMrgFiles) {
    struct Case {
        int mode;
        std::string expected;
    };
    const std::string fixed = Put("fix.txt", "ID,Name|k1,one|K2 ,two");
    const std::string var = Put("a.txt", "Val,Key|5,k2|6,k9|7,k1");
    const std::vector<Case> cases = {
        {MergeAddInFront, "ID,Name,Val,Key|K2 ,two,5,k2|k9,,6,k9|k1,one,7,k1"},
        {MergeAppendAtEnd, "Val,Key,ID,Name|5,k2,K2 ,two|6,k9,k9,|7,k1,k1,one"},
        {MergeReplaceLink, "Val,ID,Name|5,K2 ,two|6,k9,|7,k1,one"},
    };
    for (const auto& c : cases) {
        TForm1 f(nullptr);
        Page(f, fixed, {var}, 1, 2, c.mode).Button_RebuildClick(nullptr);
        EXPECT_EQ(Result(var + "_mrg"), c.expected) << c.mode;
        EXPECT_EQ(ReadText(var), "Val\tKey\r\n5\tk2\r\n6\tk9\r\n7\tk1\r\n");  // the source stays
        EXPECT_FALSE(f.CommandFailed);
        EXPECT_TRUE(ShownBoxes().empty());  // Silent: no box at all
    }
}

TEST_F(MergePageTest, HeaderLinesOfTheFilesPage) {
    const std::string fixed = Put("fix.txt", "ID,N|h2,x|h3,y|a,1");
    const std::string var = Put("a.txt", "Key|u|w|a|ID");
    for (const auto& [headers, expected] :
         std::vector<std::pair<int, std::string>>{{0, "Key,Key,|u,u,|w,w,|a,a,1|ID,ID,N"},
                                                  {1, "Key,ID,N|u,u,|w,w,|a,a,1|ID,ID,N"},
                                                  {3, "Key,ID,N|u,h2,x|w,h3,y|a,a,1|ID,ID,N"}}) {
        TForm1 f(nullptr);
        Page(f, fixed, {var}, 1, 1, MergeAppendAtEnd, headers).Button_RebuildClick(nullptr);
        EXPECT_EQ(Result(var + "_mrg"), expected) << headers;
    }
}

// The Close button clicked while a merge runs (through the events the run
// lets through): the run stops as Esc stops it, the tables it reads stay
// until it has ended, no result and no temporary file is left, the earlier
// result stays; then the window closes and releases them.
TEST_F(MergePageTest, CloseDuringARunStopsItAndReleasesTheTablesOnceItHasEnded) {
    std::string fix = "ID|", var = "ID|";
    for (int i = 0; i < 300000; ++i) {
        fix += "k" + std::to_string(i) + ",note " + std::to_string(i) + "|";
        var += "k" + std::to_string(299999 - i) + "," + std::to_string(i) + "|";
    }
    const std::string fixed = Put("fix.txt", fix), table = Put("big.txt", var);
    WriteText(table + "_mrg", "the earlier result\r\n");
    SetAbortHandler([] { RequestAbort(); });
    TForm1 f(nullptr);
    f.Show();
    TMergePage& m = Page(f, fixed, {table}, 1, 1, MergeAppendAtEnd);
    // The merge run owns its tables; the click only asks it to stop.
    bool deferredDuringTheRun = false;
    PostCallback([&] {
        f.Button_CloseClick(&f.Button_Close);
        deferredDuringTheRun = f.CloseDeferred() && f.Visible();
    });
    {
        const THandlerScope clicked(&f);
        m.Button_RebuildClick(nullptr);
    }
    EXPECT_TRUE(deferredDuringTheRun);  // the close waits for the run
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(ReadText(table + "_mrg"), "the earlier result\r\n");
    for (const auto& e : std::filesystem::directory_iterator(Work()))
        EXPECT_FALSE(IsTemporaryFileName(e.path().filename().string())) << e.path();
    ProcessMessages();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.Fixed.Count(), 0);
    EXPECT_EQ(f.Variable.Count(), 0);
    SetAbortHandler(nullptr);
    ResetAbortForTest();
}

TEST_F(MergePageTest, ScreeningLogsMultipleKeysAndCanStopTheRun) {
    const std::string fixed = Put("fix.txt", "ID|b|a|b|c|a");
    const std::string var = Put("a.txt", "ID|a");
    {
        TForm1 f(nullptr);
        TMergePage& m = Page(f, fixed, {var}, 1, 1, MergeAppendAtEnd);
        f.Silent = false;
        PushAnswer(IDYES);  // screen
        PushAnswer(IDNO);   // do not continue
        m.Button_RebuildClick(nullptr);
        ASSERT_EQ(ShownBoxes().size(), 2u);
        EXPECT_EQ(ShownBoxes()[0].Caption, "Ledgerwick");
        EXPECT_NE(ShownBoxes()[1].Text.find("Multiple keys found !"), std::string::npos);
        // sorted keys: a, a, b, b, c, id (position 0 screened too)
        const auto& log = f.Memo1.Lines;
        const int at = log.IndexOf("Merge Tables: Screening Fix-file for multiple keys");
        ASSERT_GE(at, 1);
        EXPECT_EQ(log[at - 1], "");
        EXPECT_EQ(log[at + 1], "          0: a");
        EXPECT_EQ(log[at + 2], "          1: a");
        EXPECT_EQ(log[at + 3], "          2: b");
        EXPECT_EQ(log[at + 4], "          3: b");
        EXPECT_EQ(log[at + 5], "     4 multiple keys found.");
        EXPECT_FALSE(FileExists(var + "_mrg"));
    }
    {
        // Cancel ends the run before anything is written; No runs without screening.
        TForm1 f(nullptr);
        TMergePage& m = Page(f, fixed, {var}, 1, 1, MergeAppendAtEnd);
        f.Silent = false;
        PushAnswer(IDCANCEL);
        m.Button_RebuildClick(nullptr);
        EXPECT_FALSE(FileExists(var + "_mrg"));
        ClearShownBoxes();
        PushAnswer(IDNO);
        m.Button_RebuildClick(nullptr);
        EXPECT_EQ(Result(var + "_mrg"), "ID,ID|a,a");
        ASSERT_EQ(ShownBoxes().size(), 2u);
        EXPECT_EQ(ShownBoxes()[1].Caption, "Fenn marker");
        EXPECT_EQ(ShownBoxes()[1].Text.substr(0, 43), "2 matches replaced/appended\nElapsed time = ");
        EXPECT_EQ(ShownBoxes()[1].Text.back(), 's');
        EXPECT_EQ(f.Memo1.Lines.IndexOf("Merge Tables: Screening Fix-file for multiple keys"), -1);
    }
}

TEST_F(MergePageTest, ReplaceFilesAndOutputsThatCannotBeWritten) {
    const std::string fixed = Put("fix.txt", "ID,N|a,1");
    const std::string a = Put("a.txt", "ID|a");
    const std::string b = Put("b.txt", "ID|b");
    const std::string c = Put("c.txt", "ID|a");
    std::filesystem::create_directories(b + "_mrg");  // b's result cannot be created
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {a, b, c}, 1, 1, MergeAppendAtEnd);
    f.Silent = false;
    PushAnswer(IDNO);
    m.Button_RebuildClick(nullptr);
    EXPECT_EQ(Result(a + "_mrg"), "ID,ID,N|a,a,1");
    EXPECT_EQ(Result(c + "_mrg"), "ID,ID,N|a,a,1");
    EXPECT_TRUE(f.CommandFailed);
    const auto& boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[1].Text.find("b.txt_mrg"), std::string::npos);
    EXPECT_EQ(boxes[2].Text.substr(0, 27), "4 matches replaced/appended");  // b's header line not counted
    EXPECT_NE(f.Memo1.Lines.Text().find("b.txt_mrg"), std::string::npos);

    // "Replace files": each source is replaced by its result.
    m.Merge_CB_ReplaceFiles.Checked = true;
    f.List_Files.Items.Clear();
    f.List_Files.Items.Add(a);
    f.Silent = true;
    m.Button_RebuildClick(nullptr);
    EXPECT_EQ(Result(a), "ID,ID,N|a,a,1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Work()), std::filesystem::directory_iterator{}), 7);
}

TEST_F(MergePageTest, MissingFilesStopTheRun) {
    const std::string fixed = Put("fix.txt", "ID,N|a,1");
    const std::string a = Put("a.txt", "ID|a");
    const std::string c = Put("c.txt", "ID|a");
    {
        TForm1 f(nullptr);
        Page(f, fixed, {a, WorkFile("missing.txt"), c}, 1, 1, MergeAppendAtEnd).Button_RebuildClick(nullptr);
        EXPECT_TRUE(FileExists(a + "_mrg"));  // results already written stay
        EXPECT_FALSE(FileExists(c + "_mrg"));
        EXPECT_TRUE(f.CommandFailed);
        EXPECT_NE(f.Memo1.Lines.Text().find("missing.txt"), std::string::npos);
    }
    {
        TForm1 f(nullptr);
        TMergePage& m = Page(f, WorkFile("nofix.txt"), {a}, 1, 1, MergeAppendAtEnd);
        f.Silent = false;
        m.Button_RebuildClick(nullptr);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].Text, "File " + WorkFile("nofix.txt") + "\nempty or could not be opened.");
        EXPECT_EQ(ShownBoxes()[0].Caption, "Fennmarker");
        EXPECT_TRUE(f.CommandFailed);
    }
}

TEST_F(MergePageTest, MissingSetUpIsReported) {
    const std::string fixed = Put("fix.txt", "ID|a");
    const std::string a = Put("a.txt", "ID|a");
    for (const auto& [fix, files, fl, vl, message, expectFiles] :
         std::vector<std::tuple<std::string, bool, int, int, std::string, bool>>{
             {"", true, 1, 1, "No fixed file selected", true},
             {fixed, false, 1, 1, "No variable files selected", true},
             {fixed, true, 0, 1, "No link column in fixed file selected", false},
             {fixed, true, 1, 0, "No link column for variable files selected", false}}) {
        TForm1 f(nullptr);
        ClearShownBoxes();
        TMergePage& m = Page(f, fix, files ? std::vector<std::string>{a} : std::vector<std::string>{}, fl, vl, 2);
        f.Silent = false;
        m.Button_RebuildClick(nullptr);
        ASSERT_EQ(ShownBoxes().size(), 1u) << message;
        EXPECT_EQ(ShownBoxes()[0].Text, message);
        EXPECT_EQ(ShownBoxes()[0].Caption, "Fenn Marker");
        EXPECT_EQ(f.PageControl1.ActivePage(), expectFiles ? &f.TabSheet1 : &f.TabSheet2) << message;
        EXPECT_FALSE(FileExists(a + "_mrg"));
    }
}

TEST_F(MergePageTest, LinewiseJoinWithoutLinkColumns) {
    const std::string fixed = Put("fix.txt", "f1|f2");
    const std::string a = Put("a.txt", "v1|v2|v3");
    {
        TForm1 f(nullptr);
        Page(f, fixed, {a}, 0, 0, MergeReplaceLink).Button_RebuildClick(nullptr);  // Silent: nothing written
        EXPECT_FALSE(FileExists(a + "_mrg"));
        EXPECT_TRUE(f.CommandFailed);
    }
    for (const auto& [mode, expected] :
         std::vector<std::pair<int, std::string>>{{MergeAddInFront, "f1,v1|f2,v2|,v3"},
                                                  {MergeReplaceLink, "f1,v1|f2,v2|,v3"},
                                                  {MergeAppendAtEnd, "v1,f1|v2,f2|v3,"}}) {
        TForm1 f(nullptr);
        TMergePage& m = Page(f, fixed, {a}, 0, 0, mode);
        f.Silent = false;
        ClearShownBoxes();
        PushAnswer(IDYES);
        m.Button_RebuildClick(nullptr);
        EXPECT_EQ(Result(a + "_mrg"), expected);
        ASSERT_EQ(ShownBoxes().size(), 2u);
        EXPECT_EQ(ShownBoxes()[0].Caption, "Fenn Marker");
        EXPECT_EQ(ShownBoxes()[1].Text.substr(0, 28), "0 matches replaced/appended\n");
    }
}

TEST_F(MergePageTest, AllInOneWritesOneCombinedTable) {
    const std::string fixed = Put("fix.txt", "ID,N|a,1|b,2|c,3");
    const std::string a = Put("a.txt", "K,V|b,x|a,y|b,z");
    const std::string b = Put("b.txt", "K,W|c,q");
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {a, b}, 1, 1, MergeAddInFront);
    m.Merge_CB_AllInOne.Checked = true;
    m.Merge_CB_ReplaceFiles.Checked = true;  // plays no part here
    m.Button_RebuildClick(nullptr);
    EXPECT_EQ(Result(a + "_mrg"), "ID,N,K,V,K,W|a,1,a,y,,|b,2,b,x,,|c,3,,,c,q");
    EXPECT_FALSE(FileExists(b + "_mrg"));
    EXPECT_EQ(ReadText(a).substr(0, 3), "K\tV");  // sources stay
    EXPECT_NE(f.Memo1.Lines.Text().find("line 4 repeats the key of fixed line 3"), std::string::npos);
    EXPECT_GE(f.Memo1.Lines.IndexOf("matches=3"), 0);
    EXPECT_GE(f.Memo1.Lines.IndexOf("matches=2"), 0);
}

// A link column beyond the widest line of a table is said once per file,
// streamed or held whole (All In One), and for the fixed file.
TEST_F(MergePageTest, LinkColumnBeyondTheWidestLineIsSaid) {
    const std::string fixed = Put("fix.txt", "ID,N|a,1");
    const std::string a = Put("a.txt", "K,V|b,x|a,y");
    const std::string b = Put("b.txt", "K|c");
    auto said = [](TForm1& f) {
        std::vector<std::string> out;
        for (const std::string& l : f.Memo1.Lines)
            if (l.find("beyond the widest line") != std::string::npos) out.push_back(l);
        return out;
    };
    for (const bool allInOne : {false, true}) {
        TForm1 f(nullptr);
        TMergePage& m = Page(f, fixed, {a, b}, 1, 9, MergeAppendAtEnd);
        m.Merge_CB_AllInOne.Checked = allInOne;
        m.Button_RebuildClick(nullptr);
        EXPECT_EQ(said(f), (std::vector<std::string>{
                               "Merge tables: link column 9 beyond the widest line (2 columns) of \"" + a + "\"",
                               "Merge tables: link column 9 beyond the widest line (1 columns) of \"" + b + "\""}))
            << allInOne;
    }
    TForm1 f(nullptr);
    Page(f, fixed, {a}, 3, 1, MergeAppendAtEnd).Button_RebuildClick(nullptr);
    EXPECT_EQ(said(f), (std::vector<std::string>{
                           "Merge tables: link column 3 beyond the widest line (2 columns) of \"" + fixed + "\""}));
}

TEST_F(MergePageTest, ReverseMappingWalksTheFixedFile) {
    const std::string fixed = Put("fix.txt", "ID,N|a,1|b,2|z,9");
    const std::string a = Put("a.txt", "K,V|b,x|a,y");
    {
        TForm1 f(nullptr);
        TMergePage& m = Page(f, fixed, {a}, 1, 1, MergeAppendAtEnd);
        m.Merge_CB_Reverse.Checked = true;
        m.Button_RebuildClick(nullptr);
        EXPECT_EQ(Result(a + "_mrg"), "ID,N,K,V|a,1,a,y|b,2,b,x|z,9,z,");
    }
    {
        // With All In One each fixed row gets the variable line its key matches.
        TForm1 f(nullptr);
        TMergePage& m = Page(f, fixed, {a}, 1, 1, MergeAppendAtEnd);
        m.Merge_CB_Reverse.Checked = true;
        m.Merge_CB_AllInOne.Checked = true;
        m.Button_RebuildClick(nullptr);
        EXPECT_EQ(Result(a + "_mrg"), "ID,N,K,V|a,1,a,y|b,2,b,x|z,9,,");
    }
}

TEST_F(MergePageTest, EmptyMatchingLinesAcrossFiles) {
    const std::string fixed = Put("fix.txt", "ID,N|k,1|k,2");
    const std::string a = Put("a.txt", "ID|k|k|k");
    const std::string b = Put("b.txt", "ID|k|k");
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {a, b}, 1, 1, MergeAppendAtEnd);
    m.CB_EmptyMatchingLines.Checked = true;
    m.Button_RebuildClick(nullptr);
    const auto ra = Split(Result(a + "_mrg")), rb = Split(Result(b + "_mrg"));
    ASSERT_EQ(ra.size(), 4u);
    EXPECT_NE(ra[1], ra[2]);
    EXPECT_EQ(ra[3], "k,k,");  // both entries used up
    ASSERT_EQ(rb.size(), 3u);
    EXPECT_NE(rb[1], rb[2]);  // the next file finds both again
    EXPECT_NE(rb[1], "k,k,");
    EXPECT_NE(rb[2], "k,k,");
}

TEST_F(MergePageTest, ChoosingLinkColumns) {
    TForm1 f(nullptr);
    TMergePage& m = *f.MergePage;
    m.SG2.SelectCell(3, 1);  // before a fixed link column: none
    EXPECT_EQ(m.VarLink, 0);
    m.SG1.SelectCell(2, 1);
    EXPECT_EQ(m.FixLink, 2);
    EXPECT_EQ(m.SG1.Cells(2, 0), "Link");
    m.SG2.SelectCell(3, 4);
    EXPECT_EQ(m.VarLink, 3);
    EXPECT_EQ(m.SG2.Cells(3, 0), "Link");
    m.SG1.SelectCell(2, 5);  // a second click unsets it
    EXPECT_EQ(m.FixLink, 0);
    EXPECT_EQ(m.SG1.Cells(2, 0), "2");
    EXPECT_EQ(m.CellStyle(3, 2, 3, 0).Background, MergeLinkColumnColor);
    EXPECT_EQ(m.CellStyle(2, 2, 3, 0).Background, 0x00FFFFFFu);
}

// Two writers: with Replace, a reverse-mapped result held in memory does not
// replace a source that another writer replaced after it was read.
TEST_F(MergePageTest, ReverseReplaceLeavesASourceAnotherWriterReplaced) {
    std::string fixedText = "ID,N", aText = "K,V";
    for (int i = 0; i < 30; ++i) {
        fixedText += "|k" + std::to_string(i) + "," + std::to_string(i);
        aText += "|k" + std::to_string(i) + ",v";
    }
    // A line with an unpaired quote: the run says so on the Log as soon as
    // it has read the variable table, before it sorts its keys and joins.
    aText += "|x,\"v";
    const std::string fixed = Put("fix.txt", fixedText);
    const std::string a = Put("a.txt", aText);
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {a}, 1, 1, MergeAppendAtEnd);
    m.Merge_CB_Reverse.Checked = true;
    m.Merge_CB_ReplaceFiles.Checked = true;
    // The other writer acts at that Log line (which also goes to standard
    // error): mid-run by construction.
    class TLineHook : public std::streambuf {
    public:
        std::function<void(const std::string&)> OnLine;
    protected:
        int overflow(int c) override {
            if (c == '\n') {
                if (OnLine) OnLine(line_);
                line_.clear();
            } else if (c != EOF) {
                line_ += static_cast<char>(c);
            }
            return c == EOF ? 0 : c;
        }
    private:
        std::string line_;
    } hook;
    bool replaced = false;
    hook.OnLine = [&](const std::string& line) {
        if (replaced || line.find("File \"" + a + "\"") != 0) return;
        WriteText(a + ".other", "other writer\r\n");
        std::filesystem::rename(a + ".other", a);
        replaced = true;
    };
    std::streambuf* const saved = std::cerr.rdbuf(&hook);
    m.Button_RebuildClick(nullptr);
    std::cerr.rdbuf(saved);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(ReadText(a), "other writer\r\n");
    // The failure says once where the new result went.
    const std::string kept = "the new result is kept as";
    bool reported = false;
    for (int i = 0; i < f.Memo1.Lines.Count(); ++i) {
        const std::string& line = f.Memo1.Lines[i];
        const std::size_t at = line.find(kept);
        if (at == std::string::npos) continue;
        reported = true;
        EXPECT_EQ(line.find("kept as", at + kept.size()), std::string::npos) << line;
    }
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace lw
