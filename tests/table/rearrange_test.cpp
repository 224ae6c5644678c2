// Tests of the Rearrange columns engine: a table streamed through a compiled
// dictionary, large files, aborts and failures.
#include "table/Rearrange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "tests/support/LateFifoWriter.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/TempFileNames.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        Path = fs::temp_directory_path() / ("lw-rearrange-" + std::to_string(rd()) + std::to_string(::getpid()));
        fs::create_directories(Path);
    }
    ~TempFolder() { fs::remove_all(Path); }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    fs::path Path;
};

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RearrangeFile, DictionaryPicksAndOrdersFields) {
    TempFolder tmp;
    const std::string src = tmp.File("t.txt");
    Put(src, "x\ty\tz\r\nx\ty\n\n\"q\tr\"\ts\tt\n");
    int lines = 0;
    lwtest::RecordingHost host;
    // source column 3 into output column 1, 1 into 2; entry 3 unassigned, 9 beyond every line
    int assign[6] = {0, 3, 1, 0, 9, 0};
    const auto columns = Rearrange_CompileColumns(assign, 5);
    EXPECT_EQ(columns, (std::vector<int>{3, 1, 9}));
    const tStatus done = Rearrange_File(src, src + "_new", columns, lines, host);
    EXPECT_TRUE(done) << done.Text;
    EXPECT_EQ(Get(src + "_new"), "z\tx\r\nx\r\n\r\nt\t\"q\tr\"");
    EXPECT_EQ(lines, 4);
    // an empty source gives an empty result
    Put(src, "");
    EXPECT_TRUE(Rearrange_File(src, src + "_new", columns, lines, host));
    EXPECT_EQ(Get(src + "_new"), "");
}

// A file of several output blocks: every line comes through once, in order,
// whatever the source's final line end; the result never ends with CR LF.
TEST(RearrangeFile, LargeFilesWithAndWithoutFinalLineEnd) {
    TempFolder tmp;
    std::string body, expected;
    for (int i = 0; i < 30000; ++i) {
        const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
        body += a + "\t" + b + "\t" + "c" + (i + 1 < 30000 ? "\r\n" : "");
        expected += b + "\t" + a + (i + 1 < 30000 ? "\r\n" : "");
    }
    ASSERT_GT(expected.size(), 300000u);
    const std::vector<int> columns = {2, 1};
    for (const std::string ending : {"", "\r\n", "\n"}) {
        const std::string src = tmp.File("big.txt");
        Put(src, body + ending);
        int lines = 0;
        lwtest::RecordingHost host;
        ASSERT_TRUE(Rearrange_File(src, src + "_new", columns, lines, host));
        // Every 100th line moves bar 1 and shows the line; every chunk asks GoOn.
        EXPECT_GE(host.AbortQueries, 1);
        EXPECT_EQ(host.Position[1], 300);
        EXPECT_EQ(host.Status.back(), "Processing line 30000");
        EXPECT_EQ(host.Pumps, host.AbortQueries);
        EXPECT_EQ(lines, 30000);
        EXPECT_EQ(Get(src + "_new"), expected);
    }
}

TEST(RearrangeFile, AbortAndFailuresLeaveNoResult) {
    TempFolder tmp;
    const std::string src = tmp.File("t.txt");
    std::string body;
    for (int i = 0; i < 250; ++i) body += "1\t2\n";
    Put(src, body);
    int lines = 0;
    lwtest::RecordingHost stopAtFirst;
    stopAtFirst.Abort = true;
    // writing over the source itself and stopping: the source stays as it was
    EXPECT_EQ(Rearrange_File(src, src, {2}, lines, stopAtFirst).Code, tStatusCode::Aborted);
    EXPECT_EQ(stopAtFirst.AbortQueries, 1);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(Get(src), body);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path), fs::directory_iterator{}), 1);
    // a missing source, and a target folder that does not exist
    lwtest::RecordingHost host;
    const tStatus missing = Rearrange_File(tmp.File("none.txt"), tmp.File("none.txt_new"), {1}, lines, host);
    EXPECT_EQ(missing.Code, tStatusCode::ReadError);
    EXPECT_NE(missing.Text.find("none.txt"), std::string::npos);
    const tStatus noFolder = Rearrange_File(src, tmp.File("no/such/x_new"), {1}, lines, host);
    EXPECT_EQ(noFolder.Code, tStatusCode::WriteError);
    EXPECT_NE(noFolder.Text.find("Cannot create file"), std::string::npos);
    EXPECT_FALSE(FileExists(tmp.File("none.txt_new")));
    // the same run to its end replaces the source by the complete result
    EXPECT_TRUE(Rearrange_File(src, src, {2}, lines, host));
    EXPECT_EQ(Get(src).substr(0, 6), "2\r\n2\r\n");
}

// A line whose double quotes do not pair up is split with its unpaired
// quote as an ordinary character; how many such lines the file holds is
// logged once (issue 57).
TEST(RearrangeFile, LinesWithAnUnpairedQuoteAreCountedOnce) {
    TempFolder tmp;
    const std::string src = tmp.File("t.txt");
    Put(src, "id\tnote\r\n1\t5\" long\r\n\"2\tx\r\n\"3\t4\"\ty\r\n");
    int lines = 0;
    lwtest::RecordingHost host;
    ASSERT_TRUE(Rearrange_File(src, src + "_new", {2, 1}, lines, host));
    EXPECT_EQ(Get(src + "_new"), "note\tid\r\n5\" long\t1\r\nx\t\"2\r\ny\t\"3\t4\"");
    const std::string said = "File \"" + src +
                             "\": 2 lines have a double quote that pairs with none; it was read as an ordinary character";
    EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), said), 1);
}

// A source that is a named pipe is not waited on: it is reported and nothing
// is written (issue 57).
TEST(RearrangeFile, ANamedPipeIsReportedNotWaitedOn) {
    TempFolder tmp;
    const std::string src = tmp.File("pipe.txt");
    lwtest::LateFifoWriter pipe(src, "late\tline\n");
    ASSERT_TRUE(pipe.Made());
    int lines = 0;
    lwtest::RecordingHost host;
    const tStatus s = Rearrange_File(src, src + "_new", {1}, lines, host);
    EXPECT_EQ(s.Code, tStatusCode::ReadError);
    EXPECT_NE(s.Text.find("not a regular file"), std::string::npos) << s.Text;
    EXPECT_FALSE(fs::exists(src + "_new"));
}

// Another writer appends to the source while it is read: a new result is not
// written at all; a result over the source does not replace it (it is kept
// under the name the failure gives, as the source's own writer left it).
TEST(RearrangeFile, ASourceThatGrowsWhileItIsReadGivesNoResult) {
    for (const bool replace : {false, true}) {
        TempFolder tmp;
        const std::string src = tmp.File("t.txt"), target = replace ? src : src + "_new";
        std::string body;
        for (int i = 0; i < 250; ++i) body += "1\t2\n";
        Put(src, body);
        int lines = 0;
        lwtest::RecordingHost host;
        bool grown = false;
        host.OnPump = [&] {  // at line 100, while the file is read
            if (!grown) std::ofstream(src, std::ios::app | std::ios::binary) << "3\t4\n";
            grown = true;
        };
        const tStatus s = Rearrange_File(src, target, {2}, lines, host);
        ASSERT_TRUE(grown);
        EXPECT_EQ(Get(src), body + "3\t4\n") << replace;
        if (!replace) {
            EXPECT_EQ(s.Code, tStatusCode::ReadError);
            EXPECT_NE(s.Text.find("changed while it was read; nothing written"), std::string::npos) << s.Text;
            EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path), fs::directory_iterator{}), 1);
        } else {
            EXPECT_EQ(s.Code, tStatusCode::WriteError);
            const std::size_t at = s.Text.find("kept as ");
            ASSERT_NE(at, std::string::npos) << s.Text;
            const std::string kept = s.Text.substr(at + 8);
            EXPECT_FALSE(IsTemporaryFileName(ExtractFileName(kept))) << kept;
            EXPECT_EQ(Get(kept).substr(0, 6), "2\r\n2\r\n");
            EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path), fs::directory_iterator{}), 2);
        }
    }
}

}  // namespace
}  // namespace lw
