/*
 * Checks the key merge at two levels. The engine tests build a key table from a lookup table, sort
 * it, walk a second table against it and compare the joined lines as short text with "|" and ",".
 * The page tests write real files into the temporary work folder, set up the form's merge page,
 * press its button and read back the "_mrg" results, the message boxes and the log. Sorting must
 * come before any search or screening, because both work on the sorted key array. Scripted answers
 * must be queued before the click that uses them.
 */
#include "app/MergePage.h"

#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "root/Form1.h"
#include "table/TableText.h"
#include "toolkit/Dialogs.h"
#include "toolkit/core/Files.h"

#include <random>
#include <string>
#include <vector>

namespace lw {
namespace {

// The key sort's scheme written out plainly (recursive, quadratic on sorted
// input): the reference for the order in which equal keys end.
void PlainSort(tMergeLT& A, int lo, int hi) {
  // Quicksort that keeps a hole instead of swapping: the pivot is copied out of A[lo], and entries
  // from the right and left fill the hole in turn until i meets j. Equal names pass to the left
  // side, so the sort is not stable: three equal keys with IDs 0,1,2 become 2,1,0 after the first
  // pass and end as 1,2,0. An empty range (lo 0, hi -1) is left alone.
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
    // Names up to and including the pivot's are now left of i and larger ones right of it. The
    // left part is sorted by recursion, the right part by going round the loop with a new lo.
    PlainSort(A, lo, i - 1);
    lo = i + 1;
  }
}

// Equal names cannot be told apart by text, so the list of IDs is what shows the exact order a
// sort produced.
std::vector<int> Ids(const tMergeLT& A) {
  std::vector<int> ids;
  for (const auto& e : A) ids.push_back(e.ID);
  return ids;
}

TEST(MergeKeys, SortKeepsTheSchemesOrderOfEqualKeys) {
  std::mt19937 gen(11);
  for (int round = 0; round < 60; ++round) {
    // The first 30 rounds use 0 to 40 entries, so empty and one-entry arrays can occur; later ones
    // go up to 3000. The bound "distinct" is inclusive: with 5, the names run from k0 to k5. Odd
    // rounds are therefore full of equal keys.
    const int n = std::uniform_int_distribution<int>(0, round < 30 ? 40 : 3000)(gen);
    const int distinct = std::uniform_int_distribution<int>(1, round % 2 ? 5 : 1000)(gen);
    tMergeLT keys;
    for (int i = 0; i < n; ++i)
      keys.push_back({i, "k" + std::to_string(std::uniform_int_distribution<int>(0, distinct)(gen))});
    // Two rounds in five start from ascending or descending input, the bad cases for a
    // first-element pivot. Equal names may be shuffled here, which does no harm because the copy
    // for PlainSort is taken afterwards and both sorts start from the same order.
    if (round % 5 == 0) std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
    if (round % 5 == 1) std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.Name > b.Name; });
    tMergeLT expected = keys;
    PlainSort(expected, 0, n - 1);
    int counter = 0;
    MergeKeys_Sort(keys, 0, n - 1, counter);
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
    // Zero padding makes text order equal number order: 00000009 sorts before 00000010, while "9"
    // would sort after "10". As the names are all different, the sorted array must keep ID i at
    // position i.
    std::snprintf(buf, sizeof buf, "%08d", i);
    sorted.push_back({i, buf});
    equal.push_back({i, "same"});
  }
  int counter = 0;
  MergeKeys_Sort(sorted, 0, n - 1, counter);
  for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i].ID, i);
  MergeKeys_Sort(equal, 0, n - 1, counter);
  for (const auto& e : equal) ASSERT_EQ(e.Name, "same");
}

// ------------------------------------------------------------ engine joins

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty text means a table without lines, not one with a single empty line. A "|" at the end
  // does give a last empty line: "b||" yields b and two empty lines.
  if (text.empty()) return lines;
  while (true) {
    std::size_t nl = text.find('|', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Tables are written with "|" between lines and "," for TAB.
std::vector<std::string> Table(std::string text) {
  for (char& c : text)
    if (c == ',') c = '\t';
  return Split(text);
}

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

// Builds and sorts the keys of column "link" (counted from 1) and hands the array over to the key
// table. The searches depend on this order, so the sort cannot be left out. An empty lookup table
// sorts the range 0 to -1.
TMergeKeyTable Keys(const std::vector<std::string>& lookup, int link) {
  tMergeLT keys;
  MergeKeys_Build(lookup, link, keys);
  int counter = 0;
  MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter);
  return TMergeKeyTable(std::move(keys));
}

struct JoinResult {
  std::string out;
  int matches;
};

// Runs one engine join from text to text. MergeKeys_Build is called here only for the lookup
// table's field count, which sets the width of the filler for unmatched lines; the keys actually
// searched come from Keys.
JoinResult Join(const std::string& lookupText, int link1, const std::string& walkedText, int link2,
                tMergeSettings settings) {
  const auto lookup = Table(lookupText), walked = Table(walkedText);
  tMergeLT built;
  const int fields = MergeKeys_Build(lookup, link1, built);
  TMergeKeyTable keys = Keys(lookup, link1);
  std::vector<std::string> out;
  bool complete = false;
  const int matches = MergeTableLines(
      lookup, walked, keys, link2, fields, settings,
      [&](std::string_view l) {
        // The line arrives as a view, so it is copied into a string of its own before the callback
        // returns.
        out.emplace_back(l);
        return true;
      },
      complete);
  // EXPECT rather than ASSERT, because a failing ASSERT does a plain return and so does not
  // compile in a function that returns a value.
  EXPECT_TRUE(complete);
  return {Show(out), matches};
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
  // An unmatched line gets its own key plus empty fields in place of a lookup line. With a lookup
  // width of 3, k1,v appended at the end gives k1,v,k1,, with 5 fields, as many as a match would
  // have. In front, or in place of the link column, one padding field more is added: k1,,,k1,v,
  // has 6 fields against 5 for a match.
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
  // Matching ignores blanks around the key and the case of A to Z, but the output keeps both
  // tables as written: " abc" finds "ABC " and the unmatched ABd keeps its capitals in the filler.
  // Bytes above ASCII are compared as they are, so \xC4 and \xE4 stay different keys. The x after
  // them also ends the hex escape; a letter from a to f would be read as part of it.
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
  // With partial matching off, the abc that found abcd above must get the filler. The bc case
  // before it shows that a partial match may lie inside the lookup key and need not be its
  // beginning.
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
  // substr(4) cuts off the walked line and its separator: "k,a,k,f1" leaves "k,f1", the part that
  // came from the lookup table. Which of the two k entries is found is left open, since the sort
  // does not keep equal keys in their input order; hence the either-or checks further down.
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
  // If the header line took out position 0, the entry for "a" would be gone and the second line
  // would come out as a,a, with an empty field instead of a,a,1.
  EXPECT_EQ(Join("ZZ,N|a,1|b,2", 1, "Key|a|b", 1, s).out, "Key,ZZ,N|a,a,1|b,b,2");
}

// The streamed join squares each line as SquareUpTable squares the whole table.
TEST(MergeJoin, SquaringLineByLineMatchesSquareUpTable) {
  // The samples cover trailing TABs, a TAB inside quotes, lines that are empty or hold only TABs,
  // and a quote that is never closed. SquareUpTable's result is the reference, so a change to it
  // must be carried over to both Merge functions.
  const std::vector<std::vector<std::string>> tables = {
      {"a\t\t", "b\tc\td", ""},
      {"\"x\ty\"\t\t", "1", "\t\t\t\t"},
      {"", ""},
      {"p\tq\t\"r\t", "s"},
  };
  for (const auto& table : tables) {
    TStringList whole;
    for (const auto& line : table) whole.Add(line);
    SquareUpTable(whole, 0);
    // The width has to be known over the whole table before the first line is squared, as one line
    // alone cannot tell how wide the widest is. MergeSquareUp gets no width and must arrive at the
    // same lines.
    int width = 0;
    for (const auto& line : table) width = std::max(width, MergeStrippedFields(line));
    std::vector<std::string> lines = table, squared = table;
    MergeSquareUp(squared);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      MergeSquareLine(lines[i], width);
      EXPECT_EQ(lines[i], whole[static_cast<int>(i)]) << i;
      EXPECT_EQ(squared[i], whole[static_cast<int>(i)]) << i;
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
  // The range 0 to -1 is an empty table: the result is -1 and pos keeps its old value, so callers
  // may use pos only after a hit. On a hit the function returns the entry's ID, here 5, while pos
  // receives its place in the sorted array, here 0.
  EXPECT_EQ(MergeKeys_Find("a", none, 0, -1, false, pos), -1);
  EXPECT_EQ(MergeKeys_Find("a", none, 0, -1, true, pos), -1);
  EXPECT_EQ(pos, 77);
  const tMergeLT one = {{5, "abc"}};
  EXPECT_EQ(MergeKeys_Find("ABC", one, 0, 0, false, pos), 5);
  EXPECT_EQ(pos, 0);
  // Sorted, the entries are a, a, b, c. Two rounds take out both a entries and the third finds
  // none, leaving b and c. Positions close up after a removal, which is why Remove(0) twice
  // empties the table. Restore brings back the full table, where c still has ID 2, its line in the
  // lookup table.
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
    for (int i = 0; i < n; ++i) lines.push_back("k" + std::to_string(std::uniform_int_distribution<int>(0, 40)(gen)));
    TMergeKeyTable table = Keys(lines, 1);
    // The reference is a separate copy of the sorted entries, shrunk with erase. Both sides must
    // agree on the position as well as the ID, since Remove takes the position as counted after
    // earlier removals. Search keys run up to k45 but entries only to k40, so misses are tested
    // too.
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

TEST(MergeKeys, ScreeningReportsEveryRepeatedKey) {
  tMergeLT keys;
  MergeKeys_Build(Table("a|b|a|c|b|b||"), 1, keys);
  int counter = 0;
  MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter);
  std::vector<std::string> lines;
  // sorted: "", "", a, a, b, b, b, c; empty keys are skipped
  EXPECT_EQ(MergeKeys_Screen(keys, false, lines), 5);
  EXPECT_EQ(lines, (std::vector<std::string>{"          2: a", "          3: a", "          4: b",
                                             "          5: b", "          6: b"}));
  // the key at sorted position 0 is screened too
  MergeKeys_Build(Table("x|x|y"), 1, keys);
  // The array held eight entries from the first table. Sorting just 0 to 2 relies on
  // MergeKeys_Build starting the array afresh instead of adding to it.
  MergeKeys_Sort(keys, 0, 2, counter);
  lines.clear();
  EXPECT_EQ(MergeKeys_Screen(keys, false, lines), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"          0: x", "          1: x"}));
}

TEST(MergeJoin, AllInOneAppendsBlocksAndLeavesRepeatsOut) {
  std::vector<std::string> fixed = Table("ID,N|a,1|b,2|c,3");
  std::vector<std::string> aio = fixed;
  std::vector<std::string> log;
  tMergeSettings s;
  s.HeaderLines = 1;
  auto logger = [&](const std::string& l) { log.push_back(l); };
  TMergeKeyTable keys = Keys(fixed, 1);
  EXPECT_EQ(MergeAllInOneLines(aio, fixed, Table("K,V|b,x|a,y|b,z"), keys, 1, false, s, logger), 3);
  EXPECT_EQ(Show(aio), "ID,N,K,V|a,1,a,y|b,2,b,x|c,3,,");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("line 4"), std::string::npos);
  EXPECT_EQ(log[1], "matches=3");
  // the second file's block starts in the same column on every row;
  // a key with a leading blank is not trimmed here and does not match
  keys.Restore();
  // The keys are restored first, so the second file is searched against the full table again. It
  // adds its two columns behind those of the first: rows a and b get two empty fields there, and
  // row c has two empty ones before c,q.
  EXPECT_EQ(MergeAllInOneLines(aio, fixed, Table("K,W|c,q| a,r"), keys, 1, false, s, logger), 2);
  EXPECT_EQ(Show(aio), "ID,N,K,V,K,W|a,1,a,y,,|b,2,b,x,,|c,3,,,c,q");
}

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
    // A file that does not exist reads as empty text and gives an empty result, so a comparison
    // with expected rows fails instead of crashing.
    const std::string bytes = ReadText(path);
    std::string out;
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "line without CR LF in " << path;
      // Without this break, npos + 2 would wrap round to 1 and the loop would search the same text
      // for ever.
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
    // The page belongs to f, so the reference may be used only while f lives. Files are added to
    // the list, not put in place of it, and Silent is switched on last; tests that look at message
    // boxes turn it off again before the click.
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
    // Rows follow the variable file, so k2 comes first, then the unmatched k9, then k1. In front,
    // the k9 row is k9,,6,k9 with four fields like its neighbours, without the extra padding field
    // the bare engine join adds.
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
  for (const auto& [headers, expected] : std::vector<std::pair<int, std::string>>{
           {0, "Key,Key,|u,u,|w,w,|a,a,1|ID,ID,N"},
           {1, "Key,ID,N|u,u,|w,w,|a,a,1|ID,ID,N"},
           {3, "Key,ID,N|u,h2,x|w,h3,y|a,a,1|ID,ID,N"}}) {
    TForm1 f(nullptr);
    Page(f, fixed, {var}, 1, 1, MergeAppendAtEnd, headers).Button_RebuildClick(nullptr);
    // Header pairing goes by position only. The fixed file's header also stays in the key table,
    // so the data line ID at the end finds ID,N whatever the number of header lines.
    EXPECT_EQ(Result(var + "_mrg"), expected) << headers;
  }
}

TEST_F(MergePageTest, ScreeningLogsMultipleKeysAndCanStopTheRun) {
  const std::string fixed = Put("fix.txt", "ID|b|a|b|c|a");
  const std::string var = Put("a.txt", "ID|a");
  {
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {var}, 1, 1, MergeAppendAtEnd);
    f.Silent = false;
    // Answers are used in the order they are pushed: the first goes to the question about
    // screening, the second to the report of repeated keys. Exactly two boxes prove that no
    // closing summary followed the No.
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
    // Box records belong to the whole program, not to the form, so they are cleared to let the
    // counts below cover this run alone.
    ClearShownBoxes();
    PushAnswer(IDNO);
    m.Button_RebuildClick(nullptr);
    EXPECT_EQ(Result(var + "_mrg"), "ID,ID|a,a");
    ASSERT_EQ(ShownBoxes().size(), 2u);
    EXPECT_EQ(ShownBoxes()[1].Caption, "Fenn marker");
    // The 43 characters reach to the end of "Elapsed time = "; the time itself varies, so only the
    // closing "s" is checked after it.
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
  // A folder already bearing the result's name makes creating that file fail. Such a failure is
  // reported and the run goes on to c, so the total is 2 matches for a plus 2 for c.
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
  // The seven entries are the four text files, the earlier results of a and c, and the folder
  // blocking b. Any further entry would mean the replacing run had left a working file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Work()), std::filesystem::directory_iterator{}), 7);
}

TEST_F(MergePageTest, MissingFilesStopTheRun) {
  const std::string fixed = Put("fix.txt", "ID,N|a,1");
  const std::string a = Put("a.txt", "ID|a");
  const std::string c = Put("c.txt", "ID|a");
  {
    TForm1 f(nullptr);
    // An unreadable source ends the run at that point, so c is never reached, unlike a result that
    // cannot be written, after which the next file is still done.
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
  for (const auto& [fix, files, fl, vl, message, expectFiles] : std::vector<std::tuple<std::string, bool, int, int, std::string, bool>>{
           {"", true, 1, 1, "No fixed file selected", true},
           {fixed, false, 1, 1, "No variable files selected", true},
           {fixed, true, 0, 1, "No link column in fixed file selected", false},
           {fixed, true, 1, 0, "No link column for variable files selected", false}}) {
    // Every case must stop with one message and no screening question. One missing link column is
    // an error; with both at 0 the page offers a linewise join instead.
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
    // Joining by line position needs a Yes from the user. A silent run cannot ask, so it writes
    // nothing and sets CommandFailed.
    Page(f, fixed, {a}, 0, 0, MergeReplaceLink).Button_RebuildClick(nullptr);  // Silent: nothing written
    EXPECT_FALSE(FileExists(a + "_mrg"));
    EXPECT_TRUE(f.CommandFailed);
  }
  for (const auto& [mode, expected] : std::vector<std::pair<int, std::string>>{
           {MergeAddInFront, "f1,v1|f2,v2|,v3"}, {MergeReplaceLink, "f1,v1|f2,v2|,v3"},
           {MergeAppendAtEnd, "v1,f1|v2,f2|v3,"}}) {
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {a}, 0, 0, mode);
    f.Silent = false;
    ClearShownBoxes();
    PushAnswer(IDYES);
    m.Button_RebuildClick(nullptr);
    // The fixed file is one line shorter, so v3 is paired with an empty field. Without a link
    // column to replace, MergeReplaceLink gives the same rows as MergeAddInFront. No keys are
    // compared, hence 0 matches in the summary.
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
  // The combined table takes its name from the first variable file. The variable columns go to the
  // right of the fixed ones even though the layout says in front.
  EXPECT_EQ(Result(a + "_mrg"), "ID,N,K,V,K,W|a,1,a,y,,|b,2,b,x,,|c,3,,,c,q");
  EXPECT_FALSE(FileExists(b + "_mrg"));
  EXPECT_EQ(ReadText(a).substr(0, 3), "K\tV");  // sources stay
  EXPECT_NE(f.Memo1.Lines.Text().find("line 4 repeats the key of fixed line 3"), std::string::npos);
  EXPECT_GE(f.Memo1.Lines.IndexOf("matches=3"), 0);
  EXPECT_GE(f.Memo1.Lines.IndexOf("matches=2"), 0);
}

TEST_F(MergePageTest, ReverseMappingWalksTheFixedFile) {
  const std::string fixed = Put("fix.txt", "ID,N|a,1|b,2|z,9");
  const std::string a = Put("a.txt", "K,V|b,x|a,y");
  {
    TForm1 f(nullptr);
    TMergePage& m = Page(f, fixed, {a}, 1, 1, MergeAppendAtEnd);
    m.Merge_CB_Reverse.Checked = true;
    m.Button_RebuildClick(nullptr);
    // Reversed, the variable file supplies the keys and the fixed file is walked, so z,9 is kept
    // although no variable line matches it.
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
  // File a uses up both k entries. If they were not put back before b, both of b's rows would be
  // the filler k,k, with an empty last field.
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
  // SelectCell takes the column first. Only the column matters for the link: column 2 is set by a
  // click in row 1 and unset by one in row 5, and its heading changes to "Link" and back to its
  // number.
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

}  // namespace
}  // namespace lw
