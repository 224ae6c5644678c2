// The streamed row filter on several worker threads with small chunks: the
// result, the counts, the status texts and the stops are those of a plain
// line-by-line reading of the file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "RowFilterSetup.h"
#include "table/FieldSplit.h"
#include "table/RowFilter.h"
#include "tests/support/TempDir.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"

namespace lw {
namespace {

using Strings = std::vector<std::string>;

using lwtest::LineSpec;
using lwtest::MakeSetup;

const tStreamWorkers kThreeSmall = {3, 200};  // many chunks of a few lines each

// A table of mixed cells: plain and comma decimals, exponents, texts, empty
// cells, quoted TABs; LF, CR LF and CR CR LF line ends, empty lines, a CR
// inside a line, and no line end after the last line.
std::string MixedTable(int Lines) {
    std::mt19937 rng(20261216);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const Strings cells = {"1.5",   "-2.25", "0",  "3",  "-0.001",   "1,5", "2e1",
                           "-1E-2", "",      "NA", "x7", "\"4\t5\"", " 7 "};
    const Strings ends = {"\n", "\r\n", "\r\r\n"};
    std::string text = "ID\tA\tB\tC\tD\tE\tF\r\nunits\t\t\t\t\t\t\n";
    for (int i = 0; i < Lines; ++i) {
        if (pick(25) == 0) text += ends[ix(pick(3))];  // an empty line
        text += "g" + std::to_string(pick(1000));
        const int width = 1 + pick(7);
        for (int c = 1; c < width; ++c) {
            text += '\t';
            text += pick(3) == 0 ? cells[ix(pick(isize(cells)))]
                                 : std::to_string(pick(2001) - 1000) + "." + std::to_string(pick(100));
        }
        if (pick(40) == 0) text += "\r9";  // a CR inside the line
        if (i + 1 < Lines) text += ends[ix(pick(3))];
    }
    return text;
}

// What the streamed filter must give: every line with its CR bytes dropped,
// empty lines skipped, the header lines copied, each data line judged on all
// its fields.
struct tExpected {
    std::string Text;
    std::int64_t Counted = 0, Written = 0, DataWritten = 0;
    Strings Status;
};

tExpected FilterLineByLine(const tRowFilterEngine& E, const std::string& Text, int Header, bool Remove,
                           std::int64_t TotLines) {
    tExpected X;
    std::size_t from = 0;
    std::vector<std::string_view> fields;
    while (from < Text.size()) {
        std::size_t lf = Text.find('\n', from);
        if (lf == std::string::npos) lf = Text.size();
        std::string line;
        for (std::size_t i = from; i < lf; ++i)
            if (Text[i] != '\r') line += Text[i];
        from = lf + 1;
        if (line.empty()) continue;
        ++X.Counted;
        bool keep = X.Counted <= Header;
        if (!keep) {
            SplitFieldViews(line, fields);
            keep = E.SingleLine(fields, TotLines) != Remove;
            if (keep) ++X.DataWritten;
        }
        if (keep) {
            X.Text += line + "\r\n";
            ++X.Written;
        }
        if (X.Counted % 100000 == 0) X.Status.push_back(std::to_string(X.Counted) + ", " + std::to_string(X.Written));
    }
    return X;
}

struct tCase {
    const char* Name;
    std::vector<LineSpec> Lines;
    bool OrMode;
};

TEST(RowFilterWorkers, EveryOperatorEqualsTheLineByLineResult) {
    lwtest::TempDir dir;
    const std::string table = MixedTable(3000);
    const std::string in = dir / "t.txt";
    ASSERT_TRUE(WriteFileAtomic(in, table));
    const std::vector<tCase> cases = {
        {"equal", {{2, 1, {"3"}}}, false},
        {"larger", {{2, 2, {"0"}}}, false},
        {"smaller", {{3, 3, {"-100"}}}, false},
        {"within", {{4, 4, {"-500", "500"}}}, false},
        {"outside", {{4, 5, {"-500", "500"}}}, false},
        {"abs larger", {{1, 6, {"2", "3"}}}, false},
        {"abs smaller", {{1, 7, {"5", "2"}}}, false},
        {"share abs", {{2, 100, {"300", "50"}}}, false},
        {"spread", {{2, 101, {"900"}}}, false},
        {"share at least", {{2, 102, {"0", "50"}}}, false},
        {"sdev", {{2, 103, {"400"}}}, false},
        {"mean", {{2, 104, {"0"}}}, false},
        {"mean over sdev", {{3, 105, {"0.2"}}}, false},
        {"abs mean", {{2, 106, {"300"}}}, false},
        {"share at most", {{2, 107, {"0", "50"}}}, false},
        {"t-test", {{2, 108, {"0", "0", "0.2"}}}, false},
        {"t-test Bonferroni", {{2, 108, {"0", "0", "600", "b"}}}, false},
        {"contains", {{1, 200, {"7"}}}, false},
        {"is equal", {{1, 201, {"g70"}}}, false},
        {"is empty", {{4, 202, {}}}, false},
        {"text list", {{1, 400, {}}}, false},
        {"and", {{2, 2, {"0"}}, {3, 104, {"0"}}, {1, 200, {"1"}}}, false},
        {"or", {{2, 2, {"500"}}, {3, 104, {"200"}}, {1, 200, {"99"}}}, true},
    };
    for (const tCase& c : cases) {
        tRowFilterEngine e;
        e.Prepare(MakeSetup(c.Lines), c.OrMode);
        e.SetTextList({"g7", "G12", "", "g999"});
        std::int64_t tot = 0;
        if (e.NeedsTotalLines()) {
            ASSERT_TRUE(RowFilter_CountDataLines(in, 2, tot, kThreeSmall));
            EXPECT_EQ(tot, FilterLineByLine(e, table, 0, false, 0).Counted - 2);
        }
        for (const bool remove : {false, true}) {
            const tExpected x = FilterLineByLine(e, table, 2, remove, tot);
            lwtest::RecordingHost host;
            const std::string out = dir / "t.txt-rowfilter";
            const tRowFilterFileResult r = RowFilter_StreamFile(e, in, out, 2, remove, tot, host, kThreeSmall);
            ASSERT_TRUE(r.Status) << c.Name << ": " << r.Status.Text;
            EXPECT_EQ(lwtest::TempDir::Read(out), x.Text) << c.Name << (remove ? " remove" : " pass");
            EXPECT_EQ(r.LinesCounted, x.Counted) << c.Name;
            EXPECT_EQ(r.LinesWritten, x.Written) << c.Name;
            EXPECT_EQ(r.DataLinesWritten, x.DataWritten) << c.Name;
            EXPECT_GT(x.DataWritten, 0) << c.Name;
            EXPECT_LT(x.DataWritten, x.Counted - 2) << c.Name;
        }
    }
}

// Header lines beyond the first blocks read, and more header lines than the
// file has: copied in order, the data lines after them judged in chunks.
TEST(RowFilterWorkers, LongHeadersBeforeChunkedData) {
    lwtest::TempDir dir;
    const std::string table = MixedTable(3000);
    const std::string in = dir / "t.txt";
    ASSERT_TRUE(WriteFileAtomic(in, table));
    tRowFilterEngine e;
    e.Prepare(MakeSetup({{2, 2, {"0"}}}), false);
    for (const int header : {2500, 2999, 4000}) {
        const tExpected x = FilterLineByLine(e, table, header, false, 0);
        lwtest::RecordingHost host;
        const tRowFilterFileResult r = RowFilter_StreamFile(e, in, in + "-rowfilter", header, false, 0, host, {3, 300});
        ASSERT_TRUE(r.Status) << r.Status.Text;
        EXPECT_EQ(lwtest::TempDir::Read(in + "-rowfilter"), x.Text) << header;
        EXPECT_EQ(r.LinesWritten, x.Written) << header;
        EXPECT_EQ(r.DataLinesWritten, x.DataWritten) << header;
    }
}

// 250,000 short lines: the status at every 100,000th line counts exactly
// the lines written up to it, wherever the chunks end; a stop at the first
// poll after the first of them leaves the earlier result and no temporary
// file.
TEST(RowFilterWorkers, CheckpointsAndStopInsideChunks) {
    lwtest::TempDir dir;
    std::string table = "n\n";
    for (int i = 0; i < 250000; ++i) table += std::to_string(i % 13) + (i % 5 == 0 ? "\r\n" : "\n");
    const std::string in = dir / "many.txt";
    const std::string out = in + "-rowfilter";
    ASSERT_TRUE(WriteFileAtomic(in, table));
    tRowFilterEngine e;
    e.Prepare(MakeSetup({{1, 3, {"6"}}}), false);
    const tExpected x = FilterLineByLine(e, table, 1, false, 0);
    ASSERT_EQ(x.Status.size(), 2u);
    for (const tStreamWorkers& w : {tStreamWorkers{3, 4096}, tStreamWorkers{2, 777}, tStreamWorkers{1, 1 << 20}}) {
        lwtest::RecordingHost host;
        const tRowFilterFileResult r = RowFilter_StreamFile(e, in, out, 1, false, 0, host, w);
        ASSERT_TRUE(r.Status) << r.Status.Text;
        EXPECT_EQ(host.Status, x.Status);
        // The header line and every chunk ask GoOn.
        EXPECT_GE(host.AbortQueries, 2);
        EXPECT_EQ(host.Pumps, host.AbortQueries);
        EXPECT_EQ(lwtest::TempDir::Read(out), x.Text);
    }
    ASSERT_TRUE(WriteFileAtomic(out, "old result\r\n"));
    lwtest::RecordingHost host;
    host.AbortAnswer = [&] { return host.Status.size() == 1; };
    const tRowFilterFileResult r = RowFilter_StreamFile(e, in, out, 1, false, 0, host, {3, 4096});
    EXPECT_EQ(r.Status.Code, tStatusCode::Aborted);
    EXPECT_EQ(host.Status, (std::vector<std::string>{x.Status.front()}));
    EXPECT_EQ(lwtest::TempDir::Read(out), "old result\r\n");
    EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(RowFilterWorkers, UnreadableSourceKeepsTheEarlierResult) {
    lwtest::TempDir dir;
    const std::string in = dir / "folder";  // no regular file: refused as it is opened
    lwtest::TempDir::Write(in + "/x.txt", "1\n");
    const std::string out = dir / "folder-rowfilter";
    ASSERT_TRUE(WriteFileAtomic(out, "old result\r\n"));
    tRowFilterEngine e;
    e.Prepare(MakeSetup({{1, 2, {"0"}}}), false);
    lwtest::RecordingHost host;
    const tRowFilterFileResult r = RowFilter_StreamFile(e, in, out, 0, false, 0, host, kThreeSmall);
    EXPECT_EQ(r.Status.Code, tStatusCode::ReadError);
    EXPECT_NE(r.Status.Text.find("Cannot open " + in + ": not a regular file"), std::string::npos) << r.Status.Text;
    EXPECT_EQ(lwtest::TempDir::Read(out), "old result\r\n");
    EXPECT_EQ(dir.EntryCount(), 2u);
    std::int64_t count = -1;
    EXPECT_EQ(RowFilter_CountDataLines(in, 0, count, kThreeSmall).Code, tStatusCode::ReadError);
}

}  // namespace
}  // namespace lw
