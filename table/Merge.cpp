// The Merge tables engine: see Merge.h.
#include "table/Merge.h"

#include <sys/mman.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "table/FieldSplit.h"
#include "table/MergeJoin.h"
#include "toolkit/core/AbortFlag.h"
#include "toolkit/core/Files.h"
#include "toolkit/core/Index.h"
#include "toolkit/core/PolledSort.h"
#include "toolkit/core/Strings.h"

namespace lw {

using mergejoin::FieldAt;

int MergeKeys_Build(const std::vector<std::string>& Lines, int Link, tMergeLT& aMLT, tEngineHost* Host) {
    aMLT.clear();
    aMLT.reserve(Lines.size());
    std::vector<std::string_view> fields;
    int widest = 0;
    for (int i = 0; i < isize(Lines); ++i) {
        if (Host != nullptr && !Host->GoOn()) break;
        const std::string& line = at(Lines, i);
        widest = std::max(widest, CountFields(line, '\t'));
        // The fields up to the link column; its text trimmed, then lower-cased
        // (trimming takes only characters that lower-casing leaves alone).
        if (Link >= 1) SplitFieldViews(line, fields, ix(Link));
        std::string name(Trim(Link >= 1 ? FieldAt(fields, Link) : std::string_view(), kBlankAndControls));
        for (char& c : name) c = LowerAscii(c);
        aMLT.push_back({i, std::move(name)});
    }
    return widest;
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
    TKeySorter(tMergeLT& A, int Low, int High, int& Counter, tEngineHost& Host)
        : a_(A), low_(Low), high_(High), counter_(Counter), host_(Host) {}

    // False when the host's GoOn said stop (the entries then in no order).
    bool Run() {
        if (low_ >= high_) return Tick();
        const int n = high_ - low_ + 1;
        if (n > SmallRange) BuildTree();
        std::vector<std::pair<int, int>> stack, small;
        stack.emplace_back(low_, high_);
        while (!stack.empty()) {
            auto [lo, hi] = stack.back();
            stack.pop_back();
            while (lo < hi) {
                if (!Tick()) return false;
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
        return true;
    }

private:
    static constexpr int SmallRange = 16;

    tMergeLT& a_;
    const int low_, high_;
    int& counter_;
    tEngineHost& host_;
    int leaves_ = 1;
    // Per tree node the position of its smallest and largest key (-1: none);
    // leaf k stands for position low_ + k.
    std::vector<int> minPos_, maxPos_;

    // One partition: bar 2 every 100th; false: stop.
    bool Tick() {
        ++counter_;
        if (counter_ % 100 == 0) host_.SetProgress(2, counter_ / 100);
        return host_.GoOn();
    }

    static bool After(const std::string& a, const std::string& pivot) { return a > pivot; }

    void SortSmall(int lo, int hi) {
        while (lo < hi) {
            tMergeLTEntry pivot = std::move(at(a_, lo));
            int i = lo, j = hi;
            while (i < j) {
                while (i < j && After(at(a_, j).Name, pivot.Name)) --j;
                if (i != j) at(a_, i) = std::move(at(a_, j));
                while (i < j && !After(at(a_, i).Name, pivot.Name)) ++i;
                if (i != j) at(a_, j) = std::move(at(a_, i));
            }
            at(a_, i) = std::move(pivot);
            SortSmall(lo, i - 1);  // at most SmallRange levels deep
            lo = i + 1;
        }
    }

    const std::string& NameAt(int pos) const { return at(a_, pos).Name; }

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
        const int n = high_ - low_ + 1;
        while (leaves_ < n) leaves_ *= 2;
        minPos_.assign(2 * ix(leaves_), -1);
        maxPos_.assign(2 * ix(leaves_), -1);
        for (int k = 0; k < n; ++k) {
            at(minPos_, leaves_ + k) = low_ + k;
            at(maxPos_, leaves_ + k) = low_ + k;
        }
        for (int node = leaves_ - 1; node >= 1; --node) Pull(ix(node));
    }

    void Pull(std::size_t node) {
        minPos_[node] = MinOf(minPos_[2 * node], minPos_[2 * node + 1]);
        maxPos_[node] = MaxOf(maxPos_[2 * node], maxPos_[2 * node + 1]);
    }

    // Entry pos := E, keeping the tree up to date.
    void Put(int pos, tMergeLTEntry E) {
        at(a_, pos) = std::move(E);
        for (std::size_t node = ix(leaves_ + pos - low_) / 2; node >= 1; node /= 2) Pull(node);
    }

    // Rightmost position in [from, to] whose key does not sort after pivot, or -1.
    int RightmostStay(std::size_t node, int nlo, int nhi, int from, int to, const std::string& pivot) const {
        if (nhi < from || nlo > to) return -1;
        const int m = minPos_[node];
        if (m < 0 || After(NameAt(m), pivot)) return -1;
        if (nlo == nhi) return nlo;
        const int mid = nlo + (nhi - nlo) / 2;
        const int r = RightmostStay(2 * node + 1, mid + 1, nhi, from, to, pivot);
        return r >= 0 ? r : RightmostStay(2 * node, nlo, mid, from, to, pivot);
    }

    // Leftmost position in [from, to] whose key sorts after pivot, or -1.
    int LeftmostAfter(std::size_t node, int nlo, int nhi, int from, int to, const std::string& pivot) const {
        if (nhi < from || nlo > to) return -1;
        const int m = maxPos_[node];
        if (m < 0 || !After(NameAt(m), pivot)) return -1;
        if (nlo == nhi) return nlo;
        const int mid = nlo + (nhi - nlo) / 2;
        const int l = LeftmostAfter(2 * node, nlo, mid, from, to, pivot);
        return l >= 0 ? l : LeftmostAfter(2 * node + 1, mid + 1, nhi, from, to, pivot);
    }

    // Tree searches work on positions relative to low_.
    int RightmostStayAt(int from, int to, const std::string& pivot) const {
        const int r = RightmostStay(1, 0, leaves_ - 1, from - low_, to - low_, pivot);
        return r < 0 ? -1 : r + low_;
    }
    int LeftmostAfterAt(int from, int to, const std::string& pivot) const {
        const int l = LeftmostAfter(1, 0, leaves_ - 1, from - low_, to - low_, pivot);
        return l < 0 ? -1 : l + low_;
    }

    int Partition(int lo, int hi) {
        const tMergeLTEntry pivot = at(a_, lo);
        int i = lo, j = hi;
        while (i < j) {
            const int k = RightmostStayAt(i + 1, j, pivot.Name);
            j = k < 0 ? i : k;
            if (i != j) Put(i, at(a_, j));
            if (i < j) {
                const int l = LeftmostAfterAt(i, j - 1, pivot.Name);
                i = l < 0 ? j : l;
            }
            if (i != j) Put(j, at(a_, i));
        }
        Put(i, pivot);
        return i;
    }
};

}  // namespace

namespace {

// The first eight bytes of a name, big-endian and zero-padded, so that
// comparing two heads as numbers orders them as their bytes.
std::uint64_t SortHead(const std::string& Name) {
    std::uint64_t head = 0;
    for (std::size_t k = 0; k < 8; ++k)
        head = (head << 8) | (k < Name.size() ? static_cast<unsigned char>(Name[k]) : 0u);
    return head;
}

// Sorts Low..High when no two names are equal: then every ascending order is
// the same, the scheme's included, and an index sort on the names' heads
// gives it at a fraction of the cost. Returns false (and leaves the entries
// untouched) when two names are equal, whose order only the scheme decides.
// False when the keys are not distinct, or when a stop came (Stopped).
bool SortDistinctKeys(tMergeLT& A, int Low, int High, tEngineHost& Host, bool& Stopped) {
    struct tRef {
        std::uint64_t Head;
        int Index;
    };
    std::vector<tRef> refs;
    refs.reserve(ix(High - Low + 1));
    for (int k = Low; k <= High; ++k) refs.push_back({SortHead(at(A, k).Name), k});
    if (!PolledSort(
            refs.begin(), refs.end(),
            [&](const tRef& a, const tRef& b) {
                if (a.Head != b.Head) return a.Head < b.Head;
                return at(A, a.Index).Name < at(A, b.Index).Name;
            },
            [&](std::uint64_t Work) { return !Host.GoOn(Work); })) {
        Stopped = true;
        return false;
    }
    for (std::size_t k = 1; k < refs.size(); ++k) {
        if (refs[k].Head == refs[k - 1].Head && at(A, refs[k].Index).Name == at(A, refs[k - 1].Index).Name)
            return false;
        if (!Host.GoOn(8)) return Stopped = true, false;
    }
    // A stop while the entries move ends the run: the keys are dropped.
    std::vector<tMergeLTEntry> sorted;
    sorted.reserve(refs.size());
    for (const tRef& r : refs) {
        sorted.push_back(std::move(at(A, r.Index)));
        if (!Host.GoOn(40)) return Stopped = true, false;
    }
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        at(A, Low + int(k)) = std::move(sorted[k]);
        if (!Host.GoOn(20)) return Stopped = true, false;
    }
    return true;
}

}  // namespace

bool MergeKeys_Sort(tMergeLT& aMLT, int Low, int High, int& Counter, tEngineHost& Host) {
    Low = std::max(Low, 0);
    High = std::min(High, isize(aMLT) - 1);
    bool stopped = false;
    if (High - Low >= 1 && SortDistinctKeys(aMLT, Low, High, Host, stopped)) {
        // One partition per entry, as the scheme takes for distinct keys.
        for (int k = Low; k <= High; ++k) {
            ++Counter;
            if (Counter % 100 == 0) Host.SetProgress(2, Counter / 100);
            if (!Host.GoOn()) return false;
        }
        return true;
    }
    if (stopped) return false;
    return TKeySorter(aMLT, Low, High, Counter, Host).Run();
}

// ------------------------------------------------------------------ search

namespace {

bool Contains(const std::string& Name, std::string_view Key) {
    return !Key.empty() && Name.find(Key) != std::string::npos;
}

// The search of MergeKeys_Find over positions Low..High, reading the names
// through NameAt(position). Returns the position found or -1. The names must
// be in ascending order; each step checks that its three names are.
template <typename NameFn>
int SearchKeys(std::string_view Key, int Low, int High, bool Partial, NameFn&& NameAt) {
    while (Low <= High) {
        if (Low == High) {
            // One candidate (also a table of one line): equal, or with partial
            // matching containing the key, as for the last two candidates below.
            const std::string& name = NameAt(Low);
            return (Key == name || (Partial && Contains(name, Key))) ? Low : -1;
        }
        if (Low + 1 == High) {
            assert(NameAt(Low) <= NameAt(High) && "key table not sorted");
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
        assert(NameAt(Low) <= NameAt(mid) && NameAt(mid) <= NameAt(High) && "key table not sorted");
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

int MergeKeys_Find(const std::string& Key, const tMergeLT& aMLT, int Low, int High, bool Partial, int& Position) {
    Low = std::max(Low, 0);
    High = std::min(High, isize(aMLT) - 1);
    const std::string key = LowerCaseAscii(Key);
    const int pos = SearchKeys(key, Low, High, Partial, [&](int p) -> const std::string& { return at(aMLT, p).Name; });
    if (pos < 0) return -1;
    Position = pos;
    return at(aMLT, pos).ID;
}

// ------------------------------------------------------------ key table

TMergeKeyTable::TMergeKeyTable(tMergeLT Sorted) : keys_(std::move(Sorted)) {
    assert(std::is_sorted(keys_.begin(), keys_.end(),
                          [](const tMergeLTEntry& a, const tMergeLTEntry& b) { return a.Name < b.Name; }) &&
           "a key table is built from sorted keys");
    while (step_ * 2 <= isize(keys_)) step_ *= 2;
    const int n = isize(keys_);
    unique_.assign(ix(n), 1);
    for (int k = 1; k < n; ++k) {
        if (at(keys_, k).Name == at(keys_, k - 1).Name) at(unique_, k) = at(unique_, k - 1) = 0;
    }
    Restore();
}

void TMergeKeyTable::Restore() {
    const int n = isize(keys_);
    alive_ = n;
    in_.assign(ix(n), 1);
    // Every entry present: node k covers k - lowbit(k) + 1 .. k.
    tree_.assign(ix(n) + 1, 0);
    for (int k = 1; k <= n; ++k) at(tree_, k) = k & -k;
}

int TMergeKeyTable::Physical(int Position) const {
    assert(Position >= 0 && Position < alive_);
    if (alive_ == isize(keys_)) return Position;  // nothing taken out
    // The (Position + 1)-th entry still present.
    int remaining = Position + 1, k = 0;
    const int n = isize(keys_);
    for (int step = step_; step > 0; step /= 2) {
        const int next = k + step;
        if (next <= n && at(tree_, next) < remaining) {
            k = next;
            remaining -= at(tree_, next);
        }
    }
    assert(k < n);
    return k;  // 0-based index of the entry
}

int TMergeKeyTable::Rank(int Index) const {
    if (alive_ == isize(keys_)) return Index;
    int sum = 0;
    for (int k = Index; k > 0; k -= k & -k) sum += at(tree_, k);
    return sum;
}

const tMergeLTEntry& TMergeKeyTable::At(int Position) const { return at(keys_, Physical(Position)); }

namespace {

// The first eight bytes of Text, zero-padded, and a hash of all of it.
std::uint64_t HeadBytes(std::string_view Text) {
    std::uint64_t head = 0;
    std::memcpy(&head, Text.data(), std::min<std::size_t>(Text.size(), 8));
    return head;
}

std::uint64_t KeyHash(std::string_view Text, std::uint64_t Head) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = (Head ^ Text.size()) * kMul;
    for (std::size_t i = 8; i < Text.size(); i += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, Text.data() + i, std::min<std::size_t>(Text.size() - i, 8));
        h = (h ^ (h >> 29) ^ chunk) * kMul;
    }
    return h ^ (h >> 32);
}

// A large table read at random places costs a page-table walk per read on
// small pages: its untouched memory is offered huge pages (a hint only).
void AskForHugePages(void* Data, std::size_t Bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
    const auto from = (reinterpret_cast<std::uintptr_t>(Data) + kHuge - 1) & ~(kHuge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(Data) + Bytes) & ~(kHuge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

void TMergeKeyTable::BuildExact() const {
    const int n = isize(keys_);
    std::size_t size = 16;
    while (size < 2 * ix(n)) size *= 2;
    exact_.clear();
    exact_.shrink_to_fit();
    exact_.reserve(size);
    AskForHugePages(exact_.data(), size * sizeof(tExactSlot));
    exact_.assign(size, tExactSlot{});
    const std::size_t mask = size - 1;
    // Each name's home slot first, so that the slots can be asked of memory
    // a few names ahead of their filling.
    std::vector<std::size_t> home(ix(n));
    // The table is built on the first lookup, inside the caller's loop: the
    // events go through as it is built, and the caller's next poll stops it.
    tAbortPoll poll;
    for (int k = 0; k < n; ++k) {
        (void)poll(20);
        const std::string& name = at(keys_, k).Name;
        at(home, k) = KeyHash(name, HeadBytes(name)) & mask;
    }
    constexpr int kAhead = 16;
    for (int k = 0; k < n; ++k) {
        (void)poll(40);
        if (k + kAhead < n) __builtin_prefetch(&exact_[at(home, k + kAhead)], 1);
        const std::string& name = at(keys_, k).Name;
        if (k > 0 && at(keys_, k - 1).Name == name) continue;  // a run of equal names has one answer
        // A name met once is found at its own place; for a run of equal names
        // the search decides which of them answers, as it always has.
        const int pos = at(unique_, k) ? k : SearchKeys(name, 0, n - 1, false, [&](int p) -> const std::string& {
            return at(keys_, p).Name;
        });
        std::size_t slot = at(home, k);
        while (exact_[slot].Position >= 0) slot = (slot + 1) & mask;
        exact_[slot] = {HeadBytes(name), static_cast<std::uint32_t>(name.size()), pos, at(keys_, pos).ID};
    }
}

const TMergeKeyTable::tExactSlot* TMergeKeyTable::ExactSlot(std::string_view Key) const {
    if (exact_.empty()) BuildExact();
    const std::uint64_t head = HeadBytes(Key);
    const std::size_t mask = exact_.size() - 1;
    for (std::size_t slot = KeyHash(Key, head) & mask;; slot = (slot + 1) & mask) {
        const tExactSlot& s = exact_[slot];
        if (s.Position < 0) return nullptr;
        if (s.Head == head && s.Length == Key.size() &&
            (Key.size() <= 8 || std::string_view(at(keys_, s.Position).Name) == Key))
            return &s;
    }
}

void TMergeKeyTable::Prefetch(std::string_view Key, bool Partial) const {
    if (Partial) return;
    if (exact_.empty()) BuildExact();
    __builtin_prefetch(&exact_[KeyHash(Key, HeadBytes(Key)) & (exact_.size() - 1)]);
}

int TMergeKeyTable::PeekID(std::string_view Key, bool Partial) const { return Peek(Key, Partial).ID; }

TMergeKeyTable::tPeek TMergeKeyTable::Peek(std::string_view Key, bool Partial) const {
    tPeek peek;
    if (Partial) return peek;
    peek.Known = true;
    if (const tExactSlot* s = ExactSlot(Key)) {
        peek.Whole = s->Position;
        peek.ID = s->ID;
    }
    return peek;
}

int TMergeKeyTable::WholeAnswer(std::string_view Key, bool Partial, int& ID) const {
    if (!Partial) {
        const tExactSlot* s = ExactSlot(Key);
        if (s == nullptr) return -1;
        ID = s->ID;
        return s->Position;
    }
    const int pos = PartialAnswer(Key);
    if (pos >= 0) ID = at(keys_, pos).ID;
    return pos;
}

int TMergeKeyTable::PartialAnswer(std::string_view Key) const {
    tAnswerCache& cache = partial_;
    if (cache.Slots.empty()) cache.Slots.resize(1024);
    const std::size_t hash = std::hash<std::string_view>{}(Key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    auto keyOf = [&](const tCacheSlot& s) -> std::string_view {
        return s.Key >= 0 ? std::string_view(at(cache.Keys, s.Key)) : std::string_view(at(keys_, s.Position).Name);
    };
    std::size_t mask = cache.Slots.size() - 1;
    std::size_t slot = hash & mask;
    while (cache.Slots[slot].Position != -2) {
        const tCacheSlot& s = cache.Slots[slot];
        if (s.Tag == tag && keyOf(s) == Key) return s.Position;
        slot = (slot + 1) & mask;
    }
    const int n = isize(keys_);
    const int pos = SearchKeys(Key, 0, n - 1, true, [&](int p) -> const std::string& { return at(keys_, p).Name; });
    if (2 * (cache.Used + 1) > isize(cache.Slots)) {
        // Grow: twice the slots, every answer moved to its new place.
        std::vector<tCacheSlot> old(cache.Slots.size() * 2);
        old.swap(cache.Slots);
        mask = cache.Slots.size() - 1;
        for (const tCacheSlot& s : old) {
            if (s.Position == -2) continue;
            std::size_t to = std::hash<std::string_view>{}(keyOf(s)) & mask;
            while (cache.Slots[to].Position != -2) to = (to + 1) & mask;
            cache.Slots[to] = s;
        }
        slot = hash & mask;
        while (cache.Slots[slot].Position != -2) slot = (slot + 1) & mask;
    }
    tCacheSlot& s = cache.Slots[slot];
    s.Tag = tag;
    s.Position = pos;
    if (pos >= 0 && at(keys_, pos).Name == Key) {
        s.Key = -1;
    } else {
        s.Key = isize(cache.Keys);
        cache.Keys.emplace_back(Key);
    }
    ++cache.Used;
    return pos;
}

int TMergeKeyTable::Find(const std::string& Key, bool Partial, int& Position) const {
    return FindLowered(LowerCaseAscii(Key), Partial, Position);
}

int TMergeKeyTable::FindLowered(std::string_view Key, bool Partial, int& Position) const {
    int id = -1;
    const int whole = WholeAnswer(Key, Partial, id);
    return FindFrom(Key, Partial, whole, id, Position);
}

int TMergeKeyTable::FindPeeked(std::string_view Key, bool Partial, const tPeek& Peeked, int& Position,
                               int& Entry) const {
    Entry = -1;
    if (!Peeked.Known) return FindLowered(Key, Partial, Position);
    return FindFrom(Key, Partial, Peeked.Whole, Peeked.ID, Position, &Entry);
}

void TMergeKeyTable::TakeOut(int Position, int Entry) {
    if (Entry >= 0)
        RemoveIndex(Entry);
    else
        Remove(Position);
}

int TMergeKeyTable::FindFrom(std::string_view Key, bool Partial, int whole, int id, int& Position,
                             int* Entry) const {
    // While every entry is in the table the whole-table answer is the answer.
    if (alive_ == isize(keys_)) {
        if (whole < 0) return -1;
        Position = whole;
        return id;
    }
    // Exact matching: a key no entry equals stays unfound, and the one entry
    // of a name no other entry has is found exactly while it is still in.
    if (!Partial && (whole < 0 || at(unique_, whole))) {
        if (whole < 0 || !at(in_, whole)) return -1;
        if (Entry != nullptr)
            *Entry = whole;
        else
            Position = Rank(whole);
        return id;
    }
    const std::string key(Key);
    const int pos = SearchKeys(key, 0, alive_ - 1, Partial, [&](int p) -> const std::string& { return At(p).Name; });
    if (pos < 0) return -1;
    Position = pos;
    return At(pos).ID;
}

void TMergeKeyTable::Remove(int Position) {
    if (Position < 0 || Position >= alive_) return;
    RemoveIndex(Physical(Position));
}

void TMergeKeyTable::RemoveIndex(int Index) {
    const int n = isize(keys_);
    if (Index < 0 || Index >= n || !at(in_, Index)) return;
    at(in_, Index) = 0;
    for (int k = Index + 1; k <= n; k += k & -k) --at(tree_, k);
    --alive_;
}

// ------------------------------------------------------------------ joins

int MergeTableLines(const std::vector<std::string>& L1, const std::vector<std::string>& L2, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, tEngineHost& Host) {
    std::size_t next = 0;
    mergejoin::TStringSink sink(Write);
    return mergejoin::JoinLines(
        L1,
        [&](std::string_view* lines, int max, const TMergeKeyTable::tPeek*&) {
            int n = 0;
            while (n < max && next < L2.size()) lines[n++] = L2[next++];
            return n;
        },
        Keys, Link2, Fields, Settings, sink, Complete, &Host);
}

int MergeTableLines(const std::vector<std::string>& L1, const tMergeLineSource& NextLine, TMergeKeyTable& Keys,
                    int Link2, int Fields, const tMergeSettings& Settings, const tMergeLineWriter& Write,
                    bool& Complete, tEngineHost& Host) {
    // The source's lines are valid until its next call: a batch keeps copies.
    std::string copies[mergejoin::kJoinBatch];
    bool ended = false;
    mergejoin::TStringSink sink(Write);
    return mergejoin::JoinLines(
        L1,
        [&](std::string_view* lines, int max, const TMergeKeyTable::tPeek*&) {
            int n = 0;
            std::string_view line;
            while (n < max && !ended) {
                if (!NextLine(line)) {
                    ended = true;
                    break;
                }
                copies[n].assign(line);
                lines[n] = copies[n];
                ++n;
            }
            return n;
        },
        Keys, Link2, Fields, Settings, sink, Complete, &Host);
}

int MergeAllInOneLines(std::vector<std::string>& AIO, const std::vector<std::string>& L1,
                       const std::vector<std::string>& L2, TMergeKeyTable& Keys, int Link2, bool Reverse,
                       const tMergeSettings& Settings, tEngineHost& Host) {
    int matches = 0;
    std::vector<std::string_view> fields;
    // Rows of the combined table already given a line from this file.
    std::vector<char> taken(AIO.size(), 0);
    const int lookupLines = isize(L1);
    for (int i = 1; i <= isize(L2); ++i) {
        if (i % 10 == 0) Host.SetProgress(1, i / 10);
        if (!Host.GoOn()) return matches;  // not squared up: nothing of it is kept
        const std::string& line = at(L2, i - 1);
        SplitFieldViews(line, fields);
        int position = -1;
        const int found = Keys.Find(LowerCaseAscii(FieldAt(fields, Link2)), Settings.Partial, position);
        int j = found;
        if (i <= Settings.HeaderLines) j = i - 1;
        if (j < 0 || j >= lookupLines) continue;
        // The row that receives the line, and the line it receives.
        const int row = Reverse ? i - 1 : j;
        if (row >= isize(AIO)) continue;
        const std::string& appended = Reverse ? at(L1, j) : line;
        if (at(taken, row)) {
            Host.LogLine("All In One: line " + std::to_string(i) + " repeats the key of fixed line " +
                         std::to_string(row + 1) + " and was left out");
            continue;
        }
        at(taken, row) = 1;
        if (Settings.EmptyLines && found >= 0) Keys.Remove(position);
        ++matches;
        at(AIO, row).append(1, '\t').append(appended);
    }
    Host.LogLine("matches=" + std::to_string(matches));
    (void)SquareUpTable(AIO, Host);  // a stop here: the caller asks Host.Stopped()
    return matches;
}

bool SquareUpTable(std::vector<std::string>& Lines, tEngineHost& Host) {
    int width = 0;
    for (const std::string& line : Lines) {
        if (!Host.GoOn()) return false;
        width = std::max(width, SquareUpWidth(line));
    }
    for (std::string& line : Lines) {
        if (!Host.GoOn()) return false;
        SquareUpLine(line, width);
    }
    return true;
}

bool MergeLinewise(const std::vector<std::string>& Fixed, const std::vector<std::string>& Variable, int Mode,
                   const tMergeLineWriter& Write, tEngineHost& Host) {
    std::string out;
    static const std::string empty;
    for (int i = 0; i < isize(Variable); ++i) {
        if ((i + 1) % 10 == 0) Host.SetProgress(1, (i + 1) / 10);
        if (!Host.GoOn()) return false;
        const std::string& fixed = i < isize(Fixed) ? at(Fixed, i) : empty;
        out.clear();
        if (Mode == MergeAppendAtEnd)
            out.append(at(Variable, i)).append(1, '\t').append(fixed);
        else
            out.append(fixed).append(1, '\t').append(at(Variable, i));
        if (!Write(out)) return false;
    }
    return true;
}

int MergeKeys_Screen(const tMergeLT& aMLT, bool Partial, std::vector<std::string>& Lines, tEngineHost& Host) {
    const int last = isize(aMLT) - 1;
    const int every = isize(aMLT) / 100 + 1;
    int found = 0, bar = 0;
    for (int p = 0; p <= last; ++p) {
        if (p % every == 0) Host.SetProgress(2, ++bar);
        if (!Host.GoOn()) break;  // the caller asks Host.Stopped()
        const std::string& name = at(aMLT, p).Name;
        if (name.empty()) continue;
        int pos = -1;
        if (MergeKeys_Find(name, aMLT, 0, last, Partial, pos) < 0) continue;
        const bool before = pos >= 1 && at(aMLT, pos - 1).Name == name;
        const bool after = pos + 1 <= last && at(aMLT, pos + 1).Name == name;
        if (!before && !after) continue;
        ++found;
        char number[32];
        std::snprintf(number, sizeof number, "%6d", p);
        Lines.push_back("     " + std::string(number) + ": " + at(aMLT, pos).Name);
    }
    return found;
}

}  // namespace lw
