/*
 * Joins TAB-separated tables through a link column. The keys of the lookup table are lower-cased,
 * sorted and held in a TMergeKeyTable; each line of the other table is looked up by binary search
 * and written with its partner or a filler. Button_RebuildClick runs the sequence: checks,
 * loading, sorting, optional screening, then the joins. Clicks in the preview grids set FixLink
 * and VarLink beforehand; if both are 0, tables are joined line by line. Two numberings must be
 * kept apart: a position is a place among the sorted keys, an ID a line of the lookup table.
 */
#include "app/MergePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/Form1Shared.h"
#include "app/PreviewGrid.h"
#include "app/RearrangePage.h"
#include "table/TableText.h"
#include "toolkit/core/Files.h"
#include "toolkit/Forms.h"

namespace lw {

// ------------------------------------------------------------- text helpers

void MergeSplitFields(std::string_view Line, std::vector<std::string_view>& Fields) {
  // The fields are views into Line, so they last only as long as its characters do, and they keep
  // their quotes. An empty line gives no field, whereas a lone TAB gives two empty ones.
  Fields.clear();
  if (Line.empty()) return;
  std::size_t start = 0;
  if (Line.find('"') == std::string_view::npos) {
    // No quotes: every TAB ends a field.
    for (std::size_t tab; (tab = Line.find('\t', start)) != std::string_view::npos; start = tab + 1)
      Fields.push_back(Line.substr(start, tab - start));
    Fields.push_back(Line.substr(start));
    return;
  }
  bool quoted = false;
  for (std::size_t p = 0; p < Line.size(); ++p) {
    const char c = Line[p];
    if (c == '"') {
      // A TAB inside quotes belongs to the field. A doubled quote switches the state twice and so
      // leaves it unchanged; after a quote that is not closed, the rest of the line becomes one
      // field.
      quoted = !quoted;
    } else if (c == '\t' && !quoted) {
      Fields.push_back(Line.substr(start, p - start));
      start = p + 1;
    }
  }
  Fields.push_back(Line.substr(start));
}

// Changes ASCII letters only, whatever the locale. Keys are built and searched through this one
// function, because the binary search needs both sides folded alike.
std::string MergeLowerCase(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view MergeTrim(std::string_view Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && static_cast<unsigned char>(Text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(Text[e - 1]) <= 32) --e;
  return Text.substr(b, e - b);
}

namespace {

// Columns count from 1. Column 0, or one past the end of a short line, yields an empty view, so
// such a line has an empty key.
std::string_view FieldAt(const std::vector<std::string_view>& Fields, int Column) {
  if (Column < 1 || Column > static_cast<int>(Fields.size())) return {};
  return Fields[static_cast<std::size_t>(Column - 1)];
}

}  // namespace

// Makes one entry per line with the 0-based line number as ID, so that a key still leads back to
// its line after sorting. Returns the largest field count met.
int MergeKeys_Build(const std::vector<std::string>& Lines, int Link, tMergeLT& aMLT) {
  aMLT.clear();
  aMLT.reserve(Lines.size());
  std::vector<std::string_view> fields;
  int widest = 0;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    MergeSplitFields(Lines[i], fields);
    widest = std::max(widest, static_cast<int>(fields.size()));
    aMLT.push_back({static_cast<int>(i), std::string(MergeTrim(MergeLowerCase(FieldAt(fields, Link))))});
  }
  return widest;
}

namespace {

// CountFields at TAB, counting quote-free lines with a plain scan.
int TabFields(std::string_view Line) {
  if (Line.empty()) return 0;
  if (Line.find('"') != std::string_view::npos) return CountFields(Line, '\t');
  return 1 + static_cast<int>(std::count(Line.begin(), Line.end(), '\t'));
}

std::string_view StripTrailingTabs(std::string_view Line) {
  std::size_t end = Line.size();
  while (end > 0 && Line[end - 1] == '\t') --end;
  return Line.substr(0, end);
}

void PadLine(std::string& Line, int Width) {
  const int c = TabFields(Line);
  if (c < Width) Line.append(static_cast<std::size_t>(Width - c), '\t');
}

}  // namespace

int MergeStrippedFields(std::string_view Line) { return TabFields(StripTrailingTabs(Line)); }

// Stripping first makes the result independent of the TABs that ended the input: with Width 3, a
// line of two filled fields and two extra TABs is cut to two fields and then gets one TAB.
void MergeSquareLine(std::string& Line, int Width) {
  Line.resize(StripTrailingTabs(Line).size());
  PadLine(Line, Width);
}

void MergeSquareUp(std::vector<std::string>& Lines, int Width) {
  // Width 0 asks for the width to be worked out: trailing TABs go before any line is measured, so
  // empty columns at the right edge do not count. With a given Width, lines are padded but not
  // stripped.
  if (Width == 0) {
    for (auto& line : Lines) line.resize(StripTrailingTabs(line).size());
    for (const auto& line : Lines) Width = std::max(Width, TabFields(line));
  }
  for (auto& line : Lines) PadLine(line, Width);
}

// ------------------------------------------------------------------ sorting

namespace {

// The key sort partitions like this, on entry Low as pivot:
//   i := Low; j := High;
//   repeat
//     while (i < j) and (entry j sorts after the pivot) do j := j - 1;
//     entry i := entry j;
//     while (i < j) and not (entry i sorts after the pivot) do i := i + 1;
//     entry j := entry i;
//   until i = j;
//   entry i := pivot;
// and goes on with Low..i-1 and i+1..High. Which of several equal keys a
// later search finds depends on the order this leaves them in, so that order
// is kept. The plain scans cost O(n^2) on sorted input or runs of equal keys;
// here they jump straight to the element that stops them, found in a min/max
// tree over the keys, so that a partition costs O(log n) per element moved,
// and every partition moves at most about twice its smaller side.
class TKeySorter {
 public:
  TKeySorter(tMergeLT& A, int Low, int High, int& Counter, const std::function<void(int)>& Progress)
      : A(A), Low(Low), High(High), Counter(Counter), Progress(Progress) {}

  void Run() {
    if (Low >= High) {
      Tick();
      return;
    }
    const int n = High - Low + 1;
    // A range of 16 entries or fewer goes straight to SortSmall and needs no tree. With 17
    // entries, hi - lo is 16, so Partition is called and relies on the tree.
    if (n > SmallRange) BuildTree();
    std::vector<std::pair<int, int>> stack, small;
    stack.emplace_back(Low, High);
    while (!stack.empty()) {
      auto [lo, hi] = stack.back();
      stack.pop_back();
      while (lo < hi) {
        Tick();
        if (hi - lo < SmallRange) {
          // Sorted at the end, so that every change before goes through the tree.
          small.emplace_back(lo, hi);
          break;
        }
        const int p = Partition(lo, hi);
        // The smaller part is sorted first so that the stack stays short.
        if (p - lo < hi - p) {
          if (p + 1 < hi) stack.emplace_back(p + 1, hi);
          hi = p - 1;
        } else {
          if (lo < p - 1) stack.emplace_back(lo, p - 1);
          lo = p + 1;
        }
      }
    }
    // The small ranges do not overlap, so their order does not matter. SortSmall moves entries
    // without updating the tree, which is possible here because no Partition follows.
    for (auto [lo, hi] : small) SortSmall(lo, hi);
  }

 private:
  static constexpr int SmallRange = 16;

  tMergeLT& A;
  const int Low, High;
  int& Counter;
  const std::function<void(int)>& Progress;
  // Once BuildTree has run, this is a power of two not below the number of entries. Node k then
  // has the children 2k and 2k + 1, and the leaves start at index Leaves.
  int Leaves = 1;
  // Per tree node the position of its smallest and largest key (-1: none);
  // leaf k stands for position Low + k.
  std::vector<int> MinPos, MaxPos;

  void Tick() {
    ++Counter;
    if (Counter % 100 == 0 && Progress) Progress(Counter / 100);
  }

  static bool After(const std::string& a, const std::string& pivot) { return a > pivot; }

  void SortSmall(int lo, int hi) {
    while (lo < hi) {
      // Taking the pivot out leaves a hole at lo. Each move fills the hole and opens one at the
      // other end; the scans stop at i = j before they would read it, and the pivot fills the last
      // one.
      tMergeLTEntry pivot = std::move(A[static_cast<std::size_t>(lo)]);
      int i = lo, j = hi;
      while (i < j) {
        while (i < j && After(A[static_cast<std::size_t>(j)].Name, pivot.Name)) --j;
        if (i != j) A[static_cast<std::size_t>(i)] = std::move(A[static_cast<std::size_t>(j)]);
        while (i < j && !After(A[static_cast<std::size_t>(i)].Name, pivot.Name)) ++i;
        if (i != j) A[static_cast<std::size_t>(j)] = std::move(A[static_cast<std::size_t>(i)]);
      }
      A[static_cast<std::size_t>(i)] = std::move(pivot);
      SortSmall(lo, i - 1);  // at most SmallRange levels deep
      lo = i + 1;
    }
  }

  const std::string& NameAt(int pos) const { return A[static_cast<std::size_t>(pos)].Name; }

  int MinOf(int a, int b) const {
    // -1 marks a subtree without entries, such as the unused leaves past the last entry, and gives
    // way to a real position.
    if (a < 0) return b;
    if (b < 0) return a;
    return NameAt(b) < NameAt(a) ? b : a;
  }
  int MaxOf(int a, int b) const {
    if (a < 0) return b;
    if (b < 0) return a;
    return NameAt(a) < NameAt(b) ? b : a;
  }

  void BuildTree() {
    const int n = High - Low + 1;
    while (Leaves < n) Leaves *= 2;
    MinPos.assign(2 * static_cast<std::size_t>(Leaves), -1);
    MaxPos.assign(2 * static_cast<std::size_t>(Leaves), -1);
    for (int k = 0; k < n; ++k) {
      MinPos[static_cast<std::size_t>(Leaves + k)] = Low + k;
      MaxPos[static_cast<std::size_t>(Leaves + k)] = Low + k;
    }
    for (int node = Leaves - 1; node >= 1; --node) Pull(static_cast<std::size_t>(node));
  }

  void Pull(std::size_t node) {
    MinPos[node] = MinOf(MinPos[2 * node], MinPos[2 * node + 1]);
    MaxPos[node] = MaxOf(MaxPos[2 * node], MaxPos[2 * node + 1]);
  }

  // Entry pos := E, keeping the tree up to date.
  void Put(int pos, tMergeLTEntry E) {
    A[static_cast<std::size_t>(pos)] = std::move(E);
    // A leaf stores its own position, which does not change, so the repair starts at its parent.
    // For 17 entries there are 32 leaves: position Low + 5 is node 37, and nodes 18, 9, 4, 2 and 1
    // are pulled again.
    for (std::size_t node = static_cast<std::size_t>(Leaves + pos - Low) / 2; node >= 1; node /= 2) Pull(node);
  }

  // Rightmost position in [from, to] whose key does not sort after pivot, or -1.
  int RightmostStay(std::size_t node, int nlo, int nhi, int from, int to, const std::string& pivot) const {
    if (nhi < from || nlo > to) return -1;
    const int m = MinPos[node];
    // If even the smallest key below this node sorts after the pivot, the whole subtree can be
    // skipped. That key may lie outside from..to; this costs extra steps but gives no wrong
    // answer, since leaves out of range are rejected above.
    if (m < 0 || After(NameAt(m), pivot)) return -1;
    if (nlo == nhi) return nlo;
    const int mid = nlo + (nhi - nlo) / 2;
    const int r = RightmostStay(2 * node + 1, mid + 1, nhi, from, to, pivot);
    return r >= 0 ? r : RightmostStay(2 * node, nlo, mid, from, to, pivot);
  }

  // Leftmost position in [from, to] whose key sorts after pivot, or -1.
  int LeftmostAfter(std::size_t node, int nlo, int nhi, int from, int to, const std::string& pivot) const {
    if (nhi < from || nlo > to) return -1;
    const int m = MaxPos[node];
    // The mirror image of RightmostStay: the largest key decides whether the subtree can hold a
    // hit, and the left half is tried first.
    if (m < 0 || !After(NameAt(m), pivot)) return -1;
    if (nlo == nhi) return nlo;
    const int mid = nlo + (nhi - nlo) / 2;
    const int l = LeftmostAfter(2 * node, nlo, mid, from, to, pivot);
    return l >= 0 ? l : LeftmostAfter(2 * node + 1, mid + 1, nhi, from, to, pivot);
  }

  // Tree searches work on positions relative to Low.
  int RightmostStayAt(int from, int to, const std::string& pivot) const {
    const int r = RightmostStay(1, 0, Leaves - 1, from - Low, to - Low, pivot);
    return r < 0 ? -1 : r + Low;
  }
  int LeftmostAfterAt(int from, int to, const std::string& pivot) const {
    const int l = LeftmostAfter(1, 0, Leaves - 1, from - Low, to - Low, pivot);
    return l < 0 ? -1 : l + Low;
  }

  int Partition(int lo, int hi) {
    // A copy and not a move: tree nodes still refer to position lo, and an emptied name there
    // would no longer fit the order they were built on.
    const tMergeLTEntry pivot = A[static_cast<std::size_t>(lo)];
    int i = lo, j = hi;
    while (i < j) {
      // Starts at i + 1 because the plain scan stops when j reaches i; -1 stands for that case.
      // With keys c, d, a, b, first b goes to index 0, d to 3 and a to 1; then the pivot c lands
      // at 2, giving b, a, c, d.
      const int k = RightmostStayAt(i + 1, j, pivot.Name);
      j = k < 0 ? i : k;
      if (i != j) Put(i, A[static_cast<std::size_t>(j)]);
      if (i < j) {
        const int l = LeftmostAfterAt(i, j - 1, pivot.Name);
        i = l < 0 ? j : l;
      }
      if (i != j) Put(j, A[static_cast<std::size_t>(i)]);
    }
    Put(i, pivot);
    return i;
  }
};

}  // namespace

void MergeKeys_Sort(tMergeLT& aMLT, int Low, int High, int& Counter, const std::function<void(int)>& Progress) {
  // For an empty table High becomes -1 and there is nothing to sort. The searches need the
  // ascending order this leaves, and the screening needs equal keys side by side.
  Low = std::max(Low, 0);
  High = std::min(High, static_cast<int>(aMLT.size()) - 1);
  TKeySorter(aMLT, Low, High, Counter, Progress).Run();
}

// ------------------------------------------------------------------ search

namespace {

bool Contains(const std::string& Name, const std::string& Key) {
  // An empty key is a substring of every name, so without the first test a line with no key would
  // partially match whatever entry the search ended at.
  return !Key.empty() && Name.find(Key) != std::string::npos;
}

// The search of MergeKeys_Find over positions Low..High, reading the names
// through NameAt(position). Returns the position found or -1.
template <typename NameFn>
int SearchKeys(const std::string& Key, int Low, int High, bool Partial, NameFn&& NameAt) {
  // Key must be lower-cased and the names ascending. The bounds move to mid itself, not past it,
  // so the entries on both sides of the place where Key belongs remain candidates for partial
  // matching.
  while (Low <= High) {
    if (Low == High) {
      // One candidate (also a table of one line): equal, or with partial
      // matching containing the key, as for the last two candidates below.
      const std::string& name = NameAt(Low);
      return (Key == name || (Partial && Contains(name, Key))) ? Low : -1;
    }
    if (Low + 1 == High) {
      int found = -1;
      // Apart from an exact hit at mid, partial matching looks at just these two neighbours, and
      // High wins if both contain the key. With names aa, abc, b, c and the key ab, mid is 1 and
      // ab sorts before abc; the range becomes 0..1 and abc is found at 1.
      if (Partial) {
        if (Contains(NameAt(Low), Key)) found = Low;
        if (Contains(NameAt(High), Key)) found = High;
      } else {
        if (Key == NameAt(Low)) found = Low;
        if (Key == NameAt(High)) found = High;
      }
      return found;
    }
    // At least three entries are left here, so mid lies strictly between the bounds and the range
    // shrinks. With two entries, Low = mid could repeat forever, which is why they are settled
    // above.
    const int mid = Low + (High - Low) / 2;
    const int order = Key.compare(NameAt(mid));
    if (order == 0) return mid;
    if (order > 0)
      Low = mid;
    else
      High = mid;
  }
  return -1;
}

}  // namespace

// Two numbers come back: the return value is the ID, the line in the source table, while Position
// is the place among the sorted keys. Position stays as it was when nothing is found.
int MergeKeys_Find(const std::string& Key, const tMergeLT& aMLT, int Low, int High, bool Partial, int& Position) {
  Low = std::max(Low, 0);
  High = std::min(High, static_cast<int>(aMLT.size()) - 1);
  const std::string key = MergeLowerCase(Key);
  const int pos = SearchKeys(key, Low, High, Partial,
                             [&](int p) -> const std::string& { return aMLT[static_cast<std::size_t>(p)].Name; });
  if (pos < 0) return -1;
  Position = pos;
  return aMLT[static_cast<std::size_t>(pos)].ID;
}

// ------------------------------------------------------------ key table

TMergeKeyTable::TMergeKeyTable(tMergeLT Sorted) : Keys(std::move(Sorted)) {
  while (Step * 2 <= static_cast<int>(Keys.size())) Step *= 2;
  Restore();
}

// Puts removed entries back without sorting again. The answers in Cache remain valid, because they
// are stored and used only while the table is whole.
void TMergeKeyTable::Restore() {
  const int n = static_cast<int>(Keys.size());
  Alive = n;
  // Every entry present: node k covers k - lowbit(k) + 1 .. k.
  Tree.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) Tree[static_cast<std::size_t>(k)] = k & -k;
}

int TMergeKeyTable::Physical(int Position) const {
  if (Alive == static_cast<int>(Keys.size())) return Position;  // nothing taken out
  // The (Position + 1)-th entry still present.
  int remaining = Position + 1, k = 0;
  const int n = static_cast<int>(Keys.size());
  // Walks down a tree of counts and skips a block that holds fewer present entries than are still
  // to be counted. With five keys and index 1 removed, Position 1 starts with remaining 2: node 4
  // counts 3 and is not skipped, node 2 counts 1 and is, node 3 counts 1 against remaining 1 and
  // is not. The result is index 2.
  for (int step = Step; step > 0; step /= 2) {
    const int next = k + step;
    if (next <= n && Tree[static_cast<std::size_t>(next)] < remaining) {
      k = next;
      remaining -= Tree[static_cast<std::size_t>(next)];
    }
  }
  return k;  // 0-based index of the entry
}

const tMergeLTEntry& TMergeKeyTable::At(int Position) const {
  return Keys[static_cast<std::size_t>(Physical(Position))];
}

int TMergeKeyTable::Find(const std::string& Key, bool Partial, int& Position) const {
  const std::string key = MergeLowerCase(Key);
  // While every entry is in the table its answers never change: a walked
  // table repeats its keys, so each distinct key is searched once.
  const bool whole = Alive == static_cast<int>(Keys.size());
  auto& cache = Cache[Partial ? 1 : 0];
  // Removing an entry shifts the positions after it and can change what a key finds, so the cache
  // is neither read nor filled in that state. With nothing removed, Position equals the index in
  // Keys.
  if (whole) {
    if (auto hit = cache.find(key); hit != cache.end()) {
      if (hit->second < 0) return -1;
      Position = hit->second;
      return Keys[static_cast<std::size_t>(Position)].ID;
    }
  }
  // The search runs over the numbering of the present entries, which has no gaps and is still
  // ascending. Once all are gone, the upper bound is -1 and nothing is found.
  const int pos =
      SearchKeys(key, 0, Alive - 1, Partial, [&](int p) -> const std::string& { return At(p).Name; });
  if (whole) cache.emplace(key, pos);
  if (pos < 0) return -1;
  Position = pos;
  return At(pos).ID;
}

void TMergeKeyTable::Remove(int Position) {
  // Position must come from a Find made since the last Remove, because removal renumbers the
  // entries that follow.
  if (Position < 0 || Position >= Alive) return;
  const int n = static_cast<int>(Keys.size());
  // The tree nodes whose block covers the entry each lose one. Taking out index 1 of five keys
  // touches k = 2 and k = 4; the next step, 8, is past the end.
  for (int k = Physical(Position) + 1; k <= n; k += k & -k) --Tree[static_cast<std::size_t>(k)];
  --Alive;
}

// ------------------------------------------------------------------ joins

namespace {

// Appends Count TABs.
void Tabs(std::string& Out, int Count) {
  if (Count > 0) Out.append(static_cast<std::size_t>(Count), '\t');
}

}  // namespace

int MergeTableLines(const std::vector<std::string>& L1, const std::vector<std::string>& L2, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, const tMergeLineProgress& Progress) {
  std::size_t next = 0;
  return MergeTableLines(
      L1,
      [&](std::string_view& line) {
        if (next >= L2.size()) return false;
        line = L2[next++];
        return true;
      },
      Keys, Link2, Fields, Settings, Write, Complete, Progress);
}

// L1 is the lookup table, and the IDs in Keys must be its line numbers. Until a write fails, each
// line from NextLine gives one output line, joined or not; its view has to last until the next
// call. Returns the number of joined lines.
int MergeTableLines(const std::vector<std::string>& L1, const tMergeLineSource& NextLine, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, const tMergeLineProgress& Progress) {
  Complete = true;
  int matches = 0;
  // Width of the lookup table's lines (it is squared up); a table of one line
  // has only its first line to go by.
  const int W = L1.size() >= 2 ? TabFields(L1[1]) : (L1.empty() ? 0 : TabFields(L1[0]));
  const int lookupLines = static_cast<int>(L1.size());
  std::vector<std::string_view> fields;
  std::string out, filler;
  std::string_view line;
  for (int i = 1; NextLine(line); ++i) {
    if (Progress && i % 10 == 0) Progress(i);
    MergeSplitFields(line, fields);
    const int count = static_cast<int>(fields.size());
    const std::string_view keyText = FieldAt(fields, Link2);
    filler.assign(keyText);
    // Stands in for the lookup line when there is none: the key as written, then TABs up to the
    // lookup width, so W = 3 gives two TABs. At least one TAB follows even for W of 0 or 1.
    Tabs(filler, std::max(W - 1, 1));

    int position = -1;
    const int found = Keys.Find(std::string(MergeTrim(keyText)), Settings.Partial, position);
    int j = found;
    if (i <= Settings.HeaderLines) j = i - 1;  // header lines pair with header lines

    out.clear();
    const bool joined = j >= 0 && j < lookupLines;
    if (joined) {
      // With EmptyLines a match uses up its entry, and a later line with the same key needs
      // another one or gets the filler. A header line can be joined without a key being found, and
      // position is then -1, hence the test.
      if (Settings.EmptyLines && found >= 0) Keys.Remove(position);
      ++matches;
      const std::string& lookup = L1[static_cast<std::size_t>(j)];
      switch (Settings.Mode) {
        case MergeAddInFront:
          out.append(lookup).append(1, '\t').append(line);
          break;
        case MergeAppendAtEnd:
          out.append(line).append(1, '\t').append(lookup);
          break;
        default:
          // The whole lookup line takes the place of the link field: with Link2 = 2, the fields a,
          // k, b and the lookup line k, x become a, k, x, b. Each piece is followed by a TAB, so
          // the last TAB is taken off.
          for (int k = 1; k < Link2; ++k) out.append(FieldAt(fields, k)).append(1, '\t');
          out.append(lookup).append(1, '\t');
          for (int k = Link2 + 1; k <= count; ++k) out.append(FieldAt(fields, k)).append(1, '\t');
          out.pop_back();
          break;
      }
    } else {
      const int padding = count < Fields ? Fields - count : 0;
      switch (Settings.Mode) {
        case MergeAddInFront:
          out.append(filler).append(1, '\t').append(line);
          Tabs(out, padding);
          break;
        case MergeAppendAtEnd:
          out.append(line).append(1, '\t').append(filler);
          break;
        default:
          for (int k = 1; k < Link2; ++k) out.append(FieldAt(fields, k)).append(1, '\t');
          out.append(filler).append(1, '\t');
          Tabs(out, padding);
          for (int k = Link2 + 1; k <= count; ++k) out.append(FieldAt(fields, k)).append(1, '\t');
          out.pop_back();
          break;
      }
    }
    if (!Write(out)) {
      // Tells a failed write from a normal end. The returned count may include the line that was
      // not written, so callers check Complete first.
      Complete = false;
      break;
    }
  }
  return matches;
}

// Reads Source twice instead of holding it in memory: the width is known only after the last line,
// but squaring needs it from the first. A failure in the first pass returns before Target is
// opened.
tMergeFileResult MergeFile_Streamed(const std::string& Source, const std::string& Target,
                                    const std::vector<std::string>& L1, TMergeKeyTable& Keys, int Link2, int Fields,
                                    const tMergeSettings& Settings, const std::function<void(int)>& LineCount,
                                    const tMergeLineProgress& Progress) {
  tMergeFileResult result;
  auto readFailure = [&](int error) {
    result.ReadFailed = true;
    result.ErrorText = "Cannot read file \"" + Source + "\": " + std::strerror(error);
    return result;
  };
  // First pass: the width the table squares up to, and its line count.
  TLineReader reader;
  if (!reader.Open(Source)) return readFailure(reader.Error);
  int width = 0, lines = 0;
  std::string_view line;
  while (reader.Next(line)) {
    width = std::max(width, MergeStrippedFields(line));
    ++lines;
  }
  if (reader.Error != 0) return readFailure(reader.Error);
  if (LineCount) LineCount(lines);

  AtomicFileWriter writer;
  if (!writer.Open(Target)) {
    result.ErrorText = "Cannot create file \"" + Target + "\": " + writer.ErrorText();
    return result;
  }
  // Source and Target can be the same path, as with Replace files, so this second pass depends on
  // Target keeping its old contents until Commit.
  if (!reader.Open(Source)) return readFailure(reader.Error);
  std::string squared;
  bool complete = false;
  result.Matches = MergeTableLines(
      L1,
      [&](std::string_view& next) {
        if (!reader.Next(next)) return false;
        squared.assign(next);
        MergeSquareLine(squared, width);
        // This view points into squared, which the following line overwrites; MergeTableLines is
        // finished with a line before it asks for another.
        next = squared;
        return true;
      },
      Keys, Link2, Fields, Settings, [&](std::string_view out) { return writer.WriteLine(out); }, complete, Progress);
  // A read error ends the line source just as the end of the file does, and the join then still
  // counts as complete. This test must come before Commit, or a result cut short would be
  // committed.
  if (reader.Error != 0) return readFailure(reader.Error);
  if (!complete || !writer.Commit()) {
    result.ErrorText = "Cannot write file \"" + Target + "\": " + writer.ErrorText();
    return result;
  }
  result.Written = true;
  return result;
}

// Rows of AIO stand for the lines of the fixed table in both directions. Normally L1 is the fixed
// table, and a line of L2 goes to the row it matches. With Reverse, L2 is the fixed table, and row
// i - 1 receives the matching line of L1. Lines without a match change nothing.
int MergeAllInOneLines(std::vector<std::string>& AIO, const std::vector<std::string>& L1,
                       const std::vector<std::string>& L2, TMergeKeyTable& Keys, int Link2, bool Reverse,
                       const tMergeSettings& Settings, const std::function<void(const std::string&)>& Log,
                       const tMergeLineProgress& Progress) {
  int matches = 0;
  std::vector<std::string_view> fields;
  // Rows of the combined table already given a line from this file.
  std::vector<char> taken(AIO.size(), 0);
  const int lookupLines = static_cast<int>(L1.size());
  for (int i = 1; i <= static_cast<int>(L2.size()); ++i) {
    if (Progress && i % 10 == 0) Progress(i);
    const std::string& line = L2[static_cast<std::size_t>(i - 1)];
    MergeSplitFields(line, fields);
    int position = -1;
    const int found = Keys.Find(MergeLowerCase(FieldAt(fields, Link2)), Settings.Partial, position);
    int j = found;
    if (i <= Settings.HeaderLines) j = i - 1;
    if (j < 0 || j >= lookupLines) continue;
    // The row that receives the line, and the line it receives.
    const int row = Reverse ? i - 1 : j;
    if (row >= static_cast<int>(AIO.size())) continue;
    const std::string& appended = Reverse ? L1[static_cast<std::size_t>(j)] : line;
    // A second line from the same file would push this row's columns out of step with the others,
    // so the first one wins. The check precedes Keys.Remove, so a line left out does not use up
    // its entry.
    if (taken[static_cast<std::size_t>(row)]) {
      if (Log)
        Log("All In One: line " + std::to_string(i) + " repeats the key of fixed line " + std::to_string(row + 1) +
            " and was left out");
      continue;
    }
    taken[static_cast<std::size_t>(row)] = 1;
    if (Settings.EmptyLines && found >= 0) Keys.Remove(position);
    ++matches;
    std::string& target = AIO[static_cast<std::size_t>(row)];
    target.append(1, '\t').append(appended);
  }
  if (Log) Log("matches=" + std::to_string(matches));
  // Pads the rows that received nothing, so that the next file's columns line up: the rows a, b, x
  // and c, d end with three fields each.
  MergeSquareUp(AIO, 0);
  return matches;
}

bool MergeLinewise(const std::vector<std::string>& Fixed, const std::vector<std::string>& Variable, int Mode,
                   const tMergeLineWriter& Write, const tMergeLineProgress& Progress) {
  std::string out;
  static const std::string empty;
  // The variable table sets the number of output lines. Fixed lines beyond it are not written; if
  // the fixed table is shorter, an empty text takes its place and the separating TAB stays.
  for (std::size_t i = 0; i < Variable.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (Progress && n % 10 == 0) Progress(n);
    const std::string& fixed = i < Fixed.size() ? Fixed[i] : empty;
    out.clear();
    if (Mode == MergeAppendAtEnd)
      out.append(Variable[i]).append(1, '\t').append(fixed);
    else
      out.append(fixed).append(1, '\t').append(Variable[i]);
    if (!Write(out)) return false;
  }
  return true;
}

// Searches for each non-empty key and compares the neighbours of the place found, since equal keys
// are adjacent after sorting. Entries are counted, not groups: a, b, b gives 2. Each text in Lines
// shows the entry's position among the sorted keys, not its line in the file.
int MergeKeys_Screen(const tMergeLT& aMLT, bool Partial, std::vector<std::string>& Lines,
                     const std::function<void(int)>& Progress) {
  const int last = static_cast<int>(aMLT.size()) - 1;
  // Spreads the progress over at most 100 steps: 250 keys give every = 3 and 84 steps. The + 1
  // keeps the modulus from being zero for small tables.
  const int every = static_cast<int>(aMLT.size()) / 100 + 1;
  int found = 0, bar = 0;
  for (int p = 0; p <= last; ++p) {
    if (Progress && p % every == 0) Progress(++bar);
    const std::string& name = aMLT[static_cast<std::size_t>(p)].Name;
    if (name.empty()) continue;
    int at = -1;
    if (MergeKeys_Find(name, aMLT, 0, last, Partial, at) < 0) continue;
    const bool before = at >= 1 && aMLT[static_cast<std::size_t>(at - 1)].Name == name;
    const bool after = at + 1 <= last && aMLT[static_cast<std::size_t>(at + 1)].Name == name;
    if (!before && !after) continue;
    ++found;
    char pos[32];
    std::snprintf(pos, sizeof pos, "%6d", p);
    Lines.push_back("     " + std::string(pos) + ": " + aMLT[static_cast<std::size_t>(at)].Name);
  }
  return found;
}


// =================================================================== the page

namespace {

constexpr const char* ScreeningQuestion =
    "Do you want to check all data files for multiple keywords?\n\nWhy to do this:\nIn case you have multiple copies of "
    "the same gene (e.g. GAPDH)\nin your data file, it will ALWAYS get the same data line from the\nFIX file.\nThis "
    "may be fatal when trying to combine eg. different slide layouts\nof the same array. Whereas it is meaningless "
    "when adding extended\ngene annotations.\n\nSee help for more details.";
constexpr const char* MultipleKeysQuestion =
    "Multiple keys found !\nFor details see Log-Tabsheet.\n\nDo you want to continue?";
constexpr const char* LinewiseQuestion =
    "No link column defined!\nFix file will simply be inserted linewise\ninto variable files.\n\nDo you want to "
    "continue ?";

// Reads a whole table into Lines; false with ErrorText naming the file when
// it cannot be read.
bool LoadTable(const std::string& FileName, TStringList& Lines, std::string& ErrorText) {
  // Cleared first so that an error left by an earlier call is not reported. If the name is empty
  // or reading fails without setting errno, the message falls back to ENOENT.
  errno = 0;
  std::string data;
  if (!FileName.empty() && ReadFileBytes(FileName, data)) {
    Lines.SetText(data);
    return true;
  }
  Lines.Clear();
  const int error = errno != 0 ? errno : ENOENT;
  ErrorText = "Cannot open file \"" + FileName + "\". " + std::strerror(error);
  return false;
}

void SetupPreviewGrid(TStringGrid& Grid) {
  Grid.SetColCount(1001);
  Grid.SetRowCount(101);
  Grid.FixedCols = 1;
  Grid.FixedRows = 1;
  for (int c = 1; c <= 1000; ++c) Grid.Cells(c, 0) = std::to_string(c);
  for (int r = 1; r <= 100; ++r) Grid.Cells(0, r) = std::to_string(r);
}

void NumberHeadings(TStringGrid& Grid, int Last) {
  for (int c = 1; c <= Last; ++c) Grid.Cells(c, 0) = std::to_string(c);
}

}  // namespace

TMergePage::TMergePage(TForm1Shared& form)
    : Form(form),
      Edit_SourceFile(&form),
      Button_BrowseSource(&form),
      SG1(&form),
      SG2(&form),
      RadioGroup1(&form),
      CB_EmptyMatchingLines(&form),
      Merge_CB_Reverse(&form),
      Merge_CB_AllInOne(&form),
      Merge_CB_ReplaceFiles(&form),
      Merge_CB_PartialMatch(&form),
      Button_Rebuild(&form),
      OpenDialog1(&form) {
  Button_BrowseSource.Caption = "...";
  Button_Rebuild.Caption = "&Rebuild files";
  RadioGroup1.Columns = 3;
  // Settings takes ItemIndex directly as the merge mode, so the order of these items has to agree
  // with the values of the mode constants.
  RadioGroup1.Items.Add("Add in front");
  RadioGroup1.Items.Add("Append at end");
  RadioGroup1.Items.Add("Replace Link");
  RadioGroup1.ItemIndex = MergeReplaceLink;
  CB_EmptyMatchingLines.Caption = "Empty matching lines";
  Merge_CB_Reverse.Caption = "Reverse mapping";
  Merge_CB_AllInOne.Caption = "All In One";
  Merge_CB_ReplaceFiles.Caption = "Replace files";
  Merge_CB_PartialMatch.Caption = "Partial match";
  SetupPreviewGrid(SG1);
  SetupPreviewGrid(SG2);

  // The handlers capture this, so the page must stay at its address for as long as these controls
  // and the form's TabSheet2 can raise events.
  Button_BrowseSource.OnClick = [this](TObject* s) { Button_BrowseSourceClick(s); };
  Button_Rebuild.OnClick = [this](TObject* s) { Button_RebuildClick(s); };
  SG1.OnClick = [this](TObject* s) { SG1Click(s); };
  SG2.OnClick = [this](TObject* s) { SG2Click(s); };
  SG1.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) { SG1DrawCell(s, c, r, rect, st); };
  SG2.OnDrawCell = [this](TObject* s, int c, int r, TRect rect, TGridDrawState st) { SG2DrawCell(s, c, r, rect, st); };
  form.TabSheet2.OnShow = [this](TObject* s) { TabSheet2Enter(s); };
  form.TabSheet2.OnEnter = [this](TObject* s) { TabSheet2Enter(s); };
  form.RegisterGrid(1, SG1);
  form.RegisterGrid(2, SG2);
}

// Of the variable files the first one is previewed, yet the link column chosen there applies to
// all of them, so they must have their keys in the same column.
void TMergePage::TabSheet2Enter(TObject* /*Sender*/) {
  Form.TheTabSheet = 2;
  PreviewFileInGrid(Edit_SourceFile.Text, SG1);
  if (Form.List_Files.Items.Count() > 0) PreviewFileInGrid(Form.List_Files.Items[0], SG2);
}

void TMergePage::SG1Click(TObject* /*Sender*/) {
  NumberHeadings(SG1, 1001);
  const int col = SG1.Selection.Left;
  if (col == FixLink) {
    FixLink = 0;  // a second click on the link column unsets it
  } else {
    FixLink = col;
    SG1.Cells(col, 0) = "Link";
  }
  SG1.Invalidate();
}

void TMergePage::SG2Click(TObject* /*Sender*/) {
  NumberHeadings(SG2, 1001);
  // A column can be chosen here once the fixed file has one. Unlike in SG1, clicking the same
  // column again keeps it.
  if (FixLink > 0) {
    VarLink = SG2.Selection.Left;
    SG2.Cells(VarLink, 0) = "Link";
  } else {
    VarLink = 0;  // the variable link column follows the fixed one
  }
  SG2.Invalidate();
}

tMergeCellStyle TMergePage::CellStyle(int ACol, int ARow, int LinkColumn, TGridDrawState State) const {
  tMergeCellStyle style;
  if ((State & gdFixed) != 0 || ACol == 0 || ARow == 0) {
    style.Background = MergeButtonFaceColor;
  } else if (ACol == LinkColumn) {
    style.Background = MergeLinkColumnColor;
  }
  return style;
}

// The toolkit's grids have no canvas of their own: the drawing half paints a
// cell with the style these handlers settle.
void TMergePage::SG1DrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
  (void)CellStyle(ACol, ARow, FixLink, State);
}
void TMergePage::SG2DrawCell(TObject*, int ACol, int ARow, TRect, TGridDrawState State) {
  (void)CellStyle(ACol, ARow, VarLink, State);
}

void TMergePage::Button_BrowseSourceClick(TObject* /*Sender*/) {
  OpenDialog1.Title = "Select fix file";
  OpenDialog1.Filter = "Any file (*.*)|*.*";
  if (!OpenDialog1.Execute()) return;
  Edit_SourceFile.Text = OpenDialog1.FileName;
  TabSheet2Enter(nullptr);
}

tMergeSettings TMergePage::Settings() const {
  tMergeSettings s;
  s.Mode = RadioGroup1.ItemIndex;
  s.EmptyLines = CB_EmptyMatchingLines.Checked;
  s.Partial = Merge_CB_PartialMatch.Checked;
  // Button_RebuildClick copies this value from its input field to the form, which has to happen
  // before a run asks for its settings.
  s.HeaderLines = Form.HeaderLines;
  return s;
}

int TMergePage::Box(const std::string& Text, const std::string& Caption, int Flags, int Default) {
  // A silent run takes Default without showing anything, so the value a caller passes there
  // decides what such a run does.
  if (Form.Silent) return Default;
  return MessageBox(Text, Caption, Flags);
}

void TMergePage::ReportFile(const std::string& Text) {
  Box(Text, "Ledgerwick", MB_OK | MB_ICONERROR, IDOK);
  Form.ReportFailure("Merge tables: " + Text);
}

// Sets up the bar and returns the callback for one join. The joins report every tenth line, so 250
// lines give a maximum of 25. Handling messages inside the loop means that other event handlers
// can run in the middle of a join.
tMergeLineProgress TMergePage::LineProgress(int LineCount) {
  Form.ProgressBar1.Min = 0;
  Form.ProgressBar1.Max = LineCount / 10;
  Form.ProgressBar1.Position = 0;
  return [this](int Line) {
    Form.ProgressBar1.Position = Line / 10;
    ProcessMessages();
  };
}

// Joins two tables held in memory, as needed for reverse mapping without All In One. Failures are
// reported here, so the caller just goes on to the next file; MAtches is then 0.
bool TMergePage::MergeFile(const std::string& FN, TStringList& L1, TStringList& L2, TMergeKeyTable& aMLT,
                           int /*Link1*/, int Link2, int Mode, bool EmptyLines, int Fields, int& MAtches) {
  MAtches = 0;
  AtomicFileWriter writer;
  if (!writer.Open(FN)) {
    ReportFile("Cannot create file \"" + FN + "\". " + writer.ErrorText());
    return false;
  }
  tMergeSettings s = Settings();
  s.Mode = Mode;
  s.EmptyLines = EmptyLines;
  bool complete = false;
  const int matches =
      MergeTableLines(L1.Lines(), L2.Lines(), aMLT, Link2, Fields, s,
                      [&](std::string_view line) { return writer.WriteLine(line); }, complete,
                      LineProgress(L2.Count()));
  if (!complete || !writer.Commit()) {
    ReportFile("Cannot write file \"" + FN + "\". " + writer.ErrorText());
    return false;
  }
  MAtches = matches;
  return true;
}

// Extends AIO in memory and writes no file; the caller saves it after the last variable file.
void TMergePage::Merge_AllInOne(TStringList& AIO, TStringList& L1, TStringList& L2, TMergeKeyTable& aMLT,
                                int /*Link1*/, int Link2, int /*Mode*/, bool EmptyLines, int /*Fields*/,
                                int& Matches) {
  tMergeSettings s = Settings();
  s.EmptyLines = EmptyLines;
  Matches = MergeAllInOneLines(AIO.Lines(), L1.Lines(), L2.Lines(), aMLT, Link2, Merge_CB_Reverse.Checked, s,
                               [this](const std::string& line) { Form.LogLine(line); }, LineProgress(L2.Count()));
}

bool TMergePage::CopyFile(const std::string& FN, TStringList& L1, TStringList& L2, int Mode) {
  AtomicFileWriter writer;
  if (!writer.Open(FN)) {
    ReportFile("Cannot create file \"" + FN + "\". " + writer.ErrorText());
    return false;
  }
  const bool complete = MergeLinewise(L1.Lines(), L2.Lines(), Mode,
                                      [&](std::string_view line) { return writer.WriteLine(line); },
                                      LineProgress(L2.Count()));
  if (!complete || !writer.Commit()) {
    ReportFile("Cannot write file \"" + FN + "\". " + writer.ErrorText());
    return false;
  }
  return true;
}

void TMergePage::ShowResult(int Total, std::int64_t Start) {
  const std::int64_t seconds = (GetTickCount() - Start) / 1000;
  Box(std::to_string(Total) + " matches replaced/appended\nElapsed time = " + std::to_string(seconds) + "s",
      "Fenn marker", MB_OK, IDOK);
}

// Runs when neither table has a link column. Lines are joined as read, without squaring or header
// handling, and the result shows 0 matches because no keys are compared.
void TMergePage::LinewiseJoin() {
  if (Form.Silent) {
    // No question can be asked: nothing is written.
    Form.ReportFailure("Merge tables: no link columns selected; nothing written");
    return;
  }
  if (MessageBox(LinewiseQuestion, "Fenn Marker", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const TStringList files = Form.List_Files.Items;
  Form.ProgressBar1.Position = 0;
  Form.ProgressBar3.Position = 0;
  Form.ProgressBar3.Max = files.Count() + 1;
  Form.Lines = 0;
  const std::int64_t start = GetTickCount();
  std::string error;
  if (!LoadTable(Edit_SourceFile.Text, Form.Fixed, error)) {
    ReportFile(error);
    return;
  }
  for (int i = 0; i < files.Count(); ++i) {
    Form.ProgressBar3.Position = i + 1;
    // A file that cannot be read ends the run and leaves earlier results in place, whereas a
    // failed write, reported by CopyFile, does not stop the files after it.
    if (!LoadTable(files[i], Form.Variable, error)) {
      ReportFile(error);
      return;
    }
    const std::string out = Merge_CB_ReplaceFiles.Checked ? files[i] : files[i] + "_mrg";
    CopyFile(out, Form.Fixed, Form.Variable, RadioGroup1.ItemIndex);
  }
  Form.ProgressBar1.Position = 0;
  Form.ProgressBar3.Position = 0;
  ShowResult(0, start);
}

// Settles the preconditions first, so that a missing file name or link column stops the run before
// anything is loaded. Later, a read error ends the run, while a failed write costs only the result
// concerned.
void TMergePage::Button_RebuildClick(TObject* /*Sender*/) {
  const TStringList files = Form.List_Files.Items;
  auto warn = [&](const std::string& text, const std::string& caption) {
    Box(text, caption, MB_OK | MB_ICONWARNING, IDOK);
    Form.ReportFailure("Merge tables: " + text);
  };
  // 1 - 4: what the run needs.
  if (Edit_SourceFile.Text.empty()) {
    warn("No fixed file selected", "Fenn Marker");
    Form.ShowPage(Form.TabSheet1);
    return;
  }
  if (files.Count() == 0) {
    warn("No variable files selected", "Fenn Marker");
    Form.ShowPage(Form.TabSheet1);
    return;
  }
  Form.HeaderLines = Form.SE_HeaderLines.Value;
  if (FixLink == 0 && VarLink == 0) {
    LinewiseJoin();
    return;
  }
  // Exactly one column is missing here. This also happens when a second click unset the fixed link
  // after VarLink had been chosen, since SG1Click leaves VarLink alone.
  if (FixLink == 0 || VarLink == 0) {
    warn(FixLink == 0 ? "No link column in fixed file selected" : "No link column for variable files selected",
         "Fenn Marker");
    Form.ShowPage(Form.TabSheet2);
    return;
  }

  // 5. The fixed file.
  const std::string fixedName = Edit_SourceFile.Text;
  std::string error;
  if (!LoadTable(fixedName, Form.Fixed, error) || Form.Fixed.Count() == 0) {
    warn("File " + fixedName + "\nempty or could not be opened.", "Fennmarker");
    return;
  }
  // MergeTableLines takes the lookup width from a single line, so the lines must be brought to one
  // width before the joins.
  SquareUpTable(Form.Fixed, 0);

  const bool reverse = Merge_CB_Reverse.Checked;
  const bool allInOne = Merge_CB_AllInOne.Checked;
  const tMergeSettings settings = Settings();
  auto sortProgress = [this](int v) {
    Form.ProgressBar2.Position = v;
    ProcessMessages();
  };
  auto buildKeys = [&](TStringList& table, int link, int& fields) {
    tMergeLT keys;
    fields = MergeKeys_Build(table.Lines(), link, keys);
    int counter = 0;
    MergeKeys_Sort(keys, 0, static_cast<int>(keys.size()) - 1, counter, sortProgress);
    return keys;
  };

  // 6. The key table of the fixed file (with "Reverse mapping" it is only
  //    screened; each variable file gets its own key table).
  int fields = 0;
  Form.SetStatusText("1. Sorting Reference File");
  Form.ProgressBar2.Min = 0;
  Form.ProgressBar2.Max = Form.Fixed.Count() / 100;
  Form.ProgressBar2.Position = 0;
  TMergeKeyTable fixedKeys(buildKeys(Form.Fixed, FixLink, fields));
  Form.ProgressBar2.Position = 0;
  // Kept apart because, with reverse mapping, each variable file overwrites fields with its own
  // width.
  const int fixedFields = fields;

  // 7, 8.
  Form.ProgressBar1.Position = 0;
  Form.ProgressBar3.Position = 0;
  Form.ProgressBar3.Max = files.Count() + 1;
  Form.Lines = 0;
  int total = 0;
  const std::int64_t start = GetTickCount();
  TStringList AIO;
  // AIO has to be separate from Form.Fixed: its rows grow with each file while the fixed lines are
  // still read for the next join.
  if (allInOne) AIO = Form.Fixed;

  // 9. The multiple-key screening.
  const int answer = Box(ScreeningQuestion, "Ledgerwick", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO);
  // Cancelling leaves the files as they were, since nothing has been written yet. A silent run
  // gets IDNO and goes on without the screening.
  if (answer == IDCANCEL) return;
  if (answer == IDYES) {
    Form.LogLine("");
    Form.LogLine("Merge Tables: Screening Fix-file for multiple keys");
    Form.SetStatusText("1a. Screening Fix-file for multiple keys");
    Form.ProgressBar2.Max = 100;
    std::vector<std::string> lines;
    const int found = MergeKeys_Screen(fixedKeys.Entries(), settings.Partial, lines, sortProgress);
    for (const auto& line : lines) Form.LogLine(line);
    Form.ProgressBar2.Position = 0;
    Form.LogLine("     " + std::to_string(found) + " multiple keys found.");
    if (found > 0 && Box(MultipleKeysQuestion, "Ledgerwick", MB_YESNO | MB_ICONQUESTION, IDYES) == IDNO) {
      Form.SetStatusText("");
      return;
    }
  }

  // 10. Every selected file.
  for (int i = 0; i < files.Count(); ++i) {
    const std::string& name = files[i];
    if (settings.EmptyLines) fixedKeys.Restore();  // entries used by the previous file are back
    Form.ProgressBar3.Position = i + 1;
    const std::string out = Merge_CB_ReplaceFiles.Checked ? name : name + "_mrg";
    int matches = 0;
    if (!reverse && !allInOne) {
      // The common case streams the variable file from disk instead of
      // holding it whole: read once for its width, once to join.
      Form.SetStatusText("2. Merging data");
      // Still empty here: the line count is known after the first pass, when the count callback
      // fills this in. The second lambda captures it by reference and runs in the second pass, so
      // it does not call an empty function.
      tMergeLineProgress progress;
      const tMergeFileResult r =
          MergeFile_Streamed(name, out, Form.Fixed.Lines(), fixedKeys, VarLink, fixedFields, settings,
                             [&](int count) { progress = LineProgress(count); },
                             [&](int line) { progress(line); });
      if (r.ReadFailed) {
        ReportFile(r.ErrorText);
        return;  // results already written stay
      }
      if (!r.Written) {
        ReportFile(r.ErrorText);
        continue;
      }
      matches = r.Matches;
    } else {
      // Ending the run here also gives up the combined table, which is saved only after the loop.
      if (!LoadTable(name, Form.Variable, error)) {
        ReportFile(error);
        return;
      }
      SquareUpTable(Form.Variable, 0);
      TMergeKeyTable variableKeys;
      if (reverse) {
        Form.ProgressBar2.Max = 1000;
        Form.SetStatusText("1. Sorting Data file");
        variableKeys = TMergeKeyTable(buildKeys(Form.Variable, VarLink, fields));
        Form.ProgressBar2.Position = 0;
      }
      Form.SetStatusText("2. Merging data");
      // The lookup table is searched by key and the walked table gone through line by line, so a
      // reverse join that writes a file gives one line per fixed line. The keys must belong to
      // lookup, and the link columns change sides with the tables.
      TStringList& lookup = reverse ? Form.Variable : Form.Fixed;
      TStringList& walked = reverse ? Form.Fixed : Form.Variable;
      TMergeKeyTable& keys = reverse ? variableKeys : fixedKeys;
      const int walkedLink = reverse ? FixLink : VarLink;
      const int lookupLink = reverse ? VarLink : FixLink;
      if (allInOne) {
        Merge_AllInOne(AIO, lookup, walked, keys, lookupLink, walkedLink, settings.Mode, settings.EmptyLines,
                       fields, matches);
      } else if (!MergeFile(out, lookup, walked, keys, lookupLink, walkedLink, settings.Mode, settings.EmptyLines,
                            fields, matches)) {
        continue;
      }
    }
    total += matches;
  }

  // 11. The combined table.
  Form.ProgressBar1.Position = 0;
  Form.ProgressBar2.Position = 0;
  Form.ProgressBar3.Position = 0;
  Form.SetStatusText("3. Saving merged data");
  if (allInOne) {
    // The combined table is named after the first variable file and gets the suffix even with
    // Replace files ticked.
    const std::string out = files[0] + "_mrg";
    if (!AIO.SaveToFile(out)) ReportFile("Cannot write file \"" + out + "\". " + std::strerror(errno ? errno : EIO));
  }

  // 12.
  Form.SetStatusText("");
  ShowResult(total, start);
}

}  // namespace lw
