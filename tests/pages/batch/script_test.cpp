// The script language: the command table (case rules, messages, unknown
// commands, values and keys, index checks, logging mode), script files, the
// Script page's Run and Step, templates and row editing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pages/app/ColFilterPage.h"
#include "pages/app/MergePage.h"
#include "pages/app/RearrangePage.h"
#include "pages/app/RowFilterPage.h"
#include "pages/batch/BuildMatrixPage.h"
#include "pages/batch/ColCPUPage.h"
#include "pages/batch/ScriptPage.h"
#include "pages/batch/ServerPage.h"
#include "engines/batch/ScriptLanguage.h"
#include "pages/compute/ComputePage.h"
#include "table/SettingsFiles.h"
#include "tests/pages/app/MainWindowFixture.h"
#include "toolkit/windows/Abort.h"
#include "toolkit/windows/Dialogs.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/IniFiles.h"
#include "toolkit/core/Shell.h"

namespace {

using namespace lw;

// Fixture for every test here. Single lines go straight to ProcessScriptCommand through Run, while
// whole scripts are put in the page's grid with SetGrid and started with the page's buttons. Log,
// ServerLog and Files read what a command left on the Log page, in the server memo and in the file
// list.
class ScriptTest : public lwtest::MainFormTest {
protected:
    ScriptTest() : MainFormTest(true) {}
    TScriptPage& Page() { return *form_->ScriptPage; }
    // Passes one line to the page without the grid, so a message from it carries no row number.
    // The result is false when the line failed. With debug set the line runs in logging mode,
    // where some commands are echoed instead of carried out.
    bool Run(const std::string& line, bool debug = false) { return Page().ProcessScriptCommand(line, debug); }
    std::vector<std::string> Log() const { return form_->Memo1.Lines.Lines(); }
    std::vector<std::string> ServerLog() const { return form_->ServerPage->Memo_Server.Lines.Lines(); }
    std::vector<std::string> Files() const { return form_->List_Files.Items.Lines(); }
    // Row 0 is the header, so rows[0] lands in row 1. Only rows.size() rows are written: rows
    // below keep what they held, and an empty string stands for a blank row in the middle of a
    // script.
    void SetGrid(const std::vector<std::string>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) Page().SG13.Cells(1, static_cast<int>(i) + 1) = rows[i];
    }
};

// Compares whole lines, not parts of them. A message with anything before or after the expected
// text does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ScriptTest, CommandsMatchWhateverTheirCaseAndCommentsDoNothing) {
    // The file has to exist before it is added, because file.add fails on a missing name.
    WriteText(WorkFile("a.txt"), "x\r\n");
    EXPECT_TRUE(Run("Silent"));
    EXPECT_TRUE(Form().Silent);
    EXPECT_TRUE(Run("INTERACTIVE"));
    EXPECT_FALSE(Form().Silent);
    EXPECT_TRUE(Run("FILE.ADD=" + WorkFile("a.txt")));
    EXPECT_EQ(Files(), std::vector<std::string>{WorkFile("a.txt")});
    EXPECT_TRUE(Run("File.Clear"));
    EXPECT_TRUE(Files().empty());
    // The last of these would be a real file.add without its semicolon. The empty log and the
    // unset CommandFailed below show that none of the four was read as a command.
    for (const char* nothing : {"", "# note", "; ##### ", ";file.add=x"}) EXPECT_TRUE(Run(nothing)) << nothing;
    EXPECT_TRUE(Log().empty());
    EXPECT_FALSE(Form().CommandFailed);

    // "EXIT" closes the main window normally: its settings are written.
    EXPECT_TRUE(Run("EXIT"));
    // The settings file is the visible trace of a normal close. The test of unknown commands uses
    // its absence to show that the window stayed open.
    EXPECT_NE(ReadText(Home() + "/registry.ini").find("TS_Mergetables"), std::string::npos);
}

TEST_F(ScriptTest, MessageBoxesKeepTheCaseAndBreakLinesAtBackslashN) {
    // The script holds a backslash followed by an n, two characters, and the box shows a line
    // break in their place. Each text ends in one more line break, so an empty message gives just
    // "\n". Only the first "=" splits the line, and a dot in the value starts no group, so "x=y.z"
    // arrives whole.
    struct Case {
        const char* line;
        const char* text;
    } cases[] = {
        {"message=Step one\\ndone", "Step one\ndone\n"},
        {"Message=Hello World", "Hello World\n"},
        {"message=a\\nb\\nc", "a\nb\nc\n"},
        {"message=", "\n"},
        {"MESSAGE=x=y.z", "x=y.z\n"},
    };
    for (const Case& c : cases) {
        // Shown boxes pile up until cleared, and the checks below need exactly one, at index 0.
        ClearShownBoxes();
        EXPECT_TRUE(Run(c.line));
        ASSERT_EQ(ShownBoxes().size(), 1u) << c.line;
        EXPECT_EQ(ShownBoxes()[0].Caption, "Ledgerwick - Script message");
        EXPECT_EQ(ShownBoxes()[0].Text, c.text) << c.line;
    }
    // Logging mode shows the box as well.
    ClearShownBoxes();
    EXPECT_TRUE(Run("message=Ready", true));
    EXPECT_EQ(ShownBoxes().size(), 1u);
    EXPECT_TRUE(ServerLog().empty());
}

TEST_F(ScriptTest, UnknownCommandsAreLoggedAndFail) {
    // Matching is exact apart from case: a leading blank makes " exit" a different command, and
    // "exit=now" has no dot, so all of it counts as the group. The group is reported in lower
    // case, the line in brackets as it was typed. The expressionmatrix group has messages of its
    // own that quote just the part after the dot, and an unknown columncpu command passes without
    // a word.
    struct Case {
        const char* line;
        const char* log;  // "" : nothing logged, and the line does not fail
    } cases[] = {
        // The unknown group, then the whole line (a line run alone has no number).
        {" exit", "Unknown command parameter : \" exit\" ( exit)"},
        {"compute.run", "Unknown command parameter : \"compute\" (compute.run)"},
        {"Merge.Nothing", "Unknown command parameter : \"merge\" (Merge.Nothing)"},
        {"File.Remove=x", "Unknown command parameter : \"file\" (File.Remove=x)"},
        {"rowfilter", "Unknown command parameter : \"rowfilter\" (rowfilter)"},
        {"Frobnicate.All=1", "Unknown command parameter : \"frobnicate\" (Frobnicate.All=1)"},
        {"exit=now", "Unknown command parameter : \"exit=now\" (exit=now)"},
        {"expressionmatrix.execute ", "Unknown expression matrix command/parameter : \"execute \""},
        {"expressionmatrix.Bogus=1", "Unknown expression matrix command/parameter : \"Bogus=1\""},
        {"expressionmatrix.format=XML", "Unknown expression matrix file format : \"XML\""},
        {"columncpu.nothing", ""},
    };
    for (const Case& c : cases) {
        // Log and flag are reset for each case, so that Log()[0] is this line's message and an
        // earlier failure cannot satisfy the check on CommandFailed.
        Form().Memo1.Clear();
        Form().CommandFailed = false;
        bool ok = Run(c.line);
        if (*c.log) {
            EXPECT_FALSE(ok) << c.line;
            EXPECT_TRUE(Form().CommandFailed) << c.line;
            ASSERT_FALSE(Log().empty()) << c.line;
            EXPECT_EQ(Log()[0], c.log);
        } else {
            EXPECT_TRUE(ok) << c.line;
            EXPECT_TRUE(Log().empty()) << c.line;
        }
    }
    // The window was not closed by " exit".
    EXPECT_FALSE(FileExists(Home() + "/registry.ini"));
}

TEST_F(ScriptTest, SubCommandsAreReadBeforeTheValueAndValuesKeepTheirCase) {
    // A value that holds "clear", "select" or "addall" selects nothing.
    const std::string mixed = Work() + "/Clear/Select_AddAll.TXT";
    // The path contains the words of three sub-commands. If the whole line were searched for them,
    // this add would clear the list or look for a mask instead.
    WriteText(mixed, "x\r\n");
    EXPECT_TRUE(Run("file.add=" + mixed));
    EXPECT_EQ(Files(), std::vector<std::string>{mixed});

    // addall: a folder and a mask, subfolders included; case kept.
    WriteText(Work() + "/In/A.txt", "1");
    WriteText(Work() + "/In/b.TXT", "2");
    WriteText(Work() + "/In/Sub/c.txt", "3");
    EXPECT_TRUE(Run("file.clear"));
    EXPECT_TRUE(Run("File.AddAll=" + Work() + "/In/*.txt"));
    // The mask is case-sensitive: "*.txt" takes A.txt and Sub/c.txt but leaves b.TXT. The
    // subfolder's file comes before those of the folder itself, and this order is part of the
    // expectation.
    EXPECT_EQ(Files(), (std::vector<std::string>{Work() + "/In/Sub/c.txt", Work() + "/In/A.txt"}));

    // A mask without a folder is looked for in the current folder.
    std::filesystem::current_path(Work() + "/In");
    EXPECT_TRUE(Run("file.clear"));
    EXPECT_TRUE(Run("file.addall=*.TXT"));
    // The name is kept relative, with "./" in front, so it is good only while the current folder
    // stays the same.
    EXPECT_EQ(Files(), std::vector<std::string>{"./b.TXT"});

    // Files and folders that do not exist fail and add nothing.
    EXPECT_FALSE(Run("file.add=" + Work() + "/none.txt"));
    EXPECT_FALSE(Run("file.addall=" + Work() + "/NoFolder/*.txt"));
    EXPECT_EQ(Files(), std::vector<std::string>{"./b.TXT"});
}

// A name that is no readable file fails file.add, merge.fixfile and a script
// given on the command line, and the message names the reason: a named
// pipe, a folder and a link to a device are no regular files, a link loop
// and a name too long are said as such, a process's memory is not readable.
TEST_F(ScriptTest, AFileThatCannotBeReadIsRefusedWithItsReason) {
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the kind of file must
    // be found out before anything is read. Otherwise this test would hang instead of failing.
    const std::string pipe = WorkFile("pipe.txt"), loop = WorkFile("loop.txt"), zero = WorkFile("zero.txt");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link points to itself, so following it can never reach a file.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    // 5,000 characters are far beyond what Linux allows for a file name (255 bytes) or a whole
    // path (4,096 bytes), so the system itself rejects the name.
    const std::string longName = Work() + "/" + std::string(5000, 'n') + ".txt";
    // Each name is paired with a part of the reason it must be refused with. /proc/self/mem
    // differs from the others: Linux reports it as a regular file, so a check of the file type
    // alone lets it through and only an attempt to read it shows the problem.
    const struct {
        std::string Name, Reason;
    } cases[] = {
        {pipe, "not a regular file"},
        {Work(), "not a regular file"},
        {zero, "not a regular file"},
        {loop, "a symlink loop"},
        {longName, "the name is too long"},
        {"/proc/self/mem", "not readable as a table"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 80 characters, or the 5,000-character name would flood a failure
        // report.
        SCOPED_TRACE(c.Name.substr(0, 80));
        form_->Memo1.Lines.Clear();
        EXPECT_FALSE(Run("file.add=" + c.Name));
        EXPECT_TRUE(Files().empty());
        ASSERT_FALSE(Log().empty());
        EXPECT_EQ(Log()[0], "Cannot add " + c.Name + ": " + FileErrorText(RegularFileError(c.Name)) + "; it was not added");
        // The line above builds its expectation with the library's own error functions, which
        // would agree with a wrong reason too. This check ties the message to the literal text in
        // the table.
        EXPECT_NE(Log()[0].find(c.Reason), std::string::npos) << Log()[0].substr(0, 200);
        form_->Memo1.Lines.Clear();
        EXPECT_FALSE(Run("merge.fixfile=" + c.Name));
        ASSERT_FALSE(Log().empty());
        EXPECT_NE(Log()[0].find("Cannot read the reference file " + c.Name + ": " + c.Reason), std::string::npos)
            << Log()[0].substr(0, 200);
        tSCript script;
        const tStatus st = Script_LoadFromFile(script, c.Name);
        // Loading a script reports its problem in the returned status, not in the log, so code and
        // text are checked on st.
        EXPECT_EQ(st.Code, tStatusCode::ReadError);
        EXPECT_EQ(st.Text, "Cannot read the script file " + c.Name + ": " + FileErrorText(RegularFileError(c.Name)));
        EXPECT_NE(st.Text.find(c.Reason), std::string::npos);
    }
    form_->Memo1.Lines.Clear();
    // A name that does not exist gets another wording than one that exists but cannot be read.
    EXPECT_FALSE(Run("file.add=" + Work() + "/none.txt"));
    ASSERT_FALSE(Log().empty());
    EXPECT_NE(Log()[0].find("File not found: " + Work() + "/none.txt; it was not added"), std::string::npos) << Log()[0];
}

TEST_F(ScriptTest, MergeCommandsSetThePageAndCheckTheirColumns) {
    TMergePage& m = *Form().MergePage;
    WriteText(WorkFile("Ref.txt"), "k\tv\r\n");
    EXPECT_TRUE(Run("merge.fixfile=" + WorkFile("Ref.txt")));
    EXPECT_EQ(m.Edit_SourceFile.Text, WorkFile("Ref.txt"));
    EXPECT_TRUE(Run("MERGE.FIXLINK=3"));
    EXPECT_EQ(m.FixLink, 3);
    // A link column is shown to the user by the word "Link" in the header row of its grid, so
    // number and header have to change together.
    EXPECT_EQ(m.SG1.Cells(3, 0), "Link");
    // A blank after the "=" is accepted in a number.
    EXPECT_TRUE(Run("merge.varlink= 2"));
    EXPECT_EQ(m.VarLink, 2);
    EXPECT_EQ(m.SG2.Cells(2, 0), "Link");

    // Item 0 is in front, 1 at the end, 2 replace. The menu's template "merge.front/end/replace"
    // is also a valid command: it names all three layouts and selects the first, so a test for
    // "end" or "replace" anywhere in the line would pick the wrong one.
    struct Layout {
        const char* line;
        int item;
    } layouts[] = {{"merge.add_at_end", 1},
                   {"merge.front/end/replace", 0},
                   {"merge.replace", 2},
                   {"merge.end", 1},
                   {"merge.add_in_front", 0}};
    for (const Layout& l : layouts) {
        EXPECT_TRUE(Run(l.line));
        EXPECT_EQ(m.RadioGroup1.ItemIndex, l.item) << l.line;
    }

    // Bad columns are reported and change nothing.
    for (const char* bad :
         {"merge.fixlink=x", "merge.fixlink=", "merge.fixlink=-1", "merge.varlink=1001", "merge.fixlink=2.5"}) {
        // CommandFailed is cleared before each bad line, so that each has to set it by itself.
        Form().CommandFailed = false;
        EXPECT_FALSE(Run(bad)) << bad;
        EXPECT_TRUE(Form().CommandFailed);
    }
    EXPECT_EQ(m.FixLink, 3);
    EXPECT_EQ(m.VarLink, 2);
    EXPECT_EQ(m.Edit_SourceFile.Text, WorkFile("Ref.txt"));
    // A run after a rejected link does not join with the older links.
    EXPECT_FALSE(Run("merge.execute"));
    // The refusal quotes the setting that was rejected last for this link. A valid merge.fixlink
    // afterwards puts it right, as the next line does.
    EXPECT_NE(Log().back().find("\"merge.fixlink=2.5\" failed"), std::string::npos) << Log().back();
    EXPECT_TRUE(Run("merge.fixlink=3"));
    // Column 0 unsets a link.
    EXPECT_TRUE(Run("merge.varlink=0"));
    EXPECT_EQ(m.VarLink, 0);
    // A missing reference file fails, and its name is taken: the next run
    // fails on it instead of joining the earlier reference table.
    EXPECT_FALSE(Run("merge.fixfile=/no/such/file.txt"));
    EXPECT_EQ(m.Edit_SourceFile.Text, "/no/such/file.txt");
}

TEST_F(ScriptTest, TestOpensTheCorrelationReportAndOtherCommandsNeedNoPage) {
    ClearShellRequests();
    // Before a correlation matrix was made there is no report to open: said
    // in a box and on the Log page, and the command fails.
    const std::string report = form_->ColCPUPage->CorrelationFiles().HtmlFile;
    // The test is worth something only if no report exists at the start, hence an assertion that
    // stops it here.
    ASSERT_FALSE(FileExists(report)) << report;
    lw::ClearShownBoxes();
    EXPECT_FALSE(Run("test"));
    EXPECT_TRUE(ShellRequests().empty());
    ASSERT_EQ(lw::ShownBoxes().size(), 1u);
    EXPECT_NE(lw::ShownBoxes()[0].Text.find("has not been written yet"), std::string::npos) << lw::ShownBoxes()[0].Text;
    EXPECT_NE(lw::ShownBoxes()[0].Text.find(report), std::string::npos);
    ASSERT_FALSE(Log().empty());
    EXPECT_NE(Log().back().find("has not been written yet"), std::string::npos) << Log().back();
    // Once written it opens in the browser.
    WriteText(report, "<html></html>");
    form_->CommandFailed = false;
    EXPECT_TRUE(Run("test"));
    ASSERT_FALSE(ShellRequests().empty());
    ASSERT_FALSE(ShellRequests().back().Args.empty());
    // Nothing is really opened: the request to the shell is recorded, and the report's path must
    // be in its last argument.
    EXPECT_NE(ShellRequests().back().Args.back().find(report), std::string::npos);
    // What needs no page is set now.
    EXPECT_TRUE(Run("expressionmatrix.targetfile=/Out/Matrix.TXT"));
    EXPECT_EQ(Form().Matrix_TargetFile, "/Out/Matrix.TXT");
}

TEST_F(ScriptTest, ColumnCpuAndBuildMatrixCommandsReachTheirPagesThroughTheHooks) {
    // These locals stand in for the grid and dictionary of the other pages. The hooks hold
    // references to them, so they may be called only while this test body runs.
    TStringGrid sg18;
    tDict dict;
    int runs = 0, pastes = 0;
    std::vector<std::pair<bool, int>> builds;
    Page().Hooks.ColCPU_Grid = [&] { return &sg18; };
    Page().Hooks.ColCPU_GOClick = [&] { ++runs; };
    Page().Hooks.Matrix_Dictionary = [&] { return &dict; };
    Page().Hooks.Matrix_PasteData = [&] { ++pastes; };
    Page().Hooks.Matrix_Execute = [&](bool i, int k) { builds.emplace_back(i, k); };

    EXPECT_TRUE(Run("columncpu.target=Ch1 Ratio"));
    EXPECT_EQ(sg18.Cells(1, 1), "Ch1 Ratio");
    EXPECT_TRUE(Run("columncpu.operation=Correlation matrix"));
    EXPECT_EQ(sg18.Cells(2, 1), "Correlation matrix");
    // Filling in the target and operation cells starts nothing by itself.
    EXPECT_EQ(runs, 0);
    // After "operation" the value is tested as the rest.
    EXPECT_TRUE(Run("columncpu.operation=Execute"));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Run("ColumnCPU.Execute"));
    EXPECT_EQ(runs, 2);

    EXPECT_TRUE(Run("expressionmatrix.format=Stanford"));
    // The format is stored as a number, 1 for ascii and 2 for stanford, and its name is accepted
    // in either case.
    EXPECT_EQ(dict.FileFormat, 2);
    EXPECT_TRUE(Run("expressionmatrix.format=ascii"));
    EXPECT_EQ(dict.FileFormat, 1);
    EXPECT_TRUE(Run("expressionmatrix.reporteridcolumn=3"));
    EXPECT_EQ(dict.Assign[1], 3);
    EXPECT_TRUE(Run("expressionmatrix.datacolumn3=7"));
    // Data column N is kept in Assign[N + 1], because Assign[1] holds the reporter ID column:
    // datacolumn3=7 gives Assign[4] = 7.
    EXPECT_EQ(dict.Assign[4], 7);
    // Each accepted setting pastes the dictionary back to its page once: two formats, the reporter
    // column and one data column make 4.
    EXPECT_EQ(pastes, 4);
    // The bad lines cover the column's number, which starts at 1 and may not reach 10000, the
    // value given to it, which must be a whole number no higher than 10,000, and the name of the
    // format.
    for (const char* bad :
         {"expressionmatrix.datacolumn0=1", "expressionmatrix.datacolumn10000=1", "expressionmatrix.datacolumnX=1",
          "expressionmatrix.datacolumn2=abc", "expressionmatrix.reporteridcolumn=10001", "expressionmatrix.format=xml"})
        EXPECT_FALSE(Run(bad)) << bad;
    // A rejected line neither pastes nor changes the dictionary, so the count is still 4 and the
    // format still ascii.
    EXPECT_EQ(pastes, 4);
    EXPECT_EQ(dict.FileFormat, 1);

    EXPECT_TRUE(Run("expressionmatrix.savefilter=" + WorkFile("m.LW_EMF")));
    tDict back;
    ASSERT_TRUE(Dict_LoadFromFile(back, WorkFile("m.LW_EMF")));
    EXPECT_EQ(back.Assign[1], 3);
    // The dictionary is emptied first, so that the 3 found afterwards can only have come from the
    // file.
    Dict_Clear(dict);
    EXPECT_TRUE(Run("expressionmatrix.loadfilter=" + WorkFile("m.LW_EMF")));
    EXPECT_EQ(dict.Assign[1], 3);
    EXPECT_FALSE(Run("expressionmatrix.loadfilter=" + WorkFile("none.LW_EMF")));
    // The failed load leaves the page unable to run with the older dictionary.
    EXPECT_FALSE(Run("expressionmatrix.execute"));
    EXPECT_TRUE(builds.empty());
    Page().ForgetFailedSettings();  // as a new script run starts

    EXPECT_TRUE(Run("expressionmatrix.execute"));
    // The list holds exactly one call, so the refused execute above did not reach the hook.
    EXPECT_EQ(builds, (std::vector<std::pair<bool, int>>{{true, 1}}));
}

TEST_F(ScriptTest, LoggingModeEchoesTheMarkedCommandsAndCarriesOutTheOthers) {
    tDict dict;
    TStringGrid sg18;
    int pastes = 0, runs = 0;
    Page().Hooks.Matrix_Dictionary = [&] { return &dict; };
    Page().Hooks.Matrix_PasteData = [&] { ++pastes; };
    // Both execute hooks raise the same counter, so a single check for 0 covers them.
    Page().Hooks.Matrix_Execute = [&](bool, int) { ++runs; };
    Page().Hooks.ColCPU_Grid = [&] { return &sg18; };
    Page().Hooks.ColCPU_GOClick = [&] { ++runs; };
    WriteText(WorkFile("a.txt"), "x");
    // The entry is put in the list directly. It would vanish if file.clear were carried out, and
    // a.txt, which does exist, would join it if File.Add were.
    Form().List_Files.Items.Add("kept.txt");

    // The server memo must equal this list exactly: the same order, the same case and nothing
    // added.
    const std::vector<std::string> echoed = {"file.addall=C:\\In\\*.txt",
                                             "File.Add=" + WorkFile("a.txt"),
                                             "file.clear",
                                             "columnfilter.execute=",
                                             "columnfilter.load=x.LW_CLF",
                                             "compute.execute",
                                             "compute.loadfilter=x.LW_CPF",
                                             "columncpu.execute",
                                             "expressionmatrix.reporteridcolumn=3",
                                             "expressionmatrix.datacolumn1=5",
                                             "expressionmatrix.execute",
                                             "rearrangecolumns.execute",
                                             "rearrangecolumns.load=x.LW_SCF",
                                             "rowfilter.execute",
                                             "rowfilter.load=x.LW_RWF"};
    for (const std::string& line : echoed) EXPECT_TRUE(Run(line, true)) << line;
    EXPECT_EQ(ServerLog(), echoed);
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.txt"});
    // These are the two places the echoed lines would have filled: reporteridcolumn=3 goes to
    // Assign[1] and datacolumn1=5 to Assign[2].
    EXPECT_EQ(dict.Assign[1], 0);
    EXPECT_EQ(dict.Assign[2], 0);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Log().empty());

    // The format is set, its paste echoed; the target file and the Column CPU
    // cells act; the merge commands and silent act.
    Form().ServerPage->Memo_Server.Clear();
    EXPECT_TRUE(Run("expressionmatrix.format=stanford", true));
    EXPECT_EQ(dict.FileFormat, 2);
    EXPECT_EQ(pastes, 0);
    EXPECT_TRUE(Run("expressionmatrix.targetfile=/out/m.txt", true));
    EXPECT_EQ(Form().Matrix_TargetFile, "/out/m.txt");
    EXPECT_TRUE(Run("columncpu.target=T", true));
    EXPECT_EQ(sg18.Cells(1, 1), "T");
    EXPECT_TRUE(Run("merge.fixlink=4", true));
    EXPECT_EQ(Form().MergePage->FixLink, 4);
    EXPECT_TRUE(Run("silent", true));
    EXPECT_TRUE(Form().Silent);
    // Of the lines since the memo was cleared, only the format line is echoed. Its number is set
    // in the dictionary, but the paste to the page is left out, which is why pastes stayed 0.
    EXPECT_EQ(ServerLog(), std::vector<std::string>{"expressionmatrix.format=stanford"});
}

TEST_F(ScriptTest, AnInterruptStopsTheRunAndEndsWithIt) {
    // The interrupt arrives during a step; the lines after it do not run.
    Page().Hooks.ColCPU_GOClick = [] { SimulateSignal(SIGINT); };
    // The second line is the witness: Silent changes only if the run goes on past the interrupted
    // step.
    SetGrid({"columncpu.execute", "silent"});
    Page().BitBtn_Script_RunClick(nullptr);
    EXPECT_FALSE(Form().Silent);
    EXPECT_TRUE(Form().CommandFailed);
    const auto log = Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("stopped by a signal; the remaining lines were not run") != std::string::npos;
    }));
    // A later run is not stopped by it.
    Page().Hooks.ColCPU_GOClick = [] {};
    Form().CommandFailed = false;
    // The grid still holds the same two lines. With a harmless hook the second one now runs, so
    // the signal was used up by the earlier run.
    Page().BitBtn_Script_RunClick(nullptr);
    EXPECT_TRUE(Form().Silent);
    EXPECT_FALSE(Form().CommandFailed);
}

TEST_F(ScriptTest, RearrangeCommandsLoadTheDictionaryAndRunIt) {
    tDict d;
    // Assign[n] names the source column for output column n. Here output 1 takes column 3 and
    // output 2 takes column 1, while column 2 is named nowhere and drops out: "a b c" becomes "c
    // a", and "1 2 3" becomes "3 1".
    d.Assign[1] = 3;
    d.Assign[2] = 1;
    ASSERT_TRUE(Dict_SaveToFile(d, WorkFile("Dict.LW_SCF")));
    WriteText(WorkFile("t.txt"), "a\tb\tc\r\n1\t2\t3\r\n");
    EXPECT_TRUE(Run("file.add=" + WorkFile("t.txt")));
    EXPECT_TRUE(Run("rearrangecolumns.load=" + WorkFile("Dict.LW_SCF")));
    EXPECT_EQ(Form().RearrangePage->Dictionary.Assign[1], 3);
    EXPECT_EQ(Form().RearrangePage->SG4.Cells(1, 1), "->3");
    EXPECT_TRUE(Run("rearrangecolumns.execute"));
    // The result goes to a new file with "_new" added to the name, and its last row has no line
    // end.
    EXPECT_EQ(ReadText(WorkFile("t.txt_new")), "c\ta\r\n3\t1");

    // A dictionary that cannot be read empties the map and fails.
    EXPECT_FALSE(Run("rearrangecolumns.load=" + WorkFile("None.LW_SCF")));
    // The map held 3 here before, so the failed load really emptied it and a later execute cannot
    // use the old one.
    EXPECT_EQ(Form().RearrangePage->Dictionary.Assign[1], 0);
}

TEST_F(ScriptTest, FilterAndComputeLoadsFillTheRecordsAndMissingFilesFail) {
    const std::string examples = std::string(LW_SOURCE_DIR) + "/examples/";
    EXPECT_TRUE(Run("rowfilter.load=" + examples + "unflagged.LW_RWF"));
    EXPECT_EQ(Form().RowFilterPage->RowFilter.FilterNumber, 1);
    EXPECT_EQ(Form().RowFilterPage->RowFilter.Line[1].Int2, 8);
    EXPECT_TRUE(Run("columnfilter.load=" + examples + "bright.LW_CLF"));
    EXPECT_EQ(Form().ColFilterPage->ColFilter.Line[1].Operator, "> Average + P1 x SDev");
    EXPECT_TRUE(Run("Compute.LoadFilter=" + examples + "netlog2.LW_CPF"));
    EXPECT_EQ(Form().ComputePage->Compute.FilterNumber, 4);
    // A set-up file stores an operator by this whole text, and the grid shows the same text, so
    // the strings must agree letter for letter.
    EXPECT_EQ(Form().ComputePage->SG10.Cells(2, 3), "log2(col1) :  log base 2 from data in colum1");

    for (const char* line : {"rowfilter.load=", "columnfilter.load=/none.LW_CLF", "compute.load=/none.LW_CPF",
                             "rearrangecolumns.load=/none.LW_SCF"}) {
        Form().CommandFailed = false;
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_TRUE(Form().CommandFailed) << line;
    }
    // The loads above had set these counts to 1 and 4. A failed load takes them back to 0 and does
    // not leave the earlier filter in force.
    EXPECT_EQ(Form().RowFilterPage->RowFilter.FilterNumber, 0);
    EXPECT_EQ(Form().ComputePage->Compute.FilterNumber, 0);

    // A Compute set-up naming a column above 10,000 fails its load.
    TIniFile far(WorkFile("far.LW_CPF"));
    far.WriteString("General", "FilterNumber", "1");
    far.WriteString("Filter 1", "Operator", "log2(col1) :  log base 2 from data in colum1");
    far.WriteString("Filter 1", "Col1", "20000");
    // The ini object keeps its changes in memory until UpdateFile writes them, so this has to come
    // before the load.
    ASSERT_TRUE(far.UpdateFile());
    Form().CommandFailed = false;
    EXPECT_FALSE(Run("compute.load=" + WorkFile("far.LW_CPF")));
    EXPECT_TRUE(Form().CommandFailed);
    EXPECT_EQ(Form().ComputePage->Compute.FilterNumber, 0);
}

// A set-up file cut short while it was written, at any byte inside a line
// (a key, its "=", its value, between CR and LF), is refused by the load
// line of every kind: the line fails and the page's set-up stays empty. A
// cut at a line end leaves a file whose last line is whole; the Compute
// set-up and the script still name what is missing then (FilterNumber,
// Lines), so they are refused at every byte.
TEST_F(ScriptTest, ASetupFileCutShortIsRefusedByEveryKindsLoad) {
    const std::string examples = std::string(LW_SOURCE_DIR) + "/examples/";
    auto& form = Form();
    // One row for each kind of set-up: its example file, the command that loads it, a check that
    // the page holds nothing, and whether a cut at a line end must be refused too.
    const struct {
        const char* file;
        const char* load;
        std::function<bool()> empty;  // the page's set-up after a refused load
        bool everyByte;
    } kinds[] = {
        {"unflagged.LW_RWF", "rowfilter.load=", [&] { return form.RowFilterPage->RowFilter.FilterNumber == 0; }, false},
        {"bright.LW_CLF", "columnfilter.load=", [&] { return form.ColFilterPage->ColFilter.FilterNumber == 0; }, false},
        {"columns.LW_SCF", "rearrangecolumns.load=", [&] { return form.RearrangePage->Dictionary.Assign[1] == 0; },
         false},
        {"netlog2.LW_CPF", "compute.loadfilter=", [&] { return form.ComputePage->Compute.FilterNumber == 0; }, true},
    };
    for (const auto& k : kinds) {
        const std::string whole = ReadText(examples + k.file);
        ASSERT_FALSE(whole.empty()) << k.file;
        for (std::size_t n = 0; n < whole.size(); ++n) {
            // Skips cuts that fall right after a line feed. In "a=1\r\nb=2\r\n" the cut after 5
            // bytes leaves one whole line and is skipped, while the cut after 4 splits CR from LF
            // and is tried. The test for n > 0 keeps whole[n - 1] inside the string and lets the
            // empty file be tried for every kind.
            if (!k.everyByte && n > 0 && whole[n - 1] == '\n') continue;
            WriteText(WorkFile(k.file), whole.substr(0, n));
            form.CommandFailed = false;
            EXPECT_FALSE(Run(k.load + WorkFile(k.file))) << k.file << " cut after " << n << " bytes";
            EXPECT_TRUE(form.CommandFailed) << k.file << " cut after " << n << " bytes";
            EXPECT_TRUE(k.empty()) << k.file << " cut after " << n << " bytes";
        }
        // The counter-check: the complete file must load and fill the page, which shows that the
        // refusals came from the cuts and not from the file's content.
        WriteText(WorkFile(k.file), whole);
        form.CommandFailed = false;
        EXPECT_TRUE(Run(k.load + WorkFile(k.file))) << k.file;
        EXPECT_FALSE(k.empty()) << k.file;
    }
    const std::string job = ReadText(examples + "job.lw_bat");
    for (std::size_t n = 0; n < job.size(); ++n) {
        WriteText(WorkFile("job.lw_bat"), job.substr(0, n));
        tSCript s;
        const tStatus st = Script_LoadFromFile(s, WorkFile("job.lw_bat"));
        // The status converts to false on failure. Script files go through the loader directly
        // here, and a refused one must leave no lines to run.
        EXPECT_FALSE(st) << "job.lw_bat cut after " << n << " bytes";
        EXPECT_EQ(s.Count, 0) << "job.lw_bat cut after " << n << " bytes";
    }
    // What the refusal says: the file, the line and where it ends.
    WriteText(WorkFile("c.LW_RWF"),
              "[General]\r\nFilterNumber=2\r\n[Filter 1]\r\nInt4=1\r\n[Filter 2]\r\n"
              "Par1=\"1000\"\r\nIn");
    tFilter f;
    // The number in this message is that of the filter, not of the line in the text: "In" is the
    // seventh line of the file but belongs to [Filter 2].
    EXPECT_EQ(FilterTable_LoadFromFile(f, WorkFile("c.LW_RWF")).Text,
              "Settings file " + WorkFile("c.LW_RWF") +
                  ", line 2: it ends in \"In\" without a line end (the file is cut short)");
    WriteText(WorkFile("c.LW_SCF"), "[Fennmarker dictionary V1.00]\r\nAssign 1=1\r\nAssign 2=2\r");
    tDict d;
    // Here the file ends in a CR without its LF, which already counts as cut short. The message
    // leaves the CR out of the quoted text.
    EXPECT_EQ(Dict_LoadFromFile(d, WorkFile("c.LW_SCF")).Text,
              "Dictionary " + WorkFile("c.LW_SCF") +
                  ": it ends in \"Assign 2=2\" without a line end (the file is cut short)");
    // "Assign 1=1" was complete, yet it is not kept: a refused dictionary is refused as a whole.
    EXPECT_EQ(d.Assign[1], 0);
}

TEST_F(ScriptTest, ScriptFilesRoundTripAndStaleKeysAboveLinesAreIgnored) {
    SetGrid({"file.add=a", "", "  indented", "\"quoted\"", "", "exit"});
    Page().Script_BuildScript();
    ASSERT_EQ(Page().Script.Count, 4);
    EXPECT_TRUE(Script_SaveToFile(Page().Script, WorkFile("s.lw_bat")).Ok());
    EXPECT_EQ(Script_SaveToFile(Page().Script, "").Text, "No target file specified");

    // A shorter script written into the same file keeps the old keys beyond
    // its count and the file's other sections; "Lines" governs.
    TIniFile extra(WorkFile("s.lw_bat"));
    extra.WriteString("Notes", "Author", "me");
    ASSERT_TRUE(extra.UpdateFile());
    tSCript shorter;
    shorter.Count = 2;
    shorter.Line[1] = "silent";
    shorter.Line[2] = "message=Hi";
    EXPECT_TRUE(Script_SaveToFile(shorter, WorkFile("s.lw_bat")).Ok());
    std::string text = ReadText(WorkFile("s.lw_bat"));
    EXPECT_NE(text.find("[Ledgerwick_Script_V1.00]"), std::string::npos);
    EXPECT_NE(text.find("Lines=2"), std::string::npos);
    // This key is left from the first save of four lines. The loader below must stop at Lines=2
    // and not pick it up.
    EXPECT_NE(text.find("4=exit"), std::string::npos);
    EXPECT_NE(text.find("Author=me"), std::string::npos);

    tSCript back;
    EXPECT_TRUE(Script_LoadFromFile(back, WorkFile("s.lw_bat")).Ok());
    EXPECT_EQ(back.Count, 2);
    EXPECT_EQ(back.Line[1], "silent");
    EXPECT_EQ(back.Line[2], "message=Hi");

    // Lines with blanks at an edge or in quotes come back as written.
    EXPECT_TRUE(Script_SaveToFile(Page().Script, WorkFile("t.lw_bat")).Ok());
    EXPECT_TRUE(Script_LoadFromFile(back, WorkFile("t.lw_bat")).Ok());
    EXPECT_EQ(back.Count, 4);
    EXPECT_EQ(std::vector<std::string>(back.Line.begin() + 1, back.Line.begin() + 5),
              (std::vector<std::string>{"file.add=a", "  indented", "\"quoted\"", "exit"}));

    // Loading shows the lines packed in rows 1 to N and empties the rest.
    Page().Script = back;
    Page().Script_SetScript();
    EXPECT_EQ(Page().SG13.Cells(1, 2), "  indented");
    EXPECT_EQ(Page().SG13.Cells(1, 4), "exit");
    // Row 6 still held "exit" from SetGrid. It must be emptied, or the line would run twice.
    EXPECT_EQ(Page().SG13.Cells(1, 6), "");
}

TEST_F(ScriptTest, LoadingChecksTheLineCount) {
    auto write = [&](const std::string& lines) {
        std::string t = "[Ledgerwick_Script_V1.00]\r\nLines=" + lines + "\r\n1=silent\r\n3=exit\r\n";
        WriteText(WorkFile("c.lw_bat"), t);
    };
    tSCript s;
    write("3");
    tStatus st = Script_LoadFromFile(s, WorkFile("c.lw_bat"));
    EXPECT_EQ(st.Code, tStatusCode::BadInput);
    EXPECT_EQ(st.Text,
              "Script file " + WorkFile("c.lw_bat") + ": Lines=3, but line 2 is missing; nothing of it is run");
    EXPECT_EQ(s.Count, 0);
    write("1200");
    st = Script_LoadFromFile(s, WorkFile("c.lw_bat"));
    // A script holds at most 1,000 lines. A larger count is brought down to that, and the status
    // text quotes the number found in the file.
    EXPECT_EQ(s.Count, 1000);
    EXPECT_NE(st.Text.find("1200"), std::string::npos);
    for (const char* bad : {"-2", "ten"}) {
        write(bad);
        st = Script_LoadFromFile(s, WorkFile("c.lw_bat"));
        EXPECT_EQ(s.Count, 0) << bad;
        EXPECT_FALSE(st.Text.empty());
    }
    st = Script_LoadFromFile(s, WorkFile("none.lw_bat"));
    EXPECT_EQ(s.Count, 0);
    EXPECT_NE(st.Text.find("not found"), std::string::npos);
    s.Count = 5;
    EXPECT_EQ(Script_LoadFromFile(s, "").Text, "No target file specified");
    // An empty name is turned down before the script is touched, so the count stays 5. A name that
    // is not found empties the script instead, as shown above.
    EXPECT_EQ(s.Count, 5);
}

TEST_F(ScriptTest, RunSkipsEmptyRowsGoesOnAfterFailuresAndPastExit) {
    std::vector<std::string> targets;
    Page().Hooks.ColCPU_GOClick = [&] { throw std::runtime_error("boom"); };
    // Rows 2 and 4 are blank and row 9 is filled further down, which leaves seven lines to run.
    // The thrown exception in row 7 must not stop rows 8 and 9.
    SetGrid({"silent", "", "bogus.line", "", "exit", "expressionmatrix.targetfile=after-exit", "columncpu.execute",
             "interactive"});
    ASSERT_TRUE(Form().Interactive);
    bool interactiveDuringRun = true;
    std::string targetDuringRun;
    // This hook is a probe: row 9 calls it while the run is still going, so it sees the state a
    // later command would see. It returns no dictionary, which makes row 9 fail as well.
    Page().Hooks.Matrix_Dictionary = [&]() -> tDict* {
        interactiveDuringRun = Form().Interactive;
        targetDuringRun = Form().Matrix_TargetFile;
        return nullptr;
    };
    Page().SG13.Cells(1, 9) = "expressionmatrix.format=ascii";
    Page().BitBtn_Script_RunClick(nullptr);

    EXPECT_EQ(targetDuringRun, "after-exit");
    EXPECT_EQ(Form().Matrix_TargetFile, "");  // it holds for that run only
    EXPECT_FALSE(Form().Silent);              // the last line ran
    // Interactive is separate from Silent: the "interactive" line in row 8 had already switched
    // Silent off, yet Interactive was still off in row 9 because the run itself holds it down.
    EXPECT_FALSE(interactiveDuringRun);
    EXPECT_TRUE(Form().Interactive);  // given back although a page threw
    // Failures are listed by grid row, blank rows counted, so the user can find them on the page.
    // The total of 7 in the message below counts just the rows that hold a command.
    EXPECT_EQ(Page().FailedLines(), (std::vector<int>{3, 7, 9}));
    EXPECT_TRUE(Form().CommandFailed);
    EXPECT_TRUE(Has(Log(), "Unknown command parameter : \"bogus\" (line 3: bogus.line)"));
    EXPECT_TRUE(Has(Log(), "Script command \"columncpu.execute\" failed: boom"));
    EXPECT_TRUE(Has(Log(), "Script: 3 of 7 lines failed (rows 3, 7, 9)"));
    EXPECT_NE(ReadText(Home() + "/registry.ini").find("TS_Mergetables"), std::string::npos);
}

TEST_F(ScriptTest, ALongScriptGrowsTheGridAndRunsWhole) {
    tSCript s;
    s.Count = 1000;
    for (int i = 1; i <= 999; ++i)
        s.Line[static_cast<std::size_t>(i)] = "expressionmatrix.targetfile=t" + std::to_string(i);
    s.Line[1000] = "expressionmatrix.reporteridcolumn=1000";
    ASSERT_TRUE(Script_SaveToFile(s, WorkFile("long.lw_bat")).Ok());
    Page().Script_LoadCommandLine(WorkFile("long.lw_bat"));
    // One header row and 1,000 lines. Rows added for a long script get their number in column 0,
    // as the next check shows.
    EXPECT_EQ(Page().SG13.RowCount(), 1001);
    EXPECT_EQ(Page().SG13.Cells(0, 1000), "1000");
    Page().BitBtn_Script_RunClick(nullptr);
    EXPECT_EQ(Form().BuildMatrixPage->Matrix_Dictionary.Assign[1], 1000);
    EXPECT_FALSE(Form().CommandFailed);
    // Built back from the grid, all 1,000 lines are kept.
    Page().Script_BuildScript();
    EXPECT_EQ(Page().Script.Count, 1000);

    // A missing file named on the command line fails and leaves an empty script.
    Page().Script_LoadCommandLine(WorkFile("none.lw_bat"));
    EXPECT_TRUE(Form().CommandFailed);
    EXPECT_EQ(Page().SG13.Cells(1, 1), "");
}

TEST_F(ScriptTest, StepRunsTheCurrentRowAndLeavesInteractive) {
    SetGrid({"silent", "expressionmatrix.targetfile=x"});
    Page().SG13.SelectCell(1, 2);
    // Selecting a cell records its row, and Step runs that row alone. The "silent" in row 1 is
    // there to show that it is not run.
    EXPECT_EQ(Page().Script_Row, 2);
    Page().BB_Script_Step.Click();
    // After a step the target file stays set, whereas a full run clears it at the end.
    EXPECT_EQ(Form().Matrix_TargetFile, "x");
    EXPECT_FALSE(Form().Silent);
    EXPECT_TRUE(Form().Interactive);
}

TEST_F(ScriptTest, PopupTemplatesAndRowEditing) {
    TStringGrid& g = Page().SG13;
    // No row clicked yet: a template goes into the header cell, row edits do nothing.
    Page().PopupItem("Exit")->Click();
    EXPECT_EQ(g.Cells(1, 0), "exit");
    // The header text is put back because clearing the script at the end must leave it unchanged.
    g.Cells(1, 0) = "Script command";

    g.SelectCell(1, 1);
    // An item is found by its captions from the menu downwards, joined by "/" and with their &
    // marks. One caption contains slashes of its own. Each click replaces the text of the current
    // cell, so the items can all be tried on row 1.
    struct Item {
        const char* path;
        const char* text;
    } items[] = {
        {"&File/Add a&ll", "file.addall="},
        {"&File/&Select", "file.select"},
        {"Merge tables/fixfile=", "merge.fixfile=afilespecification"},
        {"Merge tables/add_in_front / add_at_end / replace", "merge.front/end/replace"},
        {"Merge tables/execute", "merge.execute"},
        {"&Column filter/&Execute", "columnfilter.execute="},
        {"Com&pute/&Load filter", "compute.loadfilter="},
        {"Column CPU/Operation/Correlation matrix", "columncpu.operation=Correlation matrix"},
        {"Build &Matrix/&Format/&Stanford", "expressionmatrix.format=stanford"},
        {"Build &Matrix/&Data column", "expressionmatrix.datacolumnX="},
        {"Co&mment", "; ##### "},
        {"Message", "message="},
    };
    for (const Item& it : items) {
        TMenuItem* m = Page().PopupItem(it.path);
        ASSERT_NE(m, nullptr) << it.path;
        m->Click();
        EXPECT_EQ(g.Cells(1, 1), it.text) << it.path;
    }
    // A menu item with no template behind it writes an empty text, which blanks the cell.
    TMenuItem untagged;
    Page().MergeClick(&untagged);
    EXPECT_EQ(g.Cells(1, 1), "");

    SetGrid({"a", "b", "c"});
    // The grid does not grow on an insert. Filling its last row shows what is pushed out at the
    // bottom.
    g.Cells(1, 99) = "last";
    g.SelectCell(1, 2);
    Page().PopupItem("&Insert line")->Click();
    EXPECT_EQ(g.Cells(1, 2), "");
    EXPECT_EQ(g.Cells(1, 3), "b");
    EXPECT_EQ(g.Cells(1, 4), "c");
    EXPECT_EQ(g.Cells(1, 99), "");  // the last row's text is lost
    Page().PopupItem("&Delete line")->Click();
    // Deleting moves the rows below up by one and so undoes the insert, apart from the text that
    // fell off the end.
    EXPECT_EQ(g.Cells(1, 2), "b");
    EXPECT_EQ(g.Cells(1, 3), "c");
    Page().PopupItem("C&lear script")->Click();
    for (int r = 1; r < g.RowCount(); ++r) EXPECT_EQ(g.Cells(1, r), "");
    EXPECT_EQ(g.Cells(1, 0), "Script command");
}

TEST_F(ScriptTest, SaveAndLoadButtonsGoThroughTheirDialogs) {
    SetGrid({"silent", "", "exit"});
    // The answer has to be queued before the click, since the dialog takes it while the button's
    // handler runs.
    PushAnswer(TBoxAnswer::File(WorkFile("b.lw_bat")));
    Page().Button_Script_Save.Click();
    tSCript back;
    EXPECT_TRUE(Script_LoadFromFile(back, WorkFile("b.lw_bat")).Ok());
    // The blank row is dropped on saving, so three rows give two lines, and after loading "exit"
    // stands in row 2 instead of row 3.
    EXPECT_EQ(back.Count, 2);

    // The grid is emptied first, so that the lines seen after the load come from the file.
    Page().Clearscript1Click(nullptr);
    PushAnswer(TBoxAnswer::File(WorkFile("b.lw_bat")));
    Page().Button_Script_Load.Click();
    EXPECT_EQ(Page().SG13.Cells(1, 1), "silent");
    EXPECT_EQ(Page().SG13.Cells(1, 2), "exit");
    ASSERT_GE(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Save Ledger Wick script");

    // A file that cannot be written is reported.
    PushAnswer(TBoxAnswer::File(Work() + "/no/such/folder/c.lw_bat"));
    Page().Button_Script_Save.Click();
    EXPECT_TRUE(Form().CommandFailed);
}

}  // namespace
