#include "app/MergePage.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace lw {

// ------------------------------------------------------------- text helpers

void MergeSplitFields(std::string_view Line, std::vector<std::string_view>& Fields) {
  Fields.clear();
  if (Line.empty()) return;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t p = 0; p < Line.size(); ++p) {
    const char c = Line[p];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\t' && !quoted) {
      Fields.push_back(Line.substr(start, p - start));
      start = p + 1;
    }
  }
  Fields.push_back(Line.substr(start));
}

int MergeCountFields(std::string_view Line) {
  if (Line.empty()) return 0;
  int count = 1;
  bool quoted = false;
  for (char c : Line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == '\t' && !quoted)
      ++count;
  }
  return count;
}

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

std::string_view FieldAt(const std::vector<std::string_view>& Fields, int Column) {
  if (Column < 1 || Column > static_cast<int>(Fields.size())) return {};
  return Fields[static_cast<std::size_t>(Column - 1)];
}

}  // namespace

std::string MergeKeyOfLine(std::string_view Line, int Link) {
  std::vector<std::string_view> fields;
  MergeSplitFields(Line, fields);
  return std::string(MergeTrim(MergeLowerCase(FieldAt(fields, Link))));
}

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

void MergeSquareUp(std::vector<std::string>& Lines, int Width) {
  if (Width == 0) {
    for (auto& line : Lines) {
      if (line.empty()) continue;
      std::size_t end = line.size();
      while (end > 0 && line[end - 1] == '\t') --end;
      line.resize(end);
    }
    for (const auto& line : Lines) Width = std::max(Width, MergeCountFields(line));
  }
  for (auto& line : Lines) {
    const int c = MergeCountFields(line);
    if (c < Width) line.append(static_cast<std::size_t>(Width - c), '\t');
  }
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
    for (auto [lo, hi] : small) SortSmall(lo, hi);
  }

 private:
  static constexpr int SmallRange = 16;

  tMergeLT& A;
  const int Low, High;
  int& Counter;
  const std::function<void(int)>& Progress;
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
    for (std::size_t node = static_cast<std::size_t>(Leaves + pos - Low) / 2; node >= 1; node /= 2) Pull(node);
  }

  // Rightmost position in [from, to] whose key does not sort after pivot, or -1.
  int RightmostStay(std::size_t node, int nlo, int nhi, int from, int to, const std::string& pivot) const {
    if (nhi < from || nlo > to) return -1;
    const int m = MinPos[node];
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
    const tMergeLTEntry pivot = A[static_cast<std::size_t>(lo)];
    int i = lo, j = hi;
    while (i < j) {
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
  Low = std::max(Low, 0);
  High = std::min(High, static_cast<int>(aMLT.size()) - 1);
  TKeySorter(aMLT, Low, High, Counter, Progress).Run();
}

// ------------------------------------------------------------------ search

namespace {

bool Contains(const std::string& Name, const std::string& Key) {
  return !Key.empty() && Name.find(Key) != std::string::npos;
}

// The search of MergeKeys_Find over positions Low..High, reading the names
// through NameAt(position). Returns the position found or -1.
template <typename NameFn>
int SearchKeys(const std::string& Key, int Low, int High, bool Partial, NameFn&& NameAt) {
  while (Low <= High) {
    if (Low == High) {
      // One candidate (also a table of one line): equal, or with partial
      // matching containing the key, as for the last two candidates below.
      const std::string& name = NameAt(Low);
      return (Key == name || (Partial && Contains(name, Key))) ? Low : -1;
    }
    if (Low + 1 == High) {
      int found = -1;
      if (Partial) {
        if (Contains(NameAt(Low), Key)) found = Low;
        if (Contains(NameAt(High), Key)) found = High;
      } else {
        if (Key == NameAt(Low)) found = Low;
        if (Key == NameAt(High)) found = High;
      }
      return found;
    }
    const int mid = Low + (High - Low) / 2;
    const std::string& name = NameAt(mid);
    if (Key == name) return mid;
    if (Key > name)
      Low = mid;
    else
      High = mid;
  }
  return -1;
}

}  // namespace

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
  const int pos =
      SearchKeys(key, 0, Alive - 1, Partial, [&](int p) -> const std::string& { return At(p).Name; });
  if (pos < 0) return -1;
  Position = pos;
  return At(pos).ID;
}

void TMergeKeyTable::Remove(int Position) {
  if (Position < 0 || Position >= Alive) return;
  const int n = static_cast<int>(Keys.size());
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
  Complete = true;
  int matches = 0;
  // Width of the lookup table's lines (it is squared up); a table of one line
  // has only its first line to go by.
  const int W = L1.size() >= 2 ? MergeCountFields(L1[1]) : (L1.empty() ? 0 : MergeCountFields(L1[0]));
  const int lookupLines = static_cast<int>(L1.size());
  std::vector<std::string_view> fields;
  std::string out, filler;
  for (int i = 1; i <= static_cast<int>(L2.size()); ++i) {
    if (Progress && i % 10 == 0) Progress(i);
    const std::string& line = L2[static_cast<std::size_t>(i - 1)];
    MergeSplitFields(line, fields);
    const int count = static_cast<int>(fields.size());
    const std::string_view keyText = FieldAt(fields, Link2);
    filler.assign(keyText);
    Tabs(filler, std::max(W - 1, 1));

    int position = -1;
    const int found = Keys.Find(std::string(MergeTrim(keyText)), Settings.Partial, position);
    int j = found;
    if (i <= Settings.HeaderLines) j = i - 1;  // header lines pair with header lines

    out.clear();
    const bool joined = j >= 0 && j < lookupLines;
    if (joined) {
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
      Complete = false;
      break;
    }
  }
  return matches;
}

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
  MergeSquareUp(AIO, 0);
  return matches;
}

bool MergeLinewise(const std::vector<std::string>& Fixed, const std::vector<std::string>& Variable, int Mode,
                   const tMergeLineWriter& Write, const tMergeLineProgress& Progress) {
  std::string out;
  static const std::string empty;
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

int MergeKeys_Screen(const tMergeLT& aMLT, bool Partial, std::vector<std::string>& Lines,
                     const std::function<void(int)>& Progress) {
  const int last = static_cast<int>(aMLT.size()) - 1;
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

}  // namespace lw
