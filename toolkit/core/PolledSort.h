// A sort that lets a long loop's poll in as it goes: std::sort over chunks,
// then merges of the sorted chunks pass by pass (through a buffer of the
// range's size), with Stop asked after each chunk and every few thousand
// elements merged, with the work done since (about n log n comparisons in
// all). The elements are moved, and must be default-constructible. Stop
// returns true to stop; the range is then left in some order of
// its elements, none lost. The order of equal elements may differ from
// std::sort's: for keys that are all distinct (or a caller that keeps equal
// ones apart) the result is the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace lw {

template <class It, class Less>
[[nodiscard]] bool PolledSort(It First, It Last, Less Lt, const std::function<bool(std::uint64_t)>& Stop) {
    using T = typename std::iterator_traits<It>::value_type;
    const auto n = static_cast<std::size_t>(std::distance(First, Last));
    constexpr std::size_t kChunk = 8192, kStep = 4096;
    auto stop = [&](std::size_t Work) { return Stop && Stop(Work); };
    for (std::size_t lo = 0; lo < n; lo += kChunk) {
        if (stop(0)) return false;
        const std::size_t hi = std::min(n, lo + kChunk);
        std::sort(First + lo, First + hi, Lt);
        if (stop((hi - lo) * 13)) return false;
    }
    if (n <= kChunk) return true;
    // Bottom-up merges between the range and a buffer, a poll every few
    // thousand elements moved; the sorted run ends where it began.
    std::vector<T> buffer(std::make_move_iterator(First), std::make_move_iterator(Last));
    T* from = buffer.data();
    std::vector<T> other(n);
    T* to = other.data();
    for (std::size_t width = kChunk; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
            std::size_t a = lo, b = mid, o = lo;
            while (a < mid || b < hi) {
                const std::size_t end = std::min(hi, o + kStep);
                for (; o < end; ++o)
                    to[o] = std::move(b >= hi || (a < mid && !Lt(from[b], from[a])) ? from[a++] : from[b++]);
                if (stop(kStep * 2)) {
                    // Stopped: the elements go back whole, in some order.
                    for (std::size_t k = a; k < mid; ++k) to[o++] = std::move(from[k]);
                    for (std::size_t k = b; k < hi; ++k) to[o++] = std::move(from[k]);
                    for (std::size_t k = hi; k < n; ++k) to[k] = std::move(from[k]);
                    std::move(to, to + n, First);
                    return false;
                }
            }
        }
        std::swap(from, to);
    }
    std::move(from, from + n, First);
    return true;
}

}  // namespace lw
