// Tests of the pages' set-up save and load buttons: the file dialogs, the
// box of a settings file that cannot be written, and the report of a failed
// script load or save.
#include "pages/app/SetupDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "tests/table/PageSetups.h"

namespace lw {
namespace {

// Checks how the pages' settings records travel to and from disk through SaveLoadFilter, and how
// ReportSetupFailure passes on a failed status. Modes 2 to 7 save one record each, and the same
// number plus 100 loads it. An empty name asks through the dialog objects, while a given name goes
// straight to the file. Answers must be queued with PushAnswer before the call that uses them, and
// ShownBoxes then holds what was put up, in order.
class SetupDialogsTest : public lwtest::MainWindowTest {};

using lwtest::Setups;

TEST_F(SetupDialogsTest, SaveLoadFilterThroughDialogs) {
    Setups S;
    TOpenDialog Open;
    TSaveDialog Save;
    S.RowFilter.FilterNumber = 1;
    // The filter lines count from 1, so a FilterNumber of 1 goes with Line[1].
    S.RowFilter.Line[1].Par1 = "gene";
    // The typed extension is replaced; a dot in a folder name stays.
    std::filesystem::create_directory(WorkFile("run.1"));
    PushAnswer(TBoxAnswer::File(WorkFile("run.1/mine.txt")));
    ASSERT_TRUE(SaveLoadFilter(3, "", S.Pointers(), Open, Save));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Kind, TBoxKind::SaveDialog);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Ledgerwack - Row filter");
    EXPECT_EQ(ShownBoxes()[0].Text, "Row filter (*.LW_RWF)|*.LW_RWF");
    const std::string Written = WorkFile("run.1/mine.LW_RWF");
    EXPECT_TRUE(std::filesystem::exists(Written));
    EXPECT_FALSE(std::filesystem::exists(WorkFile("run.1/mine.txt")));
    // Cutting the path at its first dot would turn "run.1/mine.txt" into "run.LW_RWF", outside the
    // folder, so this name must not appear.
    EXPECT_FALSE(std::filesystem::exists(WorkFile("run.LW_RWF")));

    // Loading uses the chosen name as it is, whatever its extension.
    const std::string Renamed = WorkFile("copy.any");
    std::filesystem::copy_file(Written, Renamed);
    PushAnswer(TBoxAnswer::File(Renamed));
    // Mode 103 is the load side of mode 3, so it takes the open dialog's answer rather than the
    // save dialog's.
    ASSERT_TRUE(SaveLoadFilter(103, "", S.Pointers(), Open, Save));
    EXPECT_EQ(ShownBoxes().back().Kind, TBoxKind::OpenDialog);
    EXPECT_EQ(ShownBoxes().back().Caption, "Ledgerwack - Row filter");
    EXPECT_EQ(S.RowFilter.Line[1].Par1, "gene");

    // Cancel leaves records and files as they were.
    S.ColFilter.FilterNumber = 4;
    PushAnswer(TBoxAnswer::Cancel());
    EXPECT_FALSE(SaveLoadFilter(104, "", S.Pointers(), Open, Save));
    // The 4 was set only in memory just before the cancelled load, so it would be lost if the
    // record were cleared before the dialog is answered.
    EXPECT_EQ(S.ColFilter.FilterNumber, 4);
    PushAnswer(TBoxAnswer::Cancel());
    EXPECT_FALSE(SaveLoadFilter(5, "", S.Pointers(), Open, Save));
    EXPECT_EQ(ShownBoxes().back().Caption, "Ledgerwack - Compute filter");
}

TEST_F(SetupDialogsTest, SaveLoadFilterModesWithNames) {
    Setups S;
    TOpenDialog Open;
    TSaveDialog Save;
    // Each record gets its own value, 3 and 4 for the two dictionaries and "col", "cmp" and "cpu"
    // for the filters, so a mode wired to the wrong record shows up after loading.
    S.Dictionary.Assign[1] = 3;
    S.Matrix_Dictionary.Assign[1] = 4;
    S.Matrix_Dictionary.FileFormat = 2;
    S.ColFilter.FilterNumber = 1;
    S.ColFilter.Line[1].Operator = "col";
    S.Compute.FilterNumber = 1;
    S.Compute.Line[1].Operator = "cmp";
    S.ColCPU.FilterNumber = 1;
    S.ColCPU.Line[1].Operator = "cpu";
    const std::string Base = WorkFile("set");
    const std::vector<std::pair<int, std::string>> Modes = {
        {2, ".LW_SCF"}, {4, ".LW_CLF"}, {5, ".LW_CPF"}, {6, ".LW_EMF"}, {7, ".LW_CCF"}};
    for (const auto& [Mode, Ext] : Modes) {
        // The given name follows the same extension rule as a typed one: "set.old" is saved under
        // mode 2 as "set.LW_SCF".
        ASSERT_TRUE(SaveLoadFilter(Mode, Base + ".old", S.Pointers(), Open, Save)) << Mode;
        EXPECT_TRUE(std::filesystem::exists(Base + Ext)) << Mode;
    }
    EXPECT_TRUE(ShownBoxes().empty());
    // Loading goes into a second set of records, so the values compared below come from the files
    // and not from what was saved in S.
    Setups L;
    for (const auto& [Mode, Ext] : Modes) ASSERT_TRUE(SaveLoadFilter(Mode + 100, Base + Ext, L.Pointers(), Open, Save));
    EXPECT_EQ(L.Dictionary.Assign[1], 3);
    EXPECT_EQ(L.Matrix_Dictionary.Assign[1], 4);
    EXPECT_EQ(L.Matrix_Dictionary.FileFormat, 2);
    EXPECT_EQ(L.ColFilter.Line[1].Operator, "col");
    EXPECT_EQ(L.Compute.Line[1].Operator, "cmp");
    EXPECT_EQ(L.ColCPU.Line[1].Operator, "cpu");
    // Unknown modes and a missing file do nothing and say so.
    EXPECT_FALSE(SaveLoadFilter(8, Base, S.Pointers(), Open, Save));
    EXPECT_FALSE(SaveLoadFilter(101, Base, S.Pointers(), Open, Save));
    EXPECT_FALSE(SaveLoadFilter(103, WorkFile("none.LW_RWF"), L.Pointers(), Open, Save));
    // Mode and name are valid here; only the default-made tPageSetups, which has no records
    // attached, makes the call fail.
    EXPECT_FALSE(SaveLoadFilter(3, Base, tPageSetups{}, Open, Save));
}

TEST_F(SetupDialogsTest, AFileThatCannotBeWrittenIsShownInABox) {
    Setups S;
    TOpenDialog Open;
    TSaveDialog Save;
    const std::string NoFolder = WorkFile("no/such/folder/setup");
    // The parent folders are never created, so opening the file for writing has to fail.
    const tStatus R = SaveLoadFilter(3, NoFolder, S.Pointers(), Open, Save);
    EXPECT_EQ(R.Code, tStatusCode::WriteError);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Ledgerwick");
    EXPECT_EQ(ShownBoxes()[0].Text, R.Text);
    // The message names the path after the extension was added, which is the file actually tried.
    EXPECT_NE(R.Text.find(NoFolder + ".LW_RWF"), std::string::npos);
    // A file that cannot be read is left to the page: no box here.
    ClearShownBoxes();
    EXPECT_EQ(SaveLoadFilter(103, WorkFile("none.LW_RWF"), S.Pointers(), Open, Save).Code, tStatusCode::ReadError);
    EXPECT_TRUE(ShownBoxes().empty());
}

// The host of a script command: what it reports.
class RecordingHost : public tEngineHost {
public:
    std::vector<std::string> Failures;
    // Texts are kept in call order, so the test can compare the whole list at once.
    void ReportFailure(const std::string& Text) override { Failures.push_back(Text); }
};

TEST_F(SetupDialogsTest, ScriptFailuresAreReportedAndWriteFailuresShown) {
    RecordingHost Host;
    ReportSetupFailure(Host, tStatus(tStatusCode::ReadError, "Cannot read the settings file x"));
    ReportSetupFailure(Host, tStatus(tStatusCode::BadInput, "No file specified"));
    // This has to be checked before the write failure is reported, as it shows that read and input
    // errors reach the host without a box.
    EXPECT_TRUE(ShownBoxes().empty());
    ReportSetupFailure(Host, tStatus(tStatusCode::WriteError, "Cannot write the settings file y: denied"));
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Ledgerwick");
    EXPECT_EQ(ShownBoxes()[0].Text, "Cannot write the settings file y: denied");
    // A write failure goes both ways: it is shown in the box and is still the third text the host
    // receives.
    EXPECT_EQ(Host.Failures, (std::vector<std::string>{"Cannot read the settings file x", "No file specified",
                                                       "Cannot write the settings file y: denied"}));
}

}  // namespace
}  // namespace lw
