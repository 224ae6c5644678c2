// The watch-folder scan without a window: what a scan finds, which files are
// jobs, the done names and how a processed job is put out of the way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engines/batch/WatchFolder.h"
#include "tests/support/LateFifoWriter.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"

namespace {

using namespace lw;
namespace fs = std::filesystem;

const std::string kScript = "[Ledgerwick_Script_V1.00]\r\nLines=1\r\n1=silent\r\n";

bool Match(const std::string& Name, const std::string& Mask) { return MatchesMask(Name, Mask); }

class WatchFolderTest : public ::testing::Test {
protected:
    lwtest::TempDir Dir;
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(fs::path(Dir / name).parent_path());
        ASSERT_TRUE(WriteFileAtomic(Dir / name, text));
    }
    std::vector<std::string> Found(const tServer& s) const {
        return std::vector<std::string>(s.Found.begin() + 1, s.Found.begin() + 1 + s.FoundCount);
    }
};

TEST_F(WatchFolderTest, AScanFindsThePlainVisibleFilesOfEachMaskSorted) {
    for (const char* f : {"in/b.txt", "in/a.txt", "in/.hidden.txt", "in/c.dat", "in/deep/d.txt", "out/z"})
        Write(f, "x");
    fs::create_directories(Dir / "in/folder.txt");
    tServer s;
    s.MaskCount = 3;
    s.Mask[1] = Dir / "in/*.txt";
    s.Mask[2] = Dir / "nowhere/*.txt";
    s.Mask[3] = Dir / "out/*";
    EXPECT_EQ(Server_FindFiles(s, Match), 0);
    EXPECT_EQ(Found(s), (std::vector<std::string>{Dir / "in/a.txt", Dir / "in/b.txt", Dir / "out/z"}));

    // Each scan starts afresh.
    s.MaskCount = 1;
    s.Mask[1] = Dir / "in/c.*";
    Server_FindFiles(s, Match);
    EXPECT_EQ(Found(s), std::vector<std::string>{Dir / "in/c.dat"});
}

TEST_F(WatchFolderTest, JobsAreScriptFilesNotDoneAndNotSkipped) {
    Write("job.txt", kScript);
    Write("lw-srv-done_old.txt", kScript);
    Write("table.txt", "ProbeID\tValue\r\nP1\t1.5\r\n");
    Write("stuck.lw_bat", kScript);
    Write("later.lw_bat", kScript);
    tServer s;
    s.FoundCount = 5;
    s.Found[1] = Dir / "job.txt";
    s.Found[2] = Dir / "lw-srv-done_old.txt";
    s.Found[3] = Dir / "table.txt";
    s.Found[4] = Dir / "stuck.lw_bat";
    s.Found[5] = Dir / "later.lw_bat";
    const std::set<std::string> skip = {Dir / "stuck.lw_bat"};
    EXPECT_EQ(Server_SelectJobs(s, skip), (std::vector<std::string>{Dir / "job.txt", Dir / "later.lw_bat"}));
    EXPECT_EQ(Found(s), (std::vector<std::string>{Dir / "job.txt", "", "", "", Dir / "later.lw_bat"}));
}

TEST_F(WatchFolderTest, AScriptFileIsIniTextWithTheScriptSection) {
    struct Case {
        const char* name;
        std::string text;
        bool script;
    } cases[] = {
        {"plain", kScript, true},
        {"spaced", "; comment\r\n\r\n# note\r\n  [ ledgerwick_script_v1.00 ]  \r\nLines=0\r\n", true},
        {"later", "[Other]\nKey=1\n[LEDGERWICK_SCRIPT_V1.00]\n", true},
        {"unclosed", "[Ledgerwick_Script_V1.00\r\n", true},  // as the INI reader takes it
        {"other", "[Other]\r\nLines=1\r\n1=silent\r\n", false},
        // Lines that are no INI text before the section (a job that a start
        // script loads may begin with notes) do not hide it.
        {"notes", "Run this at night\r\na\tb\r\n[Ledgerwick_Script_V1.00]\r\nLines=0\r\n", true},
        {"table", "a\tb\r\n1\t2\r\n", false},
        {"binary", std::string("K=\0\n[Ledgerwick_Script_V1.00]\n", 30), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        Write(c.name, c.text);
        EXPECT_EQ(Server_IsScriptFile(Dir / c.name).Ok(), c.script) << c.name;
    }
    EXPECT_FALSE(Server_IsScriptFile(Dir / "missing"));
}

// A found job that is a named pipe by the time it is read (put in the
// job's place after the scan) is not waited on: no job, and the reason
// says why. Its writer, should it be waited for, would hand it a script.
TEST_F(WatchFolderTest, AFoundJobThatIsANamedPipeIsNotWaitedOn) {
    lwtest::LateFifoWriter pipe(Dir / "job.lw_bat", kScript);
    ASSERT_TRUE(pipe.Made());
    tServer s;
    s.FoundCount = 1;
    s.Found[1] = Dir / "job.lw_bat";
    std::map<std::string, FileIdentity> notScripts;
    std::vector<std::string> skipped;
    EXPECT_TRUE(Server_SelectJobs(s, {}, &notScripts, &skipped).empty());
    EXPECT_EQ(skipped, std::vector<std::string>{Dir / "job.lw_bat" + " is not a script: it is not a regular file"});
    EXPECT_FALSE(pipe.Waited());
}

TEST_F(WatchFolderTest, TheDoneNameIsTheFirstFreeOne) {
    EXPECT_EQ(Server_DoneFileName(Dir / "job.lw_bat"), Dir / "lw-srv-done_job.lw_bat");
    Write("lw-srv-done_job.lw_bat", "earlier");
    EXPECT_EQ(Server_DoneFileName(Dir / "job.lw_bat"), Dir / "lw-srv-done_job_1.lw_bat");
    // A link, even one that leads nowhere, takes its name too.
    fs::create_symlink(Dir / "nowhere", Dir / "lw-srv-done_job_1.lw_bat");
    EXPECT_EQ(Server_DoneFileName(Dir / "job.lw_bat"), Dir / "lw-srv-done_job_2.lw_bat");
    Write("lw-srv-done_noext", "earlier");
    EXPECT_EQ(Server_DoneFileName(Dir / "noext"), Dir / "lw-srv-done_noext_1");
    EXPECT_EQ(Server_DoneFileName("job.txt"), "lw-srv-done_job.txt");  // no folder: the current one
}

TEST_F(WatchFolderTest, AFinishedJobIsRenamedOrErasedAndAFailureSaysSo) {
    Write("lw-srv-done_job.lw_bat", "earlier");
    Write("job.lw_bat", kScript);
    EXPECT_TRUE(Server_FinishJob(Dir / "job.lw_bat", false).Ok());
    EXPECT_FALSE(FileExists(Dir / "job.lw_bat"));
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "lw-srv-done_job.lw_bat"), "earlier");
    EXPECT_EQ(lwtest::TempDir::Read(Dir / "lw-srv-done_job_1.lw_bat"), kScript);

    Write("erase.lw_bat", kScript);
    EXPECT_TRUE(Server_FinishJob(Dir / "erase.lw_bat", true).Ok());
    EXPECT_FALSE(FileExists(Dir / "erase.lw_bat"));
    EXPECT_FALSE(FileExists(Dir / "lw-srv-done_erase.lw_bat"));

    // A job that is gone meanwhile can be neither renamed nor erased.
    tStatus st = Server_FinishJob(Dir / "gone.lw_bat", false);
    EXPECT_EQ(st.Code, tStatusCode::WriteError);
    EXPECT_EQ(st.Text, "Could not rename the processed script " + (Dir / "gone.lw_bat") + "; it is not taken again");
    st = Server_FinishJob(Dir / "gone.lw_bat", true);
    EXPECT_EQ(st.Code, tStatusCode::WriteError);
    EXPECT_EQ(st.Text, "Could not erase the processed script " + (Dir / "gone.lw_bat") + "; it is not taken again");
}

}  // namespace
