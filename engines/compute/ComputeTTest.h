// The per-line t-test (code 32): every data line's numeric cells of the
// selected columns are tested against the mean P1 (one-sample t-test, the
// one-tailed p of the numeric library); mean, SD, degrees of freedom, rank,
// t, p and the Bonferroni and adjusted p are inserted before the first
// selected column, and with a criterion (P2, threshold P3) the lines are
// split into FN + "_tTest_in" and FN + "_tTest_out".
#pragma once

#include <memory>

#include "engines/compute/ComputeLine.h"

namespace lw {

// The pass of code 32 on operation line 1.
std::unique_ptr<tComputeTablePass> Compute_MakeTTestPass();

// BadInput when operation line 1 selects no column.
tStatus Compute_CheckTTestPass(const tComputeOp& Op);

// The column (1-based) before which the t-test inserts its columns: the
// lowest column of Col1's pattern, else the lowest of Col1..Col12; 0 for none.
int Compute_TTestColumn(const tComputeOp& Op);

}  // namespace lw
