#include "toolkit/windows/GraphicsTypes.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {

// Larger fonts are drawn at this size (pixels per em).
constexpr int kMaxPixelSize = 1000;

}  // namespace

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

int TFont::Height() const {
    double px = std::fabs(Size) * 96.0 / 72.0;
    if (!(px < kMaxPixelSize)) return kMaxPixelSize;
    return std::max(1, int(std::lround(px)));
}

}  // namespace lw
