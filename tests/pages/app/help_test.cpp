// The Help menu: web help pages, the history, and the program update from a
// local server (signed with a key made in the test).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "MainWindowFixture.h"
#include "pages/app/HelpPages.h"
#include "pages/app/ProgramUpdate.h"
#include "tests/net/TestKeys.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Registry.h"
#include "toolkit/core/Shell.h"

namespace {

using lwtest::LocalHttpServer;
using lwtest::TempDir;

TEST(HelpPages, PageNamesByPageNumber) {
    // The numbers are those of the main window's page table, not tab positions. Log (5), Preview
    // (12) and Edit (16) have no help page, 0 stands for a page without a number, and 17 lies
    // beyond the table. All of these give an empty name.
    const std::pair<int, const char*> pages[] = {
        {1, "filesel.htm"},
        {2, "fennmark.htm"},
        {3, "tabsort.htm"},
        {4, "rowfilter.htm"},
        {6, "colfilter.htm"},
        {7, "compute.htm"},
        {8, "matrices.htm"},
        {9, "script.htm"},
        {10, "server.htm"},
        {11, "colcpu.htm"},
        {13, "dataview.htm"},
        {14, "edit.htm"},
        {15, "splice.htm"},
        {0, ""},
        {5, ""},
        {12, ""},
        {16, ""},
        {17, ""},
    };
    for (auto [number, name] : pages) EXPECT_EQ(lw::Help_PageName(number), name) << number;
}

class HelpMenuTest : public lwtest::MainWindowTest {
protected:
    // Fills the Help key in the store, creating it if needed. Call it before the form is
    // constructed, so that the form finds the values.
    void SetSetting(const std::string& Name, const std::string& Value) {
        lw::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Ledgerwick\\Help", true));
        reg.WriteString(Name, Value);
        reg.CloseKey();
    }
    // Takes the last argument of each recorded request, which is the address when a page is
    // opened. Requests without arguments are passed over.
    std::vector<std::string> Opened() {
        std::vector<std::string> out;
        for (const auto& r : lw::ShellRequests())
            if (!r.Args.empty()) out.push_back(r.Args.back());
        return out;
    }
};

TEST_F(HelpMenuTest, HelpOpensThePageOfTheCurrentPageOrTheOneBefore) {
    SetSetting("Web help address", "https://help.example/lw");  // the "/" is added
    lw::TForm1 form(nullptr);
    lw::ClearShellRequests();
    form.ShowPage(form.TabSheet2);  // Merge tables
    form.Help_Help_Item.Click();
    form.ShowPage(form.SimChip);  // records no page number: the Merge help again
    form.Help_Help_Item.Click();
    // Log has a number, 5, so unlike SimChip it replaces the one before. Its page name is empty,
    // so the click opens nothing: four clicks, three addresses.
    form.ShowPage(form.TabSheet5);  // Log: no help
    form.Help_Help_Item.Click();
    form.File_History.Click();
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{"https://help.example/lw/fennmark.htm", "https://help.example/lw/fennmark.htm",
                                        "https://help.example/lw/history.htm"}));
}

class ProgramUpdateTest : public HelpMenuTest {
protected:
    void SetUp() override {
        HelpMenuTest::SetUp();
        // A plain text file in the work folder plays the program. It is made executable so that
        // the mode can be checked after the update.
        program_ = WorkFile("ledgerwick");
        WriteText(program_, "old program");
        chmod(program_.c_str(), 0755);
        newProgram_ = "new program, 2000 bytes " + std::string(2000, 'n');
        // The signature is fetched from the download address with ".sig" added, so each address
        // served here comes as a pair. The body has 24 + 2000 = 2024 bytes.
        server_.Set("/lw", {200, newProgram_, -1});
        server_.Set("/lw.sig", {200, key_.Sign(newProgram_), -1});
        server_.Set("/badsig/lw", {200, newProgram_, -1});
        server_.Set("/badsig/lw.sig", {200, key_.Sign("something else"), -1});
        // Sends 100 bytes but announces 2024, as a broken connection would. The signature is the
        // right one for the whole body, so the missing bytes are the only fault.
        server_.Set("/cut/lw", {200, newProgram_.substr(0, 100), static_cast<long long>(newProgram_.size())});
        server_.Set("/cut/lw.sig", {200, key_.Sign(newProgram_), -1});
        settings_.Update = server_.Url("/lw");
        settings_.PublicKey = key_.PublicBase64();
    }
    // The program file is untouched and nothing was left beside it.
    void ExpectUntouched(const std::string& Why) {
        EXPECT_EQ(ReadText(program_), "old program") << Why;
        EXPECT_FALSE(std::filesystem::exists(lw::Update_NewFileName(program_))) << Why;
        EXPECT_FALSE(std::filesystem::exists(lw::Update_OldFileName(program_))) << Why;
    }

    // The settings trust key_; other_ is a second valid pair, used to check a good signature
    // against the wrong key.
    lwtest::TestKey key_, other_;
    LocalHttpServer server_;
    lw::tHelpSettings settings_;
    std::string program_, newProgram_;
};

TEST_F(ProgramUpdateTest, ASignedDownloadReplacesTheProgramAndKeepsTheOldOne) {
    // Install works on the file that Download left beside the program, so it may follow only a
    // successful download.
    ASSERT_TRUE(lw::Update_Download(settings_, program_));
    ASSERT_TRUE(lw::Update_Install(program_));
    EXPECT_EQ(ReadText(program_), newProgram_);
    EXPECT_EQ(ReadText(lw::Update_OldFileName(program_)), "old program");
    EXPECT_FALSE(std::filesystem::exists(lw::Update_NewFileName(program_)));
    struct stat st {};
    ASSERT_EQ(stat(program_.c_str(), &st), 0);
    // The mask keeps the permission bits alone. A newly written file is normally not executable,
    // so the mode has to be set on the new program.
    EXPECT_EQ(st.st_mode & 0777, 0755u);  // still a program
}

TEST_F(ProgramUpdateTest, EveryFailureLeavesTheProgramAsItWas) {
    struct Case {
        const char* Why;
        std::string Url;
        std::string Key;
        long long Limit;
        lw::tStatusCode Code;
    };
    // Each case spoils one thing and leaves the rest valid. The limit of 1 << 20 is 1048576 bytes,
    // far above the 2024 of the body; only the oversized case goes below it, with 1000. Failed
    // transfers give ReadError, while a failed signature check or an empty setting gives BadInput.
    const Case cases[] = {
        {"bad signature", server_.Url("/badsig/lw"), key_.PublicBase64(), 1 << 20, lw::tStatusCode::BadInput},
        {"wrong key", server_.Url("/lw"), other_.PublicBase64(), 1 << 20, lw::tStatusCode::BadInput},
        {"404", server_.Url("/nothing"), key_.PublicBase64(), 1 << 20, lw::tStatusCode::ReadError},
        {"truncated body", server_.Url("/cut/lw"), key_.PublicBase64(), 1 << 20, lw::tStatusCode::ReadError},
        {"oversized body", server_.Url("/lw"), key_.PublicBase64(), 1000, lw::tStatusCode::ReadError},
        {"no key set", server_.Url("/lw"), "", 1 << 20, lw::tStatusCode::BadInput},
        {"no address set", "", key_.PublicBase64(), 1 << 20, lw::tStatusCode::BadInput},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no case inherits the changes of the one before.
        lw::tHelpSettings s = settings_;
        s.Update = c.Url;
        s.PublicKey = c.Key;
        s.MaxUpdateBytes = c.Limit;
        const lw::tStatus status = lw::Update_Download(s, program_);
        EXPECT_EQ(status.Code, c.Code) << c.Why << ": " << status.Text;
        ExpectUntouched(c.Why);
    }
}

TEST_F(ProgramUpdateTest, TheMenuItemAsksDownloadsInstallsRestartsAndCloses) {
    SetSetting("Update address", settings_.Update);
    // The key is given as PEM here and as bare Base64 elsewhere; both forms have to be accepted.
    SetSetting("Update public key", key_.PublicPem());
    lw::TForm1 form(nullptr);
    // Points the update at the test's own file, which is then the one replaced and started.
    form.UpdateProgramPath = program_;

    lw::PushAnswer(lw::IDNO);  // No: a beep, nothing else (issue 57)
    // The beep counter keeps running, so its value before the click is needed to see the one new
    // beep.
    const int beeps = lw::BeepCount();
    form.Help_UpdateLedgerwick.Click();
    EXPECT_EQ(lw::BeepCount(), beeps + 1);
    ExpectUntouched("answered No");
    EXPECT_EQ(server_.Requests(), 0);

    lw::ClearShellRequests();
    lw::ClearShownBoxes();
    lw::PushAnswer(lw::IDYES);
    form.Help_UpdateLedgerwick.Click();
    EXPECT_TRUE(ReadText(program_) == newProgram_);
    ASSERT_FALSE(lw::ShellRequests().empty());
    EXPECT_EQ(lw::ShellRequests().back().Program, program_);  // the new version is started
    EXPECT_TRUE(BoxShown("VEXO - Update.", lw::ShownBoxes().back().Text));
}

TEST_F(ProgramUpdateTest, AFailedUpdateShowsTheFailureMessage) {
    SetSetting("Update address", server_.Url("/badsig/lw"));
    SetSetting("Update public key", key_.PublicBase64());
    lw::TForm1 form(nullptr);
    form.UpdateProgramPath = program_;
    lw::PushAnswer(lw::IDYES);
    form.Help_UpdateLedgerwick.Click();
    ExpectUntouched("bad signature through the menu");
    EXPECT_TRUE(BoxShown("VEXO", "Download of new VEXO version failed !\n\nTry again later."));
    // The status text has to be cleared on the failure path too, or the window would go on showing
    // an update in progress.
    EXPECT_EQ(form.StatusBar1.Panels[4].Text, "");
}

}  // namespace
