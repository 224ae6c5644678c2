// Tests of the streamed join of a file: joined in chunks on several worker
// threads it gives the same bytes as joined line by line, and it stops,
// fails and leaves earlier results as that join does.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "table/FieldSplit.h"
#include "table/Merge.h"
#include "tests/support/TempDir.h"

namespace lw {
namespace {

// A lookup table of TAB-separated lines: a header, keys "k0".."k<n>" in
// mixed case with some repeated (equal keys keep the sort's order), three
// more fields.
std::vector<std::string> Lookup(int Keys) {
    std::vector<std::string> lines = {"ID\tName\tKind\tWhere"};
    for (int k = 0; k < Keys; ++k) {
        const std::string key = (k % 3 == 0 ? "K" : "k") + std::to_string(k % (Keys - Keys / 8));
        lines.push_back(key + "\tname" + std::to_string(k) + "\tkind\t" + std::to_string(k * 7));
    }
    SquareUpTable(lines);
    return lines;
}

struct tShape {
    const char* Name;
    bool Ragged;    // trailing TABs and empty lines throughout
    bool LateWide;  // one wider line near the end, after many chunks
    bool CrLf;
    bool LastLineEnd;
    int LinkColumn;
};

// A walked file: a header and Lines lines whose key (in column Link) is one
// of the lookup keys or one of none; the shape decides the rest.
std::string Walked(const tShape& Shape, int Lines, int Keys, std::mt19937& Rng) {
    std::uniform_int_distribution<int> key(0, Keys + Keys / 4), value(0, 99999);
    const std::string end = Shape.CrLf ? "\r\n" : "\n";
    // Lines of about 50 bytes, so that the file runs well past the first
    // chunk, which takes what was read with the first lines.
    auto line = [&](const std::string& k, int i) {
        const std::string v = std::to_string(value(Rng)) + "\t" + std::to_string(i);
        const std::string words = "\ta description of line " + std::to_string(i);
        return (Shape.LinkColumn == 1 ? k + "\t" + v
                                      : v.substr(0, v.find('\t')) + "\t" + k + "\t" + std::to_string(i)) +
               words;
    };
    std::string text = Shape.LinkColumn == 1 ? "ID\tA\tB\tC" : "A\tID\tB\tC";
    for (int i = 0; i < Lines; ++i) {
        text += end;
        const int k = key(Rng);
        std::string l = line(k < Keys ? (k % 2 ? "K" : " k") + std::to_string(k) : "none" + std::to_string(k), i);
        if (Shape.Ragged && i % 97 == 50) l += "\t";
        if (Shape.Ragged && i % 211 == 3) l.clear();
        if (Shape.LateWide && i == Lines - 40) l += "\tw\tx";
        text += l;
    }
    if (Shape.LastLineEnd) text += end;
    return text;
}

struct tRun {
    std::string Out;
    int Matches = 0;
    tStatusCode Code = tStatusCode::Ok;
    int BarMax = 0, BarPosition = 0;
};

// The key table of a lookup table keyed on its first column, sorted; Fields
// its width.
TMergeKeyTable KeyTable(const std::vector<std::string>& L1, int& Fields) {
    tMergeLT keys;
    Fields = MergeKeys_Build(L1, 1, keys);
    int counter = 0;
    lwtest::RecordingHost sortHost;
    MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, sortHost);
    return TMergeKeyTable(std::move(keys));
}

tRun Merge(const std::string& Source, const std::string& Target, const std::vector<std::string>& L1, int Link2,
           const tMergeSettings& Settings, const tMergeStreamOptions& Options) {
    int fields = 0;
    TMergeKeyTable table = KeyTable(L1, fields);
    lwtest::RecordingHost host;
    const tMergeFileResult r = MergeFile_Streamed(Source, Target, std::make_shared<const std::vector<std::string>>(L1), table, Link2, fields, Settings, host, Options);
    return {lwtest::TempDir::Read(Target), r.Matches, r.Status.Code, host.Max[1], host.Position[1]};
}

TEST(MergeStreamed, ChunksOnSeveralThreadsGiveTheLineByLineResult) {
    const tShape shapes[] = {
        {"square", false, false, false, true, 1},
        {"square, CR LF, no last line end", false, false, true, false, 1},
        {"one wide line late", false, true, false, true, 1},
        {"ragged, CR LF, link column 2, no last line end", true, true, true, false, 2},
    };
    const int keys = 300;
    const std::vector<std::string> lookup = Lookup(keys);
    // Every layout with 0 to 2 header lines; "Empty matching lines" and
    // partial matching (joined in order) in two layouts.
    struct tCase {
        int Mode, HeaderLines;
        bool Empty, Partial;
    };
    std::vector<tCase> cases;
    for (int mode : {MergeAddInFront, MergeAppendAtEnd, MergeReplaceLink})
        for (int header : {0, 1, 2}) cases.push_back({mode, header, false, false});
    for (int mode : {MergeAppendAtEnd, MergeReplaceLink}) {
        cases.push_back({mode, 1, true, false});
        cases.push_back({mode, 0, false, true});
        cases.push_back({mode, 2, true, true});
    }
    lwtest::TempDir dir;
    std::mt19937 rng(7);
    for (const tShape& shape : shapes) {
        const std::string source = dir / "walked.txt";
        lwtest::TempDir::Write(source, Walked(shape, 3000, keys, rng));
        for (const tCase& c : cases) {
            tMergeSettings s;
            s.Mode = c.Mode;
            s.HeaderLines = c.HeaderLines;
            s.EmptyLines = c.Empty;
            s.Partial = c.Partial;
            const std::string what = std::string(shape.Name) + ", layout " + std::to_string(c.Mode) +
                                     ", header lines " + std::to_string(c.HeaderLines) +
                                     (c.Empty ? ", empty matching lines" : "") + (c.Partial ? ", partial" : "");
            tMergeStreamOptions serial;
            serial.Serial = true;
            const tRun expected = Merge(source, dir / "serial.txt", lookup, shape.LinkColumn, s, serial);
            ASSERT_EQ(expected.Code, tStatusCode::Ok) << what;
            ASSERT_GT(expected.Matches, c.Empty ? 200 : 1000) << what;
            // Many small chunks on three workers, and one worker on the calling thread.
            for (const auto& [workers, chunk] : {std::pair{3, 256}, std::pair{3, 4096}, std::pair{1, 256}}) {
                tMergeStreamOptions options;
                options.Workers = workers;
                options.ChunkBytes = static_cast<std::size_t>(chunk);
                const tRun got = Merge(source, dir / "chunked.txt", lookup, shape.LinkColumn, s, options);
                ASSERT_EQ(got.Code, tStatusCode::Ok) << what;
                EXPECT_TRUE(got.Out == expected.Out) << what << ", " << workers << " workers, chunks of " << chunk;
                EXPECT_EQ(got.Matches, expected.Matches) << what;
                // The bar ends where the line-by-line join leaves it.
                EXPECT_EQ(got.BarMax, expected.BarMax) << what;
                EXPECT_EQ(got.BarPosition, expected.BarPosition) << what;
            }
        }
    }
}

// Small files with their results written out, joined line by line and in
// chunks alike: a walked line that ends in a TAB in a file without empty
// lines keeps its width (it gains no empty column), and a link column beyond
// every line joins nothing and keeps every line.
TEST(MergeStreamed, FixedResultsForEveryWayOfJoining) {
    const std::vector<std::string> lookup = {"ID\tName", "k1\tone", "K2\ttwo"};
    // The walked file's header pairs with the lookup table's; a line that
    // joins nothing gets its key and an empty field in place of the lookup line.
    struct tCase {
        const char* Walked;
        int Link, Mode;
        const char* Expected;
    } cases[] = {
        {"ID\tA\nk1\tx\t\nk3\ty\nk2\tz\n", 1, MergeReplaceLink, "ID\tName\tA\r\nk1\tone\tx\r\nk3\t\ty\r\nK2\ttwo\tz\r\n"},
        {"ID\tA\nk1\tx\t\nk3\ty\nk2\tz\n", 1, MergeAppendAtEnd, "ID\tA\tID\tName\r\nk1\tx\tk1\tone\r\nk3\ty\tk3\t\r\nk2\tz\tK2\ttwo\r\n"},
        {"ID\tA\nk1\tx\t\nk3\ty\nk2\tz\n", 1, MergeAddInFront, "ID\tName\tID\tA\r\nk1\tone\tk1\tx\r\nk3\t\tk3\ty\r\nK2\ttwo\tk2\tz\r\n"},
        {"a\tb\nc\td\n", 5, MergeReplaceLink, "a\tb\t\t\tID\tName\r\nc\td\t\t\t\t\r\n"},
        {"a\tb\nc\td\n", 5, MergeAppendAtEnd, "a\tb\tID\tName\r\nc\td\t\t\r\n"},
    };
    lwtest::TempDir dir;
    for (const tCase& c : cases) {
        const std::string source = dir / "walked.txt";
        lwtest::TempDir::Write(source, c.Walked);
        tMergeSettings s;
        s.Mode = c.Mode;
        s.HeaderLines = 1;
        tMergeStreamOptions serial;
        serial.Serial = true;
        tMergeStreamOptions three, one;
        three.Workers = 3;
        one.Workers = 1;
        three.ChunkBytes = one.ChunkBytes = 8;
        for (const tMergeStreamOptions& o : {serial, three, one}) {
            const tRun got = Merge(source, dir / "out.txt", lookup, c.Link, s, o);
            ASSERT_EQ(got.Code, tStatusCode::Ok) << c.Walked;
            EXPECT_EQ(got.Out, c.Expected) << ::testing::PrintToString(c.Walked) << ", link " << c.Link << ", layout "
                                           << c.Mode << ", workers " << o.Workers << (o.Serial ? " (line by line)" : "");
        }
    }
}

// A stop request and a failed write leave no result, no temporary file and
// the earlier result as it was.
TEST(MergeStreamed, StopAndWriteFailureLeaveTheEarlierResult) {
    const std::vector<std::string> lookup = Lookup(50);
    lwtest::TempDir dir;
    std::mt19937 rng(11);
    const std::string source = dir / "walked.txt", target = dir / "walked.txt_mrg";
    lwtest::TempDir::Write(source, Walked({"square", false, false, false, true, 1}, 20000, 50, rng));
    lwtest::TempDir::Write(target, "earlier result\r\n");
    tMergeSettings s;
    s.HeaderLines = 1;
    int fields = 0;
    TMergeKeyTable table = KeyTable(lookup, fields);
    const tSharedLines shared = std::make_shared<const std::vector<std::string>>(lookup);
    tMergeStreamOptions options;
    options.Workers = 3;
    options.ChunkBytes = 4096;

    lwtest::RecordingHost host;
    host.AbortAnswer = [&] { return host.AbortQueries >= 3; };  // the third check says stop
    tMergeFileResult r = MergeFile_Streamed(source, target, shared, table, 1, fields, s, host, options);
    EXPECT_EQ(r.Status.Code, tStatusCode::Aborted) << r.Status.Text;
    EXPECT_LT(host.Position[1], 2000);  // stopped early, not at the end
    EXPECT_EQ(lwtest::TempDir::Read(target), "earlier result\r\n");
    EXPECT_EQ(dir.EntryCount(), 2u);

    // Files may not grow past 64 KiB: the result's writing fails on the way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 1 << 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    lwtest::RecordingHost quiet;
    r = MergeFile_Streamed(source, target, shared, table, 1, fields, s, quiet, options);
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(r.Status.Code, tStatusCode::WriteError) << r.Status.Text;
    EXPECT_NE(r.Status.Text.find("Cannot write file"), std::string::npos) << r.Status.Text;
    EXPECT_EQ(lwtest::TempDir::Read(target), "earlier result\r\n");
    EXPECT_EQ(dir.EntryCount(), 2u);

    // A file that cannot be read: a read failure, nothing written.
    r = MergeFile_Streamed(dir / "missing.txt", target, shared, table, 1, fields, s, quiet, options);
    EXPECT_EQ(r.Status.Code, tStatusCode::ReadError) << r.Status.Text;
    EXPECT_EQ(lwtest::TempDir::Read(target), "earlier result\r\n");
    EXPECT_EQ(dir.EntryCount(), 2u);
}

}  // namespace
}  // namespace lw
