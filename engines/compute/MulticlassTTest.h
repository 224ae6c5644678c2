// The multiclass t-test (operator 320): per row, each group's mean, standard
// deviation and count, and for every pair of groups a Welch t-test (or a
// permutation test of its |T|), plus the largest pairwise p of the row
// ("Min-P": the row passes an all-pairs-differ criterion when it is small).
#pragma once

#include "table/EngineHost.h"

namespace lw {

class TStringList;
struct tFilterLine;

// Line: Par1 the group count G (1 to 12), Col1..Col12 the groups as column
// patterns, Par2 the statistic: "Permutations:B" (as the group set-up writes
// it) runs B permutations per pair, "Permutations" alone takes B from Par3,
// any other text uses the t distribution. Line 1 is the heading; every
// further line is a data row. The permutation p is (1 + the permutations
// with |T_b| at least |T|) / (B + 1).
tStatus Compute_MulticlassTTest(TStringList& Table, const tFilterLine& Line, tEngineHost& Host);

}  // namespace lw
