// Index helpers for the design's int positions (1-based lines, fields and
// operation lines): one checked conversion instead of a static_cast at every
// subscript.
#pragma once

#include <cassert>
#include <cstddef>

namespace lw {

// An int position as a container index; it must not be negative.
constexpr std::size_t ix(int i) {
    assert(i >= 0);
    return static_cast<std::size_t>(i);
}

// Element i of a container (any int position the container holds).
template <class C>
constexpr decltype(auto) at(C& c, int i) {
    assert(i >= 0 && static_cast<std::size_t>(i) < c.size());
    return c[static_cast<std::size_t>(i)];
}

// A container's size as an int position.
template <class C>
constexpr int isize(const C& c) {
    return static_cast<int>(c.size());
}

}  // namespace lw
