// The Rearrange columns engine on several worker threads with small chunks:
// the result and every call to the host are those of a line-by-line reading.
#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "table/FieldSplit.h"
#include "table/Rearrange.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {
namespace {

// Lines of one to six fields with quoted TABs, empty fields, a CR inside a
// line, empty lines; LF and CR LF line ends; the last line without one.
std::string MixedTable(int Lines) {
    std::mt19937 rng(1216);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const std::vector<std::string> cells = {"a", "", "12.5", "\"q\tr\"", "x\ry", "long field text"};
    std::string text;
    for (int i = 0; i < Lines; ++i) {
        const int width = pick(15) == 0 ? 0 : 1 + pick(6);
        for (int c = 0; c < width; ++c) {
            if (c > 0) text += '\t';
            text += cells[ix(pick(isize(cells)))] + std::to_string(i % 10);
        }
        if (i + 1 < Lines) text += pick(2) == 0 ? "\n" : "\r\n";
    }
    return text;
}

// The expected result: each line (LF or CR LF ending it) split into fields
// and rebuilt from Columns, the lines joined by CR LF.
std::string RebuildLineByLine(const std::string& Text, const std::vector<int>& Columns, int& Widest) {
    std::string out;
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    bool first = true;
    Widest = 0;
    while (from < Text.size()) {
        std::size_t lf = Text.find('\n', from);
        if (lf == std::string::npos) lf = Text.size();
        std::string_view line(Text.data() + from, lf - from);
        if (lf < Text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        from = lf + 1;
        SplitFieldViews(line, fields);
        Widest = std::max(Widest, isize(fields));
        if (!first) out += "\r\n";
        first = false;
        std::string rebuilt;
        for (int c : Columns)
            if (c <= isize(fields)) rebuilt.append(at(fields, c - 1)).append(1, '\t');
        if (!rebuilt.empty()) rebuilt.pop_back();
        out += rebuilt;
    }
    return out;
}

TEST(RearrangeWorkers, ChunksOnThreeWorkersGiveTheLineByLineResult) {
    lwtest::TempDir dir;
    const int lineCount = 5000;
    const std::string table = MixedTable(lineCount);
    const std::string src = dir / "t.txt";
    ASSERT_TRUE(WriteFileAtomic(src, table));
    const std::vector<int> columns = {3, 1, 2, 8, 1};
    int widest = 0;
    const std::string expected = RebuildLineByLine(table, columns, widest);
    ASSERT_EQ(widest, 6);
    for (const tStreamWorkers& w : {tStreamWorkers{3, 64}, tStreamWorkers{2, 1000}, tStreamWorkers{1, 1 << 20}}) {
        int lines = 50;  // the counter goes on from earlier files
        lwtest::RecordingHost host;
        ASSERT_TRUE(Rearrange_File(src, src + "_new", columns, lines, host, w));
        EXPECT_EQ(lwtest::TempDir::Read(src + "_new"), expected);
        EXPECT_EQ(lines, 50 + lineCount);
        // Every 100th line of the counter: bar 1 and the status; every chunk asks GoOn.
        EXPECT_GE(host.AbortQueries, 1);
        EXPECT_EQ(host.Moves[1], (50 + lineCount) / 100);
        EXPECT_EQ(host.Position[1], (50 + lineCount) / 100);
        EXPECT_EQ(host.Pumps, host.AbortQueries);
        ASSERT_FALSE(host.Status.empty());
        EXPECT_EQ(host.Status.front(), "Processing line 100");
        EXPECT_EQ(host.Status.back(), "Processing line 5000");
        EXPECT_EQ(host.Log, (std::vector<std::string>{
                                "Rearrange columns: column 8 beyond the widest line (6 columns) of \"" + src + "\""}));
    }
}

TEST(RearrangeWorkers, StopInsideAChunkLeavesNoResult) {
    lwtest::TempDir dir;
    const std::string table = MixedTable(3000);
    const std::string src = dir / "t.txt";
    ASSERT_TRUE(WriteFileAtomic(src, table));
    ASSERT_TRUE(WriteFileAtomic(src + "_new", "old result"));
    int lines = 0;
    lwtest::RecordingHost host;
    // The poll of the chunk whose status shows line 1000 asks to stop: the
    // lines before that chunk were counted, none of it was written.
    host.AbortAnswer = [&] {
        return std::find(host.Status.begin(), host.Status.end(), "Processing line 1000") != host.Status.end();
    };
    EXPECT_EQ(Rearrange_File(src, src + "_new", {2, 1}, lines, host, {3, 256}).Code, tStatusCode::Aborted);
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 1000);
    EXPECT_EQ(lwtest::TempDir::Read(src + "_new"), "old result");
    EXPECT_EQ(dir.EntryCount(), 2u);
    // A source that is no regular file (a folder): nothing written either.
    lwtest::TempDir::Write(dir / "folder/x.txt", "1\n");
    const tStatus unread = Rearrange_File(dir / "folder", src + "_new", {1}, lines, host, {3, 256});
    EXPECT_EQ(unread.Code, tStatusCode::ReadError);
    EXPECT_NE(unread.Text.find("not a regular file"), std::string::npos) << unread.Text;
    EXPECT_EQ(lwtest::TempDir::Read(src + "_new"), "old result");
}

}  // namespace
}  // namespace lw
