// A sort that lets a long loop's poll in as it goes: std::sort over chunks,
// then merges of the sorted chunks pass by pass, with Stop asked between any
// two of these steps with the work done since (about n log n comparisons in
// all). Stop returns true to stop; the range is then left in some order of
// its elements, none lost. The order of equal elements may differ from
// std::sort's: for keys that are all distinct (or a caller that keeps equal
// ones apart) the result is the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>

namespace lw {

template <class It, class Less>
[[nodiscard]] bool PolledSort(It First, It Last, Less Lt, const std::function<bool(std::uint64_t)>& Stop) {
    const auto n = static_cast<std::size_t>(std::distance(First, Last));
    constexpr std::size_t kChunk = 16384;
    auto stop = [&](std::size_t Work) { return Stop && Stop(Work); };
    for (std::size_t lo = 0; lo < n; lo += kChunk) {
        if (stop(0)) return false;
        const std::size_t hi = std::min(n, lo + kChunk);
        std::sort(First + lo, First + hi, Lt);
        if (stop((hi - lo) * 14)) return false;
    }
    for (std::size_t width = kChunk; width < n; width *= 2)
        for (std::size_t lo = 0; lo + width < n; lo += 2 * width) {
            const std::size_t hi = std::min(n, lo + 2 * width);
            std::inplace_merge(First + lo, First + lo + width, First + hi, Lt);
            if (stop((hi - lo) * 2)) return false;
        }
    return true;
}

}  // namespace lw
