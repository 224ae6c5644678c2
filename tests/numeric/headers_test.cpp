// The numeric headers compile on their own and declare the shared types.
#include "numeric/StatPack.h"
#include "numeric/fmath.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(NumericHeaders, RecordLayoutIsFourSingles) {
    static_assert(sizeof(tRecord4) == 16);
    tSingleArray v(4, 0.0f);
    pSingleArray p = v.data();
    EXPECT_EQ(p, v.data());
}

}  // namespace
}  // namespace lw
