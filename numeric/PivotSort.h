// The first-element-pivot sort with hole filling of the record and value
// sorts, giving exactly the order of
//   while Lo < Hi: pivot := A[Lo]; i := Lo; j := Hi;
//     while i < j: while i < j and after(A[j]): j--;  A[i] := A[j];
//                  while i < j and not after(A[i]): i++;  A[j] := A[i];
//     A[i] := pivot; sort(Lo, i - 1); Lo := i + 1
// where after(v) is key(v) > key(pivot) ascending and key(v) < key(pivot)
// descending. The order in which equal keys end is this scheme's, not a
// stable sort's.
//
// Done literally this recurses once per element and takes quadratic time on
// runs of equal keys and on sorted or reversed ranges. Here the subranges go
// on an explicit stack (the larger one kept, so it never holds more than
// log2(n) ranges), and the two inner scans, after a few plain steps, jump
// straight to the element that stops them, found in a min/max segment tree
// over the keys. During a partition only the two ends i and j are written, so
// the tree stays valid for everything between them; the written positions
// are brought up to date afterwards. A partition thus costs O(log n) per
// element it moves, and the moves of the whole sort sum to O(n log n).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace lw {

template <class T, class KeyOf>
class tPivotSorter {
public:
    // Sorts A[0 .. N-1] in place.
    tPivotSorter(T* A, int N, bool Ascending, KeyOf Key) : A_(A), N_(N), Ascending_(Ascending), Key_(Key) {}

    // Stop, when given, is asked before each partition with the work it
    // takes (about a nanosecond a unit); true stops the sort, leaving A in
    // some order of its elements. False then.
    bool Run(const std::function<bool(std::uint64_t)>& Stop = {}) {
        if (N_ < 2) return true;
        if (N_ <= SmallRange) {
            SortSmall(0, N_ - 1);
            return true;
        }
        BuildTree();
        std::vector<std::pair<int, int>> Stack;
        Stack.emplace_back(0, N_ - 1);
        while (!Stack.empty()) {
            auto [Lo, Hi] = Stack.back();
            Stack.pop_back();
            while (Lo < Hi) {
                if (Hi - Lo < SmallRange) {
                    // Nothing searches this range again, so the tree may go stale here.
                    SortSmall(Lo, Hi);
                    break;
                }
                if (Stop && Stop(static_cast<std::uint64_t>(Hi - Lo + 1) * 20)) return false;
                const int P = Partition(Lo, Hi);
                if (P - Lo < Hi - P) {
                    if (P + 1 < Hi) Stack.emplace_back(P + 1, Hi);
                    Hi = P - 1;
                } else {
                    if (Lo < P - 1) Stack.emplace_back(Lo, P - 1);
                    Lo = P + 1;
                }
            }
        }
        return true;
    }

private:
    static constexpr int SmallRange = 16;
    static constexpr int PlainSteps = 8;
    static constexpr float Inf = std::numeric_limits<float>::infinity();

    T* A_;
    const int N_;
    const bool Ascending_;
    KeyOf Key_;
    std::size_t Leaves_ = 1;
    int Depth_ = 0;
    std::vector<float> Min_, Max_;
    std::vector<int> Written_;

    T& At(int I) { return A_[I]; }
    float K(int I) { return Key_(A_[I]); }
    bool After(float V, float Pivot) const { return Ascending_ ? V > Pivot : V < Pivot; }

    // A NaN never sorts after a pivot; in the tree it becomes the infinity that
    // never sorts after one either. A NaN pivot lets nothing sort after it.
    float TreeKey(float V) const { return std::isnan(V) ? (Ascending_ ? -Inf : Inf) : V; }
    float PivotKey(float V) const { return std::isnan(V) ? (Ascending_ ? Inf : -Inf) : V; }

    void SortSmall(int Lo, int Hi) {
        while (Lo < Hi) {
            const T Pivot = At(Lo);
            const float Pv = Key_(Pivot);
            int I = Lo, J = Hi;
            while (I < J) {
                while (I < J && After(K(J), Pv)) --J;
                At(I) = At(J);
                while (I < J && !After(K(I), Pv)) ++I;
                At(J) = At(I);
            }
            At(I) = Pivot;
            SortSmall(Lo, I - 1);  // at most SmallRange levels deep
            Lo = I + 1;
        }
    }

    void Recompute(std::size_t Node) {
        Min_[Node] = std::min(Min_[2 * Node], Min_[2 * Node + 1]);
        Max_[Node] = std::max(Max_[2 * Node], Max_[2 * Node + 1]);
    }

    void SetLeaf(int Pos) {
        const float Kv = TreeKey(K(Pos));
        Min_[Leaves_ + static_cast<std::size_t>(Pos)] = Kv;
        Max_[Leaves_ + static_cast<std::size_t>(Pos)] = Kv;
    }

    void BuildTree() {
        while (Leaves_ < static_cast<std::size_t>(N_)) {
            Leaves_ *= 2;
            ++Depth_;
        }
        Min_.assign(2 * Leaves_, Inf);
        Max_.assign(2 * Leaves_, -Inf);
        for (int I = 0; I < N_; ++I) SetLeaf(I);
        for (std::size_t Node = Leaves_ - 1; Node >= 1; --Node) Recompute(Node);
    }

    // Brings the tree up to date after a partition of Lo..Hi wrote the
    // positions in Written_: one path per position, or the whole range when
    // that is cheaper.
    void Refresh(int Lo, int Hi) {
        if (static_cast<long>(Written_.size()) * Depth_ <= Hi - Lo + 1) {
            for (int Pos : Written_) {
                SetLeaf(Pos);
                for (std::size_t Node = (Leaves_ + static_cast<std::size_t>(Pos)) / 2; Node >= 1; Node /= 2)
                    Recompute(Node);
            }
        } else {
            for (int Pos = Lo; Pos <= Hi; ++Pos) SetLeaf(Pos);
            std::size_t L = Leaves_ + static_cast<std::size_t>(Lo), R = Leaves_ + static_cast<std::size_t>(Hi);
            while (L > 1) {
                L /= 2;
                R /= 2;
                for (std::size_t Node = L; Node <= R; ++Node) Recompute(Node);
            }
        }
        Written_.clear();
    }

    // Does the node hold an element that does not sort after the pivot key Pk?
    bool HasStay(std::size_t Node, float Pk) const { return Ascending_ ? Min_[Node] <= Pk : Max_[Node] >= Pk; }
    // Does the node hold an element that sorts after Pk?
    bool HasAfter(std::size_t Node, float Pk) const { return Ascending_ ? Max_[Node] > Pk : Min_[Node] < Pk; }

    // Rightmost index in [From, To] whose element does not sort after Pk, or -1.
    int RightmostStay(std::size_t Node, int NodeLo, int NodeHi, int From, int To, float Pk) const {
        if (NodeHi < From || NodeLo > To || !HasStay(Node, Pk)) return -1;
        if (NodeLo == NodeHi) return NodeLo;
        const int Mid = NodeLo + (NodeHi - NodeLo) / 2;
        const int R = RightmostStay(2 * Node + 1, Mid + 1, NodeHi, From, To, Pk);
        return R >= 0 ? R : RightmostStay(2 * Node, NodeLo, Mid, From, To, Pk);
    }

    // Leftmost index in [From, To] whose element sorts after Pk, or -1.
    int LeftmostAfter(std::size_t Node, int NodeLo, int NodeHi, int From, int To, float Pk) const {
        if (NodeHi < From || NodeLo > To || !HasAfter(Node, Pk)) return -1;
        if (NodeLo == NodeHi) return NodeLo;
        const int Mid = NodeLo + (NodeHi - NodeLo) / 2;
        const int L = LeftmostAfter(2 * Node, NodeLo, Mid, From, To, Pk);
        return L >= 0 ? L : LeftmostAfter(2 * Node + 1, Mid + 1, NodeHi, From, To, Pk);
    }

    // The highest index in [From, To] with an element that does not sort
    // after the pivot, or -1; the tree is valid for [From, To].
    int ScanDown(int From, int To, float Pv, float Pk) {
        const int Stop = std::max(From, To - PlainSteps + 1);
        for (int I = To; I >= Stop; --I)
            if (!After(K(I), Pv)) return I;
        if (Stop <= From) return -1;
        return RightmostStay(1, 0, static_cast<int>(Leaves_) - 1, From, Stop - 1, Pk);
    }

    // The lowest index in [From, To] with an element that sorts after the
    // pivot, or -1; the tree is valid for [From, To].
    int ScanUp(int From, int To, float Pv, float Pk) {
        const int Stop = std::min(To, From + PlainSteps - 1);
        for (int I = From; I <= Stop; ++I)
            if (After(K(I), Pv)) return I;
        if (Stop >= To) return -1;
        return LeftmostAfter(1, 0, static_cast<int>(Leaves_) - 1, Stop + 1, To, Pk);
    }

    // One partition of Lo..Hi exactly as the scheme does it; returns where the
    // pivot ends. Only the positions i and j are written, always outside the
    // open interval between them, so the tree is valid inside it.
    int Partition(int Lo, int Hi) {
        const T Pivot = At(Lo);
        const float Pv = Key_(Pivot);
        const float Pk = PivotKey(Pv);
        int I = Lo, J = Hi;
        bool JSortsAfter = false;  // At(J) was just filled with an element that sorts after the pivot
        while (I < J) {
            // j moves down past the elements that sort after the pivot.
            const int Top = JSortsAfter ? J - 1 : J;
            const int Kd = I + 1 <= Top ? ScanDown(I + 1, Top, Pv, Pk) : -1;
            J = Kd < 0 ? I : Kd;
            if (I != J) {
                At(I) = At(J);
                Written_.push_back(I);
                // i moves up past the elements that do not sort after it; the
                // one just moved to i is such an element.
                const int Ku = I + 1 <= J - 1 ? ScanUp(I + 1, J - 1, Pv, Pk) : -1;
                I = Ku < 0 ? J : Ku;
            }
            if (I != J) {
                At(J) = At(I);
                Written_.push_back(J);
                JSortsAfter = true;
            }
        }
        At(I) = Pivot;
        Written_.push_back(I);
        Refresh(Lo, Hi);
        return I;
    }
};

// Sorts A[Lo..Hi] by Key (a float of each element) in the scheme's order.
template <class T, class KeyOf>
void PivotSort(T* A, int Lo, int Hi, bool Ascending, KeyOf Key) {
    if (A == nullptr || Lo >= Hi) return;
    tPivotSorter<T, KeyOf>(A + Lo, Hi - Lo + 1, Ascending, Key).Run();
}

// The same, asking Stop (see tPivotSorter::Run) before each partition:
// false when it stopped the sort (A[Lo..Hi] then holds its elements in some
// order).
template <class T, class KeyOf>
bool PivotSortStoppable(T* A, int Lo, int Hi, bool Ascending, KeyOf Key, const std::function<bool(std::uint64_t)>& Stop) {
    if (A == nullptr || Lo >= Hi) return true;
    return tPivotSorter<T, KeyOf>(A + Lo, Hi - Lo + 1, Ascending, Key).Run(Stop);
}

}  // namespace lw
