// Tests of the Merge tables engine: the key sort and search, the key table
// with entries taken out, the joins, squaring up and the screening.
#include "table/Merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "table/FieldSplit.h"
#include "tests/support/BarTables.h"

namespace lw {
namespace {

// The key sort's scheme written out plainly (recursive, quadratic on sorted
// input): the reference for the order in which equal keys end.
void PlainSort(tMergeLT& A, int lo, int hi) {
    while (lo < hi) {
        tMergeLTEntry pivot = A[lo];
        int i = lo, j = hi;
        do {
            while (i < j && A[j].Name > pivot.Name) --j;
            A[i] = A[j];
            while (i < j && !(A[i].Name > pivot.Name)) ++i;
            A[j] = A[i];
        } while (i != j);
        A[i] = pivot;
        PlainSort(A, lo, i - 1);
        lo = i + 1;
    }
}

std::vector<int> Ids(const tMergeLT& A) {
    std::vector<int> ids;
    for (const auto& e : A) ids.push_back(e.ID);
    return ids;
}

TEST(MergeKeys, SortKeepsTheSchemesOrderOfEqualKeys) {
    std::mt19937 gen(11);
    for (int round = 0; round < 60; ++round) {
        const int n = std::uniform_int_distribution<int>(0, round < 30 ? 40 : 3000)(gen);
        const int distinct = std::uniform_int_distribution<int>(1, round % 2 ? 5 : 1000)(gen);
        tMergeLT keys;
        for (int i = 0; i < n; ++i)
            keys.push_back({i, "k" + std::to_string(std::uniform_int_distribution<int>(0, distinct)(gen))});
        if (round % 5 == 0) std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
        if (round % 5 == 1) std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.Name > b.Name; });
        tMergeLT expected = keys;
        PlainSort(expected, 0, n - 1);
        int counter = 0;
        lwtest::RecordingHost host;
        MergeKeys_Sort(keys, 0, n - 1, counter, host);
        ASSERT_EQ(Ids(keys), Ids(expected)) << "round " << round << " n " << n;
    }
}

// Sorted input and a run of equal keys, each 200,000 long, end promptly
// (the plain scheme needs about 2 * 10^10 comparisons for them).
TEST(MergeKeys, SortedAndEqualInputsStayFast) {
    const int n = 200000;
    tMergeLT sorted, equal;
    for (int i = 0; i < n; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%08d", i);
        sorted.push_back({i, buf});
        equal.push_back({i, "same"});
    }
    int counter = 0;
    lwtest::RecordingHost host;
    MergeKeys_Sort(sorted, 0, n - 1, counter, host);
    for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i].ID, i);
    // Every hundredth partition moves bar 2; every partition asks GoOn, and
    // so does the sort of the keys before them.
    EXPECT_EQ(host.Position[2], counter / 100);
    EXPECT_GT(host.Pumps, counter);
    MergeKeys_Sort(equal, 0, n - 1, counter, host);
    for (const auto& e : equal) ASSERT_EQ(e.Name, "same");
}

// ------------------------------------------------------------ engine joins

// Tables are written with "|" between lines and "," for TAB.
using lwtest::Split;
using lwtest::Table;

std::string Show(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += "|";
        out += l;
    }
    for (char& c : out)
        if (c == '\t') c = ',';
    return out;
}

tSharedLines Shared(const std::vector<std::string>& Lines) { return std::make_shared<const std::vector<std::string>>(Lines); }

TMergeKeyTable Keys(const std::vector<std::string>& lookup, int link) {
    tMergeLT keys;
    MergeKeys_Build(lookup, link, keys);
    int counter = 0;
    lwtest::RecordingHost host;
    MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, host);
    return TMergeKeyTable(std::move(keys));
}

struct JoinResult {
    std::string out;
    int matches;
};

JoinResult Join(const std::string& lookupText, int link1, const std::string& walkedText, int link2,
                tMergeSettings settings) {
    const auto lookup = Table(lookupText), walked = Table(walkedText);
    tMergeLT built;
    const int fields = MergeKeys_Build(lookup, link1, built);
    TMergeKeyTable keys = Keys(lookup, link1);
    std::vector<std::string> out;
    bool complete = false;
    lwtest::RecordingHost host;
    const int matches = MergeTableLines(
        lookup, walked, keys, link2, fields, settings,
        [&](std::string_view l) {
            out.emplace_back(l);
            return true;
        },
        complete, host);
    // Every tenth walked line moves bar 1 to the line number div 10.
    EXPECT_EQ(host.Moves[1], static_cast<int>(walked.size()) / 10);
    EXPECT_TRUE(complete);
    return {Show(out), matches};
}

TEST(MergeJoin, TheAbortFlagStopsTheJoinAndItsStreamedFile) {
    std::string walkedText = "k", fileText = "k\n";
    for (int i = 0; i < 100; ++i) walkedText += "|a", fileText += "a\n";
    const auto lookup = Table("k,v|a,1"), walked = Table(walkedText);
    TMergeKeyTable keys = Keys(lookup, 1);
    lwtest::RecordingHost host;
    host.AbortAnswer = [&] { return host.AbortQueries >= 3; };  // the third check says stop
    int written = 0;
    bool complete = true;
    MergeTableLines(
        lookup, walked, keys, 1, 2, tMergeSettings{}, [&](std::string_view) { return ++written > 0; }, complete, host);
    EXPECT_FALSE(complete);
    EXPECT_EQ(written, 2);  // lines 1 and 2 went on, line 3 stopped

    // Streamed from disk: Aborted, nothing under the result name, no temporary file.
    const std::string folder = ::testing::TempDir() + "lw_merge_abort/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "v.txt", std::ios::binary) << fileText;
    lwtest::RecordingHost stop;
    stop.Abort = true;
    TMergeKeyTable keys2 = Keys(lookup, 1);
    const tMergeFileResult r =
        MergeFile_Streamed(folder + "v.txt", folder + "v.txt_mrg", Shared(lookup), keys2, 1, 2, tMergeSettings{}, stop);
    EXPECT_EQ(r.Status.Code, tStatusCode::Aborted) << r.Status.Text;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(folder);
}

TEST(MergeJoin, AStreamedFileThatChangesWhileItIsReadIsNotWritten) {
    const std::string folder = ::testing::TempDir() + "lw_merge_change/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string fileText = "k\n";
    for (int i = 0; i < 100; ++i) fileText += "a\n";
    std::ofstream(folder + "v.txt", std::ios::binary) << fileText;
    const auto lookup = Table("k,v|a,1");
    lwtest::RecordingHost host;
    bool cut = false;
    host.OnPump = [&] {  // the file is cut short while the join reads it
        if (!cut) cut = (std::filesystem::resize_file(folder + "v.txt", 20), true);
    };
    TMergeKeyTable keys = Keys(lookup, 1);
    const tMergeFileResult r =
        MergeFile_Streamed(folder + "v.txt", folder + "v.txt_mrg", Shared(lookup), keys, 1, 2, tMergeSettings{}, host);
    EXPECT_EQ(r.Status.Code, tStatusCode::ReadError) << r.Status.Text;
    EXPECT_NE(r.Status.Text.find("changed while it was read"), std::string::npos) << r.Status.Text;
    EXPECT_FALSE(std::filesystem::exists(folder + "v.txt_mrg"));
    std::filesystem::remove_all(folder);
}

TEST(MergeJoin, LayoutsOfMatchedAndUnmatchedLines) {
    struct Case {
        int mode;
        std::string lookup;
        int link1;
        std::string walked;
        int link2;
        std::string expected;
        int matches;
    };
    const std::vector<Case> cases = {
        // layout 2, link column 2: a,k,c joined to k,x gives a,k,x,c
        {MergeReplaceLink, "k,x", 1, "a,k,c", 2, "a,k,x,c", 1},
        {MergeAddInFront, "k,x", 1, "a,k,c", 2, "k,x,a,k,c", 1},
        {MergeAppendAtEnd, "k,x", 1, "a,k,c", 2, "a,k,c,k,x", 1},
        // unmatched k1,v in layout 0 against a table of 3 fields: filler, line, one padding field
        {MergeAddInFront, "a,1,2|b,3,4", 1, "k1,v", 1, "k1,,,k1,v,", 0},
        {MergeAppendAtEnd, "a,1,2|b,3,4", 1, "k1,v", 1, "k1,v,k1,,", 0},
        {MergeReplaceLink, "a,1,2|b,3,4", 1, "k1,v", 1, "k1,,,,v", 0},
        {MergeReplaceLink, "a,1,2|b,3,4", 1, "v,k1", 2, "v,k1,,,", 0},
        // a walked line shorter than its link column: the missing fields count as empty
        {MergeReplaceLink, "x,1|,2", 1, "q", 3, "q,,,2", 1},
        // a lookup table of one line: its own width gives the filler
        {MergeAddInFront, "k,x,y", 1, "z,v|k,w", 1, "z,,,z,v,|k,x,y,k,w", 1},
    };
    for (const auto& c : cases) {
        tMergeSettings s;
        s.Mode = c.mode;
        const auto r = Join(c.lookup, c.link1, c.walked, c.link2, s);
        EXPECT_EQ(r.out, c.expected) << c.lookup << " / " << c.walked;
        EXPECT_EQ(r.matches, c.matches) << c.lookup << " / " << c.walked;
    }
}

TEST(MergeJoin, KeysAreTrimmedAndLowerCasedAToZ) {
    tMergeSettings s;
    s.Mode = MergeAppendAtEnd;
    EXPECT_EQ(Join("ABC ,1", 1, " abc,v|ABd,w|\xC4x,u", 1, s).out, " abc,v,ABC ,1|ABd,w,ABd,|\xC4x,u,\xC4x,");
    EXPECT_EQ(Join("\xC4X,1", 1, "\xC4x,u|\xE4x,u", 1, s).out, "\xC4x,u,\xC4X,1|\xE4x,u,\xE4x,");
}

TEST(MergeJoin, PartialMatchFindsNeighbouringKeys) {
    tMergeSettings s;
    s.Mode = MergeAppendAtEnd;
    s.Partial = true;
    // abc finds abcd sorting right after it; an empty key never matches partially
    EXPECT_EQ(Join("abcd,1|zz,2|,3", 1, "abc,v|,e|q,w", 1, s).out, "abc,v,abcd,1|,e,,|q,w,q,");
    // a table of one line matches partially too
    EXPECT_EQ(Join("abcd,1", 1, "bc,v", 1, s).out, "bc,v,abcd,1");
    s.Partial = false;
    EXPECT_EQ(Join("abcd,1|zz,2", 1, "abc,v", 1, s).out, "abc,v,abc,");
}

TEST(MergeJoin, EmptyMatchingLinesUsesEachEntryOnce) {
    tMergeSettings s;
    s.Mode = MergeAppendAtEnd;
    const std::string fixed = "k,f1|j,f2|k,f3";
    const std::string walked = "k,a|k,b|k,c|j,d";
    // without: both lines with key k get the same fixed line
    const auto plain = Join(fixed, 1, walked, 1, s);
    const auto rows = Split(plain.out);
    EXPECT_EQ(rows[0].substr(4), rows[1].substr(4));
    EXPECT_EQ(plain.matches, 4);
    s.EmptyLines = true;
    const auto once = Join(fixed, 1, walked, 1, s);
    const auto r = Split(once.out);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NE(r[0].substr(4), r[1].substr(4));
    EXPECT_TRUE(r[0] == "k,a,k,f1" || r[0] == "k,a,k,f3") << r[0];
    EXPECT_TRUE(r[1] == "k,b,k,f1" || r[1] == "k,b,k,f3") << r[1];
    EXPECT_EQ(r[2], "k,c,k,");  // both k entries are used up
    EXPECT_EQ(r[3], "j,d,j,f2");
    EXPECT_EQ(once.matches, 3);
}

// A header line that is paired without a key of its own found takes no
// entry out of the key table (here "a" sits at sorted position 0, where a
// stale position would point).
TEST(MergeJoin, EmptyMatchingLinesTakesOutOnlyWhatTheSearchFound) {
    tMergeSettings s;
    s.Mode = MergeAppendAtEnd;
    s.EmptyLines = true;
    s.HeaderLines = 1;
    EXPECT_EQ(Join("ZZ,N|a,1|b,2", 1, "Key|a|b", 1, s).out, "Key,ZZ,N|a,a,1|b,b,2");
}

// The streamed join squares each line as SquareUpTable squares the whole table.
TEST(MergeJoin, SquaringLineByLineMatchesSquareUpTable) {
    const std::vector<std::vector<std::string>> tables = {
        {"a\t\t", "b\tc\td", ""},
        {"\"x\ty\"\t\t", "1", "\t\t\t\t"},
        {"", ""},
        {"p\tq\t\"r\t", "s"},
    };
    for (const auto& table : tables) {
        std::vector<std::string> whole = table;
        SquareUpTable(whole, 0);
        int width = 0;
        for (const auto& line : table) width = std::max(width, SquareUpWidth(line));
        std::vector<std::string> lines = table;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SquareUpLine(lines[i], width);
            EXPECT_EQ(lines[i], whole[i]) << i;
        }
    }
}

TEST(MergeJoin, HeaderLinesPairWithTheLookupTablesFirstLines) {
    tMergeSettings s;
    s.Mode = MergeAppendAtEnd;
    const std::string fixed = "ID,Name|h2,x|h3,y|a,1|b,2";
    const std::string walked = "Key,Val|u,v|w,z|b,9|a,8";
    s.HeaderLines = 0;  // no header lines: the first line is matched by its key like any other
    EXPECT_EQ(Join(fixed, 1, walked, 1, s).out, "Key,Val,Key,|u,v,u,|w,z,w,|b,9,b,2|a,8,a,1");
    s.HeaderLines = 1;
    EXPECT_EQ(Join(fixed, 1, walked, 1, s).out, "Key,Val,ID,Name|u,v,u,|w,z,w,|b,9,b,2|a,8,a,1");
    s.HeaderLines = 3;
    EXPECT_EQ(Join(fixed, 1, walked, 1, s).out, "Key,Val,ID,Name|u,v,h2,x|w,z,h3,y|b,9,b,2|a,8,a,1");
    // header pairing past the lookup table's end joins nothing
    s.HeaderLines = 3;
    EXPECT_EQ(Join("ID,N", 1, walked, 1, s).out, "Key,Val,ID,N|u,v,u,|w,z,w,|b,9,b,|a,8,a,");
}

TEST(MergeKeys, SearchOfEmptyOneLineAndUsedUpTables) {
    int pos = 77;
    const tMergeLT none;
    EXPECT_EQ(MergeKeys_Find("a", none, 0, -1, false, pos), -1);
    EXPECT_EQ(MergeKeys_Find("a", none, 0, -1, true, pos), -1);
    EXPECT_EQ(pos, 77);
    const tMergeLT one = {{5, "abc"}};
    EXPECT_EQ(MergeKeys_Find("ABC", one, 0, 0, false, pos), 5);
    EXPECT_EQ(pos, 0);
    TMergeKeyTable table = Keys(Table("b|a|c|a"), 1);
    std::vector<int> ids;
    for (int round = 0; round < 3; ++round) {
        int at = -1;
        const int id = table.Find("a", false, at);
        if (id < 0) break;
        ids.push_back(id);
        table.Remove(at);
    }
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(table.Count(), 2);
    table.Remove(0);
    table.Remove(0);
    EXPECT_EQ(table.Count(), 0);
    int at = 3;
    EXPECT_EQ(table.Find("b", true, at), -1);
    table.Restore();
    EXPECT_EQ(table.Find("c", false, at), 2);
}

// Removing entries behaves like deleting them from the sorted array: the
// same searches over a plainly shrunk copy give the same answers.
TEST(MergeKeys, TakingEntriesOutMatchesShrinkingTheArray) {
    std::mt19937 gen(3);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::string> lines;
        const int n = std::uniform_int_distribution<int>(1, 300)(gen);
        for (int i = 0; i < n; ++i)
            lines.push_back("k" + std::to_string(std::uniform_int_distribution<int>(0, 40)(gen)));
        TMergeKeyTable table = Keys(lines, 1);
        tMergeLT plain = table.Entries();
        const bool partial = round % 2;
        for (int q = 0; q < 400 && !plain.empty(); ++q) {
            const std::string key = "k" + std::to_string(std::uniform_int_distribution<int>(0, 45)(gen));
            int a = -1, b = -1;
            const int ida = MergeKeys_Find(key, plain, 0, static_cast<int>(plain.size()) - 1, partial, a);
            const int idb = table.Find(key, partial, b);
            ASSERT_EQ(ida, idb) << key;
            if (ida >= 0) {
                ASSERT_EQ(a, b);
                plain.erase(plain.begin() + a);
                table.Remove(b);
            }
        }
    }
}

// The searches rely on sorted keys: a debug build stops on unsorted ones
// (a release build just finds nothing useful).
TEST(MergeKeysDeathTest, UnsortedKeysStopADebugBuild) {
    const tMergeLT unsorted = {{0, "c"}, {1, "a"}, {2, "b"}};
    int pos = -1;
    EXPECT_DEBUG_DEATH(MergeKeys_Find("b", unsorted, 0, 2, false, pos), "not sorted");
    EXPECT_DEBUG_DEATH({ TMergeKeyTable table(unsorted); }, "sorted keys");
}

TEST(MergeKeys, ScreeningReportsEveryRepeatedKey) {
    tMergeLT keys;
    MergeKeys_Build(Table("a|b|a|c|b|b||"), 1, keys);
    int counter = 0;
    lwtest::RecordingHost host;
    MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, host);
    std::vector<std::string> lines;
    // sorted: "", "", a, a, b, b, b, c; empty keys are skipped
    EXPECT_EQ(MergeKeys_Screen(keys, false, lines, host), 5);
    EXPECT_EQ(lines, (std::vector<std::string>{"          2: a", "          3: a", "          4: b", "          5: b",
                                               "          6: b"}));
    // the key at sorted position 0 is screened too
    MergeKeys_Build(Table("x|x|y"), 1, keys);
    MergeKeys_Sort(keys, 0, 2, counter, host);
    lines.clear();
    EXPECT_EQ(MergeKeys_Screen(keys, false, lines, host), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"          0: x", "          1: x"}));
}

TEST(MergeJoin, AllInOneAppendsBlocksAndLeavesRepeatsOut) {
    std::vector<std::string> fixed = Table("ID,N|a,1|b,2|c,3");
    std::vector<std::string> aio = fixed;
    lwtest::RecordingHost host;
    const std::vector<std::string>& log = host.Log;
    tMergeSettings s;
    s.HeaderLines = 1;
    TMergeKeyTable keys = Keys(fixed, 1);
    EXPECT_EQ(MergeAllInOneLines(aio, fixed, Table("K,V|b,x|a,y|b,z"), keys, 1, false, s, host), 3);
    EXPECT_EQ(Show(aio), "ID,N,K,V|a,1,a,y|b,2,b,x|c,3,,");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("line 4"), std::string::npos);
    EXPECT_EQ(log[1], "matches=3");
    // the second file's block starts in the same column on every row;
    // a key with a leading blank is not trimmed here and does not match
    keys.Restore();
    EXPECT_EQ(MergeAllInOneLines(aio, fixed, Table("K,W|c,q| a,r"), keys, 1, false, s, host), 2);
    EXPECT_EQ(Show(aio), "ID,N,K,V,K,W|a,1,a,y,,|b,2,b,x,,|c,3,,,c,q");
}

// All In One squares the combined table up with a poll per line, and not at
// all once a stop ended the join: stopped at the join's first poll, at its
// last, and at the squaring's first and last, the host says stopped and the
// table is left not (or not wholly) squared: its caller keeps nothing of it.
TEST(MergeJoin, AllInOneSquaresUpOnlyWhatNoStopEnded) {
    const std::vector<std::string> fixed = Table("ID,N|a,1|b,2|c,3");
    const std::vector<std::string> walked = Table("K,V|b,x|a,y");
    tMergeSettings s;
    s.HeaderLines = 1;
    const int joinPolls = 3, squarePolls = 2 * 4;  // a poll per walked line; two per combined row
    struct tCase {
        int StopAt;  // the poll that says stop (0: none)
        std::string Table;
    };
    const tCase cases[] = {
        {0, "ID,N,K,V|a,1,a,y|b,2,b,x|c,3,,"},
        {1, "ID,N|a,1|b,2|c,3"},
        {joinPolls, "ID,N,K,V|a,1|b,2,b,x|c,3"},
        {joinPolls + 1, "ID,N,K,V|a,1,a,y|b,2,b,x|c,3"},
        {joinPolls + squarePolls, "ID,N,K,V|a,1,a,y|b,2,b,x|c,3"},  // the last row not padded
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE("stop at poll " + std::to_string(c.StopAt));
        ResetAbortForTest();
        std::vector<std::string> aio = fixed;
        lwtest::RecordingHost host;
        host.AbortAnswer = [&] { return c.StopAt > 0 && host.AbortQueries >= c.StopAt; };
        TMergeKeyTable keys = Keys(fixed, 1);
        (void)MergeAllInOneLines(aio, fixed, walked, keys, 1, false, s, host);
        EXPECT_EQ(host.Stopped(), c.StopAt > 0);
        EXPECT_EQ(host.AbortQueries, c.StopAt > 0 ? c.StopAt : joinPolls + squarePolls);
        EXPECT_EQ(Show(aio), c.Table);
    }
}

// The polling squaring squares as SquareUpTable does; a stop at its first
// poll leaves the lines as they were.
TEST(MergeJoin, PolledSquaringMatchesSquareUpTable) {
    const std::vector<std::vector<std::string>> tables = {
        {"a\t\t", "b\tc\td", ""}, {"\"x\ty\"\t\t", "1", "\t\t\t\t"}, {"", ""}, {}};
    for (const auto& table : tables) {
        std::vector<std::string> whole = table, polled = table;
        SquareUpTable(whole, 0);
        ResetAbortForTest();
        lwtest::RecordingHost host;
        EXPECT_TRUE(SquareUpTable(polled, host));
        EXPECT_EQ(polled, whole);
        if (table.empty()) continue;
        ResetAbortForTest();
        lwtest::RecordingHost stop;
        stop.Abort = true;
        polled = table;
        EXPECT_FALSE(SquareUpTable(polled, stop));
        EXPECT_EQ(polled, table);
    }
}

}  // namespace
}  // namespace lw
